/*
 * Assembles the about texts from constants in this file, the build's version data and what JUCE
 * reports at run time. Nothing is cached, so each call builds its result anew.
 */
#include "ui/foundation/KesAboutText.h"

#include "storage/KesAppVersion.h"

namespace
{
// Build settings of this program's maker.
constexpr const char* kSupportAddress = "support@kestrova.app";
constexpr const char* kLegalLabel = "Legal";
constexpr const char* kLegalNotice = "(c) 2026 Kestrova. All rights reserved.";
constexpr const char* kFrameworkAddress = "https://juce.com";
constexpr const char* kSqliteAddress = "https://sqlite.org";
constexpr const char* kLogicTemplatesCredit = "Logic export templates by the Kestrova team, MIT License.";
// The time-stretching library of this build's stack (Debian's librubberband) and its licence.
constexpr const char* kStretchLibraryCredit = "Rubber Band Library is GPL licensed (version 2 or later).";
} // namespace

juce::String KesAboutText::applicationName()
{
    return "Kestrova";
}

juce::String KesAboutText::tagline()
{
    return "Measures an arrangement, names its weak spots, and builds a counter-proposal from your own material.";
}

std::vector<KesAboutText::Line> KesAboutText::lines()
{
    // The commit and the dirty mark share the parentheses with nothing between them, so any
    // separator has to come from the mark itself.
    const auto version = juce::String (KesAppVersion::number()) + " (" + juce::String (KesAppVersion::commit())
                         + juce::String (KesAppVersion::dirtyMark()) + ")";
    // Readers see the entries in this order, which the header promises, so a new line changes that
    // contract too.
    return {
        { "Version", version },
        { "Built", juce::String (KesAppVersion::buildDate()) },
        { "System", juce::SystemStats::getOperatingSystemName() },
        { "Contact", kSupportAddress },
        { kLegalLabel, kLegalNotice },
    };
}

juce::StringArray KesAboutText::licenceNotes()
{
    // At least one side of each + must be a juce::String, as two plain literals cannot be added;
    // hence the explicit String in the SQLite entry.
    return {
        "Built with " + juce::SystemStats::getJUCEVersion() + ". " + kFrameworkAddress,
        kStretchLibraryCredit,
        kLogicTemplatesCredit,
        juce::String ("SQLite is in the public domain.") + " " + kSqliteAddress,
    };
}

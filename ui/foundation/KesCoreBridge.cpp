/*
 * Turns the core's sections, bar features, tracks and findings into the types the views take. Each
 * result is built afresh from the arguments, so the calls need no particular order. Bars count
 * from 1, and the ends handed to the views are exclusive, one past the last bar covered. Roles are
 * tied together by position: the word table, the level array and the bits of a bar mask share one
 * order.
 */
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesCoreBridgeRows.h"

#include "storage/KesSectionWords.h"
#include "ui/foundation/KesFindingNumbers.h"
#include "ui/foundation/KesFindingText.h"

#include <algorithm>
#include <array>

namespace
{
// Indexed by display role.
constexpr std::array<const char*, 7> kRoleWords{ "kick", "drums", "perc", "bass", "harm", "vocal", "fx" };

const char* const kReturnPathNote =
    "Return path. What plays here is counted as the tail of the other tracks, not as playing of its own.";

// Findings whose remedy the newest version shows.
constexpr std::array<const char*, 4> kShowNewestTitles{
    "No long kick pause measured",
    "The ending barely thins out",
    "Tracks run for a long time without a pause",
    "One transition has no measured preparation",
};

// Position r here is word r in kRoleWords and bit r in roleBars, so the order can't change in one
// place alone.
std::array<double, 7> roleLevels (const kestro::sections::Feature& f)
{
    return { f.kick, f.drums, f.perc, f.bass, f.harm, f.vocal, f.fx };
}

juce::String render (const std::vector<kestro::diagnose::Phrase>& phrases, const std::string& english)
{
    // The phrases win when there are any; the English text serves items without them. It is
    // decoded as UTF-8 explicitly, because juce::String's plain char constructor expects ASCII.
    if (phrases.empty())
        return juce::String::fromUTF8 (english.c_str());
    juce::String text;
    for (const auto& phrase : phrases)
        text += KesFindingText::piece (phrase);
    return text;
}
} // namespace

KesSectionRuler::Section KesCoreBridge::toRulerSection (const kestro::sections::Section& section)
{
    // The last bar is inclusive in the core and exclusive in the ruler: a section from 1 to 8
    // becomes { 1, 9 }, and the next one can start at 9 without a gap.
    return { KesSectionWords::display (section.name), section.from, section.to + 1 };
}

std::vector<KesSectionRuler::Section> KesCoreBridge::toRulerSections (const std::vector<kestro::sections::Section>& sections)
{
    std::vector<KesSectionRuler::Section> out;
    out.reserve (sections.size());
    for (const auto& section : sections)
        out.push_back (toRulerSection (section));
    return out;
}

int KesCoreBridge::wholeBars (const std::vector<kestro::sections::Section>& sections)
{
    int bars = 0;
    // Takes the largest end, so the order of the sections doesn't matter: ends of 8, 24 and 16
    // give 24. No sections give 0.
    for (const auto& section : sections)
        bars = std::max (bars, section.to);
    return bars;
}

std::vector<float> KesCoreBridge::energyCurve (const std::vector<kestro::sections::Feature>& features)
{
    if (features.empty())
        return {};
    // A bar's energy is its normalised level, the value a section's energy is the mean of.
    double low = features.front().normLevel;
    double high = low;
    for (const auto& f : features)
    {
        low = std::min (low, f.normLevel);
        high = std::max (high, f.normLevel);
    }
    const double range = high - low;
    std::vector<float> curve;
    curve.reserve (features.size());
    // Stretches the levels over the full range: 0.2, 0.5 and 0.8 become 0, 0.5 and 1. If all bars
    // are equal the range is 0, and a flat 0.5 avoids the division by zero.
    for (const auto& f : features)
        curve.push_back (range > 0.0 ? static_cast<float> ((f.normLevel - low) / range) : 0.5f);
    return curve;
}

std::vector<std::uint8_t> KesCoreBridge::roleBars (const std::vector<kestro::sections::Feature>& features, double threshold)
{
    std::vector<std::uint8_t> bars;
    bars.reserve (features.size());
    for (const auto& f : features)
    {
        const auto levels = roleLevels (f);
        std::uint8_t mask = 0;
        // Only levels strictly above the threshold count. Kick and bass together set bits 0 and 3,
        // which makes 9; the seven roles fit into the eight bits.
        for (std::size_t r = 0; r < levels.size(); ++r)
            if (levels[r] > threshold)
                mask = static_cast<std::uint8_t> (mask | (1u << r));
        bars.push_back (mask);
    }
    return bars;
}

// The words have to match exactly, so "Kick" with a capital gives FX.
KestrovaLookAndFeel::Role KesCoreBridge::toRole (const std::string& roleWord)
{
    // FX is the last word and also takes every word not in the table.
    for (std::size_t r = 0; r + 1 < kRoleWords.size(); ++r)
        if (roleWord == kRoleWords[r])
            return static_cast<KestrovaLookAndFeel::Role> (r);
    return KestrovaLookAndFeel::Role::FX;
}

std::string KesCoreBridge::fromRole (KestrovaLookAndFeel::Role role)
{
    const auto r = static_cast<std::size_t> (role);
    // A value outside the table gives "fx" instead of reading past its end, in line with the
    // fallback of toRole.
    return r < kRoleWords.size() ? kRoleWords[r] : "fx";
}

std::vector<KesTrackArea::Track> KesCoreBridge::toAreaTracks (const std::vector<kestro::Track>& tracks,
                                                              const std::vector<kestro::sections::Feature>& features,
                                                              const kestro::measure::Result* measurement,
                                                              const std::vector<DisplayWave>* waves,
                                                              const juce::StringArray* sourcePaths)
{
    const auto used = kestro::usedTracks (tracks);
    const auto indices = kestro::usedTrackIndices (tracks);

    std::vector<KesTrackArea::Track> rows;
    rows.reserve (used.size());
    // Here a counts the used tracks only. This position, and not the index in the full list, picks
    // the track's level in each feature, so the features have to come from the same set of tracks.
    for (std::size_t a = 0; a < used.size(); ++a)
    {
        const auto& track = *used[a];
        auto row = kesBridgeRows::headerRow (track, a, indices, sourcePaths, kReturnPathNote);

        const auto source = kesBridgeRows::envelopeSourceFor (a, indices, measurement, waves);
        if (source.cells != nullptr)
        {
            row.envelope = *source.cells;
            row.envelopeColumns = source.columnsPerBar;
            row.envelopePeak = source.peak;
        }

        row.barLevels.reserve (features.size());
        for (const auto& f : features)
        {
            // A feature with too few levels counts as 0, so every row gets one entry per bar and
            // the entries stay aligned with the bars.
            const double level = a < f.levels.size() ? f.levels[a] : 0.0;
            row.barLevels.push_back (std::clamp (static_cast<float> (level), 0.0f, 1.0f));
        }
        rows.push_back (std::move (row));
    }
    return rows;
}

std::vector<KesArrangeView::Finding> KesCoreBridge::toFindings (const kestro::diagnose::Analysis& analysis, int bars)
{
    std::vector<KesArrangeView::Finding> findings;
    // A bar count below 1 has to leave here, since std::clamp further down needs an upper bound no
    // smaller than 1.
    if (bars <= 0 || ! analysis.valid)
        return findings;

    findings.reserve (analysis.items.size());
    for (const auto& item : analysis.items)
    {
        KesArrangeView::Finding finding;
        const auto title = render (item.titlePhrases, item.title);
        finding.title = title;
        finding.headline = title;
        finding.text = KesFindingNumbers::twoDecimals (render (item.observationPhrases, item.observation) + " "
                                                       + render (item.evidencePhrases, item.evidence) + " "
                                                       + render (item.readingPhrases, item.reading));

        // Compares the core's English title and not the rendered one, so the match holds in every
        // display language. Rewording a title in the core without changing the table drops the
        // action label.
        if (std::find (kShowNewestTitles.begin(), kShowNewestTitles.end(), item.title) != kShowNewestTitles.end())
            finding.actionLabel = juce::translate ("Show newest version");

        // A finding with a bar covers just that bar, pulled into the valid range: bar 40 of 32
        // gives 32 to 33. One without a bar spans the whole piece, here 1 to 33.
        if (item.hasBar)
        {
            finding.firstBar = std::clamp (static_cast<int> (item.bar), 1, bars);
            finding.endBar = finding.firstBar + 1;
        }
        else
        {
            finding.firstBar = 1;
            finding.endBar = bars + 1;
        }

        // Good is 2 and bad is 0; any other word, an empty one included, lands on the middle level
        // 1.
        finding.level = item.level == "good" ? 2 : item.level == "bad" ? 0
                                                                       : 1;
        findings.push_back (std::move (finding));
    }
    return findings;
}

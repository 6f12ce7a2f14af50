// The version shelf: the settings of every shelf build, building the shelf, showing a card and the
// gestures of a card.
#include "window/KestrovaWindow.h"

#include "pipeline/KesGestures.h"
#include "pipeline/KesProposal.h"
#include "ui/foundation/KesCoreBridge.h"

namespace
{
constexpr std::size_t kShelfCards = 4;
constexpr double kThinningStrength = 10.0;
constexpr int kGestureCount = 8;

kestro::gestures::CutFrom cutFromOf (int choice)
{
    // The side panel offers vocal, drums and harmony; the builder numbers its sources otherwise.
    switch (choice)
    {
        case 1:
            return kestro::gestures::CutFrom::Drums;
        case 2:
            return kestro::gestures::CutFrom::Harmony;
        default:
            return kestro::gestures::CutFrom::Vocal;
    }
}
} // namespace

kestro::proposal::Settings KestrovaWindow::shelfSettings (bool) const
{
    kestro::proposal::Settings s;
    s.seed = 0;
    s.entryStep = kThinningStrength;
    s.thinSections = false;
    s.rebuildFully = rebuildFully;
    s.targetBars = targetBars;
    s.variableLengths = variableLengths;
    s.mayMove = mayMove;
    s.announce = announce;
    s.fillsBeforeDrops = fillsBeforeDrops;
    s.breakdownThinning = static_cast<kestro::proposal::BreakdownThinning> (breakdownThinning);
    KesProposal::applySectionThinning (s, sectionThinning);
    return s;
}

kestro::gestures::Settings KestrovaWindow::gestureSettings (std::int64_t seed) const
{
    kestro::gestures::Settings g;
    g.roll = roll;
    g.sweep = sweep;
    g.reverseSwell = reverseSwell;
    g.rollCutFrom = cutFromOf (rollCutFrom);
    g.swellCutFrom = cutFromOf (swellCutFrom);
    g.strength = strength;
    g.seed = seed;
    g.maxSweepBars = kGestureCount;
    g.rollPieces = rollPieces;
    return g;
}

void KestrovaWindow::buildVariations()
{
    versions.clear();
    shownVersion = 0;
    ++shelfBuilds;
    if (! isComplete (analysis) || ! decoded.analysisTracks.empty())
    {
        juce::Logger::writeToLog ("Proposal | shelf | 0 versions | nothing to build from");
        updatePlayerMix();
        return;
    }

    const auto id = templateIdForMenu (templateIndex);
    const auto tmpl = resolveTemplate (id);
    const double started = juce::Time::getMillisecondCounterHiRes();
    auto built = KesProposal::buildVersions (analysisTracks(), analysis, shelfSettings (true), id.toStdString(), templateChosenByHand, vocabulary,
                                             tmpl, handPlanLengthsFor (id), kShelfCards, &versionCandidates);
    for (auto& one : built)
    {
        KesStoredVersion card;
        card.label = "Version " + juce::String (nextVersionNumber++);
        card.templateId = id;
        card.templateName = juce::String::fromUTF8 (one.result.note.templateName.c_str());
        card.seed = one.version.seed;
        card.depth = one.version.depth;
        card.targetBars = one.version.targetBars;
        card.rebuild = rebuildFully;
        card.loopDevelopment = analysis.loop.recommended;
        card.gestureOverrides = juce::var (juce::Array<juce::var>());
        card.arrangement = std::move (one.result);
        versions.push_back (std::move (card));
    }
    juce::Logger::writeToLog ("Proposal | shelf | " + juce::String (static_cast<int> (versions.size())) + " versions of "
                              + juce::String (static_cast<int> (versionCandidates)) + " candidates | template " + id + " | "
                              + juce::String (juce::Time::getMillisecondCounterHiRes() - started, 1) + " ms");
    showVersion (versions.empty() ? 0 : 1);
}

void KestrovaWindow::showVersion (int card)
{
    shownVersion = card >= 0 && card <= static_cast<int> (versions.size()) ? card : 0;
    const auto* proposal = shownProposal();
    currentGestures = proposal != nullptr ? gesturesFor (*proposal) : kestro::gestures::Gestures{};
    if (proposal != nullptr)
    {
        const auto curve = KesCoreBridge::templateCurve (resolveTemplate (templateIdForMenu (templateIndex)), proposal->endBar);
        views.templateCurve = curve;
    }
    updatePlayerMix();
}

const kestro::proposal::Result* KestrovaWindow::shownProposal() const
{
    if (shownVersion < 1 || shownVersion > static_cast<int> (versions.size()))
        return nullptr;
    const auto& arrangement = versions[static_cast<std::size_t> (shownVersion - 1)].arrangement;
    return arrangement.built ? &arrangement : nullptr;
}

kestro::gestures::Gestures KestrovaWindow::gesturesFor (const kestro::proposal::Result& proposal) const
{
    // The card that holds this arrangement keeps its own stored hand edits, unless it is the shown
    // one, which plays the live edits.
    const KesStoredVersion* card = nullptr;
    for (const auto& version : versions)
        if (&version.arrangement == &proposal)
            card = &version;
    auto gestures = generatedGesturesFor (proposal);
    const bool shown = card == nullptr || &proposal == shownProposal();
    KesGestureOverrides stored;
    if (! shown && ! KesGestureOverrides::fromJson (card->gestureOverrides, stored))
        stored = {};
    (shown ? gestureOverrides : stored).apply (gestures, overrideTrackFiles());
    return gestures;
}

void KestrovaWindow::chooseMayMove (bool on)
{
    mayMove = on;
    buildVariations();
}

void KestrovaWindow::chooseRebuild (int on)
{
    rebuildFully = on != 0;
    buildVariations();
}

void KestrovaWindow::chooseGestureRoll (bool on)
{
    roll = on;
    gestureOptionChanged();
}

void KestrovaWindow::chooseReverseSwell (bool on)
{
    discardPreparedSwells();
    reverseSwell = on;
    gestureOptionChanged();
}

void KestrovaWindow::chooseReverseSwellCutFrom (int source)
{
    discardPreparedSwells();
    swellCutFrom = std::clamp (source, 0, 2);
    gestureOptionChanged();
}

void KestrovaWindow::chooseGestureSweep (bool on)
{
    sweep = on;
    gestureOptionChanged();
}

void KestrovaWindow::chooseGestureRollPieces (int pieces)
{
    rollPieces = pieces;
    gestureOptionChanged();
}

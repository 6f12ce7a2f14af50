// The arrange view's sections, tracks with their order, mix state, solo, playhead, versions and
// the mechanical setters that pass on to one child.
#include "ui/arrange/KesArrangeView.h"

#include "ui/arrange/KesArrangeViewNavigation.h"

// Keeps the stored track, section and version state in step with the children that show it. Track
// data arrives by track; setTracks sorts it into displayOrder, rebuilds the rows and puts mute,
// volume and solo back on them, and a new sort or a moved row takes the same path. Solo changes
// meet in applySoloed, which drops repeats, updates the rows and transport text, then reports.
// Mute, volume and touch data are fitted to the current track count, so setTracks has to come
// first or values are cut off.
void KesArrangeView::setCardSaveState (bool shown, const juce::String& note)
{
    ruler.setSaveAsTemplateShown (shown);
    side().setSaveAsTemplateState (shown, note);
}

void KesArrangeView::setChangeCounts (std::vector<int> added, std::vector<int> removed, int maximum)
{
    // Must precede hasCounts, which has to answer for the new counts.
    delta.setCounts (std::move (added), std::move (removed), maximum);
    // The counts arrive after the cards: the switch is offered once they are there.
    versionBar.setDifferenceAvailable (delta.hasCounts());
    resized();
}

void KesArrangeView::setChangedBars (std::vector<juce::Range<int>> ranges)
{
    // Has to be read before the move below, after which the vector no longer tells whether there
    // were ranges.
    energy.setHasChangedBars (! ranges.empty());
    trackArea.setChangedBars (std::move (ranges));
}

void KesArrangeView::setEnergyCurves (std::vector<float> curve, std::vector<float> templateCurve)
{
    energy.setCurve (std::move (curve));
    energy.setTemplateCurve (std::move (templateCurve));
}

void KesArrangeView::setBreakdownDepth (int depth, bool available)
{
    side().setBreakdownDepth (depth, available, juce::translate ("The proposal on screen builds no breakdown, so there is nothing to thin out"));
}

void KesArrangeView::setVariableLengths (bool on)
{
    // The side controls and the version bar both show this state, so they are set together.
    side().setVariableLengths (on);
    versionBar.setVariableState (on);
}

void KesArrangeView::setSections (std::vector<KesSectionRuler::Section> next)
{
    sections = std::move (next);
    ruler.setSections (sections);
    // Starting at 1 gives an empty list one bar. endBar is exclusive: sections 1 to 17 and 17 to
    // 33 give 16 and 32, so 32 bars.
    int last = 1;
    for (const auto& s : sections)
        last = std::max (last, s.endBar - 1);
    totalBars = last;
    updateZoomLabel();
    trackArea.setTotalBars (totalBars);
    trackArea.setSectionStarts (KesSectionRuler::startsOf (sections));
    // Sent through again because the bar total, which decides whether a finding spans the whole
    // song, may have changed.
    setFindings (findings);
}

void KesArrangeView::applyTrackSort()
{
    juce::StringArray names;
    std::vector<KestrovaLookAndFeel::Role> roles;
    for (const auto& t : tracks)
    {
        names.add (t.name);
        roles.push_back (t.role);
    }
    orderNames = KesTrackSort::namesFor (sortMode, names, roles, customOrder);
    // Turns names back into track indices. Each entry must be a valid index, since the callers use
    // it on tracks unchecked.
    displayOrder = KesTrackOrder::lanes (orderNames, names);
}

void KesArrangeView::applyMixToRows()
{
    for (std::size_t row = 0; row < displayOrder.size(); ++row)
    {
        const auto track = static_cast<std::size_t> (displayOrder[row]);
        trackArea.applyMute (static_cast<int> (row), muteFlags[track]);
        trackArea.applyVolume (static_cast<int> (row), volumes[track]);
    }
}

void KesArrangeView::setTracks (std::vector<KesTrackArea::Track> next)
{
    tracks = std::move (next);
    // Has to run before the loop, which reads the new displayOrder.
    applyTrackSort();
    std::vector<KesTrackArea::Track> shown;
    for (const int track : displayOrder)
        shown.push_back (tracks[static_cast<std::size_t> (track)]);
    trackArea.setTracks (shown, sections, axis);

    // Surviving tracks keep their values; added ones start unmuted at full volume, 1.0. The rows
    // must already exist for applyMixToRows.
    muteFlags.resize (tracks.size(), false);
    volumes.resize (tracks.size(), 1.0f);
    applyMixToRows();

    auto kept = soloFlags;
    kept.resize (tracks.size(), false);
    // Emptied so that applySoloed sees a difference; with equal flags it would return early and
    // leave the rebuilt rows without their solo.
    soloFlags.clear();
    applySoloed (std::move (kept), true); // new rows keep their solo, and the listener plays what they show
    resized();
}

void KesArrangeView::setTrackSort (KesTrackSort::Mode mode)
{
    // Without a stored custom order there is nothing to sort by, so the current mode stays.
    if (mode == KesTrackSort::custom && customOrder.isEmpty())
        return;
    sortMode = mode;
    ruler.setTrackSort (mode);
    setTracks (tracks);
}

void KesArrangeView::rowMoved (int from, int to)
{
    const int rows = static_cast<int> (displayOrder.size());
    if (from < 0 || from >= rows || to < 0 || to >= rows)
        return;
    const int track = displayOrder[static_cast<std::size_t> (from)];
    displayOrder.erase (displayOrder.begin() + from);
    // "to" is the row's final position, counted after the removal: moving row 0 to 2 in {0, 1, 2,
    // 3} gives {1, 2, 3}, then {1, 2, 0, 3}.
    displayOrder.insert (displayOrder.begin() + to, track);
    customOrder.clear();
    for (const int t : displayOrder)
        customOrder.add (tracks[static_cast<std::size_t> (t)].name);
    sortMode = KesTrackSort::custom;
    ruler.setCustomSortAvailable (true);
    ruler.setTrackSort (KesTrackSort::custom);
    orderNames = customOrder;
    // Sorts again from customOrder, which is why the names had to be stored first.
    setTracks (tracks);
}

void KesArrangeView::clearTrackOrder()
{
    orderNames.clear();
    customOrder.clear();
    // Custom mode cannot stay active once its order is gone, so sorting falls back to names.
    if (sortMode == KesTrackSort::custom)
        sortMode = KesTrackSort::byName;
    ruler.setCustomSortAvailable (false);
    ruler.setTrackSort (sortMode);
}

void KesArrangeView::setTouched (std::vector<std::vector<KesTrackRow::Touch>> lists)
{
    // Stored with the tracks so that a later re-sort keeps the touches; a track without a list
    // loses its old ones.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        tracks[i].touches = i < lists.size() ? lists[i] : std::vector<KesTrackRow::Touch>();
    std::vector<std::vector<KesTrackRow::Touch>> inRows;
    for (const int track : displayOrder)
        inRows.push_back (tracks[static_cast<std::size_t> (track)].touches);
    trackArea.setTouched (inRows);
}

void KesArrangeView::setMutedTracks (std::vector<bool> muted)
{
    muteFlags = std::move (muted);
    muteFlags.resize (tracks.size(), false);
    applyMixToRows();
}

void KesArrangeView::setTrackVolumes (std::vector<float> next)
{
    volumes = std::move (next);
    volumes.resize (tracks.size(), 1.0f);
    applyMixToRows();
}

void KesArrangeView::setTrackMeters (const std::vector<float>& levels)
{
    if (levels.empty())
    {
        // An empty list is passed on as empty, not as a row of zeros.
        trackArea.setMeters ({});
        return;
    }
    std::vector<float> inRows;
    for (const int track : displayOrder)
        inRows.push_back (static_cast<std::size_t> (track) < levels.size() ? levels[static_cast<std::size_t> (track)] : 0.0f);
    trackArea.setMeters (inRows);
}

int KesArrangeView::trackFor (int row) const
{
    return row >= 0 && static_cast<std::size_t> (row) < displayOrder.size() ? displayOrder[static_cast<std::size_t> (row)] : -1;
}

int KesArrangeView::rowFor (int track) const
{
    for (std::size_t row = 0; row < displayOrder.size(); ++row)
        if (displayOrder[row] == track)
            return static_cast<int> (row);
    return -1;
}

void KesArrangeView::soloClicked (int row, bool commandHeld)
{
    const int track = trackFor (row);
    if (track < 0 || static_cast<std::size_t> (track) >= tracks.size())
        return;
    auto wanted = soloFlags;
    wanted.resize (tracks.size(), false);
    const auto t = static_cast<std::size_t> (track);
    if (! commandHeld)
        wanted[t] = ! wanted[t];
    else
    {
        // With command held, the click solos this track alone, or clears all solo if it already
        // was the only one. From tracks 0 and 2 soloed, such a click on 0 leaves 0, and a second
        // leaves none.
        const bool onlyThis = wanted[t] && std::count (wanted.begin(), wanted.end(), true) == 1;
        std::fill (wanted.begin(), wanted.end(), false);
        wanted[t] = ! onlyThis;
    }
    setSoloedTracks (wanted);
}

void KesArrangeView::setSoloedTrack (int track)
{
    // An index outside the tracks, such as -1, leaves all flags false and so clears the solo.
    std::vector<bool> wanted (tracks.size(), false);
    if (track >= 0 && static_cast<std::size_t> (track) < wanted.size())
        wanted[static_cast<std::size_t> (track)] = true;
    setSoloedTracks (wanted);
}

void KesArrangeView::setSoloedTracks (std::vector<bool> wanted)
{
    applySoloed (std::move (wanted), true);
}

void KesArrangeView::applySoloed (std::vector<bool> wanted, bool report)
{
    wanted.resize (static_cast<std::size_t> (trackArea.trackCount()), false);
    // Repeats end here without a report, so a listener that sends the same flags back does not
    // start a loop.
    if (wanted == soloFlags)
        return;
    soloFlags = wanted;
    std::vector<bool> rowFlags (wanted.size(), false);
    int count = 0, only = -1;
    for (std::size_t track = 0; track < wanted.size(); ++track)
        if (wanted[track])
        {
            const int row = rowFor (static_cast<int> (track));
            if (row >= 0)
                rowFlags[static_cast<std::size_t> (row)] = true;
            ++count;
            // Holds the row, not the track, because trackArea.trackName is asked by row.
            only = row;
        }
    trackArea.applySolo (rowFlags);
    juce::String text;
    if (count == 1)
        text = trackArea.trackName (only);
    else if (count > 1)
        text = juce::translate ("NUM tracks").replace ("NUM", juce::String (count));
    transport.setSoloTrack (text);
    if (report && onSoloChanged)
        onSoloChanged (soloFlags);
}

void KesArrangeView::deriveRoleBarsFromTracks (float threshold)
{
    if (sections.empty() || tracks.empty())
        return;
    // At least 2, so there is always one bar to fill. A last endBar of 9 gives 8 bars.
    int last = 2;
    for (const auto& s : sections)
        last = std::max (last, s.endBar);
    const int bars = last - 1;
    std::vector<std::uint8_t> bytes (static_cast<std::size_t> (bars), 0);
    for (const auto& track : tracks)
    {
        // Each role owns one bit, so roles can share a bar: role value 2 gives 4. A span from 3 to
        // 5 above the threshold marks bytes 2 and 3.
        const auto bit = static_cast<std::uint8_t> (1u << static_cast<unsigned> (track.role));
        for (const auto& span : KesTrackArea::spansFor (track, sections))
            if (span.level > threshold)
                for (int b = std::max (1, span.startBar); b < span.endBar && b <= bars; ++b)
                    bytes[static_cast<std::size_t> (b - 1)] |= bit;
    }
    energy.setRoleBars (std::move (bytes));
}

void KesArrangeView::setPlayheadBar (double bar)
{
    if (KesTimeAxis::approximatelyEqual (bar, playheadBar))
        return;
    playheadBar = bar;
    energy.setPlayheadBar (bar);
    ruler.setPlayheadBar (bar);
    trackArea.setPlayheadBar (bar);
    juce::String section;
    // The end is exclusive: with a section from 1 to 9, bar 8.75 is still inside and 9.0 is not.
    // Outside all sections the name stays empty.
    for (const auto& s : sections)
        if (s.startBar <= bar && bar < s.endBar)
            section = s.label;
    const auto texts = KesArrangeNavigation::playheadTexts (bar, axis.secondsPerBar);
    transport.setPlayhead (texts.time, texts.bar, section);
}

void KesArrangeView::setVersions (std::vector<KesVersionCard::Data> cards)
{
    // Both emptiness checks must come before cards is moved away.
    versionBar.setAnalysisAvailable (! cards.empty());
    findingBar.setNewestVersionAvailable (! cards.empty());
    versionBar.setVersions (std::move (cards));
    versionBar.setDifferenceAvailable (delta.hasCounts());
}

void KesArrangeView::setVersionIndex (int index)
{
    // No notification, so selecting from code is not taken for a user's choice.
    versionBar.setSelectedIndex (index, juce::dontSendNotification);
    if (index == 0 && differenceShown)
    {
        differenceShown = false;
        resized();
    }
}

void KesArrangeView::setDifferenceShown (bool shown)
{
    if (shown == differenceShown)
        return;
    // Set before the layout and the callback, so a handler that calls back with the same value
    // returns at once.
    differenceShown = shown;
    versionBar.setDifferenceShown (shown);
    resized();
    if (onDifferenceShownChanged)
        onDifferenceShownChanged (shown);
}

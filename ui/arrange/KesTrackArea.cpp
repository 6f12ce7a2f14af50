/*
 * Builds one row component per track, stacks the rows at a fixed height and forwards their
 * callbacks with the row index added. setTracks replaces all rows; the other setters update the
 * existing ones, and those for head width, mix controls and reordering also keep the value for
 * rows built later. During a reorder drag, draggedRow and dropSlot alone describe the provisional
 * arrangement: resized places the rows by it and paintOverChildren marks the drop edge. The rows
 * array keeps its order throughout, and the move itself is left to onRowMoved.
 */
#include "ui/arrange/KesTrackArea.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <numeric>

std::vector<KesTrackRow::Span> KesTrackArea::spansFor (const Track& track, const std::vector<KesSectionRuler::Section>& sections)
{
    std::vector<KesTrackRow::Span> spans;
    // Bar levels win over section levels whenever there are any. Bars are 1-based and spans
    // half-open, so index 0 becomes the span 1 to 2.
    if (! track.barLevels.empty())
    {
        for (std::size_t i = 0; i < track.barLevels.size(); ++i)
        {
            const int bar = static_cast<int> (i) + 1;
            spans.push_back ({ bar, bar + 1, track.barLevels[i] });
        }
        return spans;
    }
    for (std::size_t k = 0; k < sections.size(); ++k)
    {
        // A section without a level of its own still gets its spans, at level 0.
        const float level = k < track.sectionLevels.size() ? track.sectionLevels[k] : 0.0f;
        for (int b = sections[k].startBar; b < sections[k].endBar; ++b)
            spans.push_back ({ b, b + 1, level });
    }
    return spans;
}

int KesTrackArea::dropSlotAt (int y, int rows)
{
    // y = 100 gives 100 / 46 = slot 2. Positions above the first or below the last row are limited
    // to the nearest slot, and no rows give slot 0.
    return juce::jlimit (0, std::max (rows - 1, 0), y / kRowHeight);
}

std::vector<int> KesTrackArea::provisionalOrder (int rows, int dragged, int slot)
{
    std::vector<int> order (static_cast<std::size_t> (std::max (rows, 0)));
    std::iota (order.begin(), order.end(), 0);
    // Any index out of range, such as the -1 used when no drag is running, leaves the plain order
    // 0, 1, 2 and so on.
    if (dragged >= 0 && dragged < rows && slot >= 0 && slot < rows && slot != dragged)
    {
        order.erase (order.begin() + dragged);
        // Inserting after the erase makes slot the final position. With 4 rows, dragging 0 to slot
        // 2 goes from 1, 2, 3 to 1, 2, 0, 3.
        order.insert (order.begin() + slot, dragged);
    }
    return order;
}

namespace
{
constexpr int kFade = 18;
const juce::Colour kLane{ 0xff121417 };
const juce::Colour kHead{ 0xff1a1d21 };
const juce::Colour kMessage{ 0xff6a7078 };
const juce::Colour kAccent{ 0xffff8c00 };
} // namespace

KesTrackArea::KesTrackArea()
{
    addAndMakeVisible (overlay);
    addAndMakeVisible (playhead);
}

KesTrackArea::~KesTrackArea() = default;

void KesTrackArea::setTracks (const std::vector<Track>& tracks, const std::vector<KesSectionRuler::Section>& sections, const KesTimeAxis& axis)
{
    // The array owns the rows, so this deletes them and pointers from getRow become invalid. A
    // running drag is dropped with them, as its indices refer to the old rows.
    rows.clear();
    draggedRow = dropSlot = -1;
    // Read once per build: assigning onRenderRequested later reaches the rows only at the next
    // setTracks.
    const bool renderFirst = static_cast<bool> (onRenderRequested);
    for (const auto& track : tracks)
    {
        const int i = rows.size();
        auto* row = rows.add (new KesTrackRow (track.name, track.role));
        row->setMixControlsAvailable (mixControlsAvailable);
        row->setReorderAvailable (reorderAvailable);
        row->setHeadWidth (headWidth);
        // The axis given here goes to the rows only; the overlay and the playhead take theirs from
        // setAxis.
        row->setAxis (axis);
        row->setSections (spansFor (track, sections));
        row->setEnvelope (track.envelope, track.envelopeColumns, track.envelopePeak);
        row->setChanges (track.changes);
        row->setTouched (track.touches);
        row->setNote (track.note);
        row->setSourceFile (track.sourceFile.isNotEmpty() ? juce::File (track.sourceFile) : juce::File());
        // The area's callbacks are looked up when a row calls, so the owner may assign them after
        // the rows exist. The index i is fixed at build time, so a changed order needs a new
        // setTracks for the indices to match.
        row->setExternalDragFileProvider ([this, i]
                                          { return dragFileForRow ? dragFileForRow (i) : juce::File(); });
        row->setDragRenderRequired (renderFirst);
        row->onRoleChanged = [this, i] (KestrovaLookAndFeel::Role r)
        {
            if (onRoleChanged)
                onRoleChanged (i, r);
        };
        // The raw row pointer is held by a callback of that same row, so it does not outlive it.
        row->onMuteToggled = [this, i, row]
        {
            if (onMuteChanged)
                onMuteChanged (i, row->isMuted());
        };
        row->onSoloClicked = [this, i] (bool held)
        {
            if (onSoloClicked)
                onSoloClicked (i, held);
        };
        row->onVolumeChanging = [this, i] (float v)
        {
            if (onVolumeChanging)
                onVolumeChanging (i, v);
        };
        row->onVolumeChanged = [this, i] (float v)
        {
            if (onVolumeChanged)
                onVolumeChanged (i, v);
        };
        row->onSeekToBar = [this] (double bar)
        {
            if (onSeekToBar)
                onSeekToBar (bar);
        };
        row->onEffectToggled = [this, i] (const juce::String& kind, const juce::String& trackName, bool on)
        {
            if (onEffectToggled)
                onEffectToggled (i, kind, trackName, on);
        };
        row->onSweepEdited = [this, i] (int sweep, double position, double peak)
        {
            if (onSweepEdited)
                onSweepEdited (i, sweep, position, peak);
        };
        row->onRenderRequested = [this, i]
        {
            if (onRenderRequested)
                onRenderRequested (i);
        };
        row->onReorderStarted = [this, i]
        { reorderStarted (i); };
        row->onReorderMoved = [this] (int y)
        { reorderMoved (y); };
        row->onReorderEnded = [this]
        { reorderEnded(); };
        addAndMakeVisible (row);
    }
    // Rows are added above existing children, so both layers are raised again or the rows would
    // cover them.
    overlay.toFront (false);
    playhead.toFront (false);
    setSize (getWidth(), contentHeight());
    // setSize calls resized only when the size changes; with as many rows as before, the new ones
    // would stay without bounds.
    resized();
}

void KesTrackArea::setHeadWidth (int width)
{
    if (width == headWidth)
        return;
    headWidth = width;
    for (auto* row : rows)
        row->setHeadWidth (width);
    resized();
    repaint();
}

void KesTrackArea::setMixControlsAvailable (bool available)
{
    mixControlsAvailable = available;
    for (auto* row : rows)
        row->setMixControlsAvailable (available);
}

void KesTrackArea::setReorderAvailable (bool available)
{
    reorderAvailable = available;
    for (auto* row : rows)
        row->setReorderAvailable (available);
}

void KesTrackArea::setAxis (const KesTimeAxis& axis)
{
    overlay.setAxis (axis);
    playhead.setAxis (axis);
    for (auto* row : rows)
        row->setAxis (axis);
}

void KesTrackArea::setTotalBars (int bars)
{
    if (bars == totalBars)
        return;
    totalBars = bars;
    repaint();
}

void KesTrackArea::setEmptyMessage (const juce::String& message)
{
    emptyMessage = message;
    repaint();
}

void KesTrackArea::setTouched (const std::vector<std::vector<KesTrackRow::Touch>>& lists)
{
    // Rows beyond the given lists get an empty one, which clears the touches they had.
    for (int i = 0; i < rows.size(); ++i)
        rows[i]->setTouched (static_cast<std::size_t> (i) < lists.size() ? lists[static_cast<std::size_t> (i)] : std::vector<KesTrackRow::Touch>());
    repaint();
}

void KesTrackArea::applySolo (const std::vector<bool>& soloed)
{
    // Without any solo no row is dimmed. With { false, true } and three rows, row 1 is soloed and
    // rows 0 and 2 are dimmed.
    const bool any = std::find (soloed.begin(), soloed.end(), true) != soloed.end();
    for (int i = 0; i < rows.size(); ++i)
    {
        const bool on = static_cast<std::size_t> (i) < soloed.size() && soloed[static_cast<std::size_t> (i)];
        rows[i]->setSoloed (on);
        rows[i]->setDimmedByOtherSolo (! on && any);
    }
}

KesTrackRow* KesTrackArea::getRow (int row) const
{
    // Cast to unsigned, a negative index becomes a huge one, so one comparison rejects both ends.
    // The single-row operations go through here and ignore an unknown row.
    return static_cast<unsigned> (row) < static_cast<unsigned> (rows.size()) ? rows[row] : nullptr;
}

void KesTrackArea::applyMute (int row, bool muted)
{
    if (auto* r = getRow (row))
        r->setMuted (muted);
}

void KesTrackArea::applyVolume (int row, float volume)
{
    if (auto* r = getRow (row))
        r->setVolume (volume);
}

void KesTrackArea::setMeters (const std::vector<float>& levels)
{
    for (int i = 0; i < rows.size(); ++i)
    {
        // The flag tells a row with a measured level of 0 apart from one that has no level.
        if (static_cast<std::size_t> (i) < levels.size())
            rows[i]->setMeter (levels[static_cast<std::size_t> (i)], true);
        else
            rows[i]->setMeter (0.0f, false);
    }
}

void KesTrackArea::setDragRenderProgress (int row, int percent)
{
    if (auto* r = getRow (row))
        r->setDragRenderProgress (percent);
}

void KesTrackArea::setDragRenderReady (int row, const juce::File& file)
{
    if (auto* r = getRow (row))
        r->setDragRenderReady (file);
}

void KesTrackArea::setDragRenderFailed (int row)
{
    if (auto* r = getRow (row))
        r->setDragRenderFailed();
}

void KesTrackArea::clearDragRenderStatus (int row)
{
    if (auto* r = getRow (row))
        r->clearDragRenderState();
}

juce::String KesTrackArea::trackName (int row) const
{
    auto* r = getRow (row);
    return r != nullptr ? r->getName() : juce::String();
}

juce::String KesTrackArea::touchedBadge (int row) const
{
    auto* r = getRow (row);
    return r != nullptr ? r->touchedBadgeText() : juce::String();
}

juce::String KesTrackArea::touchedKinds (int row) const
{
    auto* r = getRow (row);
    return r != nullptr ? r->touchedKindsText() : juce::String ("-");
}

bool KesTrackArea::touchedBadgeMuted (int row) const
{
    auto* r = getRow (row);
    return r != nullptr && r->touchedBadgeMuted();
}

void KesTrackArea::resized()
{
    // Maps position to row index. Outside a drag it is the plain order, so the same loop serves
    // both cases.
    const auto order = provisionalOrder (rows.size(), draggedRow, dropSlot);
    const int rowHeight = std::min (kRowHeight, getHeight());
    for (std::size_t position = 0; position < order.size(); ++position)
        rows[order[position]]->setBounds (0, static_cast<int> (position) * kRowHeight, getWidth(), rowHeight);
    const juce::Rectangle<int> lanes (headWidth, 0, std::max (getWidth() - headWidth, 0), getHeight());
    overlay.setBounds (lanes);
    playhead.setBounds (lanes);
}

void KesTrackArea::reorderStarted (int row)
{
    // The drag starts in the row's own slot, so no row moves until the pointer reaches another
    // one.
    draggedRow = dropSlot = row;
    if (auto* r = getRow (row))
    {
        r->setBeingDragged (true);
        r->toFront (false);
    }
    // Raising the dragged row put it above these layers too; they go back on top so the grid and
    // playhead stay visible over it.
    overlay.toFront (false);
    playhead.toFront (false);
}

void KesTrackArea::reorderMoved (int y)
{
    if (draggedRow < 0)
        return;
    const int slot = dropSlotAt (y, rows.size());
    // Moves within one slot change nothing, so layout and repaint run only when the slot changes.
    if (slot == dropSlot)
        return;
    dropSlot = slot;
    resized();
    repaint();
}

void KesTrackArea::reorderEnded()
{
    const int from = draggedRow, to = dropSlot;
    // Cleared before onRowMoved runs, so a handler that lays out or rebuilds the rows does not
    // meet the old drag state.
    draggedRow = dropSlot = -1;
    if (auto* r = getRow (from))
        r->setBeingDragged (false);
    if (getRow (from) != nullptr && getRow (to) != nullptr && from != to && onRowMoved)
    {
        // The rows are left in their provisional places here, and the new order is up to the
        // handler. In the other cases, a drop on the same slot or no handler, the resized call
        // below puts them back.
        onRowMoved (from, to);
        repaint();
        return;
    }
    resized();
    repaint();
}

void KesTrackArea::paint (juce::Graphics& g)
{
    g.setColour (kLane);
    g.fillRect (headWidth, 0, std::max (getWidth() - headWidth, 0), getHeight());
    g.setColour (kHead);
    g.fillRect (0, 0, std::min (headWidth, getWidth()), getHeight());
    if (rows.isEmpty() && emptyMessage.isNotEmpty())
    {
        g.setColour (kMessage);
        g.setFont (kesFont (12.0f, 0));
        // Leaves 60 px free on both sides of the lanes; the width is held at 0 when the area is
        // too narrow for that.
        kesDrawFittedText (g, emptyMessage, { headWidth + 60, 0, std::max (getWidth() - headWidth - 120, 0), getHeight() }, juce::Justification::centred, 3);
    }
}

void KesTrackArea::paintOverChildren (juce::Graphics& g)
{
    if (draggedRow >= 0 && dropSlot >= 0)
    {
        // k counts row edges from the top. Dragging down marks the lower edge of the slot,
        // dragging up its upper edge: 0 to slot 2 gives k = 3 and y = 137, 3 to slot 1 gives k = 1
        // and y = 45.
        const int k = dropSlot + (draggedRow < dropSlot ? 1 : 0);
        // At the last edge of 4 rows, 4 * 46 - 1 = 183 would leave one of the line's two pixels
        // outside, so y becomes 182.
        const int y = k == 0 ? 0 : std::min (getHeight() - 2, k * kRowHeight - 1);
        g.setColour (kAccent);
        g.fillRect (0, y, getWidth(), 2);
    }

    const int laneWidth = getWidth() - headWidth;
    // Fades need a known song length and lanes wider than one fade.
    if (totalBars <= 0 || laneWidth <= kFade)
        return;
    const auto& axis = overlay.getAxis();
    if (axis.firstBar > 1.0)
    {
        g.setGradientFill (juce::ColourGradient (kLane, static_cast<float> (headWidth), 0.0f, kLane.withAlpha (0.0f), static_cast<float> (headWidth + kFade), 0.0f, false));
        g.fillRect (headWidth, 0, kFade, getHeight());
    }
    // Fades the right edge while bars follow: 64 bars from bar 1 end at 65, which is below a total
    // of 128. The left fade above needs only a firstBar past 1.
    if (std::ceil (axis.firstBar + axis.visibleBars) < totalBars)
    {
        const int right = getWidth();
        g.setGradientFill (juce::ColourGradient (kLane, static_cast<float> (right), 0.0f, kLane.withAlpha (0.0f), static_cast<float> (right - kFade), 0.0f, false));
        g.fillRect (right - kFade, 0, kFade, getHeight());
    }
}

void KesTrackArea::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The sign is turned for the listener. The base call below runs in either case and passes the
    // event to the parent, so an enclosing viewport can still scroll vertically.
    if (std::abs (wheel.deltaX) > std::numeric_limits<float>::epsilon() && onHorizontalWheel)
        onHorizontalWheel (-wheel.deltaX);
    juce::Component::mouseWheelMove (e, wheel);
}

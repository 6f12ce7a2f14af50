/*
 * Lays out and paints one row whose head and lane meet at headWidth, the value nearly all the
 * geometry here is derived from. User actions on the child controls first update the row's own
 * state and then go out through optional callbacks, while the setters bring state in and request a
 * repaint. Painting runs in two passes: fills, lane content and text go below the child controls,
 * the drag handle, reorder grip, drag tint and separators above them. A separate render status
 * drives the handle's progress ring and the failure text.
 */
#include "ui/arrange/KesTrackRow.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
constexpr float kHiddenAlpha = 0.32f;
// 26 px handle, 4 px gap, 26 px mute, 4 px gap, 26 px solo.
constexpr int kToggleBox = 86; // drag grip, mute and solo with their gaps
const juce::Colour kHeadFill{ 0xff1a1d21 };
const juce::Colour kName{ 0xffe6e8ea };
const juce::Colour kNote{ 0xff8b9099 };
const juce::Colour kWarn{ 0xffecd23c };
const juce::Colour kAccent{ 0xffff8c00 };
const juce::Colour kLine{ 0xff333840 };

// Rounds up so that a fraction of a pixel never makes the reserved width too small for the text.
int ceilWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace

KesTrackRow::KesTrackRow (const juce::String& trackName, Role trackRole)
    : chip (trackRole, true)
    , name (trackName)
    , role (trackRole)
{
    chip.setTooltip (juce::translate ("Change how this track is classified for analysis"));
    // The role is stored before the listener runs, so a listener that calls getRole() sees the new
    // one. The check is needed because calling an empty std::function throws.
    chip.onRoleChosen = [this] (Role r)
    {
        role = r;
        repaint();
        if (onRoleChanged)
            onRoleChanged (r);
    };
    muteToggle.onToggle = [this]
    {
        muted = muteToggle.getToggleState();
        repaint();
        if (onMuteToggled)
            onMuteToggled();
    };
    soloToggle.onToggle = [this]
    {
        soloed = soloToggle.getToggleState();
        repaint();
        // The command key (Ctrl on Windows and Linux) is read at the moment of the click; the
        // listener decides what it means.
        if (onSoloClicked)
            onSoloClicked (juce::ModifierKeys::currentModifiers.isCommandDown());
    };
    // The row keeps no copy of the volume; both callbacks just pass the value on and getVolume()
    // asks the control.
    volume.onChanging = [this] (float v)
    {
        if (onVolumeChanging)
            onVolumeChanging (v);
    };
    volume.onChanged = [this] (float v)
    {
        if (onVolumeChanged)
            onVolumeChanged (v);
    };
    addAndMakeVisible (chip);
    addAndMakeVisible (muteToggle);
    addAndMakeVisible (soloToggle);
    addAndMakeVisible (volume);
}

KesTrackRow::~KesTrackRow() = default;

void KesTrackRow::setAxis (const KesTimeAxis& next)
{
    if (axis.sameAs (next))
        return;
    axis = next;
    repaint (laneArea());
}

// Span has no equality operator, so unlike most setters this one repaints on every call.
void KesTrackRow::setSections (std::vector<Span> next)
{
    spans = std::move (next);
    repaint();
}

void KesTrackRow::setEnvelope (std::vector<float> values, int columnsPerBar, float peak)
{
    // Unusable input is reduced to one empty state, so repeated calls with a zero peak compare
    // equal below and do not repaint. An empty envelope also lets paint show the note.
    if (columnsPerBar <= 0 || peak <= 0.0f)
    {
        values.clear();
        columnsPerBar = 0;
        peak = 0.0f;
    }
    if (values == envelope && columnsPerBar == envelopeColumns && juce::approximatelyEqual (peak, envelopePeak))
        return;
    envelope = std::move (values);
    envelopeColumns = columnsPerBar;
    envelopePeak = peak;
    repaint();
}

void KesTrackRow::setChanges (std::vector<std::uint8_t> next)
{
    if (next == changes)
        return;
    // Any entry here makes touchedBadgeWidth return 0, which gives the name the room of the
    // badges.
    changes = std::move (next);
    resized();
    repaint();
}

void KesTrackRow::setTouched (std::vector<Touch> next)
{
    touches = std::move (next);
    repaint();
}

void KesTrackRow::setNote (const juce::String& text)
{
    if (text == note)
        return;
    note = text;
    repaint();
}

void KesTrackRow::setSourceFile (const juce::File& file)
{
    dragFile = file;
    // The pointer may already rest on the row, so the tooltip is refreshed without waiting for a
    // mouse move.
    updateTooltipAt (getMouseXYRelative());
    repaint (handleArea());
}

void KesTrackRow::setExternalDragFileProvider (std::function<juce::File()> provider)
{
    externalDragFileProvider = std::move (provider);
    updateTooltipAt (getMouseXYRelative());
    repaint (handleArea());
}

// Combines both reasons for fading in one place: a row that is unmuted while another solo dims it
// stays at 0.32. Its own solo state has no part in this.
void KesTrackRow::updateAudibility()
{
    setAlpha (muted || dimmed ? kHiddenAlpha : 1.0f);
}

void KesTrackRow::setMuted (bool m)
{
    muted = m;
    // Sent without notification, so that a state set from outside does not come back as if the
    // user had clicked.
    muteToggle.setToggleState (m, juce::dontSendNotification);
    updateAudibility();
}

void KesTrackRow::setSoloed (bool s)
{
    soloed = s;
    soloToggle.setToggleState (s, juce::dontSendNotification);
    updateAudibility();
}

void KesTrackRow::setDimmedByOtherSolo (bool d)
{
    if (d == dimmed)
        return;
    dimmed = d;
    updateAudibility();
}

void KesTrackRow::setHeadWidth (int width)
{
    if (width == headWidth)
        return;
    headWidth = width;
    // The component's bounds do not change here, so JUCE would not call resized() by itself and
    // the controls would stay at the old head width.
    resized();
    repaint();
}

void KesTrackRow::setReorderAvailable (bool available)
{
    if (available == reorderAvailable)
        return;
    // Without reordering, orderGripArea is empty and contains no point.
    reorderAvailable = available;
    repaint();
}

void KesTrackRow::setBeingDragged (bool dragged)
{
    if (dragged == beingDragged)
        return;
    beingDragged = dragged;
    repaint();
}

void KesTrackRow::setMixControlsAvailable (bool available)
{
    muteToggle.setVisible (available);
    soloToggle.setVisible (available);
    volume.setVisible (available);
    chip.editable = available;
}

// dragStatus is -1 when idle, 0 to 100 for render progress and -2 after a failure. A changed
// requirement returns to idle but keeps dragFile.
void KesTrackRow::setDragRenderRequired (bool required)
{
    renderRequired = required;
    dragFileReady = false;
    dragStatus = -1;
    repaint (handleArea());
}

void KesTrackRow::setDragRenderProgress (int percent)
{
    // The clamp keeps a negative percent from being read as one of the status codes: -2 becomes 0,
    // not a failure.
    dragStatus = juce::jlimit (0, 100, percent);
    dragFileReady = false;
    // Drops the earlier file, so getDragFile() does not hand out an old render while a new one
    // runs.
    dragFile = juce::File();
    repaint (handleArea());
}

void KesTrackRow::setDragRenderReady (const juce::File& file)
{
    dragFile = file;
    renderRequired = true;
    dragFileReady = file.existsAsFile();
    // A reported file that is not on disk counts as a failed render. The failure text lies outside
    // the handle, hence the full repaint below.
    dragStatus = dragFileReady ? 100 : -2;
    updateTooltipAt (getMouseXYRelative());
    repaint();
}

void KesTrackRow::setDragRenderFailed()
{
    dragFileReady = false;
    dragStatus = -2;
    repaint();
}

// Leaves renderRequired as it is: the result is forgotten, the need for a render is not.
void KesTrackRow::clearDragRenderState()
{
    dragStatus = -1;
    dragFileReady = false;
    dragFile = juce::File();
    repaint();
}

bool KesTrackRow::dragFileExists() const
{
    return dragFile.existsAsFile();
}

int KesTrackRow::minHeadWidth()
{
    const int b = ceilWidth (kesFont (12.0f, 0), "MMMM") + KesRoleChip::widestPreferredWidth();
    // Same as max(b, 64) + 132: b 100 gives 232, b 50 gives 196. The 132 are the 32 px before and
    // the 100 px after the name that nameArea sets aside, so the two must change together.
    return b > 64 ? b + 132 : 196;
}

int KesTrackRow::touchedBadgeWidthFor (const juce::StringArray& labels)
{
    if (labels.isEmpty())
        return 0;
    int width = 0;
    for (const auto& label : labels)
        width += ceilWidth (kesFont (10.0f, 0), label) + 8;
    // Each badge is its text plus 8, with 3 px between badges and a margin of 6. Labels of 20 and
    // 30 px give 28 + 38 + 3 + 6 = 75.
    return width + 3 * (labels.size() - 1) + 6;
}

int KesTrackRow::headWidthNeededFor (const juce::String& trackName, Role, const juce::StringArray& badgeLabels)
{
    // With this width nameArea comes out exactly as wide as the name. The chip counts at its
    // widest, so a role change needs no wider head.
    return std::max (minHeadWidth(), KesRoleChip::widestPreferredWidth() + ceilWidth (kesFont (12.0f, 0), trackName) + touchedBadgeWidthFor (badgeLabels) + 132);
}

int KesTrackRow::touchedBadgeWidth() const
{
    // Badges give way to version changes: while there are any, they take no width.
    if (touches.empty() || ! changes.empty())
        return 0;
    juce::StringArray labels;
    for (const auto& kind : badgeKindsFor (touches))
        labels.add (kind.label);
    return touchedBadgeWidthFor (labels);
}

juce::String KesTrackRow::touchedKindsText() const
{
    return touchedKindsTextFor (touchedBadgeBoxes());
}

juce::Rectangle<int> KesTrackRow::laneArea() const
{
    // Clamped to 0 when the row is narrower than its head; paint tests the width before drawing
    // lane content.
    return { headWidth, 3, std::max (getWidth() - headWidth, 0), std::max (getHeight() - 6, 0) };
}

juce::Rectangle<int> KesTrackRow::orderGripArea() const
{
    return reorderAvailable ? juce::Rectangle<int> (8, 0, 12, 24) : juce::Rectangle<int>();
}

juce::Rectangle<int> KesTrackRow::handleArea() const
{
    // The 94 are the 8 px right margin plus kToggleBox, which puts the handle on the box's left
    // end as laid out in resized(). At head width 340 it covers 246 to 272, mute starts at 276 and
    // solo at 306.
    return { headWidth - 94, (getHeight() - 26) / 2, 26, 26 };
}

juce::Rectangle<int> KesTrackRow::nameArea() const
{
    const int x = KesRoleChip::widestPreferredWidth() + 32;
    // The name ends 6 px before the handle, or earlier by the width of the badges.
    return { x, 2, headWidth - touchedBadgeWidth() - x - 100, 20 };
}

int KesTrackRow::pixel (double bar) const
{
    const auto lane = laneArea();
    return pixelOf (axis, lane.getX(), lane.getWidth(), bar);
}

void KesTrackRow::resized()
{
    const int w = std::min (getWidth(), headWidth);
    const int h = getHeight();
    const int inner = std::max (w - 16, 0);
    const int grip = std::min (inner, 18);
    const int cellWidth = std::min (inner - grip, KesRoleChip::widestPreferredWidth());
    const int chipWidth = chip.getPreferredWidth();
    // A chip wider than its cell is shifted left by half the excess, so it stays centred on the
    // cell; a narrower one starts at the cell's left edge.
    chip.setBounds (8 + grip - std::max (0, chipWidth - cellWidth) / 2, 3, chipWidth, 18);

    const int rest = inner - grip - cellWidth;
    const int r = std::min (rest, kToggleBox);
    // In a head too narrow for the box, the full-size box is centred on what is left of its cell,
    // so the buttons keep their size and spacing. With room for all, the correction is 0.
    const int boxX = 8 + inner - r - (kToggleBox - r) / 2;
    muteToggle.setBounds (boxX + 30, (h - 26) / 2, 26, 26);
    soloToggle.setBounds (boxX + 60, (h - 26) / 2, 26, 26);
    volume.setBounds (26, 25, 70, 17);
}

void KesTrackRow::paint (juce::Graphics& g)
{
    const auto lane = laneArea();
    g.setColour (kHeadFill);
    g.fillRect (0, 0, std::min (getWidth(), headWidth), getHeight());

    // The wave depends on the spans: without them neither is drawn, even if an envelope is set.
    if (lane.getWidth() > 0 && ! spans.empty())
    {
        paintSpans (g, lane);
        paintWave (g, lane);
    }
    if (! changes.empty() && lane.getWidth() > 0)
        paintChanges (g, lane);

    const bool anyLevel = std::any_of (spans.begin(), spans.end(), [] (const Span& s)
                                       { return s.level > 0.0f; });
    // The note stands in for missing content, so any span with a level or any envelope suppresses
    // it.
    if (lane.getWidth() > 0 && note.isNotEmpty() && ! anyLevel && envelope.empty())
    {
        g.setColour (kNote);
        g.setFont (kesFont (12.0f, 0));
        kesDrawFittedText (g, note, { lane.getX() + 8, 3, std::max (lane.getWidth() - 8, 0), lane.getHeight() }, juce::Justification::centredLeft, 1);
    }

    // The fitted drawing skips laying out the name where only a meter or the playhead is repainted.
    g.setColour (kName);
    g.setFont (kesFont (12.0f, 0));
    kesDrawFittedText (g, name, nameArea(), juce::Justification::centredLeft, 1);

    if (dragStatus == -2)
    {
        g.setColour (kWarn);
        g.setFont (kesFont (11.0f, 0));
        // Fits between the volume control, which ends at 96, and the handle, with 6 px free on
        // both sides.
        kesDrawText (g, juce::translate ("Could not render this track"), 102, 25, std::max (0, handleArea().getX() - 108), 17, juce::Justification::centredLeft, true);
    }

    paintTouched (g, lane);
    paintBadges (g);
}

void KesTrackRow::paintOverChildren (juce::Graphics& g)
{
    drawHandle (g);
    drawOrderArrows (g);
    const int w = getWidth();
    const int h = getHeight();
    if (beingDragged)
    {
        g.setColour (kAccent.withAlpha (0.1f));
        g.fillRect (getLocalBounds());
        g.setColour (kAccent);
        g.drawRect (getLocalBounds(), 1);
    }
    // Drawn after the drag tint so the separators keep their own colours. The vertical one takes
    // the head's last pixel column, and the bottom one changes colour where the lane begins.
    g.setColour (kLine);
    g.fillRect (headWidth - 1, 0, 1, h);
    g.setColour (juce::Colour (0xff23262c));
    g.fillRect (0, h - 1, headWidth, 1);
    g.setColour (juce::Colour (0xff17191c));
    g.fillRect (headWidth, h - 1, std::max (0, w - headWidth), 1);
}

void KesTrackRow::drawHandle (juce::Graphics& g) const
{
    const auto area = handleArea();
    // A meter or playhead repaint elsewhere in the row need not look at the file nor build the icon.
    if (! g.clipRegionIntersects (area.expanded (2)))
        return;
    const bool hot = hovered && area.contains (getMouseXYRelative());
    juce::Colour icon;
    // The accent wins even without a file; otherwise a missing file shows as a faded icon.
    if (hot)
        icon = kAccent;
    else if (dragFileExists())
        icon = juce::Colour (hovered ? 0xff8b9099 : 0xff4a5058);
    else
        icon = juce::Colour (0xff4a5058).withMultipliedAlpha (0.4f);

    // The half-pixel offset centres the 1 px outline on whole pixels, which keeps it sharp.
    const juce::Rectangle<float> box (area.getX() + 0.5f, area.getY() + 0.5f, 25.0f, 25.0f);
    g.setColour (juce::Colour (hot ? 0xff2a1f10 : 0xff17191c));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (hot ? 0xffa85c00 : 0xff4a5058));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    // At 0 percent there is no ring yet, and the negative codes draw none either.
    if (dragStatus > 0)
    {
        // clockwise from the middle of the top edge around a 24 x 24 box of corner 4
        const float x = area.getX() + 1.0f, y = area.getY() + 1.0f, r = 4.0f, s = 24.0f;
        juce::Path ring;
        ring.startNewSubPath (x + s / 2.0f, y);
        ring.lineTo (x + s - r, y);
        // JUCE measures arc angles clockwise from twelve o'clock, so 0 to half pi is the top right
        // corner; each further corner adds a quarter turn.
        ring.addCentredArc (x + s - r, y + r, r, r, 0.0f, 0.0f, juce::MathConstants<float>::halfPi);
        ring.lineTo (x + s, y + s - r);
        ring.addCentredArc (x + s - r, y + s - r, r, r, 0.0f, juce::MathConstants<float>::halfPi, juce::MathConstants<float>::pi);
        ring.lineTo (x + r, y + s);
        ring.addCentredArc (x + r, y + s - r, r, r, 0.0f, juce::MathConstants<float>::pi, juce::MathConstants<float>::pi * 1.5f);
        ring.lineTo (x, y + r);
        ring.addCentredArc (x + r, y + r, r, r, 0.0f, juce::MathConstants<float>::pi * 1.5f, juce::MathConstants<float>::twoPi);
        ring.lineTo (x + s / 2.0f, y);
        const float total = ring.getLength();
        const float drawn = total * static_cast<float> (dragStatus) / 100.0f;
        // About two segments per pixel keep the corners round. The ring is about 89 px long, so 50
        // percent draws some 44.6 px in 89 segments; the minimum of 2 covers very short arcs.
        const int segments = std::max (2, static_cast<int> (std::lround (2.0f * drawn)));
        juce::Path part;
        part.startNewSubPath (ring.getPointAlongPath (0.0f));
        for (int i = 1; i <= segments; ++i)
            part.lineTo (ring.getPointAlongPath (drawn * static_cast<float> (i) / static_cast<float> (segments)));
        g.setColour (juce::Colour (0xff4caf50));
        g.strokePath (part, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    const auto exportIcon = KesIconButton::iconPath (KesIconButton::Icon::Export, 14.0f);
    g.setColour (icon);
    // Centres the 14 px icon in the handle: headWidth - 81 is the handle's left edge plus 13.
    g.fillPath (exportIcon, juce::AffineTransform::translation (static_cast<float> (headWidth - 81) - 7.0f, static_cast<float> (area.getY() + 13) - 7.0f));
}

void KesTrackRow::drawOrderArrows (juce::Graphics& g) const
{
    if (! reorderAvailable)
        return;
    // This area is slightly larger than the grip, so repaints elsewhere skip building the icon.
    if (! g.clipRegionIntersects ({ 0, 0, 28, 26 }))
        return;
    const bool inside = hovered && orderGripArea().contains (getMouseXYRelative());
    g.setColour (juce::Colour (inside ? 0xffff8c00 : (hovered ? 0xff8b9099 : 0xff4a5058)));
    // The 13 px icon is centred on (14, 12), the middle of orderGripArea, so the picture and the
    // hover area match.
    g.fillPath (KesIconButton::iconPath (KesIconButton::Icon::Grip, 13.0f), juce::AffineTransform::translation (14.0f - 6.5f, 12.0f - 6.5f));
}

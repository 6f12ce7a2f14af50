/*
 * Lays out, paints and wires a row of transport controls, some of them child components and some
 * plain text drawn in paint(). The setters for drawn text store the value and repaint just the
 * rectangles that show it, while the controls' handlers pass user actions to callbacks that may be
 * left empty. resized() walks from left to right and saves the rectangles that paint() and those
 * setters use later, so they stay empty until the first layout. The group at the right end has its
 * own layout routine, because the solo button can come and go without a resize.
 */
#include "ui/arrange/KesTransportBar.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesNumber.h"

#include <cmath>

namespace
{
const juce::Colour kBar{ 0xff212429 };
const juce::Colour kLine{ 0xff333840 };
const juce::Colour kText{ 0xffe6e8ea };
const juce::Colour kMuted{ 0xff8b9099 };
constexpr double kMinDb = -30.0;
constexpr double kMaxDb = 12.0;
constexpr double kDbStep = 0.1;

// barText() and the width estimate in resized() share this text, so the measured and the drawn
// separator agree. The bytes are UTF-8 for a middle dot and need fromUTF8(), since a plain char
// literal is taken as ASCII.
juce::String sectionSeparator()
{
    return juce::String::fromUTF8 (" \xc2\xb7 ");
}
} // namespace

KesTransportBar::KesTransportBar()
{
    toStartButton.setTooltip (juce::translate ("Move the playhead to the start. The Home key does the same"));
    playButton.setTooltip (juce::translate ("Play and stop. The space bar does the same"));
    zoomOutButton.setTooltip (juce::translate (juce::String::fromUTF8 ("Show more bars. The \xe2\x88\x92 key does the same")));
    zoomInButton.setTooltip (juce::translate ("Show fewer bars, in more detail. The + key does the same"));
    metronomeButton.setTooltip (juce::translate ("A click on the detected grid while playing. Useful for hearing whether the grid is right"));
    levelSlider.setTooltip (juce::translate ("Preview level. The same setting as in the settings window"));
    soloButton.setTooltip (juce::translate ("One track is playing alone. Press to hear all of them again"));
    exportButton.setTooltip (juce::translate ("Write the arrangement out: a plan as text, a table, or a DAW project"));
    zoomHotArea.setTooltip (juce::translate ("Double-click to show the whole song"));
    soloButton.setButtonText (juce::translate ("Kick solo"));
    exportButton.setButtonText (juce::translate ("Export"));
    soloButton.setTrailing (KesButton::Trailing::Close);
    soloButton.setCompact (true);
    exportButton.setTrailing (KesButton::Trailing::Caret);

    levelSlider.setRange (kMinDb, kMaxDb, kDbStep);
    // Set before onValueChange is attached and without a notification, so building the bar reports
    // no level change. 0 dB is also the value a double-click returns to, or a single click with
    // Alt held.
    levelSlider.setValue (0.0, juce::dontSendNotification);
    levelSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);

    toStartButton.onClick = [this]
    {
        if (onToStart)
            onToStart();
    };
    playButton.onClick = [this]
    {
        // The state flips before the callback, so the owner already reads the new value from
        // isPlaying(). If it then calls setPlaying() with that same value, nothing more happens.
        playing = ! playing;
        playButton.setIcon (playing ? KesIconButton::Icon::Pause : KesIconButton::Icon::Play);
        if (onPlayToggled)
            onPlayToggled();
    };
    zoomOutButton.onClick = [this]
    {
        if (onZoomOut)
            onZoomOut();
    };
    zoomInButton.onClick = [this]
    {
        if (onZoomIn)
            onZoomIn();
    };
    metronomeButton.onClick = [this]
    {
        // Unlike Play, this only asks for the opposite state. clickOn and the button's tone stay
        // as they are until the owner answers with setClickOn().
        if (onClickToggled)
            onClickToggled (! clickOn);
    };
    zoomHotArea.onDoubleClick = [this] (const juce::MouseEvent&)
    {
        if (onShowWholeSong)
            onShowWholeSong();
    };
    levelSlider.onValueChange = [this]
    {
        // The number beside the slider is drawn by the bar's paint(), not by the slider, so it has
        // to be repainted here.
        repaint (levelRect);
        if (onPreviewLevelChanged)
            onPreviewLevelChanged (levelSlider.getValue());
    };
    soloButton.onClick = [this]
    {
        if (onSoloCleared)
            onSoloCleared();
    };
    exportButton.onClick = [this]
    {
        if (onExportClicked)
            onExportClicked();
    };

    for (auto* c : std::initializer_list<juce::Component*>{ &toStartButton, &playButton, &zoomOutButton, &zoomInButton, &metronomeButton, &zoomHotArea,
                                                            &levelSlider, &exportButton })
        addAndMakeVisible (c);
    // Added hidden: it appears only once setSoloTrack() gets a name.
    addChildComponent (soloButton);

    // The outline is in the units of a 24 by 24 box; paint() scales it to the rectangle reserved
    // for it.
    for (const char* d : { "M4 9.5h3.5L12 5.5v13l-4.5-4H4z", "M15.5 9a4 4 0 0 1 0 6", "M18.5 6.5a7.5 7.5 0 0 1 0 11" })
        speaker.addPath (juce::Drawable::parseSVGPath (d));
}

KesTransportBar::~KesTransportBar() = default;

// For changes that come from outside the button. It updates the icon without calling
// onPlayToggled, so the owner can mirror its state here without a loop.
void KesTransportBar::setPlaying (bool p)
{
    if (p == playing)
        return;
    playing = p;
    playButton.setIcon (playing ? KesIconButton::Icon::Pause : KesIconButton::Icon::Play);
}

void KesTransportBar::setClickOn (bool on)
{
    if (on == clickOn)
        return;
    clickOn = on;
    metronomeButton.setTone (on ? KesIconButton::Tone::Accent : KesIconButton::Tone::Raised);
}

void KesTransportBar::setPlayhead (const juce::String& t, const juce::String& b, const juce::String& s)
{
    // Equal texts return early, so frequent calls cost no repaint while the shown digits stand
    // still. Values are stored even while the mix notice hides the bar text, and show again once
    // it ends.
    if (t == time && b == bar && s == section)
        return;
    time = t;
    bar = b;
    section = s;
    repaint (timeRect.getUnion (barRect));
}

void KesTransportBar::setMixUpdating (bool updating)
{
    if (updating == mixUpdating)
        return;
    mixUpdating = updating;
    repaint (barRect);
}

void KesTransportBar::setZoomLabel (const juce::String& text)
{
    if (text == zoomLabel)
        return;
    zoomLabel = text;
    repaint (zoomRect);
}

void KesTransportBar::setSoloTrack (const juce::String& name)
{
    if (name.isNotEmpty())
        soloButton.setButtonText (juce::translate ("NAME solo").replace ("NAME", name));
    // Visibility must be set before the layout, because layOutRightGroup() skips a hidden solo
    // button. An empty name leaves the old caption in place, which does no harm as getSoloTrack()
    // checks visibility first.
    soloButton.setVisible (name.isNotEmpty());
    layOutRightGroup();
}

juce::String KesTransportBar::getSoloTrack() const
{
    return soloButton.isVisible() ? soloButton.getButtonText() : juce::String();
}

juce::String KesTransportBar::barText() const
{
    // The notice replaces both the bar number and the section name.
    if (mixUpdating)
        return juce::translate (juce::String::fromUTF8 ("Updating mix\xe2\x80\xa6"));
    auto text = juce::translate ("bar NUM").replace ("NUM", bar);
    if (section.isNotEmpty())
        text << sectionSeparator() << section;
    return text;
}

void KesTransportBar::resized()
{
    const int x0 = 0;
    const int y = 0;
    int w = getWidth();
    const int h = std::max (1, getHeight());
    int x = x0;
    // Takes up to n pixels from the left of what remains and returns their start and width. When
    // the bar is too narrow, later items get less and finally 0, never a negative width: with 10
    // left, take (24) gives 10.
    const auto take = [&] (int n)
    {
        const int got = std::max (0, std::min (n, w));
        const int at = x;
        x += got;
        w -= got;
        return std::pair<int, int>{ at, got };
    };
    // box is one more than height, which centres the control in the rows above the 1 px bottom
    // line. At a height of 48 the play button starts at (48 - 32) / 2 = 8 and ends at 39, leaving
    // 8 rows on each side of it within the upper 47.
    const auto place = [&] (juce::Component& c, int n, int box, int height)
    {
        const auto [at, got] = take (n);
        c.setBounds (at, y + (h - box) / 2, got, height);
    };

    take (14);
    place (toStartButton, 26, 27, 26);
    take (8);
    place (playButton, 31, 32, 31);
    take (18);

    const auto timeFont = kesFont (15.0f, 0);
    // "0:00.0" sets the least width, so shorter times do not pull the controls to the right of it
    // inwards.
    const int timeWidth = static_cast<int> (std::max (std::ceil (KesNumber::measure (timeFont, "0:00.0")), std::ceil (KesNumber::measure (timeFont, time))));
    auto [tx, tw] = take (timeWidth);
    timeRect = { tx, y, tw, h - 1 };
    take (8);

    // Measured from a long sample text instead of the current one, so the zoom and level controls
    // keep their places while the bar number and section change.
    const auto barWidth = static_cast<int> (std::ceil (kesFont (11.0f, 0).getStringWidthFloat (juce::translate ("bar NUM").replace ("NUM", "128.4") + sectionSeparator() + juce::translate ("Breakdown"))));
    auto [bx, bw] = take (barWidth);
    barRect = { bx, y, bw, h - 1 };
    take (18);

    place (zoomOutButton, 24, 23, 22);
    take (2);
    auto [zx, zw] = take (74);
    zoomRect = { zx, y, zw, h - 1 };
    zoomHotArea.setBounds (zoomRect);
    take (2);
    place (zoomInButton, 24, 23, 22);
    take (18);
    place (metronomeButton, 24, 23, 22);
    take (18);
    auto [sx, sw] = take (18);
    speakerRect = { sx, y + (h - 19) / 2, sw, 18 };
    take (9);
    place (levelSlider, 100, 23, 22);
    take (9);
    auto [lx, lw] = take (36);
    levelRect = { lx, y, lw, h - 1 };

    layOutRightGroup();
}

// Works inwards from the right edge. At a width of 1000 with a 120 px Export button, Export spans
// 866 to 986, and after a gap of 10 the solo button ends at 856. Each step is limited to the space
// left, so widths do not go below 0.
void KesTransportBar::layOutRightGroup()
{
    const int h = std::max (1, getHeight());
    const int full = getWidth();
    const int margin = std::min (14, full);
    int space = full - margin;
    const int exportWidth = std::min (space, std::max (120, exportButton.getPreferredWidth()));
    exportButton.setBounds (space - exportWidth, (h - 33) / 2, exportWidth, 32);
    if (! soloButton.isVisible())
        return;
    space -= exportWidth;
    space -= std::min (10, space);
    const int soloWidth = std::min (space, soloButton.getPreferredWidth());
    soloButton.setBounds (space - soloWidth, (h - 25) / 2, soloWidth, 24);
}

void KesTransportBar::paint (juce::Graphics& g)
{
    g.setColour (kBar);
    g.fillAll();
    g.setColour (kLine);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);

    const auto timeFont = kesFont (15.0f, 0);
    // Time and bar text share one baseline taken from the larger time font, so the two sizes line
    // up. With a middle of 23, an ascent of 12 and a descent of 3 it lies at 23 + 4.5 = 27.5.
    const float baseline = static_cast<float> (timeRect.getY() + timeRect.getHeight() / 2) + (timeFont.getAscent() - timeFont.getDescent()) * 0.5f;
    g.setColour (kText);
    KesNumber::drawAtBaseline (g, timeFont, time, static_cast<float> (timeRect.getX()), baseline);

    g.setColour (kMuted);
    KesNumber::drawAtBaseline (g, kesFont (11.0f, 0), barText(), static_cast<float> (barRect.getX()), baseline);
    KesNumber::draw (g, kesFont (11.0f, 0), zoomLabel, zoomRect, juce::Justification::centred);

    if (! speakerRect.isEmpty())
    {
        // At the full 18 px the scale is 18 / 24 = 0.75. It applies to the path's points and not
        // to the pen, so the line stays 1.4 px thick.
        const float scale = speakerRect.getWidth() / 24.0f;
        g.setColour (kMuted);
        g.strokePath (speaker, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform::scale (scale).translated (static_cast<float> (speakerRect.getX()), static_cast<float> (speakerRect.getY())));
    }

    g.setColour (kText);
    KesNumber::draw (g, kesFont (12.0f, 0), juce::String (levelSlider.getValue(), 1), levelRect, juce::Justification::centredRight);
}

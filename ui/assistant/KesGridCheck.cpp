/*
 * Draws a panel that lets the user compare detected hits with a beat grid, choose the beat bar one
 * starts on, listen and accept. The setters store values and repaint, and paint derives its text
 * and geometry from them through the const helpers. Positions come in two scales: hits and grid
 * lines count beats from the left edge of the picture, while the preview position counts from the
 * song's first bar and is shifted by firstBar before drawing. Button clicks leave through the
 * callbacks, and Listen changes its look only once setAuditioning is called.
 */
#include "ui/assistant/KesGridCheck.h"

#include "core/Numbers.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <cmath>

namespace
{
constexpr juce::uint32 kHitColour = 0xff3ee3ce;
constexpr int kInset = 14;
constexpr int kTitleTop = 13;
constexpr int kRowHeight = 24;
constexpr int kPictureTop = 37;
// The rule lies between the bar numbers, which end at y 51, and the tallest hit, whose top reaches
// y 57, so the three never overlap.
constexpr int kRuleY = 52;
constexpr int kNumberTop = 40;
constexpr int kTempoBoxWidth = 218;

juce::String middleDot()
{
    // The two bytes are one UTF-8 character, so they go through CharPointer_UTF8; the plain char
    // constructor of juce::String expects ASCII.
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));
}

int textWidth (const juce::Font& f, const juce::String& s)
{
    // Rounded up so that a box of this width is never narrower than the text: 40.2 gives 41.
    return static_cast<int> (std::ceil (f.getStringWidthFloat (s)));
}

// One caption part: a swatch, then its text; returns the x where the next part starts.
int drawCaptionPart (juce::Graphics& g, const juce::String& text, juce::Colour swatch, int x, juce::Rectangle<int> row)
{
    const auto font = kesFont (11.0f, juce::Font::plain);
    // Room is clamped at 0 so that a part starting past the row's right edge gets no text width
    // instead of a negative one.
    const int room = std::max (row.getRight() - x, 0);
    // The 13 is the 8 px swatch plus a 5 px gap. Text 40 px wide at x 14 uses 53, so the next part
    // starts at 14 + 53 + 12 = 79.
    const int used = std::min (textWidth (font, text) + 13, room);
    g.setColour (swatch);
    g.fillRoundedRectangle (static_cast<float> (x), static_cast<float> (row.getCentreY() - 4), 8.0f, 8.0f, 1.5f);
    g.setColour (juce::Colour (kesPalette::muted));
    g.setFont (font);
    kesDrawText (g, text, x + 13, row.getY(), std::max (used - 13, 0), row.getHeight(), juce::Justification::centredLeft, true);
    return x + used + 12;
}
} // namespace

KesGridCheck::KesGridCheck()
    : segments (juce::StringArray{ "1", "2", "3", "4" })
    , listen (TRANS ("Listen"), KesButton::Tier::Secondary)
    , next (TRANS ("Looks right, next"), KesButton::Tier::Secondary)
{
    segments.setSelectedIndex (0, juce::dontSendNotification);
    segments.setWantsKeyboardFocus (false);
    segments.onChange = [this] (int index)
    {
        // A negative index means no segment is selected, so the last offset stays.
        if (index < 0)
            return;
        // Stored before the callback runs, so an owner that reads getDownbeatOffset or status from
        // it sees the new choice.
        downbeatOffset = index;
        repaint();
        if (onDownbeatChosen)
            onDownbeatChosen (index);
    };
    listen.setLeading (KesButton::Leading::Play);
    listen.onClick = [this]
    {
        // Reports the wanted state and leaves auditioning alone; the owner answers with
        // setAuditioning, which swaps the label and icon.
        if (onListenToggled)
            onListenToggled (! auditioning);
    };
    next.setCompact (true);
    next.setWantsKeyboardFocus (false);
    next.onClick = [this]
    {
        // Stays set until setTempo delivers a new measurement, which needs a new check.
        accepted = true;
        repaint();
        if (onGridAccepted)
            onGridAccepted();
    };
    addAndMakeVisible (segments);
    addAndMakeVisible (listen);
    addAndMakeVisible (next);
    relabel();
}

KesGridCheck::~KesGridCheck() = default;

void KesGridCheck::relabel()
{
    // TRANS looks the text up at the moment of the call, so the texts have to be set again after a
    // language change.
    listen.setButtonText (auditioning ? TRANS ("Stop") : TRANS ("Listen"));
    listen.setLeading (auditioning ? KesButton::Leading::Stop : KesButton::Leading::Play);
    next.setButtonText (TRANS ("Looks right, next"));
    segments.setTooltip (TRANS ("Pick the beat that bar one starts on"));
    // NUM is replaced after the translation, so each language can place the number where its
    // grammar needs it. Index 0 reads as beat 1.
    for (int i = 0; i < segments.getNumSegments(); ++i)
        segments.getSegment (i)->setTooltip (TRANS ("Bar one starts on beat NUM of the detected grid").replace ("NUM", juce::String (i + 1)));
    listen.setTooltip (TRANS ("Play the bars in the picture, with a metronome tick on the detected grid"));
    next.setTooltip (TRANS ("Accept the grid as it is and go to the next step"));
    // The new texts can change the preferred widths, from which resized places the buttons.
    resized();
    repaint();
}

juce::String KesGridCheck::tempoLine() const
{
    // Written as a negated test so that NaN counts as no tempo too, which a plain "tempo <= 0"
    // would let through.
    if (! (tempo > 0.0))
        return {};
    // Left out when the analysis cannot say how sure it is.
    const auto sure = sureWithin >= 0.0 ? ", " + TRANS ("sure within") + " " + juce::String (kestro::fixedDecimals (sureWithin, 2)) : juce::String();
    return juce::String (kestro::fixedDecimals (tempo, 2)) + " " + TRANS ("BPM") + sure;
}

void KesGridCheck::setTempo (double bpm, double sure)
{
    tempo = bpm;
    sureWithin = sure;
    accepted = false;
    repaint();
}

void KesGridCheck::setDownbeatIsGuessed (bool isGuessed)
{
    guessed = isGuessed;
    repaint();
}

void KesGridCheck::setDownbeatOffset (int offset)
{
    // Clamped to 0..3, the indices of the four segments. The other methods rely on this range, for
    // example to get eight bar lines.
    downbeatOffset = juce::jlimit (0, kBeatsPerBar - 1, offset);
    segments.setSelectedIndex (downbeatOffset, juce::dontSendNotification);
    repaint();
}

void KesGridCheck::setMaxDownbeatOffset (int maxOffset)
{
    maxDownbeatOffset = maxOffset;
    // A negative maximum enables all the segments; a maximum of 1 leaves only beats 1 and 2
    // enabled.
    for (int i = 0; i < segments.getNumSegments(); ++i)
        segments.setSegmentEnabled (i, maxOffset < 0 || i <= maxOffset);
}

void KesGridCheck::setFirstBar (int bar)
{
    // Bars count from 1, so 0 and negative values become 1.
    const int b = bar < 2 ? 1 : bar;
    if (b == firstBar)
        return;
    firstBar = b;
    repaint();
}

void KesGridCheck::setOnsets (std::vector<float> newPositions, std::vector<float> newStrengths)
{
    // The two lists are paired by index. A hit without a strength is drawn as strength 0, so a
    // shorter strengths list is allowed.
    positions = std::move (newPositions);
    strengths = std::move (newStrengths);
    repaint();
}

void KesGridCheck::setOnsetSource (const juce::String& source)
{
    onsetSource = source;
    repaint (captionArea());
}

void KesGridCheck::setPreviewPosition (double beats)
{
    if (beats == previewPosition) // exact: every new value repaints
        return;
    previewPosition = beats;
    // The head and its label are clipped to the picture, so repainting that area is enough while
    // the position moves.
    repaint (pictureArea());
}

void KesGridCheck::setAuditioning (bool isAuditioning)
{
    if (isAuditioning == auditioning)
        return;
    auditioning = isAuditioning;
    // Stopping removes the head, since a negative position gives an empty preview label and paint
    // then draws neither.
    if (! auditioning)
        previewPosition = -1.0;
    listen.setButtonText (auditioning ? TRANS ("Stop") : TRANS ("Listen"));
    listen.setLeading (auditioning ? KesButton::Leading::Stop : KesButton::Leading::Play);
    resized();
    repaint();
}

KesGridCheck::Status KesGridCheck::status() const
{
    if (auditioning)
        return Status::listening;
    // An offset above 0 counts as set even while it is still a guess. Only a guessed, unaccepted
    // offset of 0 reads as not checked.
    if (accepted || downbeatOffset > 0 || ! guessed)
        return Status::set;
    return Status::notChecked;
}

juce::String KesGridCheck::statusText() const
{
    switch (status())
    {
        case Status::listening:
            return TRANS ("Listening: does the tick sit on the tall bars?");
        case Status::set:
            return TRANS ("Bar one set to beat ") + juce::String (downbeatOffset + 1);
        case Status::notChecked:
        default:
            return TRANS ("Not checked yet");
    }
}

juce::Rectangle<int> KesGridCheck::titleArea() const
{
    const int inner = getWidth() - 2 * kInset;
    // Leaves the Next button and a 14 px gap free on the right. The min keeps the width from going
    // negative: an inner width of 372 with a 120 px button leaves 238, and one of 100 leaves 0.
    return { kInset, kTitleTop, inner - std::min (inner, next.getPreferredWidth() + 14), kRowHeight };
}

juce::Rectangle<int> KesGridCheck::pictureArea() const
{
    // At the minimum height of 184 the picture is 78 high and ends at y 115, 2 px above the
    // caption row at 117.
    return { kInset, kPictureTop, getWidth() - 2 * kInset, effectiveHeight() - 106 };
}

juce::Rectangle<int> KesGridCheck::captionArea() const
{
    return { kInset, effectiveHeight() - 67, getWidth() - 2 * kInset, 16 };
}

float KesGridCheck::xOfBeat (double beat) const
{
    // Beat 0 is the left edge of the picture and beat 32 the right. In a panel 348 wide, beat 8
    // lies at 14 + 320 * 8 / 32 = 94.
    return static_cast<float> (kInset) + static_cast<float> (getWidth() - 2 * kInset) * static_cast<float> (beat) / static_cast<float> (totalBeats());
}

std::vector<int> KesGridCheck::beatLines() const
{
    std::vector<int> beats;
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // modulo. With offset 1, beat 0 gives -1, then 3, and gets a beat line; beat 1 gives 0 and is
    // left to barLines.
    for (int i = 0; i < totalBeats(); ++i)
        if (((i - downbeatOffset) % kBeatsPerBar + kBeatsPerBar) % kBeatsPerBar != 0)
            beats.push_back (i);
    return beats;
}

std::vector<int> KesGridCheck::barLines() const
{
    std::vector<int> beats;
    if (downbeatOffset >= totalBeats())
        return beats;
    // Bar one goes in first because paint highlights index 0. Offset 3 gives 3, 7 and so on up to
    // 31.
    beats.push_back (downbeatOffset);
    for (int i = 1; i < kBarsShown && i * kBeatsPerBar + downbeatOffset < totalBeats(); ++i)
        beats.push_back (i * kBeatsPerBar + downbeatOffset);
    return beats;
}

float KesGridCheck::hitHeight (float strength) const
{
    const float k = juce::jlimit (0.0f, 1.0f, strength);
    // Even the weakest hit is 14 high. In a 78 high picture, strength 0.5 gives 14 + 0.5 * 40 = 34
    // and strength 1 gives 54.
    return 14.0f + k * static_cast<float> (std::max (0, pictureArea().getHeight() - 38));
}

juce::String KesGridCheck::previewLabel() const
{
    const double p = previewPosition;
    if (p < 0.0)
        return {};
    // Shifts the song position to picture beats; outside 0..32 there is no label and so no head.
    const double q = p - kBeatsPerBar * (firstBar - 1);
    if (q < 0.0 || q > totalBeats())
        return {};
    // Bars are counted from the chosen downbeat, and floor keeps beats before it in the previous
    // bar. With firstBar 5 and offset 1, position 17 gives whole 16, so bar 5 beat 1, matching the
    // number on the first line. With firstBar 1, position 0.5 gives -1, so bar 0 beat 4.
    const int whole = static_cast<int> (std::floor (p - downbeatOffset));
    const int bar = static_cast<int> (std::floor (static_cast<double> (whole) / kBeatsPerBar)) + 1;
    const int beat = ((whole % kBeatsPerBar) + kBeatsPerBar) % kBeatsPerBar + 1;
    return TRANS ("Bar") + " " + juce::String (bar) + " " + middleDot() + " " + TRANS ("beat") + " " + juce::String (beat);
}

juce::StringArray KesGridCheck::captionTexts() const
{
    // paint reads these parts by index, so their order must match its swatch colours. With
    // firstBar 5 the last part names bars 5 to 12.
    return { onsetSource.isEmpty() ? TRANS ("Hits") : TRANS ("Hits from NAMES").replace ("NAMES", onsetSource),
             TRANS ("Bar one"),
             TRANS ("Beats"),
             middleDot() + " " + TRANS ("Listen plays all stems, bars FROM to TO, with a metronome tick").replace ("FROM", juce::String (firstBar)).replace ("TO", juce::String (firstBar + kBarsShown - 1)) };
}

void KesGridCheck::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    const int nextWidth = next.getPreferredWidth();
    next.setBounds (W - kInset - nextWidth, kTitleTop, nextWidth, kRowHeight);
    // paint draws this label with the same font and the same extra 10 px; change both together or
    // the text and the selector drift apart.
    const int labelWidth = textWidth (kesFont (11.0f, juce::Font::plain), TRANS ("Bar one on beat")) + 10;
    const int segX = kInset + labelWidth;
    const int segWidth = segments.getPreferredWidth();
    segments.setBounds (segX, H - 43, segWidth, 30);
    // One pixel higher and two taller than the selector, so both are centred on H - 28.
    listen.setBounds (segX + segWidth + 10, H - 44, listen.getPreferredWidth(), 32);
}

void KesGridCheck::paint (juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const auto bounds = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (juce::Colour (kesPalette::button));
    g.fillRoundedRectangle (bounds, 9.0f);
    g.setColour (juce::Colour (kesPalette::line));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 9.0f, 1.0f);

    // Title and status.
    const auto title = titleArea();
    const auto titleFont = kesFont (10.0f, juce::Font::bold).withExtraKerningFactor (0.12f);
    const auto titleText = kesUpper (TRANS ("Does the grid fit?"));
    g.setFont (titleFont);
    g.setColour (juce::Colour (kesPalette::muted));
    kesDrawText (g, titleText, title, juce::Justification::centredLeft, false);
    const auto statusFont = kesFont (11.0f, juce::Font::plain);
    const auto status = statusText();
    // The status is dropped, not shortened, unless it fits beside the title with a 14 px gap.
    if (title.getWidth() - textWidth (titleFont, titleText) - 14 >= textWidth (statusFont, status))
    {
        const auto s = this->status();
        g.setFont (statusFont);
        g.setColour (juce::Colour (s == Status::listening ? kesPalette::warning : (s == Status::set ? kesPalette::accent : kesPalette::dimGlyph)));
        kesDrawText (g, status, title, juce::Justification::centredRight, false);
    }

    // Picture box.
    const auto picture = pictureArea();
    g.setColour (juce::Colour (kesPalette::field));
    g.fillRoundedRectangle (picture.toFloat(), 6.0f);
    g.setColour (juce::Colour (kesPalette::line));
    g.drawRoundedRectangle (picture.toFloat().reduced (0.5f), 6.0f, 1.0f);
    // Two insets take 28 px, so 29 is the first width that leaves the picture a column to draw in.
    if (totalBeats() > 0 && W >= 29 && picture.getHeight() > 0)
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (picture);
        g.setColour (juce::Colours::white.withAlpha (0.1f * 0.45f));
        for (const int beat : beatLines())
            g.fillRect (juce::Rectangle<float> (xOfBeat (beat), static_cast<float> (picture.getY()), 1.0f, static_cast<float> (picture.getHeight())));

        for (size_t i = 0; i < positions.size(); ++i)
        {
            const float p = positions[i];
            // Hits outside the shown bars stay in the list and are skipped here; NaN is not caught
            // by this test.
            if (p < 0.0f || p > static_cast<float> (totalBeats()))
                continue;
            const float k = juce::jlimit (0.0f, 1.0f, i < strengths.size() ? strengths[i] : 0.0f);
            const float h = hitHeight (k);
            g.setColour (juce::Colour (kHitColour).withAlpha (0.55f + 0.45f * k));
            g.fillRoundedRectangle (xOfBeat (p) - 1.5f, static_cast<float> (picture.getBottom() - 4) - h, 3.0f, h, 1.0f);
        }
    }
    if (totalBeats() > 0 && W >= 29)
    {
        g.setColour (juce::Colour (kesPalette::line));
        g.fillRect (15, kRuleY, std::max (W - 30, 0), 1);

        const auto bars = barLines();
        for (size_t i = 0; i < bars.size(); ++i)
        {
            const float x = xOfBeat (bars[i]);
            const bool one = i == 0;
            g.setColour (one ? juce::Colour (kesPalette::accent) : juce::Colours::white.withAlpha (0.1f));
            g.fillRect (juce::Rectangle<float> (x, static_cast<float> (picture.getY()), one ? 2.0f : 1.0f, static_cast<float> (picture.getHeight())));
            g.setFont (kesFont (9.0f, one ? juce::Font::bold : juce::Font::plain));
            g.setColour (juce::Colour (one ? kesPalette::accent : kesPalette::muted));
            kesDrawText (g, juce::String (firstBar + static_cast<int> (i)), juce::Rectangle<float> (x + 3.0f, static_cast<float> (kNumberTop), 26.0f, 11.0f), juce::Justification::centredLeft, false);
        }

        const auto label = previewLabel();
        if (label.isNotEmpty())
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (picture);
            // The same shift as in previewLabel, whose non-empty result already guarantees that q
            // lies within the picture.
            const double q = previewPosition - kBeatsPerBar * (firstBar - 1);
            const float x = static_cast<float> (kInset) + static_cast<float> (W - 2 * kInset) * static_cast<float> (q) / static_cast<float> (totalBeats());
            g.setColour (juce::Colour (kesPalette::warning));
            g.fillRect (juce::Rectangle<float> (x - 0.5f, static_cast<float> (picture.getY()), 2.0f, static_cast<float> (picture.getHeight())));
            juce::Path head;
            head.addTriangle (x - 5.0f, 53.0f, x + 5.0f, 53.0f, x, 59.0f);
            g.fillPath (head);
            g.setFont (kesFont (11.0f, juce::Font::bold));
            kesDrawText (g, label, W - 144, 57, 126, 14, juce::Justification::centredRight, false);
        }
    }

    // Caption row.
    const auto caption = captionArea();
    const auto texts = captionTexts();
    int x = caption.getX();
    x = drawCaptionPart (g, texts[0], juce::Colour (kHitColour), x, caption);
    x = drawCaptionPart (g, texts[1], juce::Colour (kesPalette::accent), x, caption);
    x = drawCaptionPart (g, texts[2], juce::Colour (kesPalette::hoverLine), x, caption);
    g.setColour (juce::Colour (kesPalette::muted));
    g.setFont (kesFont (11.0f, juce::Font::plain));
    kesDrawText (g, texts[3], x, caption.getY(), std::max (caption.getRight() - x, 0), caption.getHeight(), juce::Justification::centredLeft, true);

    // Tempo line, the guess warning and the foot label.
    const int box = std::min (W, kTempoBoxWidth);
    g.setColour (juce::Colour (kesPalette::muted));
    // Drawn with the font set for the last caption part, so moving this call elsewhere needs its
    // own setFont.
    kesDrawText (g, tempoLine(),
                 W - box + kInset, H - 43, box - 2 * kInset, 14, juce::Justification::centredRight, false);
    if (guessed)
    {
        g.setFont (kesFont (11.0f, juce::Font::bold));
        g.setColour (juce::Colour (kesPalette::warning));
        kesDrawText (g, TRANS ("Bar one is a guess"), W - box + kInset, H - 29, box - 2 * kInset, 16, juce::Justification::centredRight, false);
    }
    const auto footFont = kesFont (11.0f, juce::Font::plain);
    g.setFont (footFont);
    g.setColour (juce::Colour (kesPalette::muted));
    kesDrawText (g, TRANS ("Bar one on beat"), kInset, H - 43, textWidth (footFont, TRANS ("Bar one on beat")) + 10, 30, juce::Justification::centredLeft, false);
}

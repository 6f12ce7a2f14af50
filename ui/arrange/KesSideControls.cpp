/*
 * Builds a panel whose switches, segmented choices and painted labels follow one layout pass.
 * Where a click affects other controls, its handler first updates them (enabled state, tooltips,
 * master switch, open detail block) and then calls the owner's callback if one is set; the setters
 * reuse the same update methods without calling one themselves. layoutAt places the children and
 * rebuilds the lists of headers, fields and rows. paint, tooltipAt and mouseUp read those lists,
 * so a change of geometry needs layoutAt before the repaint. The count of the five effects drives
 * both the master switch and the word beside it.
 */
#include "ui/arrange/KesSideControls.h"

#include "ui/foundation/KesChevronButton.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextDetail.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
// Bounds and step of the target length in bars. setTargetMaximum moves the upper bound only within
// these two limits.
constexpr int kTargetMin = 16;
constexpr int kTargetMax = 600;
constexpr int kTargetStep = 4;
// A toggle row is the switch with 8 pixels above and below: 8 + 21 + 8 = 37. layoutAt writes that
// 8 as a literal, so a change of either height concerns both places.
constexpr int kRowHeight = 37;
constexpr int kSwitchWidth = 39;
constexpr int kSwitchHeight = 21;
// Labels start 6 pixels to the right of the switch: 39 + 6 = 45.
constexpr int kLabelInset = 45;
constexpr int kArrowWidth = 14;
constexpr int kDetailIndent = 16;
constexpr int kNoteLines = 4;
const juce::Colour kHeader{ 0xff8b9099 };
const juce::Colour kDim{ 0xff6a7078 };
const juce::Colour kText{ 0xffe6e8ea };

// Layout measures with this font and paint draws with it, so the measured word widths and line
// heights hold only while both take it from here.
juce::Font rubricFont()
{
    return kesFont (10.0f, 1).withExtraKerningFactor (0.12f);
}

// Rounded up, because the layout counts in whole pixels and a truncated height could clip the
// text.
int rubricHeight()
{
    return static_cast<int> (std::ceil (rubricFont().getHeight()));
}

juce::String panelTip()
{
    return juce::translate ("Choices used only for this rebuild, not settings for the program");
}

// While the switch is disabled, the tooltip names the option that has to be turned on first
// instead of describing the effect.
juce::String announceTip (bool enabled)
{
    return enabled ? juce::translate ("Puts a short stem just before a section change, so the change does not arrive unprepared")
                   : juce::translate ("Turn on Pull material from other bars: the announcement copies a bar from elsewhere in the song");
}

// The literal holds UTF-8 bytes beyond ASCII, so it goes through fromUTF8; juce::String's plain
// char constructor expects ASCII. The decoded string is also the key that a translation has to
// match.
juce::String swellLengthText()
{
    return juce::translate (juce::String::fromUTF8 ("1 bar \xe2\x80\x94 ending at the first sound of the drop"));
}

juce::String preparingText()
{
    return juce::translate (juce::String::fromUTF8 ("Preparing reverse swell\xe2\x80\xa6"));
}

// Carries its own spaces, so transitionSummary can append parts without adding any.
juce::String dot()
{
    return juce::String::fromUTF8 (" \xc2\xb7 ");
}
} // namespace

// The starting values go in before a handler is attached, and the dependent state is derived at
// the end, once all the switches have their values and the children are in place.
KesSideControls::KesSideControls()
{
    target.setRange (kTargetMin, kTargetMax, kTargetStep);
    target.setValue (128, juce::dontSendNotification);
    mayMove.setOn (true, false);
    snippetRoll.setOn (true, false);
    fills.setOn (true, false);
    thinning.setSelectedIndex (1, juce::dontSendNotification);
    // Index 2 of kRollPieceChoices, which is 12 snippets.
    rollPieces.setSelectedIndex (2, juce::dontSendNotification);
    sweepStrength.setSelectedIndex (1, juce::dontSendNotification);
    swellSource.setName ("Reverse swell source");
    swellLength.setName ("Reverse swell length");
    swellLength.setJustificationType (juce::Justification::centredLeft);
    swellLength.setText (swellLengthText(), juce::dontSendNotification);
    noteText = juce::translate ("The snippet rolls into the drop, the filter sweep opens there again, and a fill ends on the bar before it");

    // The owner may leave a callback unset. Calling an empty std::function throws, so each handler
    // tests its callback first.
    genre.onChange = [this] (int i)
    {
        if (onGenreChosen)
            onGenreChosen (i);
    };
    templates.onChange = [this] (int i)
    {
        if (onTemplateChosen)
            onTemplateChosen (i);
    };
    manageTemplates.onClick = [this]
    {
        if (onManageTemplates)
            onManageTemplates();
    };
    saveAsTemplate.onClick = [this]
    {
        if (onSaveAsTemplate)
            onSaveAsTemplate();
    };
    target.onValueChange = [this] (int bars)
    {
        if (onTargetBarsChanged)
            onTargetBarsChanged (bars);
    };
    // The switch has already flipped when onClick runs, so the state read here is the new one. The
    // other switch handlers rely on the same order.
    variable.onClick = [this]
    {
        if (onVariableLengthsChanged)
            onVariableLengthsChanged (variable.getToggleState());
    };
    breakdownDepth.onChange = [this] (int i)
    {
        if (onBreakdownDepthChanged)
            onBreakdownDepthChanged (i);
    };
    thinning.onChange = [this] (int i)
    {
        if (onSectionThinningChanged)
            onSectionThinningChanged (i);
    };
    // The announcement depends on this switch, so its enabled state and tooltip are brought in
    // line before the owner hears of the change.
    mayMove.onClick = [this]
    {
        applyAnnounceRule();
        if (onMayMoveChanged)
            onMayMoveChanged (mayMove.getToggleState());
    };
    announce.onClick = [this]
    {
        updateMaster();
        if (onAnnounceChanged)
            onAnnounceChanged (announce.getToggleState());
    };
    fills.onClick = [this]
    {
        updateMaster();
        if (onFillsBeforeDropsChanged)
            onFillsBeforeDropsChanged (fills.getToggleState());
    };
    // Turning the effect on opens its detail block, and the panel may already have a new height
    // when the callback runs.
    snippetRoll.onClick = [this]
    {
        updateMaster();
        openDetailsFor (rollDetails, snippetRoll.getToggleState());
        if (onGestureRollChanged)
            onGestureRollChanged (snippetRoll.getToggleState());
    };
    swell.onClick = [this]
    {
        applySwellRule();
        updateMaster();
        openDetailsFor (swellDetails, swell.getToggleState());
        if (onReverseSwellChanged)
            onReverseSwellChanged (swell.getToggleState());
    };
    sweep.onClick = [this]
    {
        updateMaster();
        openDetailsFor (sweepDetails, sweep.getToggleState());
        if (onGestureSweepChanged)
            onGestureSweepChanged (sweep.getToggleState());
    };
    allFx.onClick = [this]
    {
        // A click on the mixed state turns everything on, whichever way the switch itself flipped.
        const int wereOn = numTransitionFxOn();
        // The five switches are counted because the master's own flip says nothing about a mixed
        // state. With 2 of 5 on, the result is on. With 5 on, the range test fails and the
        // master's new state, off, decides; with none on, the same path gives on.
        const bool on = (wereOn > 0 && wereOn < 5) || allFx.getToggleState();
        allFx.setOn (on, true);
        for (auto* s : fiveEffects())
            s->setOn (on, true);
        // The swell may just have been switched along with the rest, so its source and length
        // controls are refreshed too. The owner then gets a single call with the common value.
        applySwellRule();
        updateMaster();
        if (onAllTransitionFxChanged)
            onAllTransitionFxChanged (on);
    };
    rollCutFrom.onChange = [this] (int i)
    {
        repaint();
        if (onGestureCutFromChanged)
            onGestureCutFromChanged (i);
    };
    swellSource.onChange = [this] (int i)
    {
        repaint();
        if (onReverseSwellCutFromChanged)
            onReverseSwellCutFromChanged (i);
    };
    // The owner receives the number of snippets, not the segment index: index 2 reports 12. An
    // index outside the table is dropped rather than read past the array.
    rollPieces.onChange = [this] (int i)
    {
        repaint();
        if (i >= 0 && i < static_cast<int> (kRollPieceChoices.size()) && onGestureRollPiecesChanged)
            onGestureRollPiecesChanged (kRollPieceChoices[static_cast<std::size_t> (i)]);
    };
    sweepStrength.onChange = [this] (int i)
    {
        repaint();
        if (onGestureStrengthChanged)
            onGestureStrengthChanged (i);
    };

    for (auto* c : std::initializer_list<juce::Component*>{ &genre, &templates, &manageTemplates, &saveAsTemplate, &target, &variable, &breakdownDepth,
                                                            &thinning, &mayMove, &announce, &snippetRoll, &sweep, &fills, &swell, &allFx })
        addAndMakeVisible (c);
    // Added hidden; layoutAt shows the ones that belong to the open detail block.
    for (auto* c : std::initializer_list<juce::Component*>{ &rollCutFrom, &rollPieces, &sweepStrength, &swellSource, &swellLength })
        addChildComponent (c);

    applyTooltips();
    applyAnnounceRule();
    applySwellRule();
    updateMaster();
}

KesSideControls::~KesSideControls() = default;

// The one list of what counts as a transition effect; the master click and the count both walk it.
// Its length is repeated as the literal 5 in the comparisons, so adding an effect means changing
// those as well.
std::array<KesSwitch*, 5> KesSideControls::fiveEffects()
{
    return { &announce, &snippetRoll, &swell, &sweep, &fills };
}

std::array<const KesSwitch*, 5> KesSideControls::fiveEffects() const
{
    return { &announce, &snippetRoll, &swell, &sweep, &fills };
}

// Sets the tooltips from the current translation and the stored target and breakdown notes. Those
// of announce and swell depend on switch states and are left to applyAnnounceRule and
// applySwellRule, so a language change needs all three methods.
void KesSideControls::applyTooltips()
{
    setTooltip (panelTip());
    genre.setTooltip (juce::translate ("Choose the naming vocabulary used for section labels"));
    templates.setTooltip (juce::translate ("Choose the arrangement shape used for the rebuild"));
    manageTemplates.setTooltip (juce::translate ("Create, rename, edit, or remove arrangement templates"));
    saveAsTemplate.setTooltip (juce::translate ("Save this version's sections as a new template"));
    target.setTooltip (targetNote.isNotEmpty() ? targetNote : juce::translate ("Drag to set the rebuilt arrangement length in bars"));
    variable.setTooltip (juce::translate ("Also offers cards at three quarters and half the length. Off keeps every card at the length you asked for, so the cards differ only in what they play"));
    breakdownDepth.setTooltip (hasBreakdown ? juce::translate ("How far a breakdown empties out. Deep leaves only the carriers, light only takes the kick away") : breakdownNote);
    thinning.setTooltip (juce::translate ("How many of several similar tracks play together in a quiet section. Strong lets one guitar carry a verse where all four play the chorus"));
    mayMove.setTooltip (juce::translate ("Lets a section borrow bars from elsewhere in the song instead of only repeating its own"));
    snippetRoll.setTooltip (juce::translate ("Cuts a snippet from vocals, drums or harmony and fills the bars before each drop with it, growing louder"));
    swellSource.setTooltip (juce::translate ("Choose the source for the reverse swell. This does not change the snippet roll source"));
    swellLength.setTooltip (juce::translate (juce::String::fromUTF8 ("Fixed for now \xe2\x80\x94 length becomes a choice only after hearing it on real stems")));
    rollCutFrom.setTooltip (juce::translate ("Preselected from the song: vocals when present, otherwise drums, otherwise harmony. A choice without that track skips the roll"));
    rollPieces.setTooltip (juce::translate ("How many eighth-note snippets the roll has, growing louder towards the drop. More snippets start it earlier; a short section shortens it"));
    sweep.setTooltip (juce::translate ("Runs a moving filter over the bars before a drop and opens it again on the drop; which way it runs depends on the material"));
    sweepStrength.setTooltip (juce::translate ("How far the filter reaches. The direction is not a choice here: it is measured from the bars themselves"));
    fills.setTooltip (juce::translate ("Moves snare rolls, drum fills and risers so their longest take ends on the last bar before each drop, instead of standing inside the drop"));
    allFx.setTooltip (juce::translate ("Turn all transition effects on or off at once"));
}

// Enables the announcement only while material may be pulled from other bars. Its on/off state is
// left alone, so the user's choice is still there when the material switch comes back on. The
// repaint is for the row label, which paint dims while the switch is disabled.
void KesSideControls::applyAnnounceRule()
{
    const bool enabled = mayMove.getToggleState();
    announce.setEnabled (enabled);
    announce.setTooltip (announceTip (enabled));
    repaint();
}

// Derives what hangs on the swell switch and its two status values. The tooltip starts from its
// base text on each call, so status lines do not pile up: with preparing set and a result note
// present it has the base text, then the preparing line, then the note.
void KesSideControls::applySwellRule()
{
    const bool on = swell.getToggleState();
    swellSource.setEnabled (on);
    swellLength.setEnabled (on);
    swellLength.setAlpha (on ? 1.0f : 0.38f);
    auto tip = juce::translate ("Adds one bar of reversed reverb before the selected source enters a drop. The original sound stays unchanged. Drops without a suitable source are skipped");
    if (swellPreparing)
        tip << "\n"
            << preparingText();
    if (swellResultNote.isNotEmpty())
        tip << "\n"
            << swellResultNote;
    swell.setTooltip (tip);
    swellLength.setText (swellPreparing ? preparingText() : swellLengthText(), juce::dontSendNotification);
}

// Looks at the toggle states only, so a switch that is on but disabled still counts.
int KesSideControls::numTransitionFxOn() const
{
    int on = 0;
    for (const auto* s : fiveEffects())
        on += s->getToggleState() ? 1 : 0;
    return on;
}

juce::String KesSideControls::allTransitionFxWord() const
{
    const int on = numTransitionFxOn();
    return on == 5 ? juce::translate ("all") : (on == 0 ? juce::translate ("none") : juce::translate ("some"));
}

// A count of 1 to 4 shows as partial, while 0 and 5 set the master off or on. The panel paints the
// word itself, so that area needs its own repaint. No new layout is needed, because the area is
// wide enough for the longest of the three words.
void KesSideControls::updateMaster()
{
    const int on = numTransitionFxOn();
    if (on > 0 && on < 5)
        allFx.setPartial (true);
    else
        allFx.setOn (on == 5, true);
    repaint (wordArea);
}

// Calls layoutAt itself because setSize triggers resized only when the size changes. Going from
// the roll block to the swell block keeps the height, as both have two fields, and the old rows
// would otherwise stay. With no width yet nothing is laid out; that waits for resized.
void KesSideControls::resizeToContent()
{
    if (getWidth() > 0)
        setSize (getWidth(), std::max (1, layoutAt (getWidth())));
    repaint();
}

// Switching an effect off asks for noDetails, which closes whichever block is open, even one that
// belongs to another effect.
void KesSideControls::openDetailsFor (int kind, bool on)
{
    const auto next = static_cast<TransitionDetails> (on ? kind : noDetails);
    if (next == transitionDetails)
        return;
    transitionDetails = next;
    resizeToContent();
}

void KesSideControls::setTransitionDetails (TransitionDetails details)
{
    if (details == transitionDetails)
        return;
    transitionDetails = details;
    resizeToContent();
}

// A maximum below 16 becomes 16, which leaves a single possible value, and one above 600 becomes
// 600.
void KesSideControls::setTargetMaximum (int maximum)
{
    target.setRange (kTargetMin, juce::jlimit (kTargetMin, kTargetMax, maximum), kTargetStep);
}

void KesSideControls::setTargetNote (const juce::String& note)
{
    targetNote = note;
    applyTooltips();
}

// Without a breakdown the segments are disabled one by one and the tooltip gives the note instead
// of the explanation. The index is still applied, so the chosen depth is kept.
void KesSideControls::setBreakdownDepth (int index, bool breakdown, const juce::String& note)
{
    hasBreakdown = breakdown;
    breakdownNote = note;
    breakdownDepth.setSelectedIndex (index, juce::dontSendNotification);
    for (int i = 0; i < breakdownDepth.getNumSegments(); ++i)
        breakdownDepth.setSegmentEnabled (i, breakdown);
    applyTooltips();
    applyAnnounceRule();
    applySwellRule();
    repaint();
}

void KesSideControls::setMayMove (bool on)
{
    mayMove.setOn (on, false);
    applyAnnounceRule();
}

void KesSideControls::setAnnounce (bool on)
{
    announce.setOn (on, false);
    updateMaster();
}

// The master has to follow, since the count may have changed. Unlike a click, this opens or closes
// no detail block.
void KesSideControls::setGestureRoll (bool on)
{
    snippetRoll.setOn (on, false);
    updateMaster();
}

void KesSideControls::setGestureSweep (bool on)
{
    sweep.setOn (on, false);
    updateMaster();
}

void KesSideControls::setFillsBeforeDrops (bool on)
{
    fills.setOn (on, false);
    updateMaster();
}

void KesSideControls::setReverseSwell (bool on)
{
    swell.setOn (on, false);
    applySwellRule();
    updateMaster();
}

// Looks the count up in the table: 24 selects index 5. A count that is not listed leaves the
// selection as it was.
void KesSideControls::setGestureRollPieces (int pieces)
{
    for (std::size_t i = 0; i < kRollPieceChoices.size(); ++i)
        if (kRollPieceChoices[i] == pieces)
            rollPieces.setSelectedIndex (static_cast<int> (i), juce::dontSendNotification);
}

void KesSideControls::setReverseSwellPreparing (bool preparing)
{
    swellPreparing = preparing;
    applySwellRule();
}

void KesSideControls::setReverseSwellResultNote (const juce::String& note)
{
    swellResultNote = note;
    applySwellRule();
}

// While disabled, the button lets the mouse through to the panel, whose tooltipAt then answers
// with the note for that spot. Enabling drops the note, so an old reason cannot linger.
void KesSideControls::setSaveAsTemplateState (bool enabled, const juce::String& note)
{
    saveNote = enabled ? juce::String() : note;
    saveAsTemplate.setEnabled (enabled);
    saveAsTemplate.setInterceptsMouseClicks (enabled, enabled);
    repaint();
}

// The headers, fields and rows hold strings that are already translated, and the widths of the
// word area and the variable switch are measured from such strings. A language change therefore
// needs a new layout even at the same size.
void KesSideControls::relabel()
{
    applyTooltips();
    noteText = juce::translate ("The snippet rolls into the drop, the filter sweep opens there again, and a fill ends on the bar before it");
    applyAnnounceRule();
    applySwellRule();
    if (getWidth() > 0)
        laidOutHeight = layoutAt (getWidth());
    repaint();
}

// Joins the effect's name and its chosen segment labels with the separator: the roll with drums
// and 12 selected gives the name, drums and 12. layoutAt uses the result as the row's label.
juce::String KesSideControls::transitionSummary (TransitionDetails details) const
{
    switch (details)
    {
        case rollDetails:
            return juce::translate ("Snippet roll") + dot() + rollCutFrom.getSegmentLabel (rollCutFrom.getSelectedIndex()) + dot()
                   + rollPieces.getSegmentLabel (rollPieces.getSelectedIndex());
        case swellDetails:
            return juce::translate ("Reverse swell") + dot() + swellSource.getSegmentLabel (swellSource.getSelectedIndex()) + dot() + juce::translate ("1 bar");
        case sweepDetails:
            return juce::translate ("Filter sweep") + dot() + sweepStrength.getSegmentLabel (sweepStrength.getSelectedIndex());
        case noDetails:
            break;
    }
    return {};
}

// Works downwards with y as the top of the next block, and y ends as the needed height. Clearing
// the lists first lets the method run any number of times without leaving duplicate rows. Captions
// are r pixels high, with the control 5 pixels below them.
int KesSideControls::layoutAt (int w)
{
    const int r = rubricHeight();
    toggleRows.clear();
    fields.clear();
    headers.clear();
    // Each pass starts with the detail controls hidden and parked above the panel; the details
    // helper brings back only those of the open block.
    for (auto* c : std::initializer_list<juce::Component*>{ &rollCutFrom, &rollPieces, &sweepStrength, &swellSource, &swellLength })
    {
        c->setVisible (false);
        c->setBounds (0, -200, w, 30);
    }

    // Only records the field. The control gets its bounds in the loop at the end, and paint and
    // tooltipAt use the same entry later.
    const auto field = [this] (juce::Rectangle<int> rubric, juce::Rectangle<int> control, const juce::String& text, juce::Component& c)
    { fields.push_back ({ rubric, control, kesUpper (text), &c }); };
    // The stored row spans the full width for the label and hit tests, while the switch itself
    // covers only the left end. The caller advances y.
    const auto toggle = [this, w] (int y, KesSwitch& s, const juce::String& label, int kind)
    {
        s.setBounds (0, y + 8, kSwitchWidth, kSwitchHeight);
        toggleRows.push_back ({ { 0, y, w, kRowHeight }, label, &s, kind });
    };
    // Moves y on by itself, unlike toggle: caption, 5 of gap, 30 of control and 8 below. With r =
    // 12 that is 55 pixels.
    const auto details = [&] (int& y, const juce::String& text, juce::Component& c)
    {
        c.setVisible (true);
        field ({ kDetailIndent, y, w - kDetailIndent, r }, { kDetailIndent, y + r + 5, w - kDetailIndent, 30 }, text, c);
        y += r + 43;
    };

    // The genre field and its gap take 94 pixels, the two buttons and their gaps 72, which leaves
    // w - 166 for the template. At w = 300 the template runs from 94 to 228 and the save button
    // starts at 234.
    field ({ 0, 0, 88, r }, { 0, r + 5, 88, 34 }, juce::translate ("Genre"), genre);
    field ({ 94, 0, w - 166, r }, { 94, r + 5, w - 166, 34 }, juce::translate ("Template"), templates);
    manageTemplates.setBounds (w - 30, r + 11, 30, 28);
    saveAsTemplate.setBounds (w - 66, r + 11, 30, 28);
    int y = r + 47;

    // The variable switch claims the width of its translated word plus the label inset; the target
    // field gets the rest, less a gap of 6.
    const int v = static_cast<int> (std::ceil (kesFont (12.0f, 0).getStringWidthFloat (juce::translate ("variable")))) + kLabelInset;
    field ({ 0, y, w - v - 6, r }, { 0, y + r + 5, w - v - 6, 34 }, juce::translate ("Target length"), target);
    variable.setBounds (w - v, y + r + 11, kSwitchWidth, kSwitchHeight);
    // The row begins at r + 3 so that the switch, placed at r + 11, sits 8 pixels into it as in
    // the other rows.
    toggleRows.push_back ({ { w - v, y + r + 3, v, kRowHeight }, juce::translate ("variable"), &variable, noDetails });
    y += r + 47;

    field ({ 0, y, w, r }, { 0, y + r + 5, w, 30 }, juce::translate ("Thin out breakdowns"), breakdownDepth);
    y += r + 43;
    field ({ 0, y, w, r }, { 0, y + r + 5, w, 30 }, juce::translate ("Thin out sections"), thinning);
    y += r + 43;

    y += 12;
    headers.push_back ({ { 0, y, w, r }, kesUpper (juce::translate ("Material")) });
    y += r + 6;
    toggle (y, mayMove, juce::translate ("Pull material from other bars"), noDetails);
    y += 49;

    const int m = std::max (kSwitchHeight, r);
    const auto font = rubricFont();
    const int j = static_cast<int> (std::ceil (std::max ({ font.getStringWidthFloat (juce::translate ("all")), font.getStringWidthFloat (juce::translate ("some")),
                                                           font.getStringWidthFloat (juce::translate ("none")) })));
    // The word ends 6 pixels before the master switch and the header 6 before the word. With w =
    // 300 and j = 30, the header ends at 219, the word runs from 225 to 255 and the switch starts
    // at 261.
    wordArea = { w - j - 45, y, j, m };
    allFx.setBounds (w - kSwitchWidth, y + (m - kSwitchHeight) / 2, kSwitchWidth, kSwitchHeight);
    headers.push_back ({ { 0, y, w - j - 51, m }, kesUpper (juce::translate ("Transition FX")) });
    y += m + 6;

    toggle (y, announce, juce::translate ("Announce changes"), noDetails);
    y += kRowHeight;
    toggle (y, snippetRoll, transitionSummary (rollDetails), rollDetails);
    y += kRowHeight;
    // An open block goes directly under its own row and pushes the later rows down.
    // transitionDetails holds one value, so at most one of the three blocks adds height.
    if (transitionDetails == rollDetails)
    {
        details (y, juce::translate ("Cut from"), rollCutFrom);
        details (y, juce::translate ("Snippets"), rollPieces);
    }
    toggle (y, swell, transitionSummary (swellDetails), swellDetails);
    y += kRowHeight;
    if (transitionDetails == swellDetails)
    {
        details (y, juce::translate ("Cut from"), swellSource);
        details (y, juce::translate ("Length"), swellLength);
    }
    toggle (y, sweep, transitionSummary (sweepDetails), sweepDetails);
    y += kRowHeight;
    if (transitionDetails == sweepDetails)
        details (y, juce::translate ("Strength"), sweepStrength);
    toggle (y, fills, juce::translate ("Fills before drops"), noDetails);
    y += kRowHeight;

    // Measured at the current width and with the font that paint uses for the note, so a narrower
    // panel that wraps the text into more lines also gets taller.
    const auto noteFont = kesFont (10.0f, 0);
    const int noteHeight = static_cast<int> (std::ceil (KesTextDetail::linesIn (noteFont, noteText, w) * noteFont.getHeight()));
    noteArea = { 0, y + 7, w, noteHeight };
    y += noteHeight + 7;

    for (const auto& f : fields)
        f.component->setBounds (f.control);
    laidOutHeight = y;
    return y;
}

// Also runs when resizeToContent changes the height. The layout is then done a second time at the
// same width and gives the same result.
void KesSideControls::resized()
{
    laidOutHeight = layoutAt (getWidth());
}

// Picks the lowest header that ends at or above the control. A switch is first replaced by its
// whole row, since it sits 8 pixels inside it. The result is empty when no header lies above, as
// for the genre list.
juce::String KesSideControls::rubricAbove (const juce::Component& control) const
{
    juce::String found;
    int bottom = -1;
    const auto row = toggleRowArea (control).isEmpty() ? control.getBounds() : toggleRowArea (control);
    for (const auto& [area, text] : headers)
        if (area.getBottom() <= row.getY() && area.getBottom() > bottom)
        {
            bottom = area.getBottom();
            found = text;
        }
    return found;
}

// Compares with the stored text, which has been through kesUpper, so the argument must be in that
// form. Two controls share the caption Cut from, but their blocks are never open together, so the
// match is not ambiguous.
juce::Rectangle<int> KesSideControls::rubricArea (const juce::String& text) const
{
    for (const auto& [area, t] : headers)
        if (t == text)
            return area;
    for (const auto& f : fields)
        if (f.text == text)
            return f.rubric;
    return {};
}

// Empty for a control without a row, such as the master switch; rubricAbove uses that to fall back
// to the control's own bounds.
juce::Rectangle<int> KesSideControls::toggleRowArea (const juce::Component& toggle) const
{
    for (const auto& row : toggleRows)
        if (row.toggle == &toggle)
            return row.row;
    return {};
}

// Finds the text for a spot on the panel's own surface, where labels are painted and have no
// component of their own. The disabled save button comes first because its note replaces its
// normal tooltip. A field whose control has no tooltip falls through to the general panel text.
juce::String KesSideControls::tooltipAt (juce::Point<int> p) const
{
    if (! saveAsTemplate.isEnabled() && saveNote.isNotEmpty() && saveAsTemplate.getBounds().contains (p))
        return saveNote;
    if (wordArea.contains (p))
        return const_cast<KesSwitch&> (allFx).getTooltip(); // the framework getter is not const
    for (const auto& row : toggleRows)
        if (row.row.contains (p))
            if (auto* client = dynamic_cast<juce::TooltipClient*> (row.toggle))
                return client->getTooltip();
    for (const auto& f : fields)
        if (f.rubric.contains (p) || f.control.contains (p))
            if (auto* client = dynamic_cast<juce::TooltipClient*> (f.component); client != nullptr && client->getTooltip().isNotEmpty())
                return client->getTooltip();
    return panelTip();
}

// Swaps the panel's single tooltip as the pointer moves, so each painted label appears to have its
// own.
void KesSideControls::mouseEnter (const juce::MouseEvent& e)
{
    setTooltip (tooltipAt (e.getPosition()));
}

void KesSideControls::mouseMove (const juce::MouseEvent& e)
{
    setTooltip (tooltipAt (e.getPosition()));
}

void KesSideControls::mouseExit (const juce::MouseEvent&)
{
    setTooltip (panelTip());
}

// A click on the label part of an expandable row opens its block, or closes it if it is already
// open, without switching the effect. The switch's own area is left out, and a drag does not count
// as a click.
void KesSideControls::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    for (const auto& row : toggleRows)
        if (row.expandable != noDetails && row.row.contains (e.getPosition()) && ! row.toggle->getBounds().contains (e.getPosition()))
        {
            // This reaches layoutAt, which clears and refills toggleRows, so row and the loop's
            // iterators are invalid afterwards. The return must follow at once.
            setTransitionDetails (transitionDetails == row.expandable ? noDetails : static_cast<TransitionDetails> (row.expandable));
            return;
        }
}

// Draws only from what the last layout stored and computes no positions of its own beyond the
// insets within a row.
void KesSideControls::paint (juce::Graphics& g)
{
    g.setFont (rubricFont());
    g.setColour (kHeader);
    for (const auto& [area, text] : headers)
        kesDrawText (g, text, area, juce::Justification::centredLeft, true);

    g.setColour (kDim);
    kesDrawText (g, allTransitionFxWord(), wordArea, juce::Justification::centredRight, false);

    for (const auto& f : fields)
    {
        g.setColour (f.component->isEnabled() ? kDim : kDim.withMultipliedAlpha (0.5f));
        kesDrawText (g, f.text, f.rubric, juce::Justification::centredLeft, true);
    }

    g.setFont (kesFont (12.0f, 0));
    for (const auto& row : toggleRows)
    {
        // Rows keep a plain Component pointer, so the on state has to be read through a cast.
        // Labels of switches that are on are brighter, and disabled ones are drawn at half
        // strength.
        const auto* s = dynamic_cast<const juce::Button*> (row.toggle);
        auto colour = (s != nullptr && s->getToggleState()) ? kText : kHeader;
        if (! row.toggle->isEnabled())
            colour = colour.withMultipliedAlpha (0.5f);
        g.setColour (colour);
        // Only expandable rows give up room for the arrow: in a row 300 wide the label gets 300 -
        // 45 - 14 = 241 pixels, otherwise 255. The lower limit of 0 covers rows narrower than the
        // inset.
        const int trailing = row.expandable != noDetails ? kArrowWidth : 0;
        kesDrawText (g, row.label, row.row.getX() + kLabelInset, row.row.getY(), std::max (0, row.row.getWidth() - kLabelInset - trailing), row.row.getHeight(),
                     juce::Justification::centredLeft, true);
        // Centres a 14 by 14 square in the strip at the row's right end; the arrow points up while
        // the block is open.
        if (row.expandable != noDetails)
            kesDrawChevron (g, juce::Rectangle<int> (row.row.getRight() - kArrowWidth, row.row.getY(), kArrowWidth, row.row.getHeight()).toFloat().withSizeKeepingCentre (kArrowWidth, kArrowWidth),
                            transitionDetails == row.expandable ? KesChevronButton::Direction::Up : KesChevronButton::Direction::Down);
    }

    g.setColour (kDim);
    g.setFont (kesFont (10.0f, 0));
    kesDrawFittedText (g, noteText, noteArea, juce::Justification::topLeft, kNoteLines);
}

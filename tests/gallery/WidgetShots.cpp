// Gallery sheets of the shared widgets, each in its states.
#include "tests/gallery/KesGallery.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "ui/foundation/KesBusyOverlay.h"
#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesChevronButton.h"
#include "ui/foundation/KesDragNumber.h"
#include "ui/foundation/KesDropdown.h"
#include "ui/foundation/KesEdgeArrow.h"
#include "ui/foundation/KesGearButton.h"
#include "ui/foundation/KesHeaderBar.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/foundation/KesMidiDragButton.h"
#include "ui/foundation/KesMiniToggle.h"
#include "ui/foundation/KesScreenTabs.h"
#include "ui/foundation/KesSegmented.h"
#include "ui/foundation/KesSlider.h"
#include "ui/foundation/KesSplitter.h"
#include "ui/foundation/KesStepDots.h"
#include "ui/foundation/KesStepper.h"
#include "ui/foundation/KesSwitch.h"

namespace kestro::gallery
{
namespace
{
// The looks a button can be drawn in. The first three match states JUCE buttons have themselves;
// disabled does not, so addInState reaches it through the enabled flag instead.
enum class State
{
    normal,
    hover,
    pressed,
    disabled
};

// Pairs each state with the word used in its caption. The button loops walk this table, so its
// order is the order of pictures in a row, and a new entry adds a picture to each of those rows.
const std::pair<const char*, State> kButtonStates[] = { { "normal", State::normal }, { "hover", State::hover }, { "pressed", State::pressed }, { "disabled", State::disabled } };

// Shows a framework button in a state and renders it into the sheet.
void addInState (Sheet& sheet, const juce::String& caption, juce::Button& button, State state)
{
    // Enablement comes first because a change to it makes a JUCE button work out its state afresh,
    // which would undo a state forced before it.
    button.setEnabled (state != State::disabled);
    // Disabled falls through both tests to buttonNormal, so a disabled button is drawn without
    // hover or press.
    button.setState (state == State::hover ? juce::Button::buttonOver : (state == State::pressed ? juce::Button::buttonDown : juce::Button::buttonNormal));
    sheet.add (caption, button);
    // The picture has been taken by now, so the forced state is dropped again and a button used
    // for a further picture starts from normal.
    button.setState (juce::Button::buttonNormal);
}

// Draws one row per tier, with four states and the selected look, then a last group with leading
// and trailing marks, the compact form and two lines of text.
void buttonSheet (Gallery& gallery)
{
    Sheet sheet ("KesButton: tiers and states");
    const std::pair<const char*, KesButton::Tier> tiers[] = {
        { "Primary", KesButton::Tier::Primary },
        { "Secondary", KesButton::Tier::Secondary },
        { "Ghost", KesButton::Tier::Ghost },
        { "Danger", KesButton::Tier::Danger },
        { "Outline", KesButton::Tier::Outline },
    };
    for (const auto& [name, tier] : tiers)
    {
        for (const auto& [stateName, state] : kButtonStates)
        {
            // A fresh button for each picture keeps one state from leaking into the next. It may
            // die at the end of the pass because the sheet has already rendered it.
            KesButton b ("Build", tier);
            // A JUCE component starts with no size, so it needs one before it can be drawn. The
            // width is asked for once text and tier are known.
            b.setSize (b.getPreferredWidth(), 30);
            addInState (sheet, juce::String (name) + " " + stateName, b, state);
        }
        // Selection is separate from the four states, so it gets its own button, drawn last in the
        // tier's row in the normal state.
        KesButton selected ("Build", tier);
        selected.setSelected (true);
        selected.setSize (selected.getPreferredWidth(), 30);
        sheet.add (juce::String (name) + " selected", selected);
        sheet.newRow();
    }

    // These buttons get their marks and modes here and their sizes further down, so that the
    // preferred width is asked for with the marks already in place.
    KesButton play ("Play preview", KesButton::Tier::Secondary);
    play.setLeading (KesButton::Leading::Play);
    KesButton stop ("Stop", KesButton::Tier::Primary);
    stop.setLeading (KesButton::Leading::Stop);
    KesButton tag ("House", KesButton::Tier::Outline);
    tag.setLeading (KesButton::Leading::Tag);
    KesButton caret ("Template", KesButton::Tier::Secondary);
    caret.setTrailing (KesButton::Trailing::Caret);
    KesButton close ("Filter: drums", KesButton::Tier::Ghost);
    close.setTrailing (KesButton::Trailing::Close);
    KesButton compact ("Compact", KesButton::Tier::Secondary);
    compact.setCompact (true);
    KesButton twoLines ("Rebuild the whole arrangement", KesButton::Tier::Secondary);
    twoLines.setMaxLines (2);
    // Pointers let one loop size and draw the named buttons without copying them, which JUCE
    // components do not allow. The two-line button stays out because it needs another height and a
    // caption of its own.
    for (auto* b : { &play, &stop, &tag, &caret, &close, &compact })
    {
        // The compact button is picked out by its address: it is 22 high, the others 30.
        b->setSize (b->getPreferredWidth(), b == &compact ? 22 : 30);
        sheet.add (b->getButtonText(), *b);
    }
    twoLines.setSize (twoLines.getPreferredWidth(), 44);
    sheet.add ("two lines", twoLines);
    gallery.save ("KesButton", sheet);
}

// Draws each icon once in one tone, then each tone in four states plus a circle, then the gear
// button in the same four states.
void iconButtonSheet (Gallery& gallery)
{
    Sheet sheet ("KesIconButton: icons, tones and states; KesGearButton");
    // The position in this list is cast to the Icon value, so the names must stay in the order of
    // that enum. A name out of place would put a wrong caption under an icon.
    const char* names[] = { "Play", "Pause", "Stop", "Plus", "Minus", "Gear", "Close", "CaretDown", "CaretLeft", "CaretRight",
                            "Metronome", "UpDown", "Help", "List", "Tag", "Folder", "SkipBack", "Export", "Grip" };
    // The bound is the last index of the 19 names, not taken from the array. A new icon needs both
    // a name and a higher bound; raising the bound alone would read past the array.
    for (int i = 0; i <= 18; ++i)
    {
        KesIconButton b (names[i], static_cast<KesIconButton::Icon> (i), KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised);
        b.setSize (32, 32);
        sheet.add (names[i], b);
        // Breaks the row after CaretRight at index 9, which leaves ten icons in the first row and
        // nine in the second.
        if (i == 9)
            sheet.newRow();
    }
    sheet.newRow();
    const std::pair<const char*, KesIconButton::Tone> tones[] = {
        { "Dark", KesIconButton::Tone::Dark },
        { "Raised", KesIconButton::Tone::Raised },
        { "Accent", KesIconButton::Tone::Accent },
        { "Plain", KesIconButton::Tone::Plain },
        { "Outlined", KesIconButton::Tone::Outlined },
    };
    // The icon stays Folder through the four states, so that within a row only the state changes
    // and between rows only the tone. The circle at the end shows the other shape in the same
    // tone.
    for (const auto& [name, tone] : tones)
    {
        for (const auto& [stateName, state] : kButtonStates)
        {
            KesIconButton b (name, KesIconButton::Icon::Folder, KesIconButton::Shape::Rounded, tone);
            b.setSize (28, 28);
            addInState (sheet, juce::String (name) + " " + stateName, b, state);
        }
        KesIconButton round (name, KesIconButton::Icon::Play, KesIconButton::Shape::Circle, tone);
        round.setSize (34, 34);
        sheet.add ("circle", round);
        sheet.newRow();
    }
    for (const auto& [stateName, state] : kButtonStates)
    {
        KesGearButton gear;
        gear.setSize (26, 26);
        addInState (sheet, juce::String ("gear ") + stateName, gear, state);
    }
    gallery.save ("KesIconButton", sheet);
}
// Draws the number field, dropdown, splitter and MIDI drag button. Number fields are mostly built
// anew for each picture, while the other controls are reused and carry their earlier settings
// along.
void valueControlSheet (Gallery& gallery)
{
    Sheet sheet ("KesDragNumber, KesDropdown, KesSplitter, KesMidiDragButton");
    // Builds the same field each time, so the pictures differ only in what is done to it
    // afterwards. It lives on the heap because a JUCE component can be neither copied nor moved
    // out of the lambda.
    const auto field = []
    {
        auto n = std::make_unique<KesDragNumber> ("bpm");
        // The range is in place before the value, so 128 is set on a field that already spans 60
        // to 200.
        n->setRange (60, 200, 1);
        n->setValue (128, juce::dontSendNotification);
        n->setSize (n->getPreferredWidth(), 28);
        return n;
    };
    auto normal = field();
    sheet.add ("normal", *normal);
    auto hovered = field();
    // The pointer position is relative to the field: 20 from its left edge and 14 down, half of
    // its height of 28.
    sheet.addHovered ("hover", *hovered, { 20, 14 });
    auto dragging = field();
    sheet.addPressed ("dragging", *dragging, { 20, 14 });
    auto withDefault = field();
    withDefault->setDefaultValue (120);
    // The helper sized the field before it had a default, so the width is asked for again now that
    // 120 is set beside the value 128.
    withDefault->setSize (withDefault->getPreferredWidth(), 28);
    sheet.add ("default 120, value differs", *withDefault);
    KesDragNumber decimals ("gain dB");
    // The value 1250 set below lies on the grid of this range, 50 steps of 25 above zero.
    decimals.setRange (0, 2400, 25);
    decimals.setDecimals (2);
    decimals.setValue (1250, juce::dontSendNotification);
    decimals.setSize (decimals.getPreferredWidth(), 28);
    sheet.add ("2 decimals", decimals);
    auto typing = field();
    // Typing has to be open while the picture is taken and is ended right after it, before the
    // field goes out of use.
    typing->beginTyping();
    sheet.add ("typing", *typing);
    typing->finishTyping (false);
    sheet.newRow();

    // One dropdown serves four pictures and its changes add up: the disabled one at the end still
    // shows the size glyph. Index 2 selects "100%".
    KesDropdown scale ({ "50%", "75%", "100%", "125%", "150%", "200%", "300%" });
    scale.setSelectedIndex (2, juce::dontSendNotification);
    scale.setSize (scale.getPreferredWidth(), 26);
    sheet.add ("dropdown", scale);
    sheet.addHovered ("hover", scale, { 20, 13 });
    scale.showSizeGlyph = true;
    // The glyph was switched on after the first sizing, so the width is asked for again.
    scale.setSize (scale.getPreferredWidth(), 26);
    sheet.add ("size glyph", scale);
    scale.setEnabled (false);
    sheet.add ("disabled", scale);
    sheet.newRow();

    KesSplitter splitter;
    splitter.setSize (8, 80);
    sheet.add ("splitter", splitter);
    // The point is the middle of the 8 by 80 splitter.
    sheet.addHovered ("splitter hover", splitter, { 4, 40 });

    // The folder object lives to the end of the function, so the file inside it is still there
    // when the last pictures of the drag button are taken.
    kestro::test::TempFolder temp;
    const auto midi = temp.file ("structure.mid");
    // Just the four letters that open a MIDI file. The sheet draws the button and never plays or
    // drags the file, so no real music is needed.
    midi.replaceWithText ("MThd");
    KesMidiDragButton grip;
    grip.setSize (grip.getPreferredWidth(), 24);
    // Drawn before setFile, since this picture shows the button without a file.
    sheet.add ("MIDI, no file", grip);
    grip.setFile (midi);
    sheet.add ("MIDI, file", grip);
    sheet.addHovered ("MIDI, hover", grip, { 20, 12 });
    gallery.save ("KesValueControls", sheet);
}
// Draws the controls that pick among choices or values: segments, screen tabs, stepper, switch and
// slider, in rows by kind.
void choiceSheet (Gallery& gallery)
{
    Sheet sheet ("KesSegmented, KesScreenTabs, KesStepper, KesSwitch, KesSlider");
    // Gives each picture its own control with the same three choices, so a disabled or flashing
    // segment does not show up in the next picture.
    const auto segmented = []
    {
        auto s = std::make_unique<KesSegmented> (juce::StringArray{ "Short", "Medium", "Long" });
        s->setSize (s->getPreferredWidth(), 30);
        return s;
    };
    auto plain = segmented();
    sheet.add ("segmented", *plain);
    auto hovered = segmented();
    // Index 2 is Long. Its centre is read from the laid-out segment, so the pointer still lands on
    // it if text or font changes the widths; 15 is half the height.
    sheet.addHovered ("hover on Long", *hovered, { hovered->getSegment (2)->getBounds().getCentreX(), 15 });
    auto disabled = segmented();
    disabled->setSegmentEnabled (1, false);
    sheet.add ("Medium disabled", *disabled);
    auto flashing = segmented();
    // Index -1 clears the selection first, so that Long is seen flashing without also being the
    // selected segment.
    flashing->setSelectedIndex (-1, juce::dontSendNotification);
    flashing->flashSegment (2);
    sheet.add ("none selected, Long flashing", *flashing);
    sheet.newRow();

    const auto strip = []
    {
        auto t = std::make_unique<KesScreenTabs> (std::vector<KesScreenTabs::TabEntry>{ { "Import Assistant", 0 }, { "Arrangement View", 1 } });
        t->setSize (t->getPreferredWidth(), 30);
        return t;
    };
    auto first = strip();
    sheet.add ("tabs, first selected", *first);
    auto second = strip();
    // The second tab is selected while the pointer sits on the first, so that selection and hover
    // can be told apart in one picture.
    second->setSelectedIndex (1, juce::dontSendNotification);
    sheet.addHovered ("second selected, hover on first", *second, { 40, 15 });
    auto unavailable = strip();
    unavailable->setSegmentEnabled (1, false);
    sheet.add ("second disabled", *unavailable);
    sheet.newRow();

    KesStepper stepper;
    stepper.setSize (150, 28);
    stepper.setValueText ("3:20");
    sheet.add ("stepper", stepper);
    // The stepper shows the text it is handed, so the limit is staged in two calls: one stops
    // stepping in one direction, the other puts the matching text in place.
    stepper.setCanStep (false, true);
    stepper.setValueText ("1:00");
    sheet.add ("at the lower limit", stepper);
    sheet.newRow();

    KesSwitch off ("off");
    sheet.add ("switch off", off);
    // The same switch is drawn again under the pointer; the later looks each get a switch of their
    // own.
    sheet.addHovered ("off, hover", off, { 20, 10 });
    KesSwitch on ("on");
    on.setOn (true, false);
    sheet.add ("on", on);
    KesSwitch partial ("partial");
    partial.setPartial (true);
    sheet.add ("partial", partial);
    KesSwitch disabledOff ("disabled");
    disabledOff.setEnabled (false);
    sheet.add ("disabled off", disabledOff);
    KesSwitch disabledOn ("disabled on");
    // Switched on before it is disabled, to show that a disabled switch still tells on from off.
    disabledOn.setOn (true, false);
    disabledOn.setEnabled (false);
    sheet.add ("disabled on", disabledOn);
    sheet.newRow();

    // Both pairs deduce to a const char pointer and a Grip although the two texts differ in
    // length. The braced list needs that single type.
    for (const auto& [name, grip] : { std::pair{ "round grip", KesSlider::Grip::Round }, std::pair{ "bar grip", KesSlider::Grip::Bar } })
    {
        // Both ends of the range and one point between them, for each grip, which makes six
        // sliders.
        for (const auto value : { 0.0, 0.3, 1.0 })
        {
            KesSlider slider (grip);
            slider.setRange (0.0, 1.0);
            slider.setValue (value, juce::dontSendNotification);
            slider.setSize (160, 24);
            sheet.add (juce::String (name) + " at " + juce::String (value), slider);
        }
    }
    gallery.save ("KesChoices", sheet);
}
// Draws the small toggles, chevrons and edge arrows. The chevrons take up most of it, because they
// also have collapsed, turning and docked looks.
void smallControlSheet (Gallery& gallery)
{
    Sheet sheet ("KesMiniToggle, KesChevronButton, KesEdgeArrow");
    for (const auto& [stateName, state] : kButtonStates)
    {
        KesMiniToggle mute ("mute", KesMiniToggle::Glyph::Letter, "M");
        mute.setSize (18, 18);
        addInState (sheet, juce::String ("M ") + stateName, mute, state);
    }
    // Drawn on, then disabled while still on, so the second picture shows both at once.
    KesMiniToggle soloOn ("solo", KesMiniToggle::Glyph::Letter, "S");
    soloOn.setSize (18, 18);
    soloOn.setToggleState (true, juce::dontSendNotification);
    sheet.add ("S on", soloOn);
    soloOn.setEnabled (false);
    sheet.add ("S on, disabled", soloOn);
    // The Play glyph needs no letter, so the text is left empty. One toggle is drawn off and then
    // on.
    KesMiniToggle play ("play", KesMiniToggle::Glyph::Play, {});
    play.setSize (18, 18);
    sheet.add ("play", play);
    play.setToggleState (true, juce::dontSendNotification);
    sheet.add ("play on", play);
    sheet.newRow();

    const std::pair<const char*, KesChevronButton::Direction> directions[] = {
        { "Left", KesChevronButton::Direction::Left },
        { "Right", KesChevronButton::Direction::Right },
        { "Up", KesChevronButton::Direction::Up },
        { "Down", KesChevronButton::Direction::Down },
    };
    for (const auto& [name, direction] : directions)
    {
        KesChevronButton chevron (name, direction);
        chevron.setSize (24, 24);
        sheet.add (name, chevron);
        // The chevron is reused for its collapsed look. The second argument is false, so it stands
        // at its end position when the picture is taken at once.
        chevron.setCollapsed (true, false);
        sheet.add (juce::String (name) + " collapsed", chevron);
    }
    sheet.newRow();
    KesChevronButton hovered ("hover", KesChevronButton::Direction::Left);
    hovered.setSize (24, 24);
    sheet.addHovered ("hover, glow settled", hovered, { 12, 12 }, 1200);
    KesChevronButton pressed ("pressed", KesChevronButton::Direction::Left);
    pressed.setSize (24, 24);
    // The press is forced directly rather than through addInState. It needs no reset, as this
    // button is not drawn again.
    pressed.setState (juce::Button::buttonDown);
    sheet.add ("pressed", pressed);
    KesChevronButton turning ("turning", KesChevronButton::Direction::Left);
    turning.setSize (24, 24);
    // Here the second argument is true, which starts the turn as an animation instead of jumping
    // to its end.
    turning.setCollapsed (true, true);
    // JUCE timers and repaints run on the message loop, so the turn advances only while messages
    // are pumped. After 180 ms it is caught part of the way.
    kestro::test::pumpMessages (180);
    sheet.add ("turning, 180 ms in", turning);
    // Puts the chevron at its end position, so that no turn is left running while the rest of the
    // sheet is drawn.
    turning.setCollapsed (true, false);
    sheet.newRow();
    // The number is used both as paneSide and as the index into the captions, so 0 to 3 must keep
    // meaning left, right, top and bottom in that order.
    for (int side = 0; side < 4; ++side)
    {
        KesChevronButton dock ("dock", KesChevronButton::Direction::Left);
        dock.bare = true;
        dock.paneSide = side;
        dock.setSize (24, 24);
        const char* sides[] = { "left", "right", "top", "bottom" };
        sheet.add (juce::String ("bare ") + sides[side], dock);
        dock.setCollapsed (true, false);
        sheet.add ("collapsed", dock);
    }
    sheet.newRow();

    KesEdgeArrow left (KesEdgeArrow::Direction::Left), right (KesEdgeArrow::Direction::Right);
    left.setSize (44, 64);
    right.setSize (44, 64);
    sheet.add ("edge arrow left", left);
    sheet.add ("right", right);
    // The pointer is halfway down the arrow's height of 64.
    sheet.addHovered ("right, hover", right, { 30, 32 });
    gallery.save ("KesSmallControls", sheet);
}
// Draws the step display in its two uses, as a plain progress row and as a numbered bar with
// notes, and then the busy overlay over a striped window.
void stepSheet (Gallery& gallery)
{
    Sheet sheet ("KesStepDots and KesBusyOverlay");
    KesStepDots progressRow;
    progressRow.setSize (520, 24);
    // The middle field of each step is empty here; the step bar further down fills it with a note.
    progressRow.setSteps ({ { "Read", {}, 1 }, { "Measure", {}, 1 }, { "Sections", {}, 2 }, { "Build", {}, 0 } });
    sheet.add ("progress row", progressRow);
    progressRow.setSearchlightEnabled (true);
    progressRow.setProgress (0.4);
    sheet.add ("searchlight at rest phase, progress 0.4", progressRow);
    // The row lives until the end of the function, so its searchlight is switched off as soon as
    // its picture is taken.
    progressRow.setSearchlightEnabled (false);
    sheet.newRow();

    // Builds the full step bar anew for each picture, so that a hover on one slot is not carried
    // to the next.
    const auto stepBar = []
    {
        auto d = std::make_unique<KesStepDots>();
        d->setNumbered (true);
        d->setHoverTiles (true);
        d->setSteps ({ { "Drop", "stems or a mix", 1 }, { "Check", "tempo and grid", 2 }, { "?", "next steps - depends on what you drop", 3 } });
        d->setTrailingStop ("Arrangement");
        // Sized last, because the minimum width is asked for with steps and trailing stop in
        // place. It gets 60 to spare but at least 640: a minimum of 500 gives 640, one of 620
        // gives 680.
        d->setSize (std::max (d->getMinimumWidth() + 60, 640), d->getPreferredHeight());
        // The handlers do nothing, as these pictures hover over the bar and never click it.
        d->onStepClicked = [] (int) {};
        d->onTrailingClicked = [] {};
        return d;
    };
    auto bar = stepBar();
    sheet.add ("step bar: numbered, notes, hover tiles, placeholder, trailing stop", *bar);
    sheet.newRow();
    auto hoveredStep = stepBar();
    // The slot is asked for after the bar has its size, so its centre follows the layout instead
    // of a fixed point.
    sheet.addHovered ("hover on step 1", *hoveredStep, hoveredStep->getSlots()[0].area().getCentre());
    sheet.newRow();
    auto hoveredTrailing = stepBar();
    sheet.addHovered ("hover on the trailing stop", *hoveredTrailing, hoveredTrailing->getTrailingSlot().area().getCentre());
    sheet.newRow();

    // Stands in for a window with content. Stripes 20 wide repeat every 40, so it can be seen how
    // the overlay changes what lies under it.
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff17191c));
            g.setColour (juce::Colour (0xff2a2f35));
            for (int x = 0; x < getWidth(); x += 40)
                g.fillRect (x, 0, 20, getHeight());
        }
    };
    for (const auto* message : { "Exporting the Logic project", "" })
    {
        // Declared before the overlay, so it is destroyed after it; a JUCE child takes itself out
        // of its parent when it goes.
        Backdrop window;
        window.setSize (420, 200);
        KesBusyOverlay overlay;
        overlay.setBounds (window.getLocalBounds());
        // addChildComponent leaves the child hidden, so the overlay appears only through the show
        // call that follows.
        window.addChildComponent (overlay);
        overlay.show (message);
        // The window is drawn, not the overlay alone, so the stripes are in the picture. An empty
        // message is told by its first character being the terminator.
        sheet.add (juce::String (*message != 0 ? "busy overlay" : "busy overlay, empty message"), window);
    }
    gallery.save ("KesStepDots", sheet);
}
// Finds the widths at which the header changes its layout, draws it at those and at some fixed
// widths, then adds three special cases at 1000.
void headerSheet (Gallery& gallery)
{
    Sheet sheet ("KesHeaderBar: layout levels as the window narrows");
    const auto header = [] (const juce::String& title, const juce::String& hint)
    {
        auto bar = std::make_unique<KesHeaderBar>();
        bar->setVersionText ("v0.1.0");
        bar->setSongTitle (title);
        bar->setHintText (hint);
        return bar;
    };
    auto bar = header ("Night Drive (extended mix)", "Space play");
    // The widths where each level begins, and some between and below them.
    std::vector<int> widths{ 1500 };
    // No real level is expected to be -1, so the first pass records 1500 as well, although the
    // list already starts with it.
    int lastLevel = -1;
    // Going down one pixel at a time records the widest width of each level, without the level
    // limits being written here a second time.
    for (int w = 1500; w >= 300; --w)
    {
        bar->setSize (w, 38);
        if (bar->getLayoutLevel() != lastLevel)
        {
            lastLevel = bar->getLayoutLevel();
            widths.push_back (w);
        }
    }
    for (const auto w : { 760, 640, 520, 420, 320 })
        widths.push_back (w);
    // std::unique drops only neighbours that are equal, so the list must be sorted first.
    // Descending order also makes the sheet run from wide to narrow; the double 1500 is removed
    // here.
    std::sort (widths.begin(), widths.end(), std::greater<>());
    widths.erase (std::unique (widths.begin(), widths.end()), widths.end());
    for (const auto w : widths)
    {
        // The size is set before the caption is built, because the level in the caption comes from
        // the layout at this width.
        bar->setSize (w, 38);
        sheet.add (juce::String (w) + " px: level " + juce::String (bar->getLayoutLevel()), *bar);
        sheet.newRow();
    }
    auto noTitle = header ({}, "Space play");
    noTitle->setSize (1000, 38);
    sheet.add ("no song title", *noTitle);
    sheet.newRow();
    auto finishedMix = header ("Demo mix.wav", {});
    finishedMix->setArrangeScreenAvailable (false);
    finishedMix->setSize (1000, 38);
    sheet.add ("a finished mix: arrangement tab disabled, no hint", *finishedMix);
    sheet.newRow();
    auto arrangeSelected = header ("Night Drive", "128 bpm");
    arrangeSelected->screenTabs().setSelectedIndex (1, juce::dontSendNotification);
    arrangeSelected->setSize (1000, 38);
    // The gear's place is read after sizing, since it depends on the width of the bar.
    sheet.addHovered ("arrangement view selected, pointer on the gear", *arrangeSelected, arrangeSelected->settingsGear().getBounds().getCentre());
    gallery.save ("KesHeaderBar", sheet);
}
} // namespace

// Runs the sheets one after another. Each builds its own controls and saves under its own name, so
// they depend on each other in nothing but the gallery they share.
void addWidgetShots (Gallery& gallery)
{
    buttonSheet (gallery);
    iconButtonSheet (gallery);
    valueControlSheet (gallery);
    choiceSheet (gallery);
    smallControlSheet (gallery);
    stepSheet (gallery);
    headerSheet (gallery);
}
} // namespace kestro::gallery

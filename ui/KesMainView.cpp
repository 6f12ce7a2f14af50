/*
 * Builds the main window's children, connects their callbacks and decides which child gets the
 * space, the keys and the dropped files. The constructor creates the children, wires them, adds
 * them in stacking order and ends in setScreen, which shows one screen and runs the layout. User
 * actions leave through the view's own callback members, and an event whose member is unset is
 * dropped. The drag methods share dragHover with paintOverChildren, and acceptsDrop answers both
 * for the hover and for the final drop. The tour reaches the same children through the functions
 * collected in tourView.
 */
#include "ui/KesMainView.h"

#include "ui/assistant/KesDropZone.h"
#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

namespace
{
constexpr int kHeaderHeight = 38;
constexpr juce::uint32 kBackground = 0xff17191c;
constexpr juce::uint32 kDropShade = 0xff090a0c;
constexpr float kDropShadeAlpha = 0.66f;
constexpr juce::uint32 kDropText = 0xffe6e8ea;
constexpr float kDropTextPoints = 15.0f;
constexpr juce::uint32 kAssistantSurface = 0xff1a1d21;
constexpr juce::uint32 kArrangeSurface = 0xff212429;
constexpr double kPercent = 100.0;
// The assistant's steps whose preview Space plays: the grid check and the roles.
constexpr int kGridStep = 1;
constexpr int kRolesStep = 2;
// Header tabs: 0 the assistant, 1 the arrange screen.
constexpr int kArrangeTab = 1;

// A child's callback that passes its arguments on to one of the view's callback members, read at
// the time of the call (the window sets them after the view is built).
template <typename Member>
auto forwardTo (Member& member)
{
    // The lambda keeps a reference to the std::function, not a copy, so the member must outlive
    // the child that holds the lambda. Here both belong to the view, and the destructor releases
    // the children first.
    return [&member] (const auto&... args)
    {
        if (member)
            member (args...);
    };
}
} // namespace

KesMainView::KesMainView (juce::LookAndFeel* look)
{
    // A look given here is in place before any child is made, so no child falls back to the
    // framework's default look (which would make the framework read the displays).
    if (look != nullptr)
        setLookAndFeel (look);
    // All children are made before any wiring, because the lambdas, the add calls and resized use
    // these pointers without a null test.
    header = std::make_unique<KesHeaderBar>();
    arrange = std::make_unique<KesArrangeView>();
    assistant = std::make_unique<KesAssistantView>();
    settings = std::make_unique<KesSettingsWindow>();
    about = std::make_unique<KesAboutWindow>();
    help = std::make_unique<KesHelpWindow>();
    templates = std::make_unique<KesTemplateWindow>();
    saveTemplate = std::make_unique<KesSaveTemplateOverlay>();
    busy = std::make_unique<KesBusyOverlay>();
    genres = std::make_unique<KesGenreWindow>();
    tour = std::make_unique<KesTourOverlay>();
    header->screenTabs().onChange = [this] (int index)
    { setScreen (index == kArrangeTab ? arrangeScreen : assistantScreen); };
    // The index is ignored, since getScale reads the selected text again.
    header->scaleDropdown().onChange = [this] (int)
    {
        if (onScaleChanged)
            onScaleChanged (getScale());
    };
    header->onSettingsClicked = [this]
    { settings->setOpen (true, true); };
    settings->onCloseRequested = [this]
    { settings->setOpen (false, true); };
    about->onCloseRequested = [this]
    { about->setOpen (false, true); };
    help->onCloseRequested = [this]
    { help->setOpen (false, true); };
    assistant->onHelp = [this]
    {
        help->showSectionForStep (assistant->getStep());
        help->setOpen (true, true);
        // JUCE asserts when a component that is not on screen grabs the focus, hence the test.
        if (help->isShowing())
            help->grabKeyboardFocus();
    };
    header->onWordmarkClicked = forwardTo (onWordmarkClicked);
    arrange->onDifferenceShownChanged = forwardTo (onDifferenceShownChanged);
    arrange->onExportRequested = forwardTo (onExportRequested);
    arrange->onManageTemplates = forwardTo (onManageTemplates);
    arrange->onLoadStems = [this]
    { setScreen (assistantScreen); };
    assistant->onBuild = [this]
    { setScreen (arrangeScreen); };
    assistant->onSkip = [this]
    { setScreen (arrangeScreen); };
    // The step can change while the arrange screen is up. The hint is then left alone, and
    // setScreen works it out again on the way back.
    assistant->onStepChanged = [this] (int)
    {
        if (screen == assistantScreen)
            header->setHintText (assistantHint());
    };

    wireTemplateForwarders();

    // In JUCE a child added later lies above the earlier ones, so the order of these calls is the
    // stacking order.
    addAndMakeVisible (*header);
    addAndMakeVisible (*arrange);
    addChildComponent (*assistant);
    addAndMakeVisible (*settings);
    addChildComponent (*about);
    addChildComponent (*help);
    addChildComponent (*templates);
    addChildComponent (*saveTemplate);
    addChildComponent (*busy);
    settings->setOpen (false, false);
    about->setOpen (false, false);
    help->setOpen (false, false);
    wireGenreWindowAndTour();

    tips.attach (*this);
    setWantsKeyboardFocus (true);
    // Comes last because it lays out every child, the genre window and the tour included.
    setScreen (assistantScreen);
}

KesMainView::~KesMainView()
{
    tour.reset();
    genres.reset();
    // tips is held by value and lives on past this body, so it is switched off here instead of
    // being reset.
    tips.setEnabled (false);
    busy.reset();
    help.reset();
    about.reset();
    saveTemplate.reset();
    templates.reset();
    settings.reset();
    assistant.reset();
    arrange.reset();
    header.reset();
    // The look belongs to the caller. Setting a look also notifies the children, so it is dropped
    // once the ones above are gone.
    setLookAndFeel (nullptr);
}

// Any value other than arrangeScreen selects the assistant, so screen can hold just the two enum
// values.
void KesMainView::setScreen (int wanted)
{
    screen = wanted == arrangeScreen ? arrangeScreen : assistantScreen;
    arrange->setVisible (screen == arrangeScreen);
    assistant->setVisible (screen == assistantScreen);
    // Tab order and enum order are opposite: arrangeScreen is 0 but sits on tab 1. Without
    // dontSendNotification the tab's onChange could call back into this method.
    header->screenTabs().setSelectedIndex (screen == arrangeScreen ? kArrangeTab : 0, juce::dontSendNotification);
    header->screenTabs().setSelectedSurface (juce::Colour (screen == arrangeScreen ? kArrangeSurface : kAssistantSurface));
    header->setHintText (assistantHint());
    // Called by hand because the view's size has not changed, so JUCE would not ask for a layout.
    resized();
    repaint();
}

double KesMainView::getScale() const
{
    // "125%" is cut to "125" and gives 1.25. A text without "%" is used whole, and one that does
    // not start with a number parses as 0 and ends up as 1.0.
    const auto text = header->scaleDropdown().getSelectedText().upToFirstOccurrenceOf ("%", false, false).trim();
    const double percent = text.getDoubleValue();
    return percent > 0.0 ? percent / kPercent : 1.0;
}

juce::String KesMainView::assistantHint() const
{
    if (screen != assistantScreen)
        return {};
    const int step = assistant->getStep();
    return step == kGridStep || step == kRolesStep ? TRANS ("Space play") : juce::String();
}

void KesMainView::relabel()
{
    header->relabel();
    arrange->relabel();
    assistant->relabel();
    settings->relabel();
    about->relabel();
    help->relabel();
    saveTemplate->relabel();
    tour->relabel();
}

void KesMainView::showBusy (const juce::String& message)
{
    busy->show (message);
}

void KesMainView::hideBusy()
{
    busy->hide();
}

void KesMainView::paintBusyNow()
{
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

// One importable path is enough: of three paths with one that KesDropZone takes, the answer is
// yes, and filesDropped leaves out the other two.
bool KesMainView::acceptsDrop (const juce::StringArray& paths) const
{
    if (! onFilesDropped)
        return false;
    if (isOwnDrop && isOwnDrop (paths))
        return false;
    if (busy->isVisible())
        return false;
    const auto endings = KesDropZone::defaultExtensions();
    for (const auto& path : paths)
        if (KesDropZone::takesPath (path, endings))
            return true;
    return false;
}

void KesMainView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kBackground));
}

// Runs after the children have painted, so the shade also covers the header and any open window.
void KesMainView::paintOverChildren (juce::Graphics& g)
{
    if (! dragHover)
        return;
    g.fillAll (juce::Colour (kDropShade).withAlpha (kDropShadeAlpha));
    g.setColour (juce::Colour (kDropText));
    g.setFont (kesFont (kDropTextPoints, juce::Font::plain));
    kesDrawText (g, TRANS ("Drop loops, stems or a track here"), getLocalBounds(), juce::Justification::centred, false);
}

bool KesMainView::keyPressed (const juce::KeyPress& key)
{
    // Without a window manager there is no close button; the quit key works over every overlay.
    if (key == juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0) && onQuitRequested)
    {
        onQuitRequested();
        return true;
    }
    // Handled ahead of the overlay checks, so it also works while an overlay is open. The about
    // window was added after the settings and would cover them, so it is closed first.
    if (key == juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0))
    {
        if (about->isOpen())
            about->setOpen (false, true);
        settings->setOpen (true, true);
        return true;
    }
    // From here the first open overlay in this order takes the key, and its answer is final. An
    // unused key does not fall through to the screen below, so Space cannot start playback behind
    // the help window.
    if (settings->isOpen())
        return settings->keyPressed (key);
    if (about->isOpen())
        return about->keyPressed (key);
    if (help->isOpen())
        return help->keyPressed (key);
    if (tour->isRunning())
        return tour->keyPressed (key);
    if (genres->isShown())
        return genres->keyPressed (key);
    return screen == arrangeScreen ? arrange->keyPressed (key) : assistant->keyPressed (key);
}

void KesMainView::resized()
{
    auto area = getLocalBounds();
    // A view only 20 pixels high gives the header those 20 and the screens an empty area.
    header->setBounds (area.removeFromTop (std::min (area.getHeight(), kHeaderHeight)));
    arrange->setBounds (area);
    assistant->setBounds (area);
    // The overlays take the full bounds, not the rest below the header, so they cover the header
    // too.
    settings->setBounds (getLocalBounds());
    about->setBounds (getLocalBounds());
    help->setBounds (getLocalBounds());
    templates->setBounds (getLocalBounds());
    saveTemplate->setBounds (getLocalBounds());
    busy->setBounds (getLocalBounds());
    genres->setBounds (getLocalBounds());
    tour->setBounds (getLocalBounds());
}

// The KeyListener form ignores the origin and uses the same routing, so keys heard through another
// component are treated alike.
bool KesMainView::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return keyPressed (key);
}

bool KesMainView::isInterestedInFileDrag (const juce::StringArray& paths)
{
    return acceptsDrop (paths);
}

void KesMainView::fileDragEnter (const juce::StringArray&, int, int)
{
    // JUCE calls this after isInterestedInFileDrag has agreed, so the shade does not appear for a
    // refused drag.
    dragHover = true;
    repaint();
}

void KesMainView::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void KesMainView::filesDropped (const juce::StringArray& paths, int, int)
{
    // Cleared before the check, so the shade goes away even when the drop is refused.
    dragHover = false;
    repaint();
    // Asked again because the state may have changed since the drag began, for instance when the
    // busy box has come up.
    if (! acceptsDrop (paths))
        return;
    const auto endings = KesDropZone::defaultExtensions();
    juce::StringArray taken;
    for (const auto& path : paths)
        if (KesDropZone::takesPath (path, endings))
            taken.add (path);
    // acceptsDrop has already made sure that onFilesDropped is set.
    if (! taken.isEmpty())
        onFilesDropped (taken);
}

void KesMainView::wireTemplateForwarders()
{
    templates->onApply = forwardTo (onTemplateApply);
    templates->onEditBegun = forwardTo (onTemplateEditStarted);
    templates->onSectionsEdited = forwardTo (onTemplateSectionsEdited);
    templates->onSelectionChanged = forwardTo (onTemplateSelected);
    templates->onDuplicate = forwardTo (onTemplateDuplicate);
    templates->onRename = forwardTo (onTemplateRename);
    templates->onDelete = forwardTo (onTemplateDelete);
    templates->onGenreChanged = forwardTo (onTemplateGenreChanged);
    templates->onNumbersShownChanged = forwardTo (onTemplateNumbersShown);
    templates->onOpenGenreEditor = forwardTo (onOpenGenreEditor);
    templates->onClosed = forwardTo (onTemplateWindowClosed);
    saveTemplate->onSave = forwardTo (onSaveTemplate);
    saveTemplate->onCancel = forwardTo (onSaveTemplateCancelled);
}

// saveTemplate must already be a child here, because its index places the genre window: that
// window takes the index and pushes the dialog and the busy box one place up. For a component that
// is no child the index would be -1, which JUCE takes as the top.
void KesMainView::wireGenreWindowAndTour()
{
    genres->onSaveNew = forwardTo (onGenreSaveNew);
    genres->onSave = forwardTo (onGenreSave);
    genres->onBorrowChanged = forwardTo (onGenreBorrowChanged);
    genres->onRemove = forwardTo (onGenreRemove);
    genres->onClose = [] {}; // the genre window hides itself
    // The genre window goes over the template manager that opens it, the tour above everything.
    addChildComponent (*genres, getIndexOfChildComponent (saveTemplate.get()));
    addChildComponent (*tour);
}

void KesMainView::startTour (TourHooks hooks)
{
    KesTourScript::start (*tour, tourView(), hooks);
}

// The entries are functions, not stored rectangles, so positions are measured when the tour asks
// and stay right after a resize. They capture the view and its children and must not be called
// once the view is gone.
KesTourScript::View KesMainView::tourView()
{
    KesTourScript::View view;
    view.setScreen = [this] (int wanted)
    { setScreen (wanted); };
    view.currentScreen = [this]
    { return screen; };
    view.expandSideDock = [this]
    { arrange->setSideCollapsed (false, false); };
    const auto tab = [this] (int index)
    {
        auto& tabs = header->screenTabs();
        return [this, &tabs, index]
        { return tour->getLocalArea (&tabs, tabs.getTabBounds (index)); };
    };
    view.firstTab = tab (0);
    view.secondTab = tab (kArrangeTab);
    view.stepTiles = [this]
    {
        const auto& dots = assistant->stepBar();
        std::vector<juce::Rectangle<int>> tiles;
        // A slot without an area is passed on as an empty rectangle at the origin, so tiles keeps
        // one entry per slot. Converting it would give it a shifted position.
        for (const auto& slot : dots.getSlots())
            tiles.push_back (slot.area().isEmpty() ? juce::Rectangle<int>() : tour->getLocalArea (&dots, slot.area()));
        const auto stop = dots.getTrailingSlot().area();
        return KesTourScript::unionOfTiles (tiles, stop.isEmpty() ? stop : tour->getLocalArea (&dots, stop));
    };
    const auto boundsOf = [this] (const juce::Component& target)
    {
        return [this, &target]
        { return KesTourScript::boundsIn (&target, *tour); };
    };
    view.versionBar = boundsOf (arrange->versionBar);
    view.sectionRuler = boundsOf (arrange->ruler);
    view.sideDock = boundsOf (arrange->sideDock);
    view.transportControl = boundsOf (arrange->transport.exportButton);
    return view;
}

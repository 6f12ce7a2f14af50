// The template manager's callbacks, the save-template dialog and the arrange screen's section and
// template entries reach the window here.
#include "window/KestrovaWindow.h"

#include "window/KesUserLog.h"

using KesUserLog::logUser;
using KesUserLog::onOff;

// The template manager's handlers name a template by its id and not by its place in the list, so
// an action still meets the right template after the list has changed. The last lines restore the
// number display and fill the template menus.
void KestrovaWindow::wireTemplateCallbacks()
{
    auto& main = *mainView;
    auto& arrange = main.arrangeView();

    arrange.onChooseTemplate = [this]
    {
        logUser ("more versions: choose template");
        auto& view = mainView->arrangeView();
        // The menu belongs to the side dock, so the dock is opened first; otherwise the menu would
        // open from a panel that is folded away. No template is chosen here.
        view.expandSide();
        view.sideDock.controls.templates.openMenu();
    };
    arrange.onSectionBoundaryMoved = [this] (int planId, int boundary, int startBar)
    {
        // The line names its values in another order than the arguments. Plan 7, boundary 2 and
        // start bar 33 are logged as "boundary 2 | start bar 33 | plan 7".
        logUser ("section boundary moved | boundary " + juce::String (boundary) + " | start bar " + juce::String (startBar) + " | plan "
                 + juce::String (planId));
        moveSectionBoundary (planId, boundary, startBar);
    };
    arrange.onResetSections = [this]
    {
        logUser ("reset sections");
        resetSectionBoundaries();
    };
    // This entry saves a version from the arrange screen, while the assistant's entry below saves
    // its sections. Both only ask; the name and genre come back through onSaveTemplate.
    arrange.onSaveAsTemplate = [this]
    {
        logUser ("save version as template");
        askSaveCardAsTemplate();
    };

    main.assistantView().onSaveSectionsAsTemplate = [this]
    {
        logUser ("save as template");
        askSaveSectionsAsTemplate();
    };
    main.onSaveTemplate = [this] (const juce::String& name, const juce::String& genreKey)
    {
        logUser ("template named | " + name + " | genre " + genreKey);
        saveTemplateRequested (name, genreKey);
    };
    main.onSaveTemplateCancelled = [this]
    {
        logUser ("template dialog closed");
        // Closing the dialog without saving resets the source to 0, so that what was to be saved
        // is not carried over to a later dialog.
        saveTemplateSource = 0;
    };

    main.onManageTemplates = [this]
    {
        logUser ("template manager requested");
        openTemplateManager();
    };
    main.onTemplateWindowClosed = [this]
    {
        logUser ("template manager closed");
        templateManagerClosed();
    };
    main.onTemplateApply = [this] (const juce::String& id)
    {
        logUser ("template apply | " + id);
        applyManagedTemplate (id);
    };
    // The manager edits a template's sections itself; each change reaches onTemplateSectionsEdited.
    main.onTemplateEditStarted = [] (const juce::String& id)
    { logUser ("template edit | " + id); };
    // Selecting does not apply the template to the song; it offers the template's MIDI. Applying
    // has its own callback above.
    main.onTemplateSelected = [this] (const juce::String& id)
    {
        logUser ("template selected | " + id);
        offerTemplateMidi (id);
    };
    // The whole section list comes with each edit, not just the section that changed. The log
    // gives its length, which shows when an edit added or removed a section.
    main.onTemplateSectionsEdited = [this] (const juce::String& id, const std::vector<KesTemplateRows::Section>& sections)
    {
        logUser ("template edit changed | " + id + " | " + juce::String (static_cast<int> (sections.size())) + " section(s)");
        saveManagedTemplateEdit (id, sections);
    };
    main.onTemplateDuplicate = [this] (const juce::String& id)
    {
        logUser ("template duplicate | " + id);
        duplicateManagedTemplate (id);
    };
    main.onTemplateRename = [this] (const juce::String& id)
    {
        logUser ("template rename | " + id);
        renameManagedTemplate (id);
    };
    main.onTemplateDelete = [this] (const juce::String& id)
    {
        logUser ("template delete | " + id);
        deleteManagedTemplate (id);
    };
    // An empty key means no genre. The log writes it as "(none)" to keep the line readable, but
    // the empty key itself is passed on.
    main.onTemplateGenreChanged = [this] (const juce::String& id, const juce::String& key)
    {
        logUser ("template genre | " + id + " | key " + (key.isEmpty() ? juce::String ("(none)") : key));
        setManagedTemplateGenre (id, key);
    };
    main.onTemplateNumbersShown = [this] (bool shown)
    {
        logUser ("template numbers toggled | " + onOff (shown));
        // Written by key here but read through getTemplateNumbersShown below, so the key and that
        // getter have to stay in step.
        if (settings != nullptr)
            settings->write ("templateNumbersShown", shown);
    };

    if (settings != nullptr)
        main.templateWindow().setNumbersShown (settings->getTemplateNumbersShown());
    // Comes at the end, when the callbacks of this step are in place.
    showTemplateMenuInViews();
}

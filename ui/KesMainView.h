// The main window's content: the header bar along the top, below it the arrange screen or the
// assistant, the settings, about and help windows, the template manager and the save-template dialog over them and the
// busy box over everything. It switches screens, routes keys, takes file drops
// anywhere on the window and passes its children's actions on through callback members; it holds no
// application state (the window sets the callbacks and drives the children through their setters).
// Message thread only.
#pragma once

#include "storage/KesTooltips.h"
#include "ui/arrange/KesArrangeView.h"
#include "ui/assistant/KesAssistantView.h"
#include "ui/foundation/KesBusyOverlay.h"
#include "ui/foundation/KesHeaderBar.h"
#include "ui/overlays/KesAboutWindow.h"
#include "ui/overlays/KesGenreWindow.h"
#include "ui/overlays/KesHelpWindow.h"
#include "ui/overlays/KesSaveTemplateOverlay.h"
#include "ui/overlays/KesSettingsWindow.h"
#include "ui/overlays/KesTemplateWindow.h"
#include "ui/overlays/KesTourOverlay.h"
#include "ui/overlays/KesTourScript.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KesMainView : public juce::Component,
                    public juce::KeyListener,
                    public juce::FileDragAndDropTarget
{
public:
    enum Screen
    {
        arrangeScreen = 0,
        assistantScreen = 1
    };

    std::function<void (double)> onScaleChanged;
    std::function<void()> onExportRequested;
    std::function<void()> onWordmarkClicked;
    /** The quit key (Ctrl+Q, Command+Q on a Mac) was pressed, wherever the focus is. */
    std::function<void()> onQuitRequested;
    std::function<void (bool)> onDifferenceShownChanged;
    std::function<void()> onManageTemplates;
    std::function<void()> onTemplateWindowClosed;
    std::function<void (const juce::StringArray&)> onFilesDropped;
    /** Asked before a drop is accepted; true refuses it (the program's own drag-out files). */
    std::function<bool (const juce::StringArray&)> isOwnDrop;

    // The template manager and the save-template dialog, forwarded.
    std::function<void (const juce::String&)> onTemplateApply;
    std::function<void (const juce::String&, const juce::String&)> onSaveTemplate;
    std::function<void()> onSaveTemplateCancelled;
    std::function<void (const juce::String&)> onTemplateEditStarted;
    std::function<void (const juce::String&, const std::vector<KesTemplateRows::Section>&)> onTemplateSectionsEdited;
    std::function<void (const juce::String&)> onTemplateSelected;
    std::function<void (const juce::String&)> onTemplateDuplicate;
    std::function<void (const juce::String&)> onTemplateRename;
    std::function<void (const juce::String&)> onTemplateDelete;
    std::function<void (const juce::String&, const juce::String&)> onTemplateGenreChanged;
    std::function<void (bool)> onTemplateNumbersShown;
    std::function<void()> onOpenGenreEditor;
    // Genre editor and tour: the genre window's requests go out here; the tour runs over everything.
    std::function<void (const juce::String& name, int borrowed, const juce::StringArray& words)> onGenreSaveNew;
    std::function<void (int ownIndex, const juce::String& name, int borrowed, const juce::StringArray& words)> onGenreSave;
    std::function<void (int borrowed)> onGenreBorrowChanged;
    std::function<void (int ownIndex)> onGenreRemove;
    using TourHooks = KesTourScript::Hooks;
    /** Starts the eight tour cards over this view; the hooks switch the demo cards and hear the end. */
    void startTour (TourHooks hooks);
    /** How the tour reaches the screens and the controls it lights, in the tour overlay's coordinates. */
    [[nodiscard]] KesTourScript::View tourView();
    [[nodiscard]] KesGenreWindow& genreWindow() noexcept { return *genres; }
    [[nodiscard]] KesTourOverlay& tourOverlay() noexcept { return *tour; }

    /** With a look, the view and its children use it from the start; else the framework's default. */
    explicit KesMainView (juce::LookAndFeel* look = nullptr);
    ~KesMainView() override;

    /** Shows one screen, selects its tab without notification and sets the header's hint. */
    void setScreen (int screen);
    [[nodiscard]] int getScreen() const noexcept { return screen; }

    /** The scale chosen in the header: its text up to the first "%" over 100; 1.0 when not positive. */
    [[nodiscard]] double getScale() const;
    /** The translated "Space play" on the assistant's grid and role steps, else empty. */
    [[nodiscard]] juce::String assistantHint() const;
    /** Relabels the header bar, the arrange screen and the assistant after a language change. */
    void relabel();

    void showBusy (const juce::String& message);
    void hideBusy();
    /** When on screen, has the peer perform its pending repaints now, so a busy box shown before blocking work is seen. */
    void paintBusyNow();

    /** Refused without onFilesDropped, for an own drop and while busy; else accepted when one path is importable. */
    [[nodiscard]] bool acceptsDrop (const juce::StringArray& paths) const;
    [[nodiscard]] bool isDragHovering() const noexcept { return dragHover; }

    [[nodiscard]] KesHeaderBar& headerBar() noexcept { return *header; }
    [[nodiscard]] KesArrangeView& arrangeView() noexcept { return *arrange; }
    [[nodiscard]] KesAssistantView& assistantView() noexcept { return *assistant; }
    [[nodiscard]] KesBusyOverlay& busyOverlay() noexcept { return *busy; }
    [[nodiscard]] KesSettingsWindow& settingsWindow() noexcept { return *settings; }
    [[nodiscard]] KesAboutWindow& aboutWindow() noexcept { return *about; }
    [[nodiscard]] KesHelpWindow& helpWindow() noexcept { return *help; }
    /** The one tooltip window of the view, switched by the window after the tooltips setting. */
    [[nodiscard]] KesTooltips& tooltips() noexcept { return tips; }
    [[nodiscard]] KesTemplateWindow& templateWindow() noexcept { return *templates; }
    [[nodiscard]] KesSaveTemplateOverlay& saveTemplateOverlay() noexcept { return *saveTemplate; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    bool isInterestedInFileDrag (const juce::StringArray& paths) override;
    void fileDragEnter (const juce::StringArray& paths, int x, int y) override;
    void fileDragExit (const juce::StringArray& paths) override;
    void filesDropped (const juce::StringArray& paths, int x, int y) override;

private:
    void wireTemplateForwarders();
    void wireGenreWindowAndTour();

    int screen = assistantScreen;
    bool dragHover = false;
    std::unique_ptr<KesHeaderBar> header;
    std::unique_ptr<KesArrangeView> arrange;
    std::unique_ptr<KesAssistantView> assistant;
    std::unique_ptr<KesSettingsWindow> settings;
    std::unique_ptr<KesAboutWindow> about;
    std::unique_ptr<KesHelpWindow> help;
    KesTooltips tips;
    std::unique_ptr<KesTemplateWindow> templates;
    std::unique_ptr<KesSaveTemplateOverlay> saveTemplate;
    std::unique_ptr<KesBusyOverlay> busy;
    // Genre editor and tour, released before the rest; the tour is the topmost child.
    std::unique_ptr<KesGenreWindow> genres;
    std::unique_ptr<KesTourOverlay> tour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesMainView)
};

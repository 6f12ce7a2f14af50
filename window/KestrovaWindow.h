// The one main window and the owner of all running state: storage, the loaded song and its
// analysis, the version shelf, the player with its audio device and every background job. Its
// desktop frame (a DocumentWindow) exists only outside report mode: the framework reaches the X
// display as soon as any top-level window is constructed, and a report run must never touch it.
// A report run builds the main view as every run does, so its report reads the same views whatever
// options it was given: making a child visible makes the framework create its Desktop, which loads
// the X library; that Desktop is pointed at no display (KestrovaWindowSetup.cpp), so it reads none.
// Headless, the same load road ends in the JSON report. Message thread only; jobs hand results back
// through the 30 Hz timer or posted calls that hold a weak reference. Its parts live in one source
// file per concern (KestrovaWindow*.cpp).
#pragma once

#include "core/Gestures.h"
#include "core/ProposalTypes.h"
#include "core/Templates.h"
#include "core/Vocabulary.h"
#include "export/KesDawProject.h"
#include "export/KesExportLayout.h"
#include "pipeline/KesAnalysis.h"
#include "pipeline/KesAudioLoader.h"
#include "pipeline/KesCachedLoad.h"
#include "pipeline/KesDiff.h"
#include "pipeline/KesGestureOverrides.h"
#include "pipeline/KesLeftovers.h"
#include "pipeline/KesMixJob.h"
#include "pipeline/KesPlayer.h"
#include "pipeline/KesProposal.h"
#include "pipeline/KesReadyMixes.h"
#include "pipeline/KesSwellJob.h"
#include "pipeline/KesTrackCache.h"
#include "pipeline/KesTrackDragJob.h"
#include "services/KesExampleDownload.h"
#include "services/KesLcRender.h"
#include "services/KesUpdateDownloadDialog.h"
#include "services/UpdateCheck.h"
#include "storage/KesCardTemplate.h"
#include "storage/KesCustomGenres.h"
#include "storage/KesDatabase.h"
#include "storage/KesPaths.h"
#include "storage/KesSessionState.h"
#include "storage/KesSettings.h"
#include "storage/KesTemplateStore.h"
#include "storage/KesVersionSignature.h"
#include "ui/KesMainView.h"
#include "ui/arrange/KesArrangeView.h"
#include "ui/arrange/KesSectionRuler.h"
#include "ui/arrange/KesTimeAxis.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KestrovaLookAndFeel.h"
#include "ui/overlays/KesTemplateRows.h"
#include "window/KesAudioWatch.h"
#include "window/KesOutputDevices.h"
#include "window/KesStartValues.h"
#include "window/KesStoredVersion.h"
#include "window/KesVersionHistory.h"
#include "window/KesWindowAudioExport.h"
#include "window/KesWindowBoxes.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace KesLcImport
{
class Host;
}

class KestrovaWindow : private juce::Timer,
                       private juce::AsyncUpdater
{
public:
    /** The window on the desktop; its close button goes to the window. */
    class Frame : public juce::DocumentWindow
    {
    public:
        Frame (KestrovaWindow& ownerToUse, const juce::String& title);
        void closeButtonPressed() override { owner.closeButtonPressed(); }

    private:
        KestrovaWindow& owner;
    };

    /** One entry of the template menu shared by both screens. */
    struct TemplateMenuEntry
    {
        juce::String id; // empty for a heading
        juce::String name;
        bool builtIn = false;
        bool songForm = false;
        bool heading = false;
        juce::String sideText;
    };

    KestrovaWindow (const KesStartValues& start, const KesPaths& paths);
    ~KestrovaWindow() override;

    /** Sets the cancel flag of a running load and asks the application to quit. */
    void closeButtonPressed();

    /** The window's title, also kept headless. */
    [[nodiscard]] const juce::String& getTitle() const noexcept { return windowTitle; }
    /** The desktop frame; null in report mode. */
    [[nodiscard]] Frame* getFrame() const noexcept { return frame.get(); }
    /** The window's content with both screens; in report mode it is built too, never put on the desktop. */
    [[nodiscard]] KesMainView* getMainView() const noexcept { return mainView.get(); }

    // Load road.
    /** Starts a load of these paths; ignored while one runs. */
    void beginLoad (const juce::StringArray& paths, KesAudioLoader::Mode mode);
    /** Re-runs the analysis on the decoded tracks (queued while a job runs). */
    void beginReanalysis (bool useGrid, double bpm, double offsetSeconds, int beat);
    [[nodiscard]] bool isLoading() const;
    /** A hand-set role for one used track row; queued while a job runs, ignored for a full mix. */
    void changeRole (int row, KestrovaLookAndFeel::Role role);

    // Playback.
    /** The user's click switch; stored in the settings when there are any. */
    void applyClick (bool on);
    /** The click a grid preview wants. */
    void applyPreviewClick (bool on);

    // Versions (KestrovaWindowVersions.cpp, KestrovaWindowShelf.cpp, KestrovaWindowDice.cpp, KestrovaWindowUndo.cpp).
    using ShelfSnapshot = KesVersionSnapshot<KesSessionState, std::vector<KesStoredVersion>>;
    /** Builds the whole shelf after a load or an option change; nothing unless a song is analysed and stems are loaded. */
    void buildVariations();
    /** buildVariations with the versions built between ticks; then runs once they are on the shelf. */
    void buildVariationsThen (std::function<void()> then);
    /** Builds only the shown recipe and refreshes or adds its card. */
    void rebuildProposal();
    /** Gives the version bar its cards and shows the shown card. */
    void updateVersions();
    /** Makes card the shown one: 0 "Original", 1..N a shelf card; anything else shows "Original". */
    void showVersion (int card);
    /** The shown card's built result; null for "Original" or an unbuilt card. */
    [[nodiscard]] const kestro::proposal::Result* shownProposal() const;
    /** The shown shelf card, built or not; null for "Original". */
    [[nodiscard]] const KesStoredVersion* shownShelfCard() const;
    [[nodiscard]] KesStoredVersion* shownShelfCard();
    /** Puts the newest undo snapshot back; false when there is none. */
    bool restorePreviousShelf();
    /** Whether shelf card 1..N may go: never "Original" nor the last card left. */
    [[nodiscard]] bool canDeleteVersion (int card) const;
    /** Removes a shelf card (labels stay as they are); a refused card is only logged. */
    void deleteVersion (int card);
    /** Adds one card rolled from the shown card's recipe with fresh seeds; at most tries builds. */
    void rollSimilarVersion (int tries);
    /** Adds one card of another template of the vocabulary, length and depth; at most tries builds. */
    void rollWildVersion (int tries);
    // Read by tests and report mode.
    [[nodiscard]] std::size_t undoDepth() const noexcept { return shelfState.shelfHistory.size(); }
    [[nodiscard]] const ShelfSnapshot* newestUndoSnapshot() const noexcept { return shelfState.shelfHistory.newest(); }
    [[nodiscard]] const juce::String& diceTileSentence() const noexcept { return shelfState.diceTileText; }
    [[nodiscard]] std::int64_t upcomingDiceSeed() const noexcept { return nextDiceSeed; }
    [[nodiscard]] kestro::gestures::Gestures gesturesFor (const kestro::proposal::Result& proposal) const;
    /** Rebuilds the template menu: own templates, the built-in groups, a heading and the song forms. */
    void rebuildTemplateMenu();
    [[nodiscard]] const std::vector<TemplateMenuEntry>& templateMenuEntries() const noexcept { return templateMenu; }
    [[nodiscard]] int menuIndexForId (const juce::String& id) const;
    [[nodiscard]] juce::String templateIdForMenu (int index) const;
    [[nodiscard]] juce::String templateNameForMenu (int index) const;
    [[nodiscard]] kestro::proposal::Template resolveTemplate (const juce::String& id) const;

    // Templates: the manager's requests, saving sections or a card as a template, and hand-drawn
    // section plans (KestrovaWindowTemplates*.cpp, KestrovaWindowHandPlans.cpp).
    /** Own templates are read once per shelf build or roll: filled at its start, cleared at its end. */
    void fillTemplateCache();
    void clearTemplateCache();
    /** Holds the template cache filled for its own lifetime. */
    class TemplateCacheScope
    {
    public:
        explicit TemplateCacheScope (KestrovaWindow& owner)
            : window (owner)
        {
            window.fillTemplateCache();
        }
        ~TemplateCacheScope() { window.clearTemplateCache(); }
        TemplateCacheScope (const TemplateCacheScope&) = delete;
        TemplateCacheScope& operator= (const TemplateCacheScope&) = delete;

    private:
        KestrovaWindow& window;
    };
    /** Empties the ruler's notice (a card was chosen). */
    void clearSectionNotice() { sectionNotice = {}; }
    /** The own template of the section editor's rows: one section per row up to the next row's start
        (the last up to totalBars), energy the mean of its bars' curve values (0..1) times 100. */
    [[nodiscard]] static kestro::proposal::Template templateFromSectionRows (const std::vector<KesSectionRows::Section>& rows, int totalBars,
                                                                             const std::vector<float>& curve, double bpm);
    /** A file name up to its last dot; the whole name when it has none. */
    [[nodiscard]] static juce::String templateNameFromFile (const juce::String& fileName);
    /** The number of menu entries that name a template (headings left out). */
    [[nodiscard]] int templatePlanCount() const;
    void openTemplateManager();
    void refreshTemplateManager();
    void applyManagedTemplate (const juce::String& id);
    void duplicateManagedTemplate (const juce::String& id);
    void renameManagedTemplate (const juce::String& id);
    void setManagedTemplateGenre (const juce::String& id, const juce::String& genreKey);
    void deleteManagedTemplate (const juce::String& id);
    void saveManagedTemplateEdit (const juce::String& id, const std::vector<KesTemplateRows::Section>& rows);
    void templateManagerClosed();
    /** Why the shown card can or cannot become a template. */
    [[nodiscard]] KesCardTemplate::CardState cardStateNow() const;
    void updateCardSaveState();
    void askSaveCardAsTemplate();
    void saveCardAsTemplate (const juce::String& name, const juce::String& genreKey);
    void fillSectionEditor();
    void askSaveSectionsAsTemplate();
    void saveSectionsAsTemplate (const juce::String& name, const juce::String& genreKey);
    /** The ruler's boundary drag: boundary k is the start of plan section k (from 0); start bar 1-based. */
    void moveSectionBoundary (int planId, int boundary, int startBar);
    void resetSectionBoundaries();
    /** The first reason the hand plan no longer fits: "template", "genre", "target length", "template sections"; empty when it fits or there is none. */
    [[nodiscard]] juce::String handPlanStaleReason (const juce::String& templateId) const;
    /** Called whenever the ruler gets its sections: plan id, editability, hints, moved marks and notice. */
    void sectionsWentIntoRuler (bool editable, bool hintWanted);
    /** The shown card is looked up again after the next shelf build (cards that take hand-drawn sections only). */
    void rememberShownCardForReselect();
    /** Starts of sections whose first bar was moved away from the template's own plan; empty unless hand lengths were used. */
    [[nodiscard]] std::vector<int> movedSectionStartsFor (const kestro::proposal::Result& result) const;
    /** The per-bar template curve for the arrange screen, with hand lengths where they apply. */
    [[nodiscard]] std::vector<float> templateCurveForArrange (const juce::String& templateId, int bars, const kestro::proposal::Result* result) const;
    /** The title and tooltip the ruler's notice shows for the shown card. */
    [[nodiscard]] std::pair<juce::String, juce::String> sectionNoticeForShownCard() const;
    /** Report mode: the ruler's moved starts, locked hint and notice. */
    void rulerHintsIntoReport (juce::DynamicObject& object) const;
    /** The bar lengths of the sections as drawn, with what they were drawn on. */
    struct HandPlan
    {
        std::vector<std::int32_t> lengths; // empty: no plan
        juce::String templateId;
        std::vector<std::int32_t> templateSectionLengths;
        int targetBars = 0;
        kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic;
        juce::String customGenreId;
    };
    [[nodiscard]] const HandPlan& currentHandPlan() const noexcept { return handPlan; }
    [[nodiscard]] const juce::String& lastSectionsResetReason() const noexcept { return lastResetReason; }
    [[nodiscard]] int currentSectionPlanId() const noexcept { return sectionPlanId; }
    /** 0 none, 1 the assistant's sections, 2 the shown card. */
    [[nodiscard]] int currentSaveTemplateSource() const noexcept { return saveTemplateSource; }
    [[nodiscard]] const juce::StringArray& editedTemplates() const noexcept { return editedTemplateIds; }

    // Hand-drawn section plans (KestrovaWindowHandPlans.cpp).
    /** The card to show again after a rebuild caused by a template edit or a boundary drag. */
    struct Reselect
    {
        juce::String cause; // "template edit" or "boundary drag"
        bool active = false;
        std::int64_t diceSeed = 0;
        int breakdownDepth = 0;
        int targetBars = 0;
        bool afterTemplateEdit = false;
    };
    /** The reselect record the next shelf build takes; none when no card waits to be found again. */
    [[nodiscard]] const std::optional<Reselect>& waitingReselect() const noexcept { return shelfState.pendingReselect; }
    void dropStaleHandPlan (const juce::String& templateId);
    /** A new song fills the arrange screen: the last song's hand plan (reason "song"), card to find
        again, custom track order and solo go, so that nothing of it shows on the new one. */
    void forgetLastSong();
    /** The 1-based card that matches the reselect record; 0 when none. */
    [[nodiscard]] int findReselectedCard (const Reselect& reselect) const;
    void noteDraggedCardGone();
    void noteSectionsReset (const juce::String& reason);
    [[nodiscard]] static bool takesHandDrawnSections (const KesStoredVersion& card);
    [[nodiscard]] static std::vector<std::int32_t> sectionLengthsOf (const kestro::proposal::Template& tmpl);

    /** Empties the track cache and both drag caches, and logs what it removed. */
    void clearAllCaches();

    /** The drag cache file one arranged row renders into for drag-out; an empty file when there is none. */
    [[nodiscard]] juce::File arrangedTrackDragFile (int row);

    // Session.
    [[nodiscard]] KesSessionState captureSessionState() const;
    void applySessionState (const KesSessionState& state);
    void scheduleSessionStateSave();
    void saveSessionState();
    [[nodiscard]] static juce::var sessionRecipeOf (const KesStoredVersion& version);

    // Report.
    /** What the report's own builds read of the window, taken on the message thread. */
    struct ReportRecipe
    {
        bool buildProposal = false;
        kestro::proposal::Settings settings;
        std::string templateId;
        bool byHand = false;
        kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic;
        kestro::proposal::Template tmpl;
        std::vector<std::int32_t> handPlan;
        kestro::gestures::Settings gestureSettings;
        std::optional<kestro::proposal::Result> firstCard; // the shelf's first built card, whose gestures the report lists
        kestro::gestures::Settings firstCardSettings;
    };
    /** The report's own proposal and gestures and the first card's generated gestures: any thread. */
    struct ReportWork
    {
        kestro::proposal::Result proposal;
        kestro::gestures::Gestures gestures;
        std::optional<kestro::proposal::Result> firstCard; // what firstCardGestures were built for
        kestro::gestures::Gestures firstCardGestures;
        std::int64_t firstCardSeed = 0;
    };
    [[nodiscard]] ReportRecipe reportRecipe (const KesAnalysis::Result& analysis, KesAudioLoader::Mode mode) const;
    /** The first card's gestures are built from the window's song (tracks, measured), the rest from loaded and analysis. */
    [[nodiscard]] static ReportWork buildReportWork (ReportRecipe recipe, const KesAudioLoader::Result& loaded, const KesAnalysis::Result& analysis,
                                                     const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& measured);
    /** work holds the builds of reportRecipe: made beforehand between ticks, or just before the call. */
    [[nodiscard]] juce::DynamicObject::Ptr buildReport (const KesAudioLoader::Result& loaded, const KesAnalysis::Result& analysis,
                                                        const juce::String& title, const juce::String& error, KesAudioLoader::Mode mode,
                                                        kestro::proposal::Result* proposalOut, const ReportWork& work) const;

    // Playback and mix requests, read by tests, the report and the exports (KestrovaWindowMix.cpp).
    /** What the mix requests have done so far. */
    struct MixRequestState
    {
        bool requested = false; // asked for and not yet started
        bool pendingShown = false; // the transport's mix-updating state is meant to be on
        std::uint64_t startedGeneration = 0;
        std::uint64_t installedGeneration = 0;
        int coalesced = 0;
        juce::String lastSwapMode; // "keepCursor" or "restart"
        int playMode = 0; // 1 grid preview, 2 play all, 3 arrange, 4 section
        double stopSeconds = -1.0; // -1: none
        int wishKind = 0; // 0 none, 1 arrange, 2 play all, 3 section, 4 range
        std::uint64_t wishGeneration = 0;
    };
    [[nodiscard]] MixRequestState mixRequestState() const;
    /** Whether the shelf's other cards get their mixes built ahead (on by default); off forgets the ready ones. */
    void setBuildsMixesAhead (bool on);
    /** The reverse swells rendered for the shown version; what exports and report renders lay in. */
    [[nodiscard]] const std::vector<KesSwellRender::FinishedClip>& finishedSwellClips() const noexcept { return *swellClips; }
    /** Moves playback to the null audio device at this rate and block size (tests, benchmarks); the error text, empty on success. */
    [[nodiscard]] juce::String playThroughNullDevice (double sampleRate, int bufferSize);
    /** Closes the audio output, as on a machine without one (tests). */
    void closeAudioOutput();

    // Read by tests and the report.
    [[nodiscard]] const KesAnalysis::Result& analysisResult() const noexcept { return analysis; }
    [[nodiscard]] const std::vector<KesStoredVersion>& shelf() const noexcept { return shelfState.versions; }
    [[nodiscard]] int shownCard() const noexcept { return shelfState.shownVersion; }
    /** The audio device's callbacks so far: the sound reaches the device while this grows. */
    [[nodiscard]] std::uint64_t audioCallbackCount() const noexcept { return playback.sourcePlayer.callbackCount(); }
    [[nodiscard]] bool isReportMode() const noexcept { return reportRun.reportPath.isNotEmpty(); }
    [[nodiscard]] bool hasDatabase() const noexcept { return database != nullptr; }
    [[nodiscard]] bool quitWasRequested() const noexcept { return quitRequested; }
    [[nodiscard]] const KesPlayer& getPlayer() const noexcept { return playback.player; }

    /** The analysis has hypotheses, a valid measurement, sections and a valid diagnosis. */
    [[nodiscard]] static bool isComplete (const KesAnalysis::Result& analysis);

    /** "Kestrova  —  " + text: the window's title. */
    [[nodiscard]] static juce::String titleWith (const juce::String& text);
    /** The title while nothing loads: the loaded song's name, else the demo's. */
    [[nodiscard]] juce::String titleAtRest() const;

    // Memory guard of the load road (KestrovaWindowLoading.cpp).
    /** Replaces the machine's physical memory in bytes that the guard weighs a load against; 0 asks the system. */
    void setPhysicalMemoryBytes (std::uint64_t bytes) noexcept { loadState.physicalMemoryOverride = bytes; }
    /** For tests of Cancel: every load started while this is on waits for its cancel flag (at most a minute)
        before it reads a file, so that a Cancel press always finds it running, however quick the load. */
    void holdLoadsUntilCancelled (bool hold) noexcept { loadState.holdUntilCancelled = hold; }

    // Exports and small file workflows (KestrovaWindowExports.cpp, KestrovaWindowProjectExport.cpp,
    // KestrovaWindowDiagnostics.cpp). The Export button calls chooseExport with itself as target.
    void chooseExport (juce::Component* exportButton = nullptr);
    /** 2 plan text, 3 plan CSV, 4 track zip, 5 full mix. */
    void writeExport (int id);
    /** An owning copy of the shown version with its gestures and finished reverse swells, as the renders take it. */
    [[nodiscard]] std::shared_ptr<const KesWindowAudioExport::Snapshot> shownExportSnapshot() const;
    [[nodiscard]] juce::File exportStartFile (const juce::String& name) const;
    /** The loaded song's folder, which the remembered export folder belongs to; empty with nothing loaded. */
    [[nodiscard]] juce::String exportSongKey() const;
    void rememberExportFolder (const juce::File& chosen);
    [[nodiscard]] static const kestro::proposal::Result& emptyProposal();
    /** 0 DAWproject, 1 REAPER, 2 Ableton Live, 3 Logic; anything else is 0. */
    void writeProjectPackage (int format);
    void writeDawProject (int format) { writeProjectPackage (format); }
    void finishDawProject (int format, const KesDawProject::Report& report, const juce::File& target, const juce::String& projectName,
                           const juce::File& fxFolder, int transitionFiles, juce::int64 bytes);
    [[nodiscard]] KesExportLayout::Input dawExportInput() const;
    void generateDiagnostics();
    void writeDiagnostics();
    void showStemFolder();
    [[nodiscard]] juce::String stemPathForClipboard() const;
    void copyStemPath();
    void chooseFolder();
    // Loopcloud import (KestrovaWindowLoopcloud.cpp).
    /** Asks for the loop folder; an empty session file only sets the remembered folder. */
    void chooseLoopcloudFolder (const juce::File& sessionFile);
    /** Starts an import; ignored while a chooser is open, a load runs or an import runs. */
    void startLoopcloudImport (const juce::File& sessionFile, const juce::File& loopFolder);
    /** The guide MIDI file of a template for the template manager's drag grip; empty when there is none. */
    juce::File midiForSelectedTemplate (const juce::String& templateId);
    // Window chrome: scale, settings, about, update check, example songs (KestrovaWindowChrome*.cpp,
    // KestrovaWindowUpdates.cpp, KestrovaWindowExamples.cpp).
    /** The interface scale choices, in the header's order. */
    static const juce::StringArray kScaleOptions;
    /** Clamped to 0.5 .. 3.0; a factor that differs from the global scale is applied and the window fitted. */
    void applyScale (double factor);
    /** Keeps the window inside the work area of its display at the current scale. */
    void fitToWorkArea();
    /** With settings, stores the global scale (clamped) as "uiScaleFactor". */
    void rememberScale();
    /** The first choice whose factor is the global scale; "100%" when none is. */
    [[nodiscard]] int indexOfCurrentScale() const;
    /** The factor of the choice at the index clamped to 0..6. */
    [[nodiscard]] static double scaleFactorAt (int index);
    /** Fills the settings overlay anew from the settings, the device and the player. */
    void buildSettings();
    /** Fills and opens the about overlay. */
    void openAbout();
    /** Where the update check, the installer and the example songs are fetched (tests use a local server);
        the installer goes to downloadsFolder (empty: home / "Downloads"). Set before the first timer tick. */
    void useDownloadServer (const juce::String& serverBase, const juce::File& downloadsFolder = {});
    /** The one update check of the window, null when none runs or ran. */
    [[nodiscard]] const UpdateCheck* runningUpdateCheck() const noexcept { return services.updateCheck.get(); }
    /** The installer download dialog the window keeps; null when none was opened. */
    [[nodiscard]] KesUpdateDownloadDialog* updateDialog() const noexcept { return services.downloadDialog.get(); }
    /** The examples folder below the data folder; empty in report mode. */
    [[nodiscard]] const juce::File& getExamplesFolder() const noexcept { return services.examplesFolder; }
    [[nodiscard]] bool exampleDownloadRunning() const noexcept { return services.exampleDownload != nullptr; }
    /** Replaces how boxes, dialogs and progress windows are shown (tests answer them). */
    void setBoxes (std::unique_ptr<KesWindowBoxes> replacement) { boxes = std::move (replacement); }
    [[nodiscard]] KesWindowBoxes& windowBoxes() const noexcept { return *boxes; }

    // Tour (KestrovaWindowTour.cpp).
    /** Starts the tour unless a load runs or there is no main view; also the settings row "Show tour again". */
    void startTour();

private:
    // Display waves of tracks and versions (rows, the section editor's picture, the report's check).
    static constexpr int kWaveColumnsPerBar = 64;
    // Bounds for JSON read from outside (session files, stored session states, a render manifest):
    // far above anything the program writes, low enough that the parser's recursion stays safe.
    static constexpr int kMaxOutsideJsonNesting = 64;
    static constexpr juce::int64 kMaxOutsideJsonBytes = 4 * 1024 * 1024;
    // A shelf of this many cards takes no more rolls; no target is shorter than this many bars.
    static constexpr int kMostShelfCards = 20;
    static constexpr int kShortestTarget = 16;

    // Setup (KestrovaWindowSetup.cpp).
    void setUpReportOptions (const KesStartValues& start);
    void setUpStorage();
    void showDemoArrangement();
    /** The main view with both screens, wired; in report mode off the desktop and pointed at no display. */
    void buildViews();
    void placeOnDesktop();
    void openAudio();
    // The audio device's health (KestrovaWindowAudioDevice.cpp).
    /** The open device plays on at least one output channel. */
    [[nodiscard]] bool hasOutputChannels();
    /** The box's text where the device of this id gives no sound: why, in a user's words, and what to do. */
    [[nodiscard]] juce::String noSoundText (const juce::String& id) const;
    /** Reads ALSA's devices as the device type's scan found them. */
    void readSoundRoad();
    /** The output devices as the settings list them. */
    [[nodiscard]] std::vector<KesOutputDevice> outputDevices() const;
    /** The open device as the list knows it (its name for all three where the list does not know it); empty without one. */
    [[nodiscard]] KesOutputDevice currentDevice() const;
    /** A stored device state that names its device by id gets the manager's current name for it. */
    void resolveStoredDevice (juce::XmlElement& state);
    /** No device plays at the start: the box in a user's words, and the device asked for (storedName, else the default) tried every second. */
    void startWithoutDevice (const juce::String& storedName);
    /** The open device and its setup become what a lost device is opened as again. */
    void rememberPlayingDevice();
    /** A closed ALSA device type is replaced by a fresh one that reads ALSA's configuration again. */
    void rescanDevices();
    /** Opens the device of this id afresh (closed, list rescanned); chosen: as the user's choice. The error, empty when it plays. */
    juce::String openOutputDevice (const juce::String& id, bool chosen);
    /** The settings' choice: opens it at once, remembers it by id; one that does not open yet is tried again as a lost one. */
    void chooseOutputDevice (int index);
    /** Playback stopped because the device went away: the player and the transport show stopped. */
    void stopForLostDevice();
    /** Timer: notices a device that stopped, tells the user once, and opens it again every second for as long as it is lost. */
    void watchAudio();
    void startFirstLoad (const KesStartValues& start);
    void refreshRecentFolders();
    void sweepTrackCache();
    void requestQuit (int exitCode);
    void setTitle (const juce::String& text);

    // Loading (KestrovaWindowLoading.cpp).
    void timerCallback() override;
    void showLoadProgress();
    /** waves: the display waves the job made of the result's tracks. */
    void applyLoaded (KesAnalysisJob::Result result, std::vector<KesCoreBridge::DisplayWave> waves);
    /** The rest of applying a complete result once its versions are on the shelf: the assistant,
        the screen, the stored report (built between ticks) and the log's "Analysis | finished". */
    void showAppliedSong (bool sessionRestored, int screen, bool reanalysed, bool withGrid, bool restartPreview);
    void storeAppliedAnalysis (const ReportWork& work);
    void endAppliedSong (bool restartPreview);
    /** Work asked for while a load ran: role changes first, a re-analysis after them. */
    void runWorkAskedDuringLoad();
    /** Runs work on a thread of its own and then, on a later tick of the timer, then; a finished load
        is applied in such steps so that no tick stalls. Meanwhile the window counts as loading, so
        that nothing changes the song the work reads. Without a thread both run here and now; an
        empty work lets then run on the next tick. */
    void runBetweenTicks (const std::function<void()>& work, std::function<void()> then);
    struct ApplyStep
    {
        std::future<void> work;
        std::function<void()> then;
    };
    /** One shelf build in three steps, so that its middle may leave the message thread: what the
        build reads of the window, the versions built from it alone, and putting them on the shelf. */
    struct ShelfBuild
    {
        std::optional<Reselect> reselect;
        int indexBefore = 0;
        juce::String leadingId;
        int leadingIndex = -1;
        bool rebuild = true; // the cards are labelled with what they were built with
        kestro::proposal::Settings settings;
        kestro::proposal::Template tmpl;
        std::vector<std::int32_t> handPlan;
        kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic;
        double started = 0.0;
        std::vector<KesProposal::BuiltVersion> built;
        std::size_t candidates = 0;
    };
    /** Nothing when there is nothing to build (a full mix's shelf is already shown then). */
    [[nodiscard]] std::optional<ShelfBuild> prepareShelfBuild();
    static void runShelfBuild (ShelfBuild& build, const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& song);
    void finishShelfBuild (ShelfBuild& build);
    /** A load or import no longer runs: its cancel button and the busy veil go. */
    void endLoadBusy();
    /** The assistant's progress card once a load or analysis has ended: no running work, these texts. */
    void showLoadEnded (const juce::String& status, const juce::String& detail);
    /** Timer duties toward the views while playing: meters, playhead, the transport's and previews' play states. */
    void showTrackMeters();
    void followPlayer();
    void failLoadStart (const juce::String& title, const juce::String& reason);
    /** A finished load or re-analysis with its tracks' display waves, made on the job's thread. */
    struct LoadedSong
    {
        KesCachedLoad::Ergebnis load;
        std::vector<KesCoreBridge::DisplayWave> waves;
    };
    [[nodiscard]] static LoadedSong withDisplayWaves (KesCachedLoad::Ergebnis load);
    [[nodiscard]] const std::vector<kestro::Track>& analysisTracks() const;
    void replaceDecoded (KesAudioLoader::Result input);
    KesAudioLoader::Result takeDecoded();
    /** The grid check's picture: its first bar, 64 beat places and peaks (both empty without onsets), and the onset source. */
    struct GridPicture
    {
        int firstBar = 1;
        int firstHitBar = 1;
        std::vector<float> places, peaks;
        juce::String source;
    };
    [[nodiscard]] GridPicture gridCheckPicture() const;
    void showOnsetsForGridCheck();
    void applyDownbeatLimits();
    void setRoleOfUsedTrack (int row, KestrovaLookAndFeel::Role role);
    /** A new song's record in place of the last one's; a running drag render of it ends. */
    void startSongRecord();
    /** Gives the used tracks the stored hand-set roles; whether any role changed. */
    bool applyStoredRoles (const std::map<juce::String, juce::String>& roles);
    /** beginReanalysis on the grid the user set, else on the measured one. */
    void reanalyseOnShownGrid();

    // Screens (KestrovaWindowScreens.cpp): the place the screens take over.
    void fillArrangeScreen (bool keepTarget);
    /** fillArrangeScreen with the versions built between ticks; then runs once the screen is filled. */
    void fillArrangeScreenThen (bool keepTarget, std::function<void()> then);
    void fillArrangeRows (bool keepTarget);
    void fillArrangeFindings();
    void fillAssistantScreen (bool keepTempoDefault);
    void setScreen (int screen);
    [[nodiscard]] const std::vector<kestro::Track>& arrangeRows() const;
    /** The library key of one used track's audition volume: the stem folder and the track's id. */
    [[nodiscard]] juce::String auditionGainKey (const kestro::Track& track) const;
    /** The rows the arrange screen shows: the demo's before a song is loaded, none for a full mix. */
    [[nodiscard]] int shownArrangeRowCount() const;
    /** One audition gain (0..1) per arrange row, as stored for the song's folder; 1 where none is stored. */
    [[nodiscard]] std::vector<float> storedAuditionGains() const;
    void showDemoOnArrangeScreen();
    /** The stored click switch on both screens' click buttons. */
    void showClickOnScreens();

    // Wiring (KestrovaWindowWiring.cpp): the main view's and both screens' callbacks.
    void wireMainView();
    void wireLoadAndSections();
    void wirePlayback();
    void wireVersionCallbacks(); // KestrovaWindowWiringVersions.cpp
    void wireGestureCallbacks(); // KestrovaWindowWiringGestures.cpp
    void wireTemplateCallbacks(); // KestrovaWindowWiringTemplates.cpp
    void wireGenreCallbacks(); // KestrovaWindowWiringGenres.cpp
    void wireLayoutCallbacks(); // KestrovaWindowWiringLayout.cpp
    void wireChromeCallbacks(); // KestrovaWindowWiringChrome.cpp
    void loadDropped (const juce::StringArray& paths);
    [[nodiscard]] juce::StringArray sourcePaths() const;

    // Templates (KestrovaWindowTemplates.cpp).
    /** Own genres from the library; empty without a database. */
    [[nodiscard]] std::vector<KesCustomGenres::Genre> templateCustomGenres() const;
    /** The save-template overlay's Save: sections or the shown card, by the save-template source. */
    void saveTemplateRequested (const juce::String& name, const juce::String& genreKey);
    void showEditNotSaved (const juce::String& reason);
    void showTemplateMenuInViews();
    void offerTemplateMidi (const juce::String& id);
    /** The first source file's name up to its last dot; empty without sources. */
    [[nodiscard]] juce::String templateNameFromSource() const;
    [[nodiscard]] bool canSaveSectionsAsTemplate();

    // Vocabulary and own genres (KestrovaWindowVocabulary.cpp).
    /** The user's pick in the genre menu (also the template workflow and report mode). */
    void chooseVocabulary (int menuIndex);
    /** The genre menu's built-in vocabularies come first, in this number. */
    static constexpr int kBuiltInVocabularies = 4;
    /** Whether the library database, which holds the own genres and templates, is open. */
    [[nodiscard]] bool libraryOpen() const;
    /** All own genres in store order; empty without an open database. */
    [[nodiscard]] std::vector<KesCustomGenres::Genre> customGenres() const;
    /** Installs the section words of the current choice; an own genre that is gone falls back to the built-in vocabulary. */
    void applySectionWords();
    /** Fills the genre menu and takes the choice from the settings. */
    void restoreVocabulary();
    /** Takes a stored choice (built-in key or own-genre id) into the vocabulary and the own-genre id. */
    void takeVocabularyChoice (const juce::String& stored, const std::vector<KesCustomGenres::Genre>& genres);
    /** The genre menu's names and its one separator, before "Genre Editor". */
    void fillStyleMenu (const std::vector<KesCustomGenres::Genre>& genres);
    [[nodiscard]] int styleIndexOfChoice (const std::vector<KesCustomGenres::Genre>& genres) const;
    [[nodiscard]] bool songIsLoaded() const noexcept { return ! decoded.tracks.empty(); }
    void openGenreWindow();
    void refreshGenreWindowList();
    void createCustomGenre (const juce::String& name, int borrowed, const juce::StringArray& words);
    void saveCustomGenre (int ownIndex, const juce::String& name, int borrowed, const juce::StringArray& words);
    void genreBorrowChanged (int borrowed);
    void deleteCustomGenre (int ownIndex);
    void removeConfirmedGenre (std::int64_t row, bool inUse);
    /** The template manager's list shows genres too: while it is shown it is refreshed after every change to them. */
    void refreshTemplateWindowForGenres();

    // Tour and onboarding (KestrovaWindowTour.cpp).
    /** Posted by the constructor: starts the tour on a first run with nothing loading or loaded. */
    void maybeStartTour();
    /** Demo version cards on the arrange screen while the tour points at it, when no stems are loaded. */
    void showTourDemo (bool on);
    void tourFinished (bool completed);
    /** A load begins: a running tour ends without being marked seen. */
    void cutTourOffForLoad();
    [[nodiscard]] bool isLoadRunningOrLoaded() const { return isLoading() || songIsLoaded(); }

    // Versions (KestrovaWindowVersions.cpp): build options and shelf builds.
    [[nodiscard]] kestro::proposal::Settings shelfSettings (bool rebuild) const;
    [[nodiscard]] kestro::gestures::Settings gestureSettings (std::int64_t seed) const;
    [[nodiscard]] std::vector<std::int32_t> handPlanLengthsFor (const juce::String& id) const;
    [[nodiscard]] bool shelfCanBuild() const;
    /** Why the last shelf build made no version, on the ruler's notice and in the log; empty: it made some. */
    void sayNoVersionBuilt (const juce::String& reason);
    [[nodiscard]] juce::String leadingTemplateIdForShelf (int menuIndex) const;
    [[nodiscard]] kestro::proposal::Result buildOneVersion (const juce::String& templateId, std::int64_t seed, int depth, int bars, bool rebuild) const;
    void chooseTemplate (int index);
    void showTemplate (int index);
    void chooseTarget (int bars);
    /** The side panel's note when the length asked for is longer than the versions can be. */
    void showTargetNote();
    void chooseBreakdownDepth (int menuIndex);
    void chooseSectionThinning (int level);
    void chooseFillsBeforeDrops (bool on);
    void chooseVariableLengths (bool on);
    void chooseMayMove (bool mayMove);
    void chooseAnnounce (bool on);
    void chooseAllTransitionFx (bool on);
    void chooseRebuild (int rebuild);
    // The shelf's cards (KestrovaWindowShelf.cpp).
    /** What a card is built from: its template's menu index, full rebuild, length, dice seed and breakdown depth. */
    struct VersionRecipe
    {
        int templateIndex = 0;
        bool rebuild = false;
        int targetBars = 0;
        std::int64_t seed = 0;
        int depth = 0;
    };
    /** The recipe the window shows now. */
    [[nodiscard]] VersionRecipe shownRecipe() const noexcept { return { templateIndex, rebuildFully, targetBars, shelfState.diceSeed, shelfState.breakdownDepth }; }
    /** The card of this recipe gets the arrangement, or a new card is added (the oldest dropped past limit); returns its 1-based number. */
    int rememberVersion (const VersionRecipe& recipe, const kestro::proposal::Result& arrangement, int limit);
    void appendLoopVoicingCard();
    void rebuildArrangeTracks (bool keepView);
    /** The shown card's rows: levels, waves (with the finished reverse swells), touches and, when asked, change bytes. */
    [[nodiscard]] std::vector<KesTrackArea::Track> proposalRows (const kestro::proposal::Result& proposal, const KesDiff::Result& diff,
                                                                 bool withChanges) const;
    /** Redraws the shown card's track pictures, as when its reverse swells have finished rendering. */
    void refreshShownProposalWaves();
    // Track drag-out (KestrovaWindowTrackDrag.cpp).
    /** Rows made from now on render before a drag when a built version is shown; the Original's drag their stems. */
    void armTrackRender (bool builtVersionShown);
    /** Ends the running drag render and keeps any render begun before from reaching a row. */
    void forgetDragRenders();
    /** Renders the shown version's track of this display row into the drag cache and tells the row. */
    void renderDraggedTrack (int row);
    void showShownPlanOnAssistant();
    [[nodiscard]] static juce::String workOrderOf (const kestro::proposal::Result* proposal);
    [[nodiscard]] std::vector<std::vector<KesTrackRow::Touch>> touchedBarsOfShownCard() const;
    // Rolled versions and deleting (KestrovaWindowDice.cpp).
    void sayOnDiceTile (const juce::String& text);
    [[nodiscard]] bool diceBaseCard (KesStoredVersion& out, bool similar);
    void refuseRoll (bool similar);
    static void logDice (const juce::String& text);
    int appendRolledVersion (const juce::String& templateId, int bars, bool rebuild, std::int64_t seed, int depth, kestro::proposal::Result result,
                             bool wild);
    [[nodiscard]] bool isNewOnShelf (const kestro::proposal::Result& result) const;
    // Undo history and shelf signature (KestrovaWindowUndo.cpp).
    [[nodiscard]] static std::vector<KesVersionSignature::Card> shelfSignature (const std::vector<KesStoredVersion>& shelf);
    [[nodiscard]] ShelfSnapshot snapshotNow() const;
    void showRestoredOptions();
    /** The build options (lengths, thinning, material, fills, transition effects) into the side panel. */
    void showBuildOptions();
    void rememberUpdatedShelf();
    void storeShownOverrides();
    void reloadShownOverrides();
    void chooseGestureRoll (bool on);
    void chooseReverseSwell (bool on);
    void chooseReverseSwellCutFrom (int source);
    void chooseGestureSweep (bool on);
    void chooseGestureRollPieces (int pieces);

    // Playback (KestrovaWindowPlayback.cpp).
    /** Forgets a play request that waits for its mix. */
    void dropPlayWish();
    /** Without an open audio device: says so and answers true; playback is not started. */
    bool refusePlaybackWithoutDevice();
    /** Forgets the prepared reverse swells, so that the next mix prepares them again. */
    void discardPreparedSwells();
    void updatePlayerMix();
    /** The shown version's gestures with the user's overrides into the current gestures (none for "Original"). */
    void refreshShownGestures();
    /** Asks for the shown version's mix with the current gestures as they are. */
    void updatePlayerMixWithShownGestures();
    void handleAsyncUpdate() override;
    void stopMixJob();
    void startArrangePlayback();
    void startPlayAllPlayback();
    void startSectionPlayback();
    void startGridPreview();
    /** Plays from bar to bar (1-based, decimal); waits for the first mix when none is installed. */
    void playRange (double fromBar, double toBar);
    /** Keeps a play request while the first mix is pending; true when it was kept. */
    bool deferPlayUntilMix (int kind, double fromBar, double toBar);
    void runPlayWish();

    // Mix requests (KestrovaWindowMix.cpp).
    /** The tracks, grid, mutes, solos and the rows' volumes, without a proposal. */
    [[nodiscard]] MixInput songMixInput() const;
    [[nodiscard]] MixInput snapshotMixInput (bool ownClips) const;
    /** Asks for a new mix; every request made before the message loop next runs is served by one build. */
    void requestMixBuild();
    void startMixBuild();
    void buildMixNow();
    void installBuiltMix (BuiltMix mix, std::uint64_t generation);
    void endMixPending();

    // Mixes built ahead for the shelf's other cards (KestrovaWindowReadyMixes.cpp).
    /** The input a switch to card (0: the Original) would build now, with the rows' volumes as they are. */
    [[nodiscard]] MixInput mixInputForCard (int card) const;
    /** Installs the mix built ahead for input, if there is one; true when it did. */
    bool installReadyMix (const MixInput& input);
    /** After the shown mix is in: builds, one at a time, the mixes of the cards nearest the shown one that are not ready. */
    void scheduleBuildAhead();
    void buildAheadNext();
    /** The rows of a switched-to card, built once the click has put its mix in. */
    void rebuildRowsAfterSwitch (std::uint64_t token);

    // Gestures of the shown version and reverse-swell preparation (KestrovaWindowMixGestures.cpp).
    [[nodiscard]] kestro::gestures::Gestures generatedGesturesFor (const kestro::proposal::Result& proposal) const;
    /** Generated gestures of proposal with the hand edits gesturesFor gives them. */
    [[nodiscard]] kestro::gestures::Gestures withHandEdits (const kestro::proposal::Result& proposal, kestro::gestures::Gestures gestures) const;
    /** The source path (else the name) of every used track, in order: what overrides are keyed by. */
    [[nodiscard]] juce::StringArray overrideTrackFiles() const;
    /** The override key of one used-track row; empty outside the rows. */
    [[nodiscard]] juce::String overrideKeyForRow (int row) const;
    void pruneGestureOverrides (const kestro::gestures::Gestures& gestures);
    void chooseGestureCutFrom (int choice);
    void chooseGestureStrength (int value);
    /** Stores a changed gesture option and remakes the mix and the touched bars. */
    void gestureOptionChanged();
    void discardSwellPreparation();
    void preselectGestureCutFrom();
    void prepareSwellsForPlayback();
    /** The swell job's request for these swells from the loaded files (no owner set). */
    [[nodiscard]] KesSwellJob::Request swellRequestFor (const std::vector<kestro::gestures::Swell>& swells) const;
    void updateTouchedBars();
    /** One gesture kind on one used-track row switched on or off by the user. */
    void toggleGestureOnRow (int row, const juce::String& kind, bool on);
    /** One sweep lane's peak and depth edited by the user; the defaults remove its override. */
    void editSweepOnRow (int row, int dropBar, double peak, double depth);

    // Session (KestrovaWindowSession.cpp).
    [[nodiscard]] bool loadReportSessionIfRequested();
    /** The stored per-track effect switches onto the cards the restore has just built. */
    void applyStoredOverrides();

    // Report (KestrovaWindowReport.cpp, KestrovaWindowRender.cpp).
    [[nodiscard]] bool startSecondLoadForReport();
    void writeReportAndQuit (const KesAudioLoader::Result& loaded, const KesAnalysis::Result& result, const juce::String& title,
                             const juce::String& error, bool checks, KesAudioLoader::Mode mode);
    // Logs and prints why the report path may not be written and ends the run with status 1.
    void refuseReportPath (const juce::String& reason);
    void appendStateAfterActions (juce::DynamicObject& report, bool usable, bool checks);
    [[nodiscard]] juce::var versionReport (int index);
    /** The version's wave_vs_audio, wave_measure_order and announcement_target_bars keys. */
    void appendBreakdownWaveReport (juce::DynamicObject& object, int index);
    void finishWaveChecks();
    [[nodiscard]] int applyReportGestures();
    // Scripted actions on the arrange screen's views (KestrovaWindowReportActions.cpp).
    [[nodiscard]] bool applyReportGestureOverride();
    [[nodiscard]] juce::var applyReportBoundaryDrag();
    /** The guard or card save the drag key's ending asks for, added to the report's applied drag. */
    void appendBoundaryDragFollowUp (juce::DynamicObject& report);
    [[nodiscard]] juce::var applyReportTemplateEditorClosed();
    [[nodiscard]] juce::var applyReportSaveTemplate();
    [[nodiscard]] juce::var shelfSnapshotForReport() const;
    [[nodiscard]] juce::String touchedBadgesFromView() const;
    [[nodiscard]] juce::String touchedKindsFromView() const;
    [[nodiscard]] juce::String touchedMutedFromView() const;
    void appendOverrideBlock (juce::DynamicObject& report);
    /** After a drag: setting changes one after another, with whether the hand plan survives each. */
    [[nodiscard]] juce::var applyReportHandPlanGuard (int boundary, int bars);
    /** After a drag: the card saved as a template through the arrange screen, its rows removed again. */
    [[nodiscard]] juce::var applyReportSaveCard (int card);
    [[nodiscard]] juce::var guardStepRecord (const juce::String& step, bool expectKept, bool simulated) const;
    [[nodiscard]] juce::var guardDragRecord (const juce::String& step, int boundary, int bars);
    [[nodiscard]] juce::var cardSaveState() const;
    /** A press and release at the button's centre, as the report's steps make it. */
    static void pressForReport (juce::Button& button);
    /** The shelf snapshot and the shown card's number, seed, target and depth, as "<key>_" + when. */
    void recordShownCard (juce::DynamicObject& into, const juce::String& when) const;
    // Self-checks (KestrovaWindowSelfChecks.cpp).
    [[nodiscard]] KesArrangeView* arrangeViewForChecks();
    [[nodiscard]] bool checkFixtureHasShelf() const;
    void appendLengthEditCheck (juce::DynamicObject& report);
    void appendShelfChecks (juce::DynamicObject& report);
    void appendDiceCheck (juce::DynamicObject& report);
    void appendDeleteCheck (juce::DynamicObject& report);
    void appendAllFxCheck (juce::DynamicObject& report);
    /** False when a file the render was asked for could not be written (a full-mix load's missing proposal is no such failure). */
    [[nodiscard]] bool writeRenderedMix (const kestro::proposal::Result& proposal);
    void applyReportVocabulary();

    // Exports (KestrovaWindowExports.cpp).
    [[nodiscard]] juce::String shownLabel() const;
    [[nodiscard]] juce::String projectName() const;
    /** The Export button, the header's stem-path buttons and the file chooser (KestrovaWindowExportsWiring.cpp). */
    void wireExportCallbacks();

    // Loopcloud import (KestrovaWindowLoopcloud.cpp).
    class LoopcloudHost;
    /** A dropped or given session: imports with the remembered loop folder, or asks for one. */
    void openLoopcloudSession (const juce::File& sessionFile);
    /** Every timer tick: shows the worker's progress, and takes a finished result down its road. */
    void pollLoopcloudImport();
    void finishLoopcloudImport();
    /** Loads the stems an import rendered, keeping the session they came from. */
    void loadLoopcloudRender (const juce::File& folder);
    [[nodiscard]] bool loopcloudImportRunning() const;
    /** A stored session state whose stems came from a Loopcloud session with both files still there:
        sets the reopening flag, starts the import again and answers true. */
    bool reopenLoopcloudSession (const juce::String& storedState);

    // Window chrome (KestrovaWindowChrome*.cpp, KestrovaWindowUpdates.cpp, KestrovaWindowExamples.cpp).
    [[nodiscard]] juce::StringArray outputDeviceNames() const;
    [[nodiscard]] juce::String currentDeviceName() const;
    [[nodiscard]] float volumeFraction() const;
    [[nodiscard]] double currentVolumeDecibels() const;
    void rebuildSettingsLater (bool relabel = false);
    void settingChanged (int page, int group, int row);
    void resetSettingsToDefaults();
    void applySettingChange (const KesSettingsWindow::Row& row, int page, int group, int rowIndex);
    void restoreScaleAtStart();
    void openDataFolder();
    void reportProblem();
    void copyContact (int page, int group, int row);
    void startTourFromSettings();
    /** Once in the window's life, outside report mode: the check at start, answered by offerUpdate. */
    void startUpdateCheckOnce();
    void checkForUpdatesFromAbout (std::function<void (const juce::String&)> showResult);
    void offerUpdate (const UpdateCheck::Result& result);
    void openUpdateDialog (const juce::String& version, const juce::String& downloadPage);
    [[nodiscard]] juce::String downloadServer() const;
    void refreshExampleTiles();
    void chooseExample (int index);
    void cancelExampleDownload();
    void pollExampleDownload();
    void loadExample (const KesExamples::Example& example);

    // Content.
    juce::String windowTitle;
    std::unique_ptr<KesWindowBoxes> boxes;

    // Storage.
    KesPaths dataPaths;
    std::unique_ptr<KesSettings> settings;
    std::unique_ptr<KesDatabase> database;
    KesTrackCache::Access trackCache;
    bool databaseNoticeShown = false;
    std::vector<KesDatabase::Folder> recentFolders;

    // Loaded song.
    KesAudioLoader::Result decoded;
    KesAnalysis::Result analysis;
    juce::String songName;
    bool cacheHit = false;
    juce::String cacheFingerprint;
    std::int64_t cacheBytesWritten = 0;
    std::int64_t cacheEntryBytes = 0;

    struct PendingReanalysis
    {
        bool useGrid = false;
        double bpm = 0.0;
        double offset = 0.0;
        int beat = -1;
    };
    // The load road's state (KestrovaWindowLoading.cpp): what the running or last load was asked
    // for, its progress, and the re-analysis waiting for it.
    struct LoadState
    {
        std::uint64_t physicalMemoryOverride = 0; // bytes; 0: the system's figure
        bool holdUntilCancelled = false;
        juce::StringArray lastLoadPaths;
        juce::StringArray skippedBeforeLoad; // files of the running load left out before it started, with why
        KesAudioLoader::Mode lastLoadMode = KesAudioLoader::Mode::stems;
        juce::String loadingName;
        double nameTempoHint = 0.0;
        double loadStart = 0.0;
        std::shared_ptr<std::atomic<std::uint64_t>> progressWord = std::make_shared<std::atomic<std::uint64_t>> (0);
        juce::String lastProgressTitle;
        std::int64_t folderId = 0; // the folder of the running or last load
        std::int64_t shownFolderId = 0; // the folder whose analysed song the screens show; 0 for none
        bool reopening = false;
        std::optional<PendingReanalysis> pendingReanalysis;
        // The grid the running re-analysis measures on, and whether the running job re-measures a
        // reopened folder on its stored grid.
        std::optional<KesSessionState::Grid> gridAsked;
        bool reopenOnStoredGrid = false;
        bool windowFillsArrange = false; // the window itself refills the arrange screen: its axis and kept solo are not the user's
        std::vector<std::pair<int, KestrovaLookAndFeel::Role>> pendingRoleChanges;
    };
    LoadState loadState;

    // Session.
    KesSessionState storedSession;
    bool storedSessionFound = false;
    int saveCountdown = 0;
    bool restoring = false;
    juce::var restoredSessionObject;

    // Build options.
    int sectionThinning = 1;
    bool variableLengths = false;
    bool fillsBeforeDrops = true;
    int breakdownThinning = 0;
    bool rebuildFully = true;
    bool mayMove = true;
    bool announce = true;
    bool roll = false;
    int rollCutFrom = 0;
    int rollPieces = 12;
    bool sweep = false;
    int strength = 1;
    bool reverseSwell = false;
    int swellCutFrom = 0;
    int targetBars = 128;
    int probedTarget = 0;
    int templateIndex = 0;
    std::vector<TemplateMenuEntry> templateMenu;
    std::vector<int> templateSeparators;
    bool templateChosenByHand = false;
    std::int64_t nextDiceSeed = 16;
    kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic;
    juce::String customGenreId;

    // Tour.
    std::unique_ptr<KesTourSeen> tourSeen; // made when the tour first starts
    bool sideCollapsedBeforeTour = false;
    // Templates and hand-drawn section plans.
    std::vector<KesTemplateStore::Entry> templateCache;
    bool templateCacheFilled = false;
    HandPlan handPlan;
    juce::String lastResetReason;
    int sectionPlanId = 0;
    struct SectionNotice
    {
        juce::String title, tooltip;
    };
    SectionNotice sectionNotice; // the ruler's notice; cleared when a card is chosen
    juce::StringArray editedTemplateIds;
    int saveTemplateSource = 0; // 0 none, 1 sections, 2 card
    juce::String saveTemplateGenreKey;
    kestro::proposal::Template pendingCardTemplate;
    bool pendingCardEnergyMeasured = false;

    // The version shelf and its undo history (KestrovaWindowVersions.cpp, KestrovaWindowShelf.cpp,
    // KestrovaWindowDice.cpp, KestrovaWindowUndo.cpp): the cards, the shown one and its recipe.
    struct ShelfState
    {
        bool shownOnce = false; // a load clears it: the first shelf after a load shows "Original"
        bool buildingShelf = false;
        bool buildingBetweenTicks = false; // the versions of a finished load are being built off the message thread
        bool rebuildAsked = false; // a shelf build was asked for meanwhile
        kestro::proposal::Result shownResult; // the proposal a shelf build or a roll is about to remember
        std::int64_t diceSeed = 0; // recipe of the shown card
        int breakdownDepth = 0;
        juce::String diceTileText;
        bool deleting = false;
        KesVersionHistory<ShelfSnapshot> shelfHistory;
        std::optional<ShelfSnapshot> rememberedShelf; // the shelf as last shown, for the next undo step
        std::optional<Reselect> pendingReselect;
        std::vector<KesStoredVersion> versions;
        int shownVersion = 0;
        int nextVersionNumber = 1;
        std::size_t versionCandidates = 0;
        int shelfBuilds = 0;
        KesGestureOverrides gestureOverrides;
        kestro::gestures::Gestures currentGestures;
    };

    // The song the screens show and everything that belongs to it alone: the user's correction of
    // its grid, the length asked for it, its per-track effect switches as stored, the shelf built for
    // it and the renders dragged out of it. A new song replaces the record whole, a restored session
    // fills it, and every rebuild and re-analysis reads it. The names after it are the flows' names
    // for its parts.
    struct SongRecord
    {
        int bars = 0;
        std::vector<float> energy;
        std::vector<KesCoreBridge::DisplayWave> waves; // at kWaveColumnsPerBar, one per used track: the Original's rows
        double gridOffset = 0.0; // seconds; bar-one picks count from here
        int downbeatShift = 0;
        std::optional<KesSessionState::Grid> handGrid; // the grid the user set; none: the measured one
        int askedTarget = 0; // the length the user asked for (or the session stored); 0: the song's own
        std::map<juce::String, juce::String> handRoles; // track key (overrideKeyForRow) to the role the user gave it
        std::vector<bool> muted, soloed;
        juce::var storedOverrides; // the stored per-track effect switches, until the shelf they belong to is built
        juce::String noVersionsReason; // why the shelf holds no version; empty while it holds some
        ShelfState shelf;
        std::uint64_t dragGeneration = 0; // a drag render of an earlier shelf, card or effect set never reaches a row
        kestro::gestures::Gestures dragGestures; // the effects the rows' drag renders are made with
    };
    SongRecord song;
    ShelfState& shelfState = song.shelf;
    int& songBars = song.bars;
    std::vector<float>& songEnergy = song.energy;
    std::vector<KesCoreBridge::DisplayWave>& songWaves = song.waves;
    double& gridOffset = song.gridOffset;
    int& downbeatShift = song.downbeatShift;
    std::vector<bool>& muted = song.muted;
    std::vector<bool>& soloed = song.soloed;

    bool startFailed = false;
    bool quitRequested = false;
    // Report mode (KestrovaWindowReport*.cpp, KestrovaWindowRender.cpp): what the start values asked
    // for and what the run has done so far; an empty report path means an ordinary run.
    struct ReportRunState
    {
        juce::String reportPath, renderPath, secondPiecePath, reportVocabulary, reportTemplate;
        juce::String reportGestures, dragBoundary, editorClosed, restoreSessionFile, gestureOverrideText;
        bool reportNoMove = false, reportRebuild = false, playWhileOverride = false;
        juce::StringArray readPaths; // every file a load or import of this run was asked to read
        // Held for the whole run: should it be killed while it writes its report, the next start removes the temporary file.
        std::unique_ptr<KesLeftovers::Watch> reportWatch;
        int loadsDone = 0;
        juce::String firstSong;
        std::int64_t firstShownSeed = 0;
        juce::String firstShownDepth;
        // Wave checks of the versions reported so far, still rendering: each sets its version's
        // "wave_vs_audio" once done; all are finished before the report is written.
        std::vector<std::function<void()>> waveChecksToFinish;
    };
    ReportRunState reportRun;

    struct PlayWish
    {
        int kind = 0; // 0 none, 1 arrange, 2 play all, 3 section, 4 range
        int playMode = 0;
        double fromBar = 0.0;
        double toBar = 0.0;
        std::uint64_t generation = 0; // of the build it waits for; 0: not started yet
    };
    // Playback and the mix requests that feed it (KestrovaWindowPlayback.cpp, KestrovaWindowMix.cpp,
    // KestrovaWindowAudioDevice.cpp): the player with its device and what it was asked to play.
    struct PlaybackState
    {
        KesPlayer player;
        juce::AudioDeviceManager deviceManager;
        KesCountingSourcePlayer sourcePlayer;
        bool audioOpen = false; // the source player is the device manager's callback
        KesAudioWatch audioWatch;
        double nextAudioRetryMs = 0.0;
        juce::String wantedDeviceId; // what a lost device is opened as again
        juce::AudioDeviceManager::AudioDeviceSetup wantedSetup;
        KesSoundRoad soundRoad; // ALSA's devices as the device type last scanned them
        bool userClick = false;
        bool previewClick = false;
        double rangeEnd = -1.0; // seconds; negative: no range
        bool restartGridPreview = false; // the downbeat changed while the grid preview played
        KesMixJob mixJob;
        MixInput startedInput; // what the build in flight was given: its key among the ready mixes
        // A 4-minute stereo mix holds about 85 MB: the shown card's and the three nearest it fit.
        KesReadyMixes readyMixes{ std::size_t{ 360 } << 20 };
        KesMixJob aheadJob;
        MixInput aheadInput;
        bool aheadScheduled = false;
        bool buildAhead = true;
        int aheadCard = 0;
        std::uint64_t rowsToken = 0;
        PlayWish playWish;
        int playMode = 0; // 1 grid preview, 2 play all, 3 arrange, 4 section
        bool mixRequested = false;
        bool mixPendingShown = false;
        std::uint64_t mixPendingToken = 0;
        int mixCoalesced = 0;
        double mixRequestTime = 0.0; // high-resolution milliseconds
        double mixBuildStart = 0.0;
        std::uint64_t mixStartedGeneration = 0;
        std::uint64_t mixInstalledGeneration = 0;
        bool lastMixValid = false;
        bool lastMixFromProposal = false;
        double lastMixSecondsPerBar = 0.0;
        double lastMixOffset = 0.0;
        bool volumeRemixPending = false, volumeRemixScheduled = false;
        juce::uint32 volumeRemixTime = 0;
        juce::String lastSwapMode;
    };
    PlaybackState playback;

    // Lives as long as the window; jobs hold it weakly and deliver only while it is alive.
    std::shared_ptr<int> ownerToken = std::make_shared<int> (0);

    // Gesture options and reverse-swell preparation (KestrovaWindowMixGestures.cpp).
    bool cutFromChosen = false;
    std::uint64_t loadCounter = 0;
    juce::String swellSignature;
    kestro::gestures::Gestures swellGestures; // the set the finished clips were prepared for
    std::shared_ptr<const std::vector<KesSwellRender::FinishedClip>> swellClips = std::make_shared<const std::vector<KesSwellRender::FinishedClip>>();
    std::uint64_t swellGeneration = 0;
    KesSwellJob swellJob;

    // The per-bar template curve the energy strip shows beside the song's or version's curve.
    std::vector<float> templateCurve;
    // The work order last handed to the assistant's target step; the report writes it.
    juce::String workOrderText;
    std::unique_ptr<KestrovaLookAndFeel> lookAndFeel;
    juce::LookAndFeel* previousLook = nullptr; // the default before ours, given back at the end
    std::unique_ptr<KesMainView> mainView;
    std::unique_ptr<Frame> frame;

    struct LoopcloudCounters
    {
        std::atomic<int> done{ 0 };
        std::atomic<int> total{ 0 };
    };
    // The services beside the song: Loopcloud import (KestrovaWindowLoopcloud.cpp), the update check
    // (KestrovaWindowUpdates.cpp) and the example songs (KestrovaWindowExamples.cpp). Declared after
    // the frame and the views: the check and the dialog go before the views they report to.
    struct ServicesState
    {
        juce::File lcSessionFile;
        juce::String lcRememberedSession, lcRememberedFolder;
        bool loadFromLoopcloud = false;
        bool lcChooserOpen = false;
        juce::StringArray lcMissing, lcNotes;
        std::shared_ptr<LoopcloudCounters> lcCounters = std::make_shared<LoopcloudCounters>();
        std::shared_ptr<KesLcImport::Host> lcHost; // made on first use; shared so that its type may stay incomplete here

        bool updateCheckStarted = false;
        juce::String serverBaseForTests;
        juce::File downloadsFolderForTests;
        juce::File examplesFolder;
        std::vector<int> exampleStates; // one stored tile state per example
        int exampleIndex = -1;
        std::unique_ptr<UpdateCheck> updateCheck;
        std::unique_ptr<KesUpdateDownloadDialog> downloadDialog;
        std::unique_ptr<KesExampleDownload> exampleDownload;
        KesExamples::Running shownExampleRun; // the download's state the tiles show
    };
    ServicesState services;

    // Jobs, last so that they go first: destroying a future waits for its task.
    std::optional<ApplyStep> applyStep;
    std::unique_ptr<KesTrackDragJob> trackDragJob;
    std::future<KesLcRender::Result> lcFuture;
    KesAudioLoader::CancelFlag loadCancel;
    std::future<LoadedSong> loadFuture;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KestrovaWindow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrovaWindow)
};

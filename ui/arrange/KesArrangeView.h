// The arrange screen: owns every strip, lays them out, routes each child's events to the others or
// to its own callback members, draws the empty state and handles the screen's keys. The window fills
// it through setters (which never report) and hears every user action through the callbacks; values
// exchanged with the window are indexed by track, never by display row. Message thread only.
#pragma once

#include "ui/arrange/KesDeltaStrip.h"
#include "ui/arrange/KesEnergyStrip.h"
#include "ui/arrange/KesFindingBar.h"
#include "ui/arrange/KesFindingRail.h"
#include "ui/arrange/KesSectionRuler.h"
#include "ui/arrange/KesSideDock.h"
#include "ui/arrange/KesTimeAxis.h"
#include "ui/arrange/KesTimelineScrollBar.h"
#include "ui/arrange/KesTrackArea.h"
#include "ui/arrange/KesTrackSort.h"
#include "ui/arrange/KesTransportBar.h"
#include "ui/arrange/KesVersionBar.h"
#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesSplitter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

// Joins the child strips, which are plain members, into one screen and keeps the state they share:
// sections, tracks, findings, mix flags, playhead and axis. Tracks stay in the window's order,
// while displayOrder says which track each row shows, so per-track values are translated through
// it on their way to the rows. Sections should come first: setSections fixes the bar total, and
// setTracks then builds the rows from the sections and axis stored at that moment. Small inline
// setters hand a value straight to one child, while the larger operations update stored state and
// then push it to the children concerned.
class KesArrangeView : public juce::Component,
                       public KesSectionRuler::FindingDotListener
{
public:
    // One remark about a stretch of bars. The range is half-open: firstBar 5 with endBar 9 covers
    // bars 5 to 8, and the defaults cover bar 1 alone.
    struct Finding
    {
        juce::String title; // the rail flag's short tag
        juce::String headline; // the list row's title and the ruler dot's tooltip
        juce::String text; // the explanation shown for the selected finding
        juce::String actionLabel; // not read by the view
        int firstBar = 1; // 1-based
        int endBar = 2; // exclusive
        int level = 1; // 0 bad, 1 neutral, 2 good

        /** "bars FROM-TO", or empty when the finding spans the whole song. */
        [[nodiscard]] juce::String barsText (int totalBars) const;
    };

    KesArrangeView();
    ~KesArrangeView() override;

    // callbacks, in the order the window reads them
    std::function<void()> onAxisChanged;
    std::function<void (int, int, int)> onSectionBoundaryMoved;
    std::function<void()> onResetSections;
    std::function<void()> onSaveAsTemplate;
    std::function<void()> onLoadStems;
    std::function<void (int)> onHeadWidthChanged;
    std::function<void (int)> onSideWidthChanged;
    std::function<void (bool)> onSideCollapsedChanged;
    std::function<void (int, KestrovaLookAndFeel::Role)> onRoleChanged;
    // Called by setDifferenceShown after the flag, the version bar and the layout have changed, so
    // a handler can already read the new state. setVersionIndex can clear the flag without calling
    // it.
    std::function<void (bool)> onDifferenceShownChanged;
    std::function<void (bool)> onMayMoveChanged;
    std::function<void (bool)> onVariableLengthsChanged;
    std::function<void (bool)> onGestureRollChanged;
    std::function<void (int)> onGestureCutFromChanged;
    std::function<void (bool)> onReverseSwellChanged;
    std::function<void (int)> onReverseSwellCutFromChanged;
    std::function<void (int)> onGestureRollPiecesChanged;
    std::function<void (bool)> onGestureSweepChanged;
    std::function<void (int)> onGestureStrengthChanged;
    std::function<void (bool)> onFillsBeforeDropsChanged;
    std::function<void (bool)> onAllTransitionFxChanged;
    std::function<void (bool)> onAnnounceChanged;
    std::function<void (int)> onBreakdownDepthChanged;
    std::function<void (int)> onRebuildChanged;
    std::function<void (int)> onSectionThinningChanged;
    // Not called by setTrackSort, so the window can restore a saved mode without hearing its own
    // change back.
    std::function<void (KesTrackSort::Mode)> onTrackSortChanged;
    std::function<void (int)> onTemplateChosen;
    std::function<void (int)> onStyleChosen;
    std::function<void()> onManageTemplates;
    std::function<void (int)> onTargetBarsChanged;
    std::function<void (int)> onVersionChosen;
    std::function<void()> onTryLengths;
    std::function<void()> onChooseTemplate;
    std::function<void()> onSimilar;
    std::function<void()> onWild;
    std::function<void (int)> onDeleteVersion;
    std::function<void()> onStartOver;
    // The one callback here that returns a value. An empty std::function throws when called, so
    // test it before the call as with the others.
    std::function<bool()> onUndoRequested;
    std::function<void()> onShowNewestVersion;
    std::function<void (int)> onFindingChosen;
    std::function<void (int)> onFindingSetAside;
    std::function<void (int)> onFindingReopened;
    std::function<void (bool)> onPlayToggled;
    std::function<void (double)> onPreviewLevelChanged;
    std::function<void (double)> onSeekToBar;
    std::function<void()> onJumpToStart;
    std::function<void (int, bool)> onMuteChanged;
    std::function<void (int, float)> onVolumeChanging;
    std::function<void (int, float)> onVolumeChanged;
    std::function<void (int, const juce::String&, const juce::String&, bool)> onEffectToggled;
    std::function<void (int, int, double, double)> onSweepEdited;
    // Receives the complete flags, one per track, not just the track that changed. It comes after
    // the rows and the transport text have been updated.
    std::function<void (const std::vector<bool>&)> onSoloChanged;
    std::function<void (double, double)> onPlayRange;
    std::function<void()> onExportRequested;
    std::function<void (bool)> onFindingsCollapsedChanged;
    std::function<void (bool)> onEnergyStripCollapsedChanged;

    // tree, layout and keys
    void sectionFindingDotChosen (int findingIndex) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    // By the JUCE convention, returning true consumes the key, and returning false lets it travel
    // on to the parent component.
    bool keyPressed (const juce::KeyPress& key) override;
    void setLoaded (bool loaded);
    [[nodiscard]] bool isLoaded() const { return loaded; }
    [[nodiscard]] int getStripTop (int band) const;
    void relabel();

    void setHeadWidth (int width);
    [[nodiscard]] int clampHeadWidth (int width) const;
    void applyHeadWidth();
    // Gives the width in use, which is stored apart from the wanted width and can differ from it.
    [[nodiscard]] int getHeadWidth() const { return headWidthApplied; }
    void setSideWidth (int width);
    [[nodiscard]] int clampSideWidth (int width) const;
    void applySideWidth();
    // Like getHeadWidth, this answers with the applied width, not the wanted one.
    [[nodiscard]] int getSideWidth() const { return sideWidthApplied; }
    void setSideCollapsed (bool collapsed, bool animate);
    [[nodiscard]] bool isSideCollapsed() const { return sideCollapsed; }
    void expandSide();

    void setAxis (const KesTimeAxis& axis);
    void applyAxis();
    void setViewRange (int visibleBars, double firstBar);
    void setVisibleBars (int visibleBars);
    void setFirstBar (int firstBar);
    // Const: it only works out a position and returns it, so the caller still has to apply the
    // result.
    [[nodiscard]] double clampFirstBar (int visibleBars, double firstBar) const;
    void updateZoomLabel();
    [[nodiscard]] const KesTimeAxis& getAxis() const { return axis; }
    [[nodiscard]] int getTotalBars() const { return totalBars; }
    void togglePlay();
    void jumpToStart();

    // mechanical setters
    void setSectionBoundariesEditable (bool editable) { ruler.setBoundariesEditable (editable); }
    void setSectionPlanId (int id) { ruler.planId = id; }
    void setSectionResetShown (bool shown) { ruler.setResetSectionsShown (shown); }
    void setCardSaveState (bool shown, const juce::String& note);
    void setSectionLockedHint (const juce::String& hint) { ruler.setLockedBoundaryHint (hint); }
    // Taken by value and moved on, so a caller that has finished with its vector can move it in
    // and avoid a copy.
    void setMovedSectionStarts (std::vector<int> starts) { ruler.setMovedSectionStarts (std::move (starts)); }
    void setSectionNotice (const juce::String& text, const juce::String& tooltip) { ruler.setSectionNotice (text, tooltip); }
    void setEmptyMessage (const juce::String& message) { trackArea.setEmptyMessage (message); }
    void setMixControlsAvailable (bool available) { trackArea.setMixControlsAvailable (available); }
    void setChangeCounts (std::vector<int> added, std::vector<int> removed, int maximum);
    void setChangedBars (std::vector<juce::Range<int>> ranges);
    void setEnergyCurves (std::vector<float> curve, std::vector<float> templateCurve);
    // One byte per bar, index 0 being bar 1, with one bit per role, which is the layout
    // deriveRoleBarsFromTracks builds. Both write to the same strip, so the later call decides
    // what it holds.
    void setRoleBars (std::vector<std::uint8_t> bars) { energy.setRoleBars (std::move (bars)); }
    [[nodiscard]] KesVersionCard* versionCard (int index) const { return versionBar.getCard (index); }
    void showMoreVersionsNotice (const juce::String& text) { versionBar.showMoreTileNotice (text); }
    void revealVersionCard (int index) { versionBar.revealCard (index); }
    // What this class calls a style is called a genre in the side controls; the names, separators,
    // index and dropdown below all refer to that one menu.
    void setStyleNames (const juce::StringArray& names) { side().setGenreNames (names); }
    void setStyleSeparatorsBefore (const juce::Array<int>& at) { side().setGenreSeparatorsBefore (at); }
    void setStyleIndex (int index) { side().setGenreIndex (index); }
    // Hands out the dropdown itself, not a copy, so changes made through the reference bypass the
    // setters above.
    [[nodiscard]] KesDropdown& styleMenu() { return side().genre; }
    void setTemplateNames (const juce::StringArray& names) { side().setTemplateNames (names); }
    void setTemplateSeparatorsBefore (const juce::Array<int>& at) { side().setTemplateSeparatorsBefore (at); }
    void setTemplateShortcuts (const juce::StringArray& texts) { side().setTemplateShortcuts (texts); }
    void setTemplateDisabledIndices (const juce::Array<int>& at) { side().setTemplateDisabledIndices (at); }
    void setTemplateIndex (int index) { side().setTemplateIndex (index); }
    void setTargetBars (int bars) { side().setTargetBars (bars); }
    void setTargetMaximum (int bars) { side().setTargetMaximum (bars); }
    void setTargetNote (const juce::String& note) { side().setTargetNote (note); }
    void setBreakdownDepth (int depth, bool available);
    void setSectionThinning (int value) { side().setSectionThinning (value); }
    void setRebuild (int mode) { side().setRebuild (mode); }
    void setMayMove (bool on) { side().setMayMove (on); }
    void setAnnounce (bool on) { side().setAnnounce (on); }
    void setGestureRoll (bool on) { side().setGestureRoll (on); }
    void setFillsBeforeDrops (bool on) { side().setFillsBeforeDrops (on); }
    void setGestureSweep (bool on) { side().setGestureSweep (on); }
    void setGestureCutFrom (int value) { side().setGestureCutFrom (value); }
    void setReverseSwell (bool on) { side().setReverseSwell (on); }
    void setReverseSwellCutFrom (int value) { side().setReverseSwellCutFrom (value); }
    void setReverseSwellPreparing (bool preparing) { side().setReverseSwellPreparing (preparing); }
    void setReverseSwellResultNote (const juce::String& note) { side().setReverseSwellResultNote (note); }
    void setGestureRollPieces (int pieces) { side().setGestureRollPieces (pieces); }
    void setGestureStrength (int value) { side().setGestureStrength (value); }
    void setVariableLengths (bool on);

    // deciding operations
    void setSections (std::vector<KesSectionRuler::Section> sections);
    // Rebuilds every row. Mute, volume and solo are carried over by track index, not by name, so
    // if the window reorders its tracks it must send those values again.
    void setTracks (std::vector<KesTrackArea::Track> tracks);
    void setTrackSort (KesTrackSort::Mode mode);
    // Forgets the custom order but leaves the rows as they stand; the next setTracks puts them in
    // the new order.
    void clearTrackOrder();
    void setTouched (std::vector<std::vector<KesTrackRow::Touch>> lists);
    void setMutedTracks (std::vector<bool> muted);
    void setTrackVolumes (std::vector<float> volumes);
    void setTrackMeters (const std::vector<float>& levels);
    void setSoloedTrack (int track);
    // Calls onSoloChanged when the flags really change, even though the window made the call.
    // Indexed by track.
    void setSoloedTracks (std::vector<bool> wanted);
    // The inverse of trackFor; both give -1 when there is no match, so check the result before
    // using it as an index.
    [[nodiscard]] int rowFor (int track) const;
    [[nodiscard]] int trackFor (int row) const;
    // Fills the energy strip's role bars from the stored tracks and sections, so both have to be
    // set before. With either one missing, the strip keeps what it had.
    void deriveRoleBarsFromTracks (float threshold);
    void setFindings (std::vector<Finding> findings);
    void selectFinding (int index);
    void selectNextFinding();
    void selectPreviousFinding();
    void setFindingIgnored (int index, bool ignored);
    [[nodiscard]] bool isFindingIgnored (int index) const;
    [[nodiscard]] int getIgnoredCount() const;
    void setFindingFlagsOnTimeline (bool on);
    // Only moves the display and does not call onSeekToBar. The section name is looked up in the
    // sections stored at the time of the call.
    void setPlayheadBar (double bar);
    void setVersions (std::vector<KesVersionCard::Data> cards);
    void setVersionIndex (int index);
    void setDifferenceShown (bool shown);

    [[nodiscard]] int getSelectedFinding() const { return selectedFinding; }
    [[nodiscard]] std::pair<int, int> getMarkedRange() const { return markedRange; }
    // The entry at position r is the track shown in row r; {2, 0, 1} puts track 2 on top. This is
    // a reference to live state, so copy it if it must outlast a reorder.
    [[nodiscard]] const std::vector<int>& getDisplayOrder() const { return displayOrder; }
    [[nodiscard]] KesTrackSort::Mode getTrackSort() const { return sortMode; }
    // Also live state, indexed by track; the next solo change or setTracks alters the vector
    // behind the reference.
    [[nodiscard]] const std::vector<bool>& getSoloFlags() const { return soloFlags; }
    [[nodiscard]] const std::vector<bool>& getMuteFlags() const { return muteFlags; }
    [[nodiscard]] const std::vector<float>& getVolumes() const { return volumes; }
    [[nodiscard]] double getPlayheadBar() const { return playheadBar; }
    [[nodiscard]] bool isDifferenceShown() const { return differenceShown; }

    // the children, for the window's direct reads and for tests
    KesTransportBar transport;
    KesVersionBar versionBar;
    KesEnergyStrip energy;
    KesSectionRuler ruler;
    KesDeltaStrip delta;
    KesFindingRail rail;
    KesSideDock sideDock;
    KesTrackArea trackArea;
    juce::Viewport viewport;
    KesTimelineScrollBar scrollBar;
    KesSplitter headSplitter;
    KesSplitter sideSplitter;
    KesFindingBar findingBar;
    KesButton loadButton{ "Load stems", KesButton::Tier::Primary };

private:
    void applySoloed (std::vector<bool> wanted, bool report);
    // Shortcut to the controls inside the dock. It is not const, so const methods cannot use it.
    [[nodiscard]] KesSideControls& side() { return sideDock.controls; }
    void buildSideControls();
    void applyTrackSort();
    void applyMixToRows();
    void refreshFindingBar();
    void pushFindingMarkers();
    void chooseFindingRow (int index);
    void chooseFirstAttentionFinding();
    void playFindingBars (int index);
    void toggleFindingDone (int index);
    [[nodiscard]] std::vector<int> leftToRight() const;
    void soloClicked (int row, bool commandHeld);
    void rowMoved (int from, int to);
    void headWidthFromSplitter (int width, bool finished);
    void sideWidthFromSplitter (int width, bool finished);
    [[nodiscard]] int fittingHeadWidth() const;
    void zoomInByKey();
    void paintEmpty (juce::Graphics& g) const;

    KesTimeAxis axis;
    // Kept after being handed to the ruler because row rebuilds, the playhead's section name and
    // the role bars read it again.
    std::vector<KesSectionRuler::Section> sections;
    // Always in the window's order, never sorted. Mute, volume and solo flags run parallel to it.
    std::vector<KesTrackArea::Track> tracks;
    std::vector<Finding> findings;
    std::vector<bool> hiddenFindings;
    bool findingFlagsOnTimeline = true;
    // Counted from 1 with fractions inside a bar: 1.0 is the very start. As this is also the
    // initial value, a first setPlayheadBar (1.0) counts as no change.
    double playheadBar = 1.0;
    int selectedFinding = -1;
    // Orders are held as track names, not indices. customOrder survives a switch to another sort
    // so that the user can come back to it; when empty, custom mode is refused.
    juce::StringArray orderNames, customOrder;
    KesTrackSort::Mode sortMode = KesTrackSort::byName;
    // Must be as long as tracks before applyMixToRows runs, because it indexes without a check;
    // the same holds for volumes.
    std::vector<bool> muteFlags;
    std::vector<float> volumes;
    // Maps row to track. It is recomputed by applyTrackSort, so a change made here lasts only if
    // customOrder is changed with it, as rowMoved does.
    std::vector<int> displayOrder;
    // The applied and wanted widths are kept apart and start out equal.
    int headWidthApplied = 340, headWidthWanted = 340;
    int sideWidthApplied = 356, sideWidthWanted = 356;
    bool sideCollapsed = false;
    bool loaded = true;
    juce::Rectangle<int> emptyBox;
    // A starting value until setSections derives the real total, which is at least 1.
    int totalBars = 128;
    // Change it through applySoloed so that rows, transport text and listener follow; setTracks
    // clears it first on purpose, to force that path.
    std::vector<bool> soloFlags;
    std::pair<int, int> markedRange{ 0, 0 };
    bool differenceShown = false;
    int viewportHeight = 0;
    // The braces set every entry to 0; without them the array would start with indeterminate
    // values.
    std::array<int, 8> stripTops{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesArrangeView)
};

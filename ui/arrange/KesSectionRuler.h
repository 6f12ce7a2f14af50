// The section ruler of the arrange screen: the song's sections as boxes over the shared time axis,
// the tick ruler, one finding dot per section that needs a look, the boundary drag with its locked
// feedback, and the head's sort selector, section buttons and notice. A click seeks, a drag scrolls
// and zooms. Message thread; the records are built by the presentation bridge and the arrange view.
#pragma once

#include "ui/arrange/KesTimeAxis.h"
#include "ui/foundation/KesSegmented.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class KesSectionRuler : public juce::Component,
                        public juce::SettableTooltipClient
{
public:
    struct Section
    {
        juce::String label;
        int startBar = 1; // 1-based
        int endBar = 1; // exclusive
    };

    struct FindingMarker
    {
        juce::String text; // tooltip
        int startBar = 1;
        int endBar = 2; // exclusive
        int findingIndex = -1; // in the arrange view's finding list
        int level = 1; // 0 bad, 1 warn, 2 good
    };

    struct FindingDot
    {
        juce::Rectangle<int> area;
        juce::String text;
        juce::Colour colour;
        int level = 1;
        int findingIndex = -1;
        int sectionIndex = -1;
        bool selected = false;
    };

    class FindingDotListener
    {
    public:
        virtual ~FindingDotListener() = default;
        virtual void sectionFindingDotChosen (int findingIndex) = 0;
    };

    /** Where the ruler's pure geometry is computed: its size, head width and axis. */
    struct Frame
    {
        int width = 0;
        int height = 0;
        int headWidth = 340;
        KesTimeAxis axis;

        [[nodiscard]] int contentWidth() const { return std::max (width - headWidth, 0); }
        [[nodiscard]] int xOf (double bar) const { return axis.xForBar (bar, contentWidth()); }
        /** Local bounds without the head and the bottom pixel row. */
        [[nodiscard]] juce::Rectangle<int> contentArea() const { return { headWidth, 0, contentWidth(), std::max (height - 1, 0) }; }
    };

    static constexpr int kBoxBandHeight = 26; // boxes end, and boundaries are grabbed, above this
    static constexpr int kDragThresholdPx = 3;

    /** Start bars sorted ascending, duplicates removed. */
    [[nodiscard]] static std::vector<int> startsOf (const std::vector<Section>& sections);
    /** First section holding a bar, -1 when none. */
    [[nodiscard]] static int sectionIndexIn (const std::vector<Section>& sections, double bar);
    /** A section's box (one pixel short of the next section), empty when it has no room. */
    [[nodiscard]] static juce::Rectangle<int> boxAreaIn (const Frame& frame, const Section& section);
    /** One dot per section overlapped by a warning or a problem shorter than the view. */
    [[nodiscard]] static std::vector<FindingDot> dotsFor (const Frame& frame, const std::vector<Section>& sections,
                                                          const std::vector<FindingMarker>& markers, int selectedFinding);
    /** The grabbable boundary (section index >= 1) nearest to a point in the box band, -1 when none. */
    [[nodiscard]] static int boundaryUnderIn (const Frame& frame, const std::vector<Section>& sections, juce::Point<int> p);

    struct BoundaryLimits
    {
        int previousStart = 1; // start of the section before the boundary
        int sectionEnd = 1; // end of the section after it
    };
    /** The start bar a boundary drag proposes at pointer x: rounded, snapped to the 4-bar grid from bar 1
        unless free, clamped so each neighbour keeps 4 bars; the current proposal when no bar fits. */
    [[nodiscard]] static int boundaryBarAt (const Frame& frame, int x, bool free, BoundaryLimits limits, int proposed);
    /** "LEFT | RIGHT": the bars left to the previous and the dragged section. */
    [[nodiscard]] static juce::String boundaryDragTextFor (BoundaryLimits limits, int proposed);
    /** The bar a click seeks to: the fractional bar under x, or the start of the section whose box was hit. */
    [[nodiscard]] static double seekBarAt (const Frame& frame, const std::vector<Section>& sections, juce::Point<int> p);

    KesSectionRuler();
    ~KesSectionRuler() override;

    std::function<void (double)> onSeekToBar;
    std::function<void (int, double)> onViewRange;
    std::function<void (int)> onTrackSortChosen;
    std::function<void (int, int, int)> onBoundaryMoved;
    std::function<void()> onResetSections;
    std::function<void()> onSaveAsTemplate;

    int headWidth = 340; // written by the arrange view, which then calls resized and repaint
    int planId = 0; // the section plan shown; a finished drag reports the id it began with

    void addFindingDotListener (FindingDotListener* listener) { dotListeners.add (listener); }
    void removeFindingDotListener (FindingDotListener* listener) { dotListeners.remove (listener); }

    void setAxis (const KesTimeAxis& axis);
    void setSections (std::vector<Section> sections);
    void setFindingMarkers (std::vector<FindingMarker> markers, int selectedFinding);
    void setPlayheadBar (double bar);
    void setMarkedRange (int firstBar, int endBar);

    void setTrackSort (int mode);
    void setCustomSortAvailable (bool available);
    void setTrackSortShown (bool shown);
    [[nodiscard]] bool isTrackSortShown() const;
    [[nodiscard]] int getTrackSort() const { return sortSelector.getSelectedIndex(); }
    [[nodiscard]] KesSegmented& getSortSelector() { return sortSelector; }

    void setBoundariesEditable (bool editable);
    [[nodiscard]] bool areBoundariesEditable() const { return boundariesEditable; }
    [[nodiscard]] const juce::String& getLockedBoundaryHint() const { return lockedHint; }
    [[nodiscard]] const std::vector<int>& getMovedSectionStarts() const { return movedStarts; }
    void cancelBoundaryDrag();
    void setLockedBoundaryHint (const juce::String& hint);
    void hideLockedFlash();
    [[nodiscard]] juce::String lockedBoundaryFlash() const;
    void setMovedSectionStarts (std::vector<int> starts);
    void setResetSectionsShown (bool shown);
    void setSaveAsTemplateShown (bool shown);
    [[nodiscard]] bool isResetSectionsShown() const;
    [[nodiscard]] bool isSaveAsTemplateShown() const;
    [[nodiscard]] bool isSaveAsTemplateCompact() const;
    [[nodiscard]] juce::Rectangle<int> resetSectionsBounds() const;
    [[nodiscard]] juce::Rectangle<int> saveAsTemplateBounds() const;
    void setSectionNotice (const juce::String& text, const juce::String& tooltip);
    [[nodiscard]] juce::String sectionNoticeText() const;
    [[nodiscard]] juce::String sectionNoticeTooltip() const;
    [[nodiscard]] juce::Rectangle<int> sectionNoticeBounds() const;
    void relabel();

    [[nodiscard]] int sectionIndexAt (double bar) const { return sectionIndexIn (sections, bar); }
    [[nodiscard]] juce::Rectangle<int> contentArea() const { return frame().contentArea(); }
    [[nodiscard]] juce::Rectangle<int> boxArea (const Section& section) const { return boxAreaIn (frame(), section); }
    [[nodiscard]] int boundaryX (int index) const;
    [[nodiscard]] int boundaryUnder (juce::Point<int> p) const { return boundaryUnderIn (frame(), sections, p); }
    [[nodiscard]] int boundaryAt (juce::Point<int> p) const { return boundariesEditable ? boundaryUnder (p) : -1; }
    [[nodiscard]] std::vector<Section> shownSections() const;
    [[nodiscard]] juce::String boundaryDragText() const;
    [[nodiscard]] static juce::String boundaryHandleTooltip();
    [[nodiscard]] juce::MouseCursor idleCursor() const;
    [[nodiscard]] const std::vector<int>& getTickBars() const { return tickBars; }
    [[nodiscard]] const std::vector<FindingDot>& getFindingDots() const { return dots; }
    [[nodiscard]] bool isDraggingBoundary() const { return state == PressState::boundaryDrag; }
    [[nodiscard]] int getProposedStart() const { return proposedStart; }
    [[nodiscard]] int getHoveredBoundary() const { return hoveredBoundary; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    enum class PressState
    {
        idle,
        boundaryDrag,
        ignoring,
        lockedPress,
        dotPress
    };

    class HeadBlocker;
    class ResetButton;
    class SaveButton;
    class NoticeLabel;

    [[nodiscard]] Frame frame() const;
    void updateDrawnTickBars();
    void rebuildFindingDots();
    void updateFindingDotTooltip (juce::Point<int> p);
    void updateHoverTooltip (juce::Point<int> p);
    void setTooltipIfChanged (const juce::String& tip);
    [[nodiscard]] int dotAt (juce::Point<int> p, bool widened) const;
    void boundaryMouseDrag (const juce::MouseEvent& e);
    [[nodiscard]] bool boundaryMouseUp();
    void lockedMouseDrag (const juce::MouseEvent& e);
    void endBoundaryGesture();
    void clearBoundaryFields();
    [[nodiscard]] juce::Rectangle<int> placeHeadTopRow (juce::Rectangle<int> r);
    void paintBoxes (juce::Graphics& g) const;
    void paintRuler (juce::Graphics& g) const;
    void paintMovedMarks (juce::Graphics& g) const;
    void paintBoundaryDrag (juce::Graphics& g) const;
    void paintLockedFlash (juce::Graphics& g) const;
    void repaintSection (int index);

    KesTimeAxis axis;
    std::vector<Section> sections;
    std::vector<int> starts;
    std::vector<int> tickBars;
    std::vector<FindingMarker> markers;
    int selectedFinding = -1;
    std::vector<FindingDot> dots;
    double playheadBar = 1.0;
    int playheadSection = -1;
    int markFirst = 0, markEnd = 0;

    KesTimeAxis pressAxis;
    juce::Point<int> pressPoint;
    bool pressMoved = false;
    bool pressInHead = false;
    int pressedDot = -1;
    PressState state = PressState::idle;

    int boundaryIndex = -1;
    int planAtPress = 0;
    int startAtPress = 0;
    int previousStart = 0;
    int sectionEnd = 0;
    int proposedStart = 0;
    bool boundaryMoved = false;
    bool boundariesEditable = false;
    int hoveredBoundary = -1;
    juce::WeakReference<juce::Component> focusToRestore;
    juce::String lockedHint;
    std::vector<int> movedStarts;
    int lockedIndex = -1;
    bool lockedFlashed = false;
    int flashBar = 0;
    int flashGeneration = 0;
    bool customSortAvailable = false;

    juce::ListenerList<FindingDotListener> dotListeners;
    std::unique_ptr<HeadBlocker> headBlocker;
    KesSegmented sortSelector;
    std::unique_ptr<ResetButton> resetButton;
    std::unique_ptr<SaveButton> saveButton;
    std::unique_ptr<NoticeLabel> notice;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KesSectionRuler)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSectionRuler)
};

// The editor of the assistant's sections step (the one-mix path): one song as a band-coloured picture
// under a section ruler, where boundaries are moved, sections split, merged and renamed, the view zoomed
// and scrolled, the song sought and played, and the layout kept as a template. The owner passes the
// window's data in through the setters and forwards the callbacks. Message thread; owns its children.
#pragma once

#include "ui/arrange/KesSectionRuler.h"
#include "ui/arrange/KesTimeAxis.h"
#include "ui/assistant/KesSectionRows.h"
#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesIconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KesSectionEditor : public juce::Component,
                         private juce::Timer
{
public:
    using Section = KesSectionRows::Section;
    using WaveColumn = KesSectionRows::WaveColumn;

    /** The low, mid and high band colours of the picture and legend. */
    static constexpr juce::uint32 kBandLow = 0xfffa8a7a;
    static constexpr juce::uint32 kBandMid = 0xff7afa8a;
    static constexpr juce::uint32 kBandHigh = 0xff7a9afa;
    /** The seek wait: a timer step and the count at which the seek fires (the tenth step). */
    static constexpr int kSeekTickMs = 25;
    static constexpr int kSeekFireAfterMs = 225;
    /** A boundary is grabbed within this many pixels. */
    static constexpr int kBoundaryGrabPx = 6;

    KesSectionEditor();
    ~KesSectionEditor() override;

    std::function<void (bool)> onPlayToggled;
    std::function<void (double)> onSeekToBar;
    std::function<void (bool)> onGridConfirmed;
    std::function<void (const std::vector<Section>&)> onSectionsChanged;
    std::function<void()> onSaveAsTemplate;
    std::function<void()> onCheckGrid;

    // Setters (each repaints; none fires a callback).
    void setTimeline (int bars, double secondsPerBar);
    void setSections (std::vector<Section> sections);
    void setEnvelope (std::vector<float> envelope);
    void setWaveColumns (std::vector<WaveColumn> columns);
    void setNameChoices (juce::StringArray names, juce::StringArray keys);
    void setSourceLine (juce::String line);
    void setGridConfirmed (bool confirmed);
    void setPlaying (bool playing);
    void setPlayheadBar (double bar);

    [[nodiscard]] const std::vector<Section>& getSections() const noexcept { return sections; }
    [[nodiscard]] const std::vector<WaveColumn>& getWaveColumns() const noexcept { return columns; }
    [[nodiscard]] int getTotalBars() const noexcept { return totalBars; }
    [[nodiscard]] bool isGridConfirmed() const noexcept { return gridConfirmed; }
    [[nodiscard]] double getPlayheadBar() const noexcept { return playheadBar; }
    [[nodiscard]] bool isAsking() const noexcept { return asking; }
    [[nodiscard]] bool isPlaying() const noexcept { return playing; }
    [[nodiscard]] const KesTimeAxis& getAxis() const noexcept { return axis; }
    [[nodiscard]] const juce::String& getZoomLabel() const noexcept { return zoomLabel; }
    [[nodiscard]] bool isSeekPending() const noexcept { return pendingSeekBar >= 0.0; }
    [[nodiscard]] int getHoveredBoundary() const noexcept { return hoveredBoundary; }
    [[nodiscard]] int getDraggedBoundary() const noexcept { return draggedBoundary; }
    [[nodiscard]] const juce::StringArray& getNameChoices() const noexcept { return names; }
    [[nodiscard]] const juce::StringArray& getNameKeys() const noexcept { return keys; }

    // Editing operations (each publishes: made valid, ruler updated, onSectionsChanged).
    void splitSectionAt (int section, int bar);
    void mergeWithPrevious (int section);
    void renameSection (int section, int choice);
    /** Acts on a section-menu result for the section that started at startAtOpen when the menu opened:
        nothing when the menu was dismissed (result <= 0) or no section starts there any more. */
    void applySectionMenuChoice (int result, int startAtOpen, int splitBar);
    /** Merges the section starting at startAtOpen into the one before it for the boundary menu's result. */
    void applyBoundaryMenuChoice (int result, int startAtOpen);
    /** The ids of the menu items beside the name choices (1 to the number of choices). */
    static constexpr int kSplitMenuId = 1001;
    static constexpr int kMergeMenuId = 1002;
    /** Whether name choice k is ticked for section s in the name menu. */
    [[nodiscard]] bool isChoiceTicked (int section, int choice) const;

    // View range.
    void setViewRange (double visibleBars, double firstBar);
    void setVisibleBars (int visibleBars);

    // Geometry (Layout and Timeline).
    [[nodiscard]] juce::Rectangle<int> headerArea() const;
    [[nodiscard]] juce::Rectangle<int> rulerArea() const;
    [[nodiscard]] juce::Rectangle<int> pictureArea() const;
    [[nodiscard]] juce::Rectangle<int> legendArea() const;
    [[nodiscard]] juce::Rectangle<int> footerArea() const;
    [[nodiscard]] juce::Rectangle<int> zoomLabelArea() const { return zoomLabelBounds; }
    [[nodiscard]] int xOfBar (int bar) const;
    [[nodiscard]] int xOfFractionalBar (double bar) const;
    [[nodiscard]] int barAtX (int x) const;
    [[nodiscard]] double fractionalBarAtX (int x) const;
    [[nodiscard]] juce::Rectangle<int> columnArea (int column) const;
    [[nodiscard]] int sectionAt (int x) const;
    [[nodiscard]] int boundaryAt (int x) const;

    /** The colour of a wave column from its three bands (grey when silent). */
    [[nodiscard]] static juce::Colour bandColour (const WaveColumn& column);
    /** The numbers drawn at boundaries: the accepted start bars and whether the end label is drawn. */
    struct BoundaryNumbers
    {
        std::vector<int> starts;
        bool end = false;
        juce::String endText;
    };
    [[nodiscard]] BoundaryNumbers boundaryNumbers() const;

    [[nodiscard]] KesButton& saveButton() noexcept { return save; }
    [[nodiscard]] KesButton& confirmButton() noexcept { return confirm; }
    [[nodiscard]] KesButton& checkButton() noexcept { return check; }
    [[nodiscard]] KesIconButton& playButton() noexcept { return play; }
    [[nodiscard]] KesIconButton& zoomOutButton() noexcept { return zoomOut; }
    [[nodiscard]] KesIconButton& zoomInButton() noexcept { return zoomIn; }
    [[nodiscard]] KesSectionRuler& getRuler() noexcept { return ruler; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    // Publishing and the ruler (KesSectionEditor.cpp).
    void publish();
    void updateRuler();
    void updateZoomLabel();
    void setAsking (bool asking);
    void saveClicked();
    void confirmClicked();
    void checkClicked();

    // Seek wait (KesSectionEditorPlay.cpp).
    void armSeek (double bar);
    void forgetSeek();

    // Menus (KesSectionEditorMenu.cpp).
    void showSectionMenu (int section, int bar, juce::Point<int> screenPoint);
    void showBoundaryMenu (int boundary, juce::Point<int> screenPoint);

    // Painting (KesSectionEditorPaint.cpp, KesSectionEditorNumbers.cpp).
    void paintPicture (juce::Graphics&) const;
    void paintBoundaries (juce::Graphics&) const;
    void paintBoundaryNumbers (juce::Graphics&) const;
    void paintPlayhead (juce::Graphics&) const;
    void paintLegend (juce::Graphics&) const;
    void paintFooter (juce::Graphics&) const;
    static void zahlMitPlaettchen (juce::Graphics&, const juce::String& text, int x, int y, juce::Colour colour);

    [[nodiscard]] bool inActiveArea (juce::Point<int> p) const;
    [[nodiscard]] static bool isPopupClick (const juce::MouseEvent&);

    int totalBars = 0;
    KesTimeAxis axis;
    bool timelineSet = false;
    std::vector<float> envelope;
    std::vector<WaveColumn> columns;
    std::vector<Section> sections;
    juce::StringArray names, keys;
    juce::String sourceLine;
    bool gridConfirmed = false;
    bool asking = false;
    bool playing = false;
    double playheadBar = 0.0;
    double pendingSeekBar = -1.0;
    int seekWaitedMs = 0;

    int draggedBoundary = -1;
    int hoveredBoundary = -1;
    int hoveredSection = -1;
    bool pressedInPicture = false;
    bool moved = false;
    bool pressWasPopup = false;
    KesTimeAxis axisAtPress;
    int pressX = 0;
    int pictureWidthAtPress = 0;

    juce::String zoomLabel;
    juce::Rectangle<int> zoomLabelBounds;

    KesButton save, confirm, check;
    KesSectionRuler ruler;
    KesIconButton play, zoomOut, zoomIn;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KesSectionEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSectionEditor)
};

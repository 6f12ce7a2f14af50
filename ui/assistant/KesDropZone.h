// The large import target of the assistant's first step: files and folders dropped on it, or a click,
// start an import; it lists the import ways with small before-and-after pictograms. takesPath is the
// one test of what counts as importable, also used for drops anywhere on the window. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The four import ways: 0 one full mix, 1 loops of the same length, 2 a Loopcloud session, 3 stems. */
enum class KesWay
{
    fullMix = 0,
    loops = 1,
    session = 2,
    stems = 3
};

/** Draws a way's before-and-after picture, 115 px wide, into the rectangle with the given alpha. */
void drawWayPictogram (juce::Graphics& g, KesWay way, juce::Rectangle<int> area, float alpha);

class KesDropZone : public juce::Component,
                    public juce::FileDragAndDropTarget,
                    public juce::SettableTooltipClient
{
public:
    struct WayLine
    {
        KesWay way = KesWay::fullMix;
        juce::String head;
        juce::String result;
    };

    /** The width from which the ways are listed. */
    static constexpr int kWaysMinWidth = 480;

    KesDropZone (juce::String head, juce::String sub);
    ~KesDropZone() override;

    /** Called with the dropped paths that can be imported, in their order (never with none). */
    std::function<void (const juce::StringArray&)> onFilesDropped;
    /** Called for a click released inside the zone. */
    std::function<void()> onClicked;

    void setAcceptedExtensions (juce::StringArray extensions);
    [[nodiscard]] const juce::StringArray& getAcceptedExtensions() const noexcept { return extensions; }
    void setWays (std::vector<WayLine> lines, juce::String hint);

    /** A folder holding at least one matching file directly in it, or a path ending in an extension (any case). */
    [[nodiscard]] static bool takesPath (const juce::String& path, const juce::StringArray& extensions);
    /** The extensions of an import: ".wav", ".flac", ".aiff", ".aif", ".mp3", ".lcsession". */
    [[nodiscard]] static juce::StringArray defaultExtensions();
    [[nodiscard]] bool takes (const juce::String& path) const { return takesPath (path, extensions); }

    [[nodiscard]] bool showsWays (int width) const;
    [[nodiscard]] int getPreferredHeight (int width) const;
    [[nodiscard]] static int wayTextWidth (int width) { return width - 158; }
    [[nodiscard]] int wayRowHeight() const;
    [[nodiscard]] static juce::Font headFont();
    [[nodiscard]] static juce::Font subFont();
    [[nodiscard]] static juce::Font wayHeadFont();
    [[nodiscard]] static juce::Font wayResultFont();
    [[nodiscard]] static juce::Font wayHintFont();
    [[nodiscard]] static juce::String wayResultText (const WayLine& line);

    [[nodiscard]] bool isHovered() const noexcept { return hovered; }
    [[nodiscard]] bool isDragOver() const noexcept { return dragOver; }

    bool isInterestedInFileDrag (const juce::StringArray& paths) override;
    void fileDragEnter (const juce::StringArray& paths, int x, int y) override;
    void fileDragExit (const juce::StringArray& paths) override;
    void filesDropped (const juce::StringArray& paths, int x, int y) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void paintTwoLines (juce::Graphics&);
    void paintWays (juce::Graphics&);

    juce::String head, sub;
    std::vector<WayLine> ways;
    juce::String hint;
    juce::StringArray extensions;
    bool hovered = false;
    bool dragOver = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesDropZone)
};

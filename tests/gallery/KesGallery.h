// The gallery's sheets: components rendered in a grid under captions, saved as one PNG per sheet.
// Message thread only; the components stay owned by the caller and only need to live while added.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestro::gallery
{
class Sheet
{
public:
    explicit Sheet (juce::String title);

    /** Renders the component at its current size, as it is now, into the next cell of the row. */
    void add (const juce::String& caption, juce::Component& component);
    /** Renders the component with the pointer resting over the given point of it for settleMs (the
        component is put into a window for that and taken out again). */
    void addHovered (const juce::String& caption, juce::Component& component, juce::Point<int> point, int settleMs = 20);
    /** Renders the component with the left button held down at the point; released afterwards. */
    void addPressed (const juce::String& caption, juce::Component& component, juce::Point<int> point);
    /** Starts a new row of cells. */
    void newRow();

    /** The whole sheet on the window background. */
    [[nodiscard]] juce::Image render() const;
    [[nodiscard]] const juce::String& getTitle() const noexcept { return title; }

private:
    struct Cell
    {
        juce::String caption;
        juce::Image image;
        int row = 0;
    };

    juce::String title;
    std::vector<Cell> cells;
    int row = 0;
};

class Gallery
{
public:
    /** Writes into the folder, which is created when missing. */
    explicit Gallery (juce::File folder);

    /** Saves the sheet as "<name>.png"; returns false (and counts a failure) when the file could not be written. */
    bool save (const juce::String& name, const Sheet& sheet);

    [[nodiscard]] int written() const noexcept { return numWritten; }
    [[nodiscard]] int failed() const noexcept { return numFailed; }

private:
    juce::File folder;
    int numWritten = 0;
    int numFailed = 0;
};

/** One group of sheets; each interface area adds its own function to the list in GalleryMain.cpp. */
using ShotGroup = void (*) (Gallery&);

void addLookAndFeelShots (Gallery&);
void addWidgetShots (Gallery&);
void addArrangeShots (Gallery&);
void addAssistantShots (Gallery&);
void addOverlayShots (Gallery&);
void addMainViewShots (Gallery&);
void addMainViewGenreTourShots (Gallery&);
void addWindowSizeShots (Gallery&);
} // namespace kestro::gallery

// The last element of the version shelf: a Similar half, a Wild half and a caret that opens the
// version actions menu. Message thread. This part holds the tile's parts and the menu items.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

struct KesVersionActions
{
    struct Item
    {
        int id = 0;
        juce::String text;
        bool ticked = false;
        bool disabled = false;
        bool separatorBefore = false;
    };

    /** The three menu items: Try different lengths, Choose another template …, Start over. */
    [[nodiscard]] static std::vector<Item> menu (bool variableLengths, bool analysisAvailable);
};

class KesMoreVersionsTile
{
public:
    enum Part
    {
        similar = 0,
        wild = 1,
        menuPart = 2
    };

    static constexpr int kSimilarWidth = 157;
    static constexpr int kCaretWidth = 22;

    /** The part of a w x h tile under a point. */
    [[nodiscard]] static Part partIn (juce::Point<int> p, int w, int h);
    /** The part a press means: the menu with the popup modifiers, else the part itself. */
    [[nodiscard]] static Part classify (const juce::ModifierKeys& mods, Part part);
};

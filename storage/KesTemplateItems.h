// Section shapes for the template manager: the shape a row shows, the shape measured from a
// section's per-bar energy or implied by its word, and whether a shelf uses an edited template.
// Free functions without state; any thread except shapeForSection's word look-up, which is pure too.
#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

struct KesTemplateItems
{
    /** Shapes as rows hold them: 0 flat, 1 rising, 2 falling. */
    enum Shape : int
    {
        Flat = 0,
        Rising = 1,
        Falling = 2
    };

    /** 1 and 2 are kept; every other value becomes flat. */
    [[nodiscard]] static int templateShapeForView (int shape);
    [[nodiscard]] static int templateShapeFromView (int shape);

    /** The shape of bars firstBar..endBar-1 (1-based; bar b reads energies[b - 1], 0..1) from the
        levels of its two halves; bars outside the list are skipped. measured is set only when both
        halves had bars to read. */
    [[nodiscard]] static int measuredShape (const std::vector<float>& energies, int firstBar, int endBar, bool& measured);

    /** The shape its name implies when useName is set and the word is not empty (measured false),
        else the measured shape. The word may be a display word or a section key. */
    [[nodiscard]] static int shapeForSection (bool useName, const std::string& word, const std::vector<float>& energies,
                                              int firstBar, int endBar, bool& measured);

    /** True when a non-empty shelf id equals one of the edited template ids (exact comparison). */
    [[nodiscard]] static bool shelfUsesEditedTemplate (const juce::StringArray& editedIds, const juce::StringArray& shelfIds);
};

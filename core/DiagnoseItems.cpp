/*
 * Runs the finding rules in turn on one shared list, so the call order is the order of the result.
 * Structure findings of a loop are erased at the end by their area, which spares the rules a loop
 * check and keeps findings of other areas.
 */
#include "core/DiagnoseItems.h"

#include "core/DiagnoseCases.h"
#include "core/DiagnoseContrast.h"
#include "core/DiagnoseFirstDrop.h"
#include "core/DiagnoseOverview.h"
#include "core/DiagnoseRepeats.h"
#include "core/DiagnoseTransitions.h"

#include <algorithm>

namespace kestro::diagnose
{
std::vector<Item> items (const ItemInputs& inputs)
{
    std::vector<Item> list;
    emptyTracksItem (inputs, list);
    if (inputs.views.empty())
        return list;

    // Computed once and handed to both repeatedSections and adjacentContrast.
    const auto weights = trackWeights (inputs.views, inputs.bars);
    rarestTransition (inputs, list);
    if (! inputs.seams.empty())
        weakestSeamItem (inputs, list);
    firstDropItem (inputs, list);
    repeatedSections (inputs, weights, list);
    adjacentContrast (inputs, weights, list);
    overviewItems (inputs, list);

    // A loop has no song form to judge.
    if (inputs.loop)
        std::erase_if (list, [] (const Item& item) { return item.area == "struktur"; });
    return list;
}
} // namespace kestro::diagnose

// The template manager's undo memory: earlier section lists of the selected own template, newest last.
// A plain value; message thread.
#pragma once

#include "ui/overlays/KesTemplateRows.h"

#include <vector>

struct KesTemplateEdits
{
    std::vector<std::vector<KesTemplateRows::Section>> steps;

    /** Appends before and returns true, unless both lists have the same bars and words place by place
        (energy and shape alone are no change). */
    bool remember (const std::vector<KesTemplateRows::Section>& before, const std::vector<KesTemplateRows::Section>& after);
    [[nodiscard]] bool empty() const noexcept { return steps.empty(); }
    void clear() noexcept { steps.clear(); }
};

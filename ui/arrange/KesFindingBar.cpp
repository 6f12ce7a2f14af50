#include "ui/arrange/KesFindingBar.h"

#include "ui/arrange/KesFindingList.h"

namespace
{
constexpr int kCollapsedHeight = 30;
constexpr int kChromeHeight = 70; // header, divider and the explanation's two lines
} // namespace

int KesFindingBar::wantedHeightFor (int entries, bool collapsed)
{
    if (entries <= 0)
        return 0;
    if (collapsed)
        return kCollapsedHeight;
    return std::min (entries, KesFindingList::kShownRows) * KesFindingList::kRowHeight + kChromeHeight;
}

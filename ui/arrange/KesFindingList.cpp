#include "ui/arrange/KesFindingList.h"

int KesFindingList::scrollFor (int selected, int entries, int view)
{
    const int top = selected * kRowHeight;
    if (top < view)
        return top;
    const int shown = std::min (entries, kShownRows) * kRowHeight;
    if (top + kRowHeight > view + shown)
        return top + kRowHeight - shown;
    return view;
}

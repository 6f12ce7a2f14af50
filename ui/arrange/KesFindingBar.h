// The findings strip at the foot of the arrange screen: the count, the attention link, the list
// of findings and the selected finding's explanation; collapsible to one line. Message thread.
// This part holds the bar's height rule.
#pragma once

class KesFindingBar
{
public:
    /** The height the arrange view gives the bar: 0 without entries, 30 collapsed, else rows + 70. */
    [[nodiscard]] static int wantedHeightFor (int entries, bool collapsed);
};

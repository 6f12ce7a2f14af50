// The shelf of version cards across the top of the arrange screen, with the more-versions tile,
// the Show difference switch and its legend. Message thread. This part holds the deletion rule.
#pragma once

class KesVersionBar
{
public:
    /** Whether card `index` of `count` may be deleted: never the Original, only with three or more cards. */
    [[nodiscard]] static bool isDeletableIn (int index, int count) { return index >= 1 && index < count && count >= 3; }
};

// The program's look-and-feel; so far only the display roles of tracks.
#pragma once

class KestrovaLookAndFeel
{
public:
    /** The display role of a track; the values double as bit positions of the per-bar role masks. */
    enum class Role
    {
        Kick = 0,
        Drums = 1,
        Perc = 2,
        Bass = 3,
        Harmony = 4,
        Vocal = 5,
        FX = 6
    };
};

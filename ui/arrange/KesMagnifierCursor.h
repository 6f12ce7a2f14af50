// The magnifier mouse cursor shown over the section ruler's content: a light lens with a dark
// outline. Message thread; the cursor is created on first use and kept until the program ends.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The cursor's 48 x 48 ARGB image (drawn at twice the 24-unit glyph scale). */
[[nodiscard]] juce::Image kesMagnifierCursorImage();
/** The process-wide magnifier cursor, hot spot near the lens centre. */
[[nodiscard]] const juce::MouseCursor& kesMagnifierCursor();

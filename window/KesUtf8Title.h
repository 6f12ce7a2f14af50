// Gives a top-level window its title in UTF-8 for the window manager. The framework sets the X
// window's name through the C library's locale, which a program started without a UTF-8 locale
// (LANG unset, or C.UTF-8 without setlocale) turns into blanks for every letter beyond ASCII, and
// it sets no _NET_WM_NAME. Message thread; does nothing off Linux or for a window not on the desktop.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Writes title as UTF-8 into the window's _NET_WM_NAME, WM_NAME and their icon-name twins. */
void kesSetUtf8Title (juce::Component& topLevel, const juce::String& title);

// The start values the command line gives the main window, in the window's parameter order, and
// why the start input cannot be loaded when the command line already shows it. A plain value, filled by the application's command-line parser on the message thread.
#pragma once

#include <juce_core/juce_core.h>

struct KesStartValues
{
    juce::String startInput; // one path: a stem folder, one audio file or a .lcsession file; may be empty
    juce::String reportPath; // --report: non-empty makes the run headless
    bool fullMix = false; // --full-mix
    juce::String secondPiece; // --then-full-mix
    juce::String vocabulary; // --vocabulary
    juce::String templateId; // --template
    juce::String renderPath; // --render
    juce::String sectionThinning; // --sections
    juce::String gestures; // --gestures
    bool noMove = false; // --no-move
    bool rebuild = false; // --rebuild
    juce::String trackCache; // --track-cache
    juce::String variableLengths; // --variable-lengths
    juce::String fills; // --fills
    juce::String dragBoundary; // --drag-boundary
    juce::String editorClosed; // --editor-closed
    juce::String breakdownThinning; // --thin-breakdowns
    juce::String restoreSession; // --restore-session
    juce::String gestureOverride; // --gesture-override
    bool playWhileOverride = false; // --play-while-override
    juce::String startInputRefusal; // non-empty: the start input is not loaded, and this says why

    bool operator== (const KesStartValues&) const = default;
};

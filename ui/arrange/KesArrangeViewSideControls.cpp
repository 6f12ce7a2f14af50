// The arrange view's answers to the side panel: set the control, then report.
#include "ui/arrange/KesArrangeView.h"

namespace
{
// Calling an empty std::function throws, so a callback nobody has set is skipped. Args is deduced
// from both the callback and the values, so their types must match exactly: an int for a callback
// taking int.
template <typename... Args>
void fire (const std::function<void (Args...)>& callback, Args... args)
{
    if (callback)
        callback (args...);
}
} // namespace

// Assigns the panel's handlers; calling it again replaces them with the same ones. The lambdas
// capture this and fetch the panel through side() when they run, so the view must outlive any call
// the panel makes.
void KesArrangeView::buildSideControls()
{
    auto& panel = side();
    panel.onGenreChosen = [this] (int i)
    {
        // The control is set first, so a listener that reads the panel during the callback sees
        // the new choice.
        side().setGenreIndex (i);
        fire (onStyleChosen, i);
    };
    panel.onTemplateChosen = [this] (int i)
    {
        side().setTemplateIndex (i);
        fire (onTemplateChosen, i);
    };
    panel.onManageTemplates = [this]
    { fire (onManageTemplates); };
    panel.onSaveAsTemplate = [this]
    { fire (onSaveAsTemplate); };
    panel.onTargetBarsChanged = [this] (int bars)
    {
        side().setTargetBars (bars);
        fire (onTargetBarsChanged, bars);
    };
    // Reported without setting the control here, unlike the handlers around it.
    panel.onBreakdownDepthChanged = [this] (int d)
    { fire (onBreakdownDepthChanged, d); };
    panel.onSectionThinningChanged = [this] (int v)
    {
        side().setSectionThinning (v);
        fire (onSectionThinningChanged, v);
    };
    panel.onVariableLengthsChanged = [this] (bool on)
    {
        // Goes through the view's own setter instead of addressing the panel directly.
        setVariableLengths (on);
        fire (onVariableLengthsChanged, on);
    };
    panel.onMayMoveChanged = [this] (bool on)
    {
        side().setMayMove (on);
        fire (onMayMoveChanged, on);
    };
    panel.onAnnounceChanged = [this] (bool on)
    {
        side().setAnnounce (on);
        fire (onAnnounceChanged, on);
    };
    panel.onGestureRollChanged = [this] (bool on)
    {
        side().setGestureRoll (on);
        fire (onGestureRollChanged, on);
    };
    panel.onGestureCutFromChanged = [this] (int v)
    {
        side().setGestureCutFrom (v);
        fire (onGestureCutFromChanged, v);
    };
    panel.onReverseSwellChanged = [this] (bool on)
    {
        side().setReverseSwell (on);
        fire (onReverseSwellChanged, on);
    };
    panel.onReverseSwellCutFromChanged = [this] (int v)
    {
        side().setReverseSwellCutFrom (v);
        fire (onReverseSwellCutFromChanged, v);
    };
    panel.onGestureRollPiecesChanged = [this] (int n)
    {
        side().setGestureRollPieces (n);
        fire (onGestureRollPiecesChanged, n);
    };
    panel.onGestureSweepChanged = [this] (bool on)
    {
        side().setGestureSweep (on);
        fire (onGestureSweepChanged, on);
    };
    panel.onGestureStrengthChanged = [this] (int v)
    {
        side().setGestureStrength (v);
        fire (onGestureStrengthChanged, v);
    };
    panel.onFillsBeforeDropsChanged = [this] (bool on)
    {
        side().setFillsBeforeDrops (on);
        fire (onFillsBeforeDropsChanged, on);
    };
    // Just passes the switch on; the single transition controls are not changed here.
    panel.onAllTransitionFxChanged = [this] (bool on)
    { fire (onAllTransitionFxChanged, on); };
}

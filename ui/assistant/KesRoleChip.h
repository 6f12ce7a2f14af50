// The small rounded label that shows a track's role in the role's colour; an editable chip opens a
// picker of the seven roles and reports the one chosen. The one control through which a track's
// role is changed on both screens. Message thread; owned by its row.
#pragma once

#include "ui/foundation/KestrovaLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KesRoleChip : public juce::Button
{
public:
    using Role = KestrovaLookAndFeel::Role;

    KesRoleChip (Role role, bool editable);
    ~KesRoleChip() override;

    /** Clicks open the picker only while true; owners may rewrite it at any time. */
    bool editable = false;
    /** Called when a role is picked in this chip's picker (also the role already shown). */
    std::function<void (Role)> onRoleChosen;

    /** Shows another role; never calls onRoleChosen. */
    void setRole (Role role);
    [[nodiscard]] Role getRole() const { return role; }
    /** The text width of the current label at 10 pt, rounded up, plus 16. */
    [[nodiscard]] int getPreferredWidth() const;

    /** The label of a role, translated; empty for a value outside the seven roles. */
    [[nodiscard]] static juce::String labelFor (Role role);
    /** The widest preferred width of the seven labels: every chip of a column gets it. */
    [[nodiscard]] static int widestPreferredWidth();
    /** The picker's content for a chooser: seven chips in two rows; the caller owns it. */
    [[nodiscard]] static std::unique_ptr<juce::Component> makePicker (std::function<void (Role)> chooser);

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    using juce::Button::clicked;
    void clicked() override;

private:
    Role role;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesRoleChip)
};

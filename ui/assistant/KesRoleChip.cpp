/*
 * Draws a role chip as a tinted button and, if it is editable, opens a call-out to pick another
 * role. The picker is filled with chips of the same class that are not editable, so a click on
 * them opens nothing further. A choice runs from the picker chip's onClick to the chooser made in
 * clicked, which sets the role and then calls onRoleChosen.
 */
#include "ui/assistant/KesRoleChip.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

#include <cmath>

namespace
{
// Loops cast 0 to kRoles - 1 to Role, so this has to match the enumeration and the cases in
// labelFor.
constexpr int kRoles = 7;
constexpr int kPadding = 16;
constexpr int kColumns = 4;
constexpr int kGap = 5;
constexpr int kChipHeight = 18;
constexpr int kRowPitch = 23;

juce::Font chipFont()
{
    return kesFont (10.0f, 0);
}

// The picker: seven non-editable chips on the panel colour; it owns them.
class RolePickerContent : public juce::Component
{
public:
    explicit RolePickerContent (std::function<void (KesRoleChip::Role)> chooserIn)
        : chooser (std::move (chooserIn))
    {
        const int w = KesRoleChip::widestPreferredWidth();
        for (int i = 0; i < kRoles; ++i)
        {
            auto* chip = chips.add (new KesRoleChip (static_cast<KesRoleChip::Role> (i), false));
            // Chip 5 lands in column 1 of row 1: x = 5 + (w + 5) and y = 5 + 23 = 28.
            chip->setBounds (kGap + (i % kColumns) * (w + kGap), kGap + (i / kColumns) * kRowPitch, w, kChipHeight);
            chip->onClick = [this, i]
            {
                // the chooser may close the box and with it this content: find the box first
                auto* box = findParentComponentOfClass<juce::CallOutBox>();
                // The copy keeps the function alive while it runs, even if the call deletes this
                // content and its chooser member.
                const auto choose = chooser;
                if (choose)
                    choose (static_cast<KesRoleChip::Role> (i));
                if (box != nullptr)
                    box->dismiss();
            };
            addAndMakeVisible (chip);
        }
        // The 25 is five gaps of 5 px around four columns; 51 is 5 + 18 + 5 + 18 + 5 for two rows.
        setSize (kColumns * w + 25, 51);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff212429)); }

private:
    std::function<void (KesRoleChip::Role)> chooser;
    juce::OwnedArray<KesRoleChip> chips;
};
} // namespace

KesRoleChip::KesRoleChip (Role r, bool isEditable)
    : juce::Button ("role")
    , editable (isEditable)
    , role (r)
{
    setButtonText (labelFor (role));
}

KesRoleChip::~KesRoleChip() = default;

juce::String KesRoleChip::labelFor (Role r)
{
    switch (r)
    {
        case Role::Kick:
            return juce::translate ("Kick");
        case Role::Drums:
            return juce::translate ("Drums");
        case Role::Perc:
            return juce::translate ("Perc");
        case Role::Bass:
            return juce::translate ("Bass");
        case Role::Harmony:
            return juce::translate ("Harmony");
        case Role::Vocal:
            return juce::translate ("Vocal");
        case Role::FX:
            return juce::translate ("FX");
    }
    return {};
}

void KesRoleChip::setRole (Role r)
{
    if (r == role)
        return;
    role = r;
    setButtonText (labelFor (role));
    repaint();
}

// A text of 30.2 px gives 31 + 16 = 47; paintButton then insets 5 px per side, leaving 37.
int KesRoleChip::getPreferredWidth() const
{
    return static_cast<int> (std::ceil (chipFont().getStringWidthFloat (getButtonText()))) + kPadding;
}

int KesRoleChip::widestPreferredWidth()
{
    float widest = 0.0f;
    for (int i = 0; i < kRoles; ++i)
        widest = std::max (widest, chipFont().getStringWidthFloat (labelFor (static_cast<Role> (i))));
    return static_cast<int> (std::ceil (widest)) + kPadding;
}

std::unique_ptr<juce::Component> KesRoleChip::makePicker (std::function<void (Role)> chooser)
{
    return std::make_unique<RolePickerContent> (std::move (chooser));
}

void KesRoleChip::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto colour = KestrovaLookAndFeel::roleColour (role);
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (colour.withAlpha (0.14f));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (highlighted ? colour : colour.withAlpha (0.5f));
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, std::max (0.0f, bounds.getWidth() - 1.0f),
                            std::max (0.0f, bounds.getHeight() - 1.0f), 4.0f, 1.0f);
    g.setColour (juce::Colour (0xffe6e8ea));
    g.setFont (chipFont());
    kesDrawText (g, getButtonText(), getLocalBounds().withTrimmedLeft (5).withWidth (std::max (0, getWidth() - 10)), juce::Justification::centred, true);
}

void KesRoleChip::clicked()
{
    if (! editable)
        return;
    // The picker stays open after this method returns, and the chip may be deleted meanwhile, for
    // example when its list rebuilds the rows.
    juce::Component::SafePointer<KesRoleChip> safe (this);
    auto chooser = [safe] (Role picked)
    {
        if (safe == nullptr)
            return;
        // Picking the current role again changes nothing in setRole, but onRoleChosen is still
        // called, which lets the user confirm a guessed role.
        safe->setRole (picked);
        if (safe->onRoleChosen)
            safe->onRoleChosen (picked);
    };
    // The call-out box takes ownership of the picker. Without a parent component, its target area
    // has to be in screen coordinates.
    juce::CallOutBox::launchAsynchronously (makePicker (std::move (chooser)), getScreenBounds(), nullptr);
}

// One row of the settings window: a title, a wrapped description and, by kind, one control at the
// right (slider with its value text, dropdown, link text with a button, button, switch, pills or a
// text entry). Message thread only; the page body sets it up and listens to onChange.
#pragma once

#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesDropdown.h"
#include "ui/foundation/KesSegmented.h"
#include "ui/foundation/KesSlider.h"
#include "ui/foundation/KesSwitch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KesSettingsRow : public juce::Component
{
public:
    /** Fires when the user changes the control or presses the button. */
    std::function<void()> onChange;

    KesSettingsRow();
    ~KesSettingsRow() override;

    void setTitleAndDescription (const juce::String& title, const juce::String& description);
    void setHighlight (bool highlighted, const juce::String& note);
    void setDescriptionIsError (bool isError);

    void setSlider (float value, const juce::String& valueText);
    void setDropdown (const juce::StringArray& choices, int chosen);
    void setLink (const juce::String& linkText, const juce::String& buttonLabel);
    void setButton (const juce::String& buttonLabel);
    void setSwitch (bool on);
    void setPills (const juce::StringArray& choices, int chosen);
    void setEntry (const juce::String& text);

    [[nodiscard]] int getChosen() const;
    [[nodiscard]] bool isOn() const;
    [[nodiscard]] float getSliderValue() const;
    [[nodiscard]] juce::String getSliderText() const { return valueText; }
    [[nodiscard]] juce::String getEnteredText() const;

    /** Changes the shown button text; nothing for a row without a button. */
    void setButtonLabel (const juce::String& text);
    /** Changes the slider's value text, the link text or the entered text. */
    void setValueText (const juce::String& text);

    [[nodiscard]] int getPreferredHeight (int width) const;
    [[nodiscard]] juce::String getTitle() const { return title; }
    [[nodiscard]] juce::String getDescription() const { return description; }
    [[nodiscard]] juce::String getNote() const { return note; }
    [[nodiscard]] bool isHighlighted() const noexcept { return highlighted; }
    /** The row's control (the button of a link row); null for a text-only row. */
    [[nodiscard]] juce::Component* getControl() const noexcept { return control.get(); }
    [[nodiscard]] juce::TextEditor* getEntry() const noexcept { return entry; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void install (std::unique_ptr<juce::Component> newControl);
    [[nodiscard]] int controlWidth() const;
    [[nodiscard]] bool controlBelow (int width) const;
    [[nodiscard]] int textWidth (int width) const;
    [[nodiscard]] int descriptionHeight (int width) const;

    juce::String title, description, note, valueText;
    bool highlighted = false, descriptionIsError = false;
    std::unique_ptr<juce::Component> control;
    KesSlider* slider = nullptr;
    KesDropdown* dropdown = nullptr;
    KesButton* button = nullptr;
    KesSwitch* toggle = nullptr;
    KesSegmented* pills = nullptr;
    juce::TextEditor* entry = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSettingsRow)
};

// The save-template dialog over the main view: a name field, the genre the template is filed under
// and a line on where its sections come from; after a save it shows the result in place of the form.
// It stores nothing itself: Save reports the name and genre key, the owner answers with showResult.
// It sits on the shared panel frame, with a fixed-size panel and a close on the press outside it.
// Message thread only; the main view owns it (hidden at start).
#pragma once

#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesDropdown.h"
#include "ui/overlays/KesPanelOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KesSaveTemplateOverlay : public KesPanelOverlay
{
public:
    /** Save was pressed (or Return in the name field): the trimmed name and the chosen genre key. */
    std::function<void (const juce::String& name, const juce::String& genreKey)> onSave;
    /** Cancel, the close button, Escape or a click outside: the overlay has already started to hide. */
    std::function<void()> onCancel;

    KesSaveTemplateOverlay();
    ~KesSaveTemplateOverlay() override;

    void relabel();
    void setSourceLine (const juce::String& line);
    /** Two parallel lists; the first entry is chosen until setGenreKey picks another. */
    void setGenreChoices (const juce::StringArray& names, const juce::StringArray& keys);
    /** Selects the entry of this key; an unknown key leaves the choice alone. */
    void setGenreKey (const juce::String& key);
    void setTemplateName (const juce::String& name);

    /** The name field's text, trimmed. */
    [[nodiscard]] juce::String templateName() const;
    /** The key of the chosen genre; empty when there are no choices. */
    [[nodiscard]] juce::String genreKey() const;
    [[nodiscard]] const juce::String& sourceLine() const noexcept { return source; }

    /** Shows the form (not the result), fading in when animated. */
    void open (bool animate);
    /** Hides the overlay without reporting anything. */
    void close (bool animate);
    /** Replaces the form by the outcome of a save; ok picks the colour. */
    void showResult (bool ok, const juce::String& text);

    [[nodiscard]] bool isShowingResult() const noexcept { return resultShown; }
    [[nodiscard]] bool wasResultOk() const noexcept { return resultOk; }
    [[nodiscard]] const juce::String& resultText() const noexcept { return result; }

    [[nodiscard]] KesButton& saveButton() noexcept { return save; }
    [[nodiscard]] KesButton& cancelButton() noexcept { return cancel; }
    [[nodiscard]] KesButton& closeButton() noexcept { return done; }
    [[nodiscard]] juce::TextEditor& nameField() noexcept { return name; }
    [[nodiscard]] KesDropdown& genreField() noexcept { return genre; }

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    [[nodiscard]] juce::Rectangle<int> panelWithin (juce::Rectangle<int> overlayBounds) const override;
    void layoutPanel (juce::Rectangle<int> panelArea) override;
    void paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea) override;
    void pressSave();
    void dismiss();
    void updateControls();

    juce::String source, result;
    juce::StringArray genreKeys;
    bool resultShown = false, resultOk = false;
    // The panel's body and, in the form, the places of its labels and the source line (laid out by layoutPanel).
    juce::Rectangle<int> bodyArea, nameLabelArea, genreLabelArea, sourceArea;

    juce::TextEditor name;
    KesDropdown genre{ juce::StringArray() };
    KesButton save{ "Save", KesButton::Tier::Primary };
    KesButton cancel{ "Cancel", KesButton::Tier::Ghost };
    KesButton done{ "Close", KesButton::Tier::Secondary };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesSaveTemplateOverlay)
};

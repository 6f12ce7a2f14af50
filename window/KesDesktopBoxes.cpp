/*
 * Puts up the desktop's message boxes, menus and file choosers without blocking: each call returns
 * at once, and a result arrives later through the callback passed in. Callbacks are moved into the
 * dialog's own handler, so whatever they capture must still be valid when the user answers. Alert
 * windows created here with new are deleted by their modal state, while file choosers are held in
 * activeChooser.
 */
#include "window/KesWindowBoxes.h"

void KesDesktopBoxes::information (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, text);
}

void KesDesktopBoxes::ask (const juce::String& title, const juce::String& text, const juce::String& yes, const juce::String& no,
                           std::function<void (bool)> answer)
{
    // With a callback given, this call does not wait, and its return value says nothing about the
    // choice. The callback gets 0 for the cancel button, so answer receives false for "no" and
    // true for "yes".
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, text, yes, no, nullptr,
                                        juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result)
                                                                             { answer (result != 0); }));
}

void KesDesktopBoxes::offer (const juce::String& title, const juce::String& text, const juce::String& yes, const juce::String& no,
                             std::function<void (bool)> answer)
{
    // Differs from ask in having no icon and in being placed relative to centre.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, text, yes, no, centre,
                                        juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result)
                                                                             { answer (result != 0); }));
}

// Answers 1 for OK, also by the return key, and 2 for "Show file". Escape closes an alert window
// with 0 by default, so the caller has to expect a third value.
void KesDesktopBoxes::okOrShowFile (const juce::String& title, const juce::String& text, ChoiceAnswer answer)
{
    auto* alert = new juce::AlertWindow (title, text, juce::MessageBoxIconType::InfoIcon);
    // The final true passed to enterModalState makes the window delete itself once dismissed.
    // Nothing here may delete it or keep the bare pointer.
    alert->addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton (TRANS ("Show file"), 2);
    alert->enterModalState (true, juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result)
                                                                       { answer (result); }),
                            true);
}

// The buttons appear in the order of the list, and answer receives the value paired with the one
// pressed. Give them values other than 0, since Escape also closes the box with 0 and the two
// could not be told apart.
void KesDesktopBoxes::choose (const juce::String& title, const juce::String& text, const std::vector<std::pair<juce::String, int>>& buttons,
                              ChoiceAnswer answer)
{
    auto* alert = new juce::AlertWindow (title, text, juce::MessageBoxIconType::WarningIcon);
    for (const auto& [label, value] : buttons)
        alert->addButton (label, value);
    alert->enterModalState (true, juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result)
                                                                       { answer (result); }),
                            true);
}

// Answers 1 with the text for ok and 0 for cancel. The field's contents are passed on in both
// cases, so the caller must look at the number before using the text.
void KesDesktopBoxes::askText (const juce::String& title, const juce::String& text, const juce::String& fieldName, const juce::String& initial,
                               const juce::String& ok, const juce::String& cancel, TextAnswer answer)
{
    // No icon; the field's text is read when the dialog closes, before the dialog is deleted.
    auto* alert = new juce::AlertWindow (title, text, juce::MessageBoxIconType::NoIcon);
    alert->addTextEditor (fieldName, initial);
    alert->addButton (ok, 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton (cancel, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The pointer turns null if the window is destroyed before the callback runs; answer then gets
    // an empty text. The field name is captured by value because the caller's string may be gone
    // by then.
    juce::Component::SafePointer<juce::AlertWindow> safe (alert);
    alert->enterModalState (true, juce::ModalCallbackFunction::create ([answer = std::move (answer), safe, fieldName] (int result)
                                                                       { answer (result, safe != nullptr ? safe->getTextEditorContents (fieldName) : juce::String()); }),
                            true);
}

// Answers with the chosen item's id, or 0 when the menu is closed without a choice. Item ids must
// therefore not be 0.
void KesDesktopBoxes::menu (const std::vector<KesAppPresentation::ExportMenuItem>& items, juce::Component* target, ChoiceAnswer answer)
{
    juce::PopupMenu popup;
    for (const auto& item : items)
    {
        if (item.separatorBefore)
            popup.addSeparator();
        popup.addItem (item.id, item.label, item.enabled);
    }
    // Without a target the menu opens at the mouse position; with one it is placed against that
    // component.
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);
    // The choice is answered one message later, once the window under the closed menu has been painted
    // again: a save dialog opened at once would leave the menu's picture standing beside it.
    juce::Component::SafePointer<juce::Component> shownOver (target != nullptr ? target->getTopLevelComponent() : nullptr);
    // The inner lambda takes its own copies, since the menu's callback may be gone when the posted
    // message runs.
    popup.showMenuAsync (options, [answer = std::move (answer), shownOver] (int result)
                         { juce::MessageManager::callAsync ([answer, shownOver, result]
                                                            {
                                                                // The window may have been closed in the meantime.
                                                                // Only the repaint is skipped then; the answer is
                                                                // still given.
                                                                if (auto* top = shownOver.getComponent())
                                                                {
                                                                    // repaint only marks the window as dirty. The peer
                                                                    // is then told to paint at once, before answer can
                                                                    // open anything.
                                                                    top->repaint();
                                                                    if (auto* peer = top->getPeer())
                                                                        peer->performAnyPendingRepaintsNow();
                                                                }
                                                                answer (result); }); });
}

void KesDesktopBoxes::chooseSave (const juce::String& title, const juce::File& start, const juce::String& pattern, FileAnswer answer)
{
    // The chooser must live until its callback has run, so it is held in a member and not in a
    // local variable. A later chooseSave or chooseOpen replaces it and destroys the one before. If
    // the user cancels, answer receives an empty juce::File.
    activeChooser = std::make_unique<juce::FileChooser> (title, start, pattern, true, false);
    activeChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::warnAboutOverwriting,
                                [answer = std::move (answer)] (const juce::FileChooser& chooser)
                                { answer (chooser.getResult()); });
}

void KesDesktopBoxes::chooseOpen (const juce::String& title, const juce::String& pattern, FileAnswer answer)
{
    activeChooser = std::make_unique<juce::FileChooser> (title, juce::File(), pattern, true, false);
    // Files and folders can both be picked, so the caller has to check which of them it received.
    // Cancelling gives an empty juce::File here too.
    activeChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                    | juce::FileBrowserComponent::canSelectDirectories,
                                [answer = std::move (answer)] (const juce::FileChooser& chooser)
                                { answer (chooser.getResult()); });
}

void KesDesktopBoxes::runTask (const juce::String& title, std::shared_ptr<KesWindowTask> task)
{
    // The shared pointer is moved on, so this class keeps no hold on the task while it runs.
    KesWindowTasks::runWithWindow (std::move (task), title, centre);
}

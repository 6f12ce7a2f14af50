// The one door through which the window shows message boxes. On the desktop each box opens
// asynchronously; headless, and in tests, each box becomes one log line instead, so that no box
// ever needs a display. Message thread only; texts arrive translated.
#pragma once

#include "ui/foundation/KesAppPresentation.h"
#include "ui/foundation/KesShippedDocument.h"
#include "window/KesWindowTask.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KesWindowBoxes
{
public:
    virtual ~KesWindowBoxes() = default;

    /** A warning with one default button. */
    virtual void warning (const juce::String& title, const juce::String& text) = 0;

    // Export and file dialogs. Headless, the defaults answer as a dismissed dialog would and log
    // what was shown; tests give their own answers.
    using FileAnswer = std::function<void (const juce::File&)>; // the empty file when cancelled
    using ChoiceAnswer = std::function<void (int)>;

    /** An information box with one default button. */
    virtual void information (const juce::String& title, const juce::String& text)
    {
        logBox (title, text);
    }
    /** A question with two buttons; answer gets true for the first. */
    virtual void ask (const juce::String& title, const juce::String& text, const juce::String& yes, const juce::String& no,
                      std::function<void (bool)> answer)
    {
        juce::ignoreUnused (title, text, yes, no);
        answer (false);
    }
    /** An offer with two buttons and no icon over the window; answer gets true for the first. Tests see it as ask. */
    virtual void offer (const juce::String& title, const juce::String& text, const juce::String& yes, const juce::String& no,
                        std::function<void (bool)> answer)
    {
        ask (title, text, yes, no, std::move (answer));
    }
    /** A box with "OK" (1) and "Show file" (2). */
    virtual void okOrShowFile (const juce::String& title, const juce::String& text, ChoiceAnswer answer)
    {
        information (title, text);
        answer (1);
    }
    /** A warning with the given buttons (text, value); answer gets the chosen value, 0 when closed. */
    virtual void choose (const juce::String& title, const juce::String& text, const std::vector<std::pair<juce::String, int>>& buttons,
                         ChoiceAnswer answer)
    {
        juce::ignoreUnused (buttons);
        logBox (title, text);
        answer (0);
    }
    /** A dialog with one text field and two buttons; answer gets 1 for ok (or Return), 0 for cancel (or
        Escape), and the field's text. Headless it is answered as cancelled. */
    using TextAnswer = std::function<void (int, const juce::String&)>;
    virtual void askText (const juce::String& title, const juce::String& text, const juce::String& fieldName, const juce::String& initial,
                          const juce::String& ok, const juce::String& cancel, TextAnswer answer)
    {
        juce::ignoreUnused (fieldName, ok, cancel);
        logBox (title, text);
        answer (0, initial);
    }
    /** The export menu attached to target (may be null); answer gets the chosen id, 0 when dismissed. */
    virtual void menu (const std::vector<KesAppPresentation::ExportMenuItem>& items, juce::Component* target, ChoiceAnswer answer)
    {
        juce::ignoreUnused (items, target);
        answer (0);
    }
    /** A save dialog with the overwrite warning. */
    virtual void chooseSave (const juce::String& title, const juce::File& start, const juce::String& pattern, FileAnswer answer)
    {
        juce::ignoreUnused (title, start, pattern);
        answer ({});
    }
    /** An open dialog for files and folders. */
    virtual void chooseOpen (const juce::String& title, const juce::String& pattern, FileAnswer answer)
    {
        juce::ignoreUnused (title, pattern);
        answer ({});
    }
    /** Runs task behind a progress window titled title. */
    virtual void runTask (const juce::String& title, std::shared_ptr<KesWindowTask> task)
    {
        juce::ignoreUnused (title);
        KesWindowTasks::runPlain (std::move (task), std::make_shared<KesPlainProgress>());
    }
    /** Shows file in the system file manager. */
    virtual void reveal (const juce::File& file) { file.revealToUser(); }
    /** Puts text on the system clipboard. */
    virtual void copyText (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); }
    /** Opens an address (a web page, a mailto: link or a file) in the system's handler for it. */
    virtual void openUrl (const juce::URL& url) { (void) url.launchInDefaultBrowser(); }
    /** Opens a document shipped with the program, or its copy at webAddress when the file is missing. */
    virtual void openDocument (const juce::String& name, const juce::String& webAddress) { (void) KesShippedDocument::open (name, webAddress); }
    /** Opens a file with its default program. */
    virtual void openFile (const juce::File& file) { (void) file.startAsProcess(); }

protected:
    /** The line a box becomes headless: "Box | " + title + " | " + text, its line breaks as " / ". */
    static void logBox (const juce::String& title, const juce::String& text)
    {
        juce::Logger::writeToLog ("Box | " + title + " | " + text.replace ("\n", " / "));
    }
};

/** Boxes on the desktop: asynchronous warning windows. */
class KesDesktopBoxes : public KesWindowBoxes
{
public:
    void warning (const juce::String& title, const juce::String& text) override
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
    }
    void information (const juce::String& title, const juce::String& text) override;
    void ask (const juce::String& title, const juce::String& text, const juce::String& yes, const juce::String& no,
              std::function<void (bool)> answer) override;
    void offer (const juce::String& title, const juce::String& text, const juce::String& yes, const juce::String& no,
                std::function<void (bool)> answer) override;
    void okOrShowFile (const juce::String& title, const juce::String& text, ChoiceAnswer answer) override;
    void choose (const juce::String& title, const juce::String& text, const std::vector<std::pair<juce::String, int>>& buttons,
                 ChoiceAnswer answer) override;
    void menu (const std::vector<KesAppPresentation::ExportMenuItem>& items, juce::Component* target, ChoiceAnswer answer) override;
    void chooseSave (const juce::String& title, const juce::File& start, const juce::String& pattern, FileAnswer answer) override;
    void chooseOpen (const juce::String& title, const juce::String& pattern, FileAnswer answer) override;
    void askText (const juce::String& title, const juce::String& text, const juce::String& fieldName, const juce::String& initial,
                  const juce::String& ok, const juce::String& cancel, TextAnswer answer) override;
    void runTask (const juce::String& title, std::shared_ptr<KesWindowTask> task) override;

    /** Where progress windows and offers are centred; may be null. */
    juce::Component* centre = nullptr;

private:
    // One file chooser at a time: a new one replaces (and destroys) the previous one.
    std::unique_ptr<juce::FileChooser> activeChooser;
};

/** Boxes as log lines: "Box | " + title + " | " + text. */
class KesLoggedBoxes : public KesWindowBoxes
{
public:
    void warning (const juce::String& title, const juce::String& text) override
    {
        logBox (title, text);
    }
};

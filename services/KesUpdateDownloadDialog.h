// The modal box that shows an installer download into the Downloads folder and ends it on Cancel.
// Message thread only; the owner keeps the dialog until isActive() turns false (or destroys it earlier,
// which stops the download). A finished installer is only revealed in the file manager, never opened.
#pragma once

#include "services/UpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KesUpdateDownloadDialog : private juce::Timer
{
public:
    struct Options
    {
        juce::String serverBase; // empty: the build's download server
        juce::File downloadsFolder; // empty: home / "Downloads"
        std::function<void (const juce::File&)> reveal; // empty: the file manager
        std::function<void (const juce::URL&)> openPage; // empty: the default browser
    };

    /** Shows the box over parent and starts the download, or opens the download page at once when the version has
        no installer name or the folder cannot be made. */
    KesUpdateDownloadDialog (const juce::String& version, const juce::String& downloadPage, juce::Component* parent, Options options = {});
    ~KesUpdateDownloadDialog() override;

    /** Ends a running download's blocked read without waiting for its thread (the owner is about to go). */
    void cancelDownload();

    /** True while the box is up or the download still has to be collected. */
    [[nodiscard]] bool isActive() const noexcept { return box != nullptr; }

    /** The box while it is up (for tests); null afterwards. */
    [[nodiscard]] juce::AlertWindow* getBox() const noexcept { return box.get(); }

private:
    void timerCallback() override;
    void end();

    juce::URL page;
    double shownProgress = -1.0;
    Options opts;
    std::unique_ptr<juce::AlertWindow> box;
    std::unique_ptr<UpdateDownload> download;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesUpdateDownloadDialog)
};

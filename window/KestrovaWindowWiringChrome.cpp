// The header bar, settings, about and help, and the assistant's example tiles reach the window here.
// Each wraps the main view's own forwarder where there is one, so the user line comes first.
#include "window/KestrovaWindow.h"

#include "window/KesUserLog.h"

using KesUserLog::logUser;

namespace
{
constexpr const char* kVersionText = "v1.0.3";

// The handler that logs its line, then does what the handler before it did.
std::function<void()> loggedBefore (const juce::String& line, std::function<void()> previous)
{
    return [line, previous = std::move (previous)]
    {
        logUser (line);
        if (previous)
            previous();
    };
}
} // namespace

void KestrovaWindow::wireChromeCallbacks()
{
    auto& main = *mainView;
    auto& header = main.headerBar();
    auto& assistant = main.assistantView();

    header.setVersionText (kVersionText);
    main.onScaleChanged = [this] (double scale)
    {
        logUser ("scale chosen | " + juce::String (scale, 2));
        applyScale (scale);
        rememberScale();
    };
    main.onQuitRequested = [this]
    {
        logUser ("quit key pressed");
        closeButtonPressed();
    };
    main.onWordmarkClicked = [this]
    {
        logUser ("wordmark clicked, about opened");
        openAbout();
    };
    // The overlay is filled anew on opening, so that it shows what changed elsewhere (the transport's volume).
    header.onSettingsClicked = loggedBefore ("settings opened", [this, previous = header.onSettingsClicked]
                                             {
                                                 buildSettings();
                                                 if (previous)
                                                     previous(); });
    main.settingsWindow().onCloseRequested = loggedBefore ("settings closed", main.settingsWindow().onCloseRequested);
    main.aboutWindow().onCloseRequested = loggedBefore ("about closed", main.aboutWindow().onCloseRequested);
    main.helpWindow().onCloseRequested = loggedBefore ("help closed", main.helpWindow().onCloseRequested);
    assistant.onHelp = [this, previous = assistant.onHelp]
    {
        logUser ("help opened | step " + juce::String (mainView->assistantView().getStep()));
        if (previous)
            previous();
    };

    auto& about = main.aboutWindow();
    about.manualButton().onClick = loggedBefore ("about | manual", about.manualButton().onClick);
    about.changelogButton().onClick = loggedBefore ("about | changelog", about.changelogButton().onClick);
    about.updateButton().onClick = loggedBefore ("about | check for updates", about.updateButton().onClick);
    about.downloadButton().onClick = loggedBefore ("about | download", about.downloadButton().onClick);
    about.webButton().onClick = loggedBefore ("about | web page", about.webButton().onClick);

    assistant.onExampleChosen = [this] (int index)
    {
        logUser ("example chosen | " + juce::String (index));
        chooseExample (index);
    };
    assistant.onExampleCancelled = [this] (int)
    {
        logUser ("example cancelled");
        cancelExampleDownload();
    };

    // A report run downloads nothing: its tiles stay without a folder to fill.
    if (! isReportMode())
        services.examplesFolder = dataPaths.root.getChildFile ("examples");
    services.exampleStates.assign (KesExamples::catalogue().size(), 0);
    refreshExampleTiles();
}

// The Export button, the header's stem-path buttons and the assistant's file chooser reach the
// window here; each writes its "User | …" line before it acts.
#include "window/KestrovaWindow.h"

#include "window/KesUserLog.h"

using KesUserLog::logUser;

void KestrovaWindow::wireExportCallbacks()
{
    auto& main = *mainView;

    // The menu opens below the button that asked for it, wherever the request came from.
    main.onExportRequested = [this]
    {
        logUser ("export");
        chooseExport (&mainView->arrangeView().transport.exportButton);
    };
    main.headerBar().onShowStemFolder = [this]
    {
        logUser ("show stem folder");
        showStemFolder();
    };
    main.headerBar().onCopyStemPath = [this]
    {
        logUser ("copy stem path");
        copyStemPath();
    };
    main.assistantView().onChooseFiles = [this]
    {
        logUser ("choose files");
        chooseFolder();
    };
}

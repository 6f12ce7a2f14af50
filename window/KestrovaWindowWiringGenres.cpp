// The genre editor's callbacks and the arrange screen's genre menu reach the window here.
#include "window/KestrovaWindow.h"

#include "window/KesUserLog.h"

using KesUserLog::logUser;

// The genre editor addresses the user's own genres by ownIndex, while the arrange screen's menu
// sends its own index to chooseVocabulary. Of the handlers here, the menu's choice is the one that
// schedules a session save itself.
void KestrovaWindow::wireGenreCallbacks()
{
    if (mainView == nullptr)
        return;
    auto& main = *mainView;
    main.onOpenGenreEditor = [this]
    {
        logUser ("genre editor from template window");
        openGenreWindow();
    };
    // The log line carries the name alone; the borrowed genre and the words go to
    // createCustomGenre without being logged.
    main.onGenreSaveNew = [this] (const juce::String& name, int borrowed, const juce::StringArray& words)
    {
        logUser ("genre created | " + name);
        createCustomGenre (name, borrowed, words);
    };
    main.onGenreSave = [this] (int ownIndex, const juce::String& name, int borrowed, const juce::StringArray& words)
    {
        logUser ("genre saved | " + name);
        saveCustomGenre (ownIndex, name, borrowed, words);
    };
    main.onGenreBorrowChanged = [this] (int borrowed)
    {
        logUser ("genre borrow changed | " + juce::String (borrowed));
        genreBorrowChanged (borrowed);
    };
    main.onGenreRemove = [this] (int ownIndex)
    {
        logUser ("genre delete | " + juce::String (ownIndex));
        deleteCustomGenre (ownIndex);
    };

    main.arrangeView().onStyleChosen = [this] (int index)
    {
        logUser ("style chosen | " + juce::String (index));
        chooseVocabulary (index);
        // Scheduled after the choice is made, so that the state to be saved already holds the new
        // genre.
        scheduleSessionStateSave();
    };
    // The genre menu joins with the choice the constructor restored.
    const auto genres = customGenres();
    // The menu is filled before its index is set, and both use the same list. Reading the genres
    // twice could let the index point to another entry than the one the user chose.
    fillStyleMenu (genres);
    main.arrangeView().setStyleIndex (styleIndexOfChoice (genres));
}

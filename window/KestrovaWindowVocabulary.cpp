// The section vocabulary and the user's own genres: choosing, restoring and editing them.
#include "window/KestrovaWindow.h"

#include "storage/KesSectionWords.h"
#include "storage/KesTemplateStore.h"
#include "ui/foundation/KesCoreBridge.h"

namespace
{
// The match is exact, including case. The result only decides whether refreshGenreWindowList logs
// a genre's borrowed value as unknown, so a new built-in key has to be added here to avoid that
// entry.
bool isBuiltInKey (const juce::String& key)
{
    for (const char* builtIn : { "electronic", "pop", "hiphop", "rock" })
        if (key == builtIn)
            return true;
    return false;
}
} // namespace

// Has to be asked before the database pointer is dereferenced, as it may be null or point to a
// closed library.
bool KestrovaWindow::libraryOpen() const
{
    return database != nullptr && database->isOpen();
}

// Reads the store anew on every call and gives an empty list when the library is closed. A
// position is valid only for the list it came from, so callers look it up in a fresh one.
std::vector<KesCustomGenres::Genre> KestrovaWindow::customGenres() const
{
    if (! libraryOpen())
        return {};
    KesCustomGenres store (*database);
    return store.all();
}

// Puts the section words in force that match customGenreId and vocabulary. Both have to be settled
// before the call, though an id that is no longer found is cleared here.
void KestrovaWindow::applySectionWords()
{
    if (customGenreId.isEmpty())
    {
        KesSectionWords::setActive ({}, vocabulary);
        return;
    }
    for (const auto& genre : customGenres())
    {
        if (genre.id == customGenreId)
        {
            KesSectionWords::setActive (genre.words, KesCustomGenres::vocabularyOf (genre.borrowed));
            return;
        }
    }
    // The own genre is gone (or the library is closed): back to the plain words of the vocabulary in force.
    customGenreId = {};
    KesSectionWords::setActive ({}, vocabulary);
    // The stored choice still names the missing genre, so it is replaced; otherwise the next
    // restoreVocabulary would read that id again.
    if (settings != nullptr)
        settings->setVocabulary (KesCoreBridge::vocabularyKey (vocabulary));
}

// Splits a stored choice into its two parts: an own genre's id also sets the vocabulary it
// borrows, and a built-in key clears the id.
void KestrovaWindow::takeVocabularyChoice (const juce::String& stored, const std::vector<KesCustomGenres::Genre>& genres)
{
    if (KesCustomGenres::isCustomId (stored))
    {
        customGenreId = stored;
        // If no genre matches, vocabulary keeps its present value and applySectionWords, which
        // follows in restoreVocabulary, clears the id.
        for (const auto& genre : genres)
            if (genre.id == stored)
                vocabulary = KesCustomGenres::vocabularyOf (genre.borrowed);
        return;
    }
    customGenreId = {};
    vocabulary = KesCoreBridge::vocabularyFromKey (stored);
}

// The order is fixed: built-in names, own genres, then the editor entry, and menuChoiceAt and
// menuIndexOfId count on it. With four built-in names and two own genres, the genres sit at 4 and
// 5 and the editor at 6, where the separator goes.
void KestrovaWindow::fillStyleMenu (const std::vector<KesCustomGenres::Genre>& genres)
{
    if (mainView == nullptr)
        return;
    auto names = KesCoreBridge::vocabularyNames();
    for (const auto& genre : genres)
        names.add (genre.name);
    names.add ("Genre Editor");
    auto& arrange = mainView->arrangeView();
    arrange.setStyleNames (names);
    arrange.setStyleSeparatorsBefore ({ names.size() - 1 });
}

// Brings menu, members and section words in line with the stored choice. The menu is filled before
// an entry is marked, and applySectionWords runs before the index is worked out because it may
// clear customGenreId.
void KestrovaWindow::restoreVocabulary()
{
    const auto genres = customGenres();
    fillStyleMenu (genres);
    if (settings != nullptr)
        takeVocabularyChoice (settings->getVocabulary(), genres);
    applySectionWords();
    if (mainView != nullptr)
        mainView->arrangeView().setStyleIndex (styleIndexOfChoice (genres));
}

int KestrovaWindow::styleIndexOfChoice (const std::vector<KesCustomGenres::Genre>& genres) const
{
    const int own = KesCustomGenres::menuIndexOfId (genres, customGenreId, kBuiltInVocabularies);
    // A negative index means no own genre is in use, so the built-in vocabulary is marked.
    return own >= 0 ? own : KesCoreBridge::vocabularyIndex (vocabulary);
}

// Applies a menu choice. After a real change it leaves marking the entry to the caller, as
// chooseTemplate and createCustomGenre do.
void KestrovaWindow::chooseVocabulary (int menuIndex)
{
    const auto genres = customGenres();
    const auto choice = KesCustomGenres::menuChoiceAt (menuIndex, kBuiltInVocabularies, static_cast<int> (genres.size()));
    if (choice.kind == KesCustomGenres::Choice::Kind::NewGenre)
    {
        // "Genre Editor" (or an index outside the menu) keeps the menu on the current choice.
        if (mainView != nullptr)
            mainView->arrangeView().setStyleIndex (styleIndexOfChoice (genres));
        openGenreWindow();
        return;
    }

    auto next = KesCoreBridge::vocabularyAt (choice.index);
    // A built-in choice leaves nextId empty and stores its key. An own genre stores its id
    // instead, since the borrowed key alone would not lead back to it.
    juce::String nextId, stored = KesCoreBridge::vocabularyKey (next);
    if (choice.kind == KesCustomGenres::Choice::Kind::Custom)
    {
        const auto& genre = genres[static_cast<std::size_t> (choice.index)];
        next = KesCustomGenres::vocabularyOf (genre.borrowed);
        nextId = stored = genre.id;
    }
    // Both parts are compared, because an own genre that borrows the current vocabulary changes
    // only the id, yet brings its own words.
    if (next == vocabulary && nextId == customGenreId)
        return;

    vocabulary = next;
    customGenreId = nextId;
    applySectionWords();
    if (settings != nullptr)
        settings->setVocabulary (stored);
    rebuildTemplateMenu();
    if (songIsLoaded())
    {
        if (mainView != nullptr)
            mainView->showBusy (TRANS ("Measuring again"));
        reanalyseOnShownGrid();
    }
}

void KestrovaWindow::openGenreWindow()
{
    if (mainView == nullptr)
        return;
    auto& editor = mainView->genreWindow();
    editor.setBorrowChoices (KesCoreBridge::vocabularyNames());
    // The editor starts with the words of vocabulary 0; genreBorrowChanged replaces them when
    // another one is picked.
    editor.setBorrowedPlaces (KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (0)));
    editor.setWordChoices (KesCoreBridge::allVocabularyWords());
    refreshGenreWindowList();
    editor.show (true);
}

void KestrovaWindow::refreshGenreWindowList()
{
    if (mainView == nullptr)
        return;
    std::vector<KesGenreWindow::Entry> entries;
    // Own genres come first, unlike in the style menu, so an entry's place here is also its index
    // in customGenres, by which saving and deleting look it up.
    for (const auto& genre : customGenres())
    {
        if (! isBuiltInKey (genre.borrowed))
            juce::Logger::writeToLog ("Genres | unknown borrowed value | " + genre.id + " | \"" + genre.borrowed + "\" | shown as Electronic");
        KesGenreWindow::Entry entry;
        entry.name = genre.name;
        entry.borrowed = KesCoreBridge::vocabularyIndex (KesCustomGenres::vocabularyOf (genre.borrowed));
        for (const auto& word : genre.words)
            entry.words.add (word.word);
        entries.push_back (std::move (entry));
    }
    const auto names = KesCoreBridge::vocabularyNames();
    for (int i = 0; i < kBuiltInVocabularies; ++i)
        entries.push_back ({ names[i], true, i, KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)) });
    mainView->genreWindow().setEntries (std::move (entries));
}

void KestrovaWindow::genreBorrowChanged (int borrowed)
{
    if (mainView != nullptr)
        mainView->genreWindow().setBorrowedPlaces (KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (borrowed)));
}

// Saves a new genre and puts it to use. A row of 0 or less means the store refused it, and its
// error text is shown.
void KestrovaWindow::createCustomGenre (const juce::String& name, int borrowed, const juce::StringArray& words)
{
    if (! libraryOpen())
        return;
    KesCustomGenres store (*database);
    juce::String error;
    const auto row = store.add (name, KesCoreBridge::vocabularyKey (KesCoreBridge::vocabularyAt (borrowed)), words, error);
    if (row <= 0)
    {
        boxes->warning (TRANS ("That genre was not saved"), error);
        return;
    }
    refreshGenreWindowList();
    refreshTemplateWindowForGenres();
    // Refills the style menu, so the new genre has an entry before its index is chosen below.
    restoreVocabulary();
    // The new genre is the one in use at once.
    const int index = KesCustomGenres::menuIndexOfId (customGenres(), KesCustomGenres::idForRow (row), kBuiltInVocabularies);
    if (index < 0)
        return;
    chooseVocabulary (index);
    if (mainView != nullptr)
        mainView->arrangeView().setStyleIndex (index);
}

// The index is checked against a freshly read list, and the store is then addressed by row, not by
// position.
void KestrovaWindow::saveCustomGenre (int ownIndex, const juce::String& name, int borrowed, const juce::StringArray& words)
{
    if (! libraryOpen())
        return;
    const auto genres = customGenres();
    if (ownIndex < 0 || ownIndex >= static_cast<int> (genres.size()))
        return;
    const auto row = KesCustomGenres::rowFromId (genres[static_cast<std::size_t> (ownIndex)].id);
    if (row <= 0)
        return;
    KesCustomGenres store (*database);
    juce::String error;
    if (! store.update (row, name, KesCoreBridge::vocabularyKey (KesCoreBridge::vocabularyAt (borrowed)), words, error))
    {
        boxes->warning (TRANS ("That genre was not saved"), error);
        return;
    }
    refreshGenreWindowList();
    // Taken before restoreVocabulary overwrites the member. An edit of the words alone leaves the
    // vocabulary the same, so the new words take effect without another measurement.
    const auto before = vocabulary;
    restoreVocabulary();
    // The genre in use now borrows another vocabulary: the song's sections are named under it.
    if (vocabulary != before && songIsLoaded())
        reanalyseOnShownGrid();
    refreshTemplateWindowForGenres();
}

// Only asks; the genre is removed in removeConfirmedGenre once the box is answered with Delete.
// The text is put together first, from whether the genre is in use and how many templates are
// filed under it.
void KestrovaWindow::deleteCustomGenre (int ownIndex)
{
    if (! libraryOpen())
        return;
    const auto genres = customGenres();
    if (ownIndex < 0 || ownIndex >= static_cast<int> (genres.size()))
        return;
    const auto& genre = genres[static_cast<std::size_t> (ownIndex)];
    const auto row = KesCustomGenres::rowFromId (genre.id);
    if (row <= 0)
        return;

    juce::String text;
    text << "Delete \"" << genre.name << "\"? This cannot be undone.";
    const bool inUse = genre.id == customGenreId;
    if (inUse)
        text << "\n\nIt is the one in use, so the section names fall back to "
             << KesCoreBridge::vocabularyName (KesCustomGenres::vocabularyOf (genre.borrowed)) << ".";
    KesTemplateStore templates (*database);
    int filed = 0;
    for (const auto& entry : templates.all())
        if (entry.genre == genre.id)
            ++filed;
    if (filed > 0)
        text << "\n\n"
             << filed << (filed == 1 ? " template loses its genre and moves to " : " templates lose their genre and move to ")
             << "\"Other\". The templates themselves stay.";

    constexpr int kDelete = 1;
    boxes->choose (TRANS ("Delete genre"), text, { { TRANS ("Delete"), kDelete }, { TRANS ("Cancel"), 0 } },
                   [safe = juce::WeakReference<KestrovaWindow> (this), row, inUse] (int result)
                   {
                       if (result == kDelete && safe != nullptr)
                           safe->removeConfirmedGenre (row, inUse);
                   });
}

void KestrovaWindow::removeConfirmedGenre (std::int64_t row, bool inUse)
{
    // The box was open for a while: the library may have closed meanwhile.
    if (! libraryOpen())
        return;
    KesCustomGenres store (*database);
    if (! store.remove (row))
        return;
    // With the row removed, applySectionWords no longer finds the genre, clears its id and stores
    // the key of the vocabulary in force, so restoreVocabulary then reads a built-in choice.
    if (inUse)
        applySectionWords();
    restoreVocabulary();
    refreshGenreWindowList();
    refreshTemplateWindowForGenres();
}

// Does nothing while the template window is hidden, so callers may use it after any change to the
// genres.
void KestrovaWindow::refreshTemplateWindowForGenres()
{
    if (mainView != nullptr && mainView->templateWindow().isShown())
        refreshTemplateManager();
}

// The template manager's side of the window: filling its list from the template store and the
// built-in templates, and carrying out each of its requests (apply, duplicate, rename, genre, delete,
// edited sections) against the store. Every box is answered asynchronously, so each answer checks
// the window and the database again before it writes.
#include "window/KestrovaWindow.h"

#include "storage/KesSectionWords.h"
#include "storage/KesTemplateItems.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesGenreKey.h"

void KestrovaWindow::refreshTemplateManager()
{
    if (mainView == nullptr)
        return;
    const auto genres = templateCustomGenres();
    // Stays empty while the library is closed, so the manager can still open and list the built-in
    // templates.
    std::vector<KesTemplateRows::Item> own;
    if (libraryOpen())
    {
        KesTemplateStore store (*database);
        own = KesTemplateRows::ownItems (store.all(), genres);
    }
    auto& manager = mainView->templateWindow();
    const auto names = KesSectionWords::choices (vocabulary);
    manager.setNameChoices (names.display, names.core, names.shapes);
    const auto choices = KesGenreKey::choices (genres);
    manager.setGenreChoices (choices.labels, choices.keys);
    manager.setItems (std::move (own), KesTemplateRows::builtInItems());
    // The selection goes back to the template in use without notifying listeners, because
    // refilling the list is not a choice by the user. Callers that want another row selected do so
    // after this refresh.
    manager.setSelectedId (templateIdForMenu (templateIndex), juce::dontSendNotification);
    manager.setOpenGenre (KesCoreBridge::vocabularyName (vocabulary));
}

void KestrovaWindow::offerTemplateMidi (const juce::String& id)
{
    const auto file = midiForSelectedTemplate (id);
    if (mainView != nullptr)
        mainView->templateWindow().setMidiTemplateFile (file);
}

// The refresh comes first because it sets the selection, and the MIDI file is then looked up for
// exactly that template. The window is shown last, with its content in place.
void KestrovaWindow::openTemplateManager()
{
    if (mainView == nullptr)
        return;
    refreshTemplateManager();
    offerTemplateMidi (mainView->templateWindow().getSelectedId());
    mainView->templateWindow().show (true);
}

void KestrovaWindow::applyManagedTemplate (const juce::String& id)
{
    if (mainView == nullptr)
        return;
    // An id that is not in the menu is ignored: nothing is chosen and the manager stays open.
    const auto entry = std::find_if (templateMenu.begin(), templateMenu.end(), [&id] (const TemplateMenuEntry& e)
                                     { return e.id == id; });
    if (entry == templateMenu.end())
        return;
    templateChosenByHand = true;
    // The distance from the menu's start is the index chooseTemplate expects.
    chooseTemplate (static_cast<int> (entry - templateMenu.begin()));
    if (libraryOpen() && KesTemplateStore::isUserId (id))
    {
        KesTemplateStore store (*database);
        (void) store.touch (KesTemplateStore::rowFromId (id));
        // This rebuilds the list that entry points into, so entry must not be used from here on.
        rebuildTemplateMenu();
    }
    mainView->templateWindow().hide (true);
}

// A user template is copied inside the store. A built-in one has no row there, so its definition
// is added as a new user template named after it with " copy" at the end.
void KestrovaWindow::duplicateManagedTemplate (const juce::String& id)
{
    if (mainView == nullptr || ! libraryOpen())
        return;
    KesTemplateStore store (*database);
    std::int64_t row = 0;
    if (KesTemplateStore::isUserId (id))
        row = store.duplicate (KesTemplateStore::rowFromId (id));
    else
    {
        const auto& core = kestro::proposal::templateWithId (id.toStdString());
        // Only a start value for the output argument. If the lookup fails it is not used and the
        // copy is stored with an empty genre.
        auto which = kestro::Vocabulary::electronic;
        const auto genre = kestro::proposal::vocabularyOfTemplate (id.toStdString(), which) ? KesCoreBridge::vocabularyKey (which) : juce::String();
        row = store.add (juce::String::fromUTF8 (core.name.c_str()) + " copy", core, {}, {}, false, genre);
    }
    // A row of 0 or less means that no copy was made, so menu and list stay as they are.
    if (row <= 0)
        return;
    rebuildTemplateMenu();
    refreshTemplateManager();
    // Comes after the refresh, which has just selected the template in use, so that the new copy
    // ends up selected.
    mainView->templateWindow().setSelectedId (KesTemplateStore::idForRow (row), juce::dontSendNotification);
}

void KestrovaWindow::renameManagedTemplate (const juce::String& id)
{
    if (! KesTemplateStore::isUserId (id))
        return;
    juce::WeakReference<KestrovaWindow> safe (this);
    // The answer arrives after this function has returned, so the lambda keeps its own copy of the
    // id; a captured reference would dangle by then.
    boxes->askText (TRANS ("Rename template"), TRANS ("A name for this template."), "name", templateNameForMenu (menuIndexForId (id)),
                    TRANS ("Rename"), TRANS ("Cancel"),
                    [safe, id] (int result, const juce::String& text)
                    {
                        auto* self = safe.get();
                        const auto name = text.trim();
                        // Only the Rename button returns 1. A name of nothing but spaces is empty
                        // after trimming and changes nothing.
                        if (self == nullptr || result != 1 || name.isEmpty() || ! self->libraryOpen())
                            return;
                        KesTemplateStore store (*self->database);
                        if (! store.rename (KesTemplateStore::rowFromId (id), name))
                            return;
                        self->rebuildTemplateMenu();
                        self->refreshTemplateManager();
                    });
}

void KestrovaWindow::setManagedTemplateGenre (const juce::String& id, const juce::String& genreKey)
{
    if (! libraryOpen() || mainView == nullptr || ! KesTemplateStore::isUserId (id))
        return;
    // An empty key skips the lookup and goes to the store as it is. Any other key must resolve
    // among the known genres, so a stale one is logged and never stored.
    if (genreKey.isNotEmpty() && ! KesGenreKey::resolve (genreKey, templateCustomGenres()).found)
    {
        juce::Logger::writeToLog ("Templates | refused unknown genre key | " + genreKey);
        return;
    }
    KesTemplateStore store (*database);
    if (! store.setGenre (KesTemplateStore::rowFromId (id), genreKey))
        return;
    rebuildTemplateMenu();
    refreshTemplateManager();
    // The refresh selects the template in use, so the edited one is selected again afterwards.
    mainView->templateWindow().setSelectedId (id, juce::dontSendNotification);
}

void KestrovaWindow::deleteManagedTemplate (const juce::String& id)
{
    if (! libraryOpen() || ! KesTemplateStore::isUserId (id))
        return;
    // Decided before the question is asked, so the warning in the text and the fallback after the
    // answer rest on the same finding.
    const bool inUse = id == templateIdForMenu (templateIndex);
    auto text = juce::String ("Delete this template? This cannot be undone.");
    if (inUse)
        text << "\n\nIt is the one in use, so the proposal falls back to Techno.";
    juce::WeakReference<KestrovaWindow> safe (this);
    boxes->choose (TRANS ("Delete template"), text, { { TRANS ("Delete"), 1 }, { TRANS ("Cancel"), 0 } },
                   [safe, id, inUse] (int result)
                   {
                       auto* self = safe.get();
                       if (self == nullptr || result != 1 || ! self->libraryOpen())
                           return;
                       KesTemplateStore store (*self->database);
                       if (! store.remove (KesTemplateStore::rowFromId (id)))
                           return;
                       // The menu is rebuilt before the choice below, so templateIndex is read
                       // against a menu without the deleted template.
                       self->rebuildTemplateMenu();
                       if (inUse)
                           self->chooseTemplate (self->templateIndex);
                       self->refreshTemplateManager();
                   });
}

// saveEdit returns the reason for a refusal, and an empty text means success. Only a saved edit is
// noted in editedTemplateIds; the shelf is rebuilt once when the manager closes and not after each
// edit.
void KestrovaWindow::saveManagedTemplateEdit (const juce::String& id, const std::vector<KesTemplateRows::Section>& rows)
{
    if (mainView == nullptr)
        return;
    const auto refused = database != nullptr ? KesTemplateRows::saveEdit (*database, id, rows) : juce::String ("The template library is not open.");
    if (refused.isNotEmpty())
    {
        showEditNotSaved (refused);
        return;
    }
    editedTemplateIds.addIfNotAlreadyThere (id);
}

void KestrovaWindow::showEditNotSaved (const juce::String& reason)
{
    boxes->warning (TRANS ("That edit was not saved"), reason + " " + TRANS ("The template is unchanged."));
}

// Decides whether the edits made in the manager affect the shelf. If no card was built from an
// edited template the shelf stays untouched; otherwise the shown card is noted and the variations
// are built again.
void KestrovaWindow::templateManagerClosed()
{
    juce::StringArray shelfIds;
    for (const auto& card : shelfState.versions)
        shelfIds.add (card.templateId);
    if (! KesTemplateItems::shelfUsesEditedTemplate (editedTemplateIds, shelfIds))
    {
        editedTemplateIds.clear();
        return;
    }
    juce::String cause;
    // Stops at the first shelf card with an edited template. That id serves only the log line; the
    // rebuild covers the whole shelf.
    for (const auto& shelfId : shelfIds)
        if (shelfId.isNotEmpty() && editedTemplateIds.contains (shelfId))
        {
            cause = shelfId;
            break;
        }
    juce::Logger::writeToLog ("Proposal | shelf rebuilt | template edited | " + cause);
    // Must come before buildVariations, while the shown card is still there to be noted. It may
    // leave no pending reselect, so the optional is checked before the cause is added.
    rememberShownCardForReselect();
    if (shelfState.pendingReselect.has_value())
    {
        shelfState.pendingReselect->afterTemplateEdit = true;
        shelfState.pendingReselect->cause = "template edit";
    }
    buildVariations();
    // Cleared on this path as well as on the early return, so the same edits do not start another
    // rebuild the next time the manager closes.
    editedTemplateIds.clear();
}

// Saving a template from the song: the shown version card (its section lengths with the names,
// energies and shapes of its template) or the assistant's edited sections, both through the
// save-template dialog, which reports back to saveTemplateRequested.
#include "window/KestrovaWindow.h"

#include "storage/KesSectionWords.h"
#include "storage/KesTemplateItems.h"
#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesGenreKey.h"

namespace
{
// Two ways of saving share one dialog, and saveTemplateSource tells them apart: 2 for the version
// card, 1 for the edited sections. An ask method checks that saving is possible, fills the overlay
// and opens it; the dialog's answer then goes through saveTemplateRequested to the matching save
// method, which writes to KesTemplateStore, rebuilds the template menu and shows the result in the
// overlay. The card way settles its template when the dialog opens and keeps it in
// pendingCardTemplate, while the section way reads the editor's rows again at the moment of
// saving.
constexpr double kEnergyScale = 100.0;
constexpr int kFewestWaveColumns = 256;

// "NAME, COUNT sections over NUM bars" with the name in straight double quotes.
juce::String savedText (const juce::String& name, const kestro::proposal::Template& tmpl)
{
    // NAME is replaced last, so a template the user called "NUM 1" keeps its name instead of
    // having the bar count put into it.
    return TRANS ("NAME, COUNT sections over NUM bars")
        .replace ("COUNT", juce::String (static_cast<int> (tmpl.sections.size())))
        .replace ("NUM", juce::String (tmpl.barsTotal))
        .replace ("NAME", "\"" + name + "\"");
}

juce::String nameOrUntitled (const juce::String& name)
{
    // A name of blanks alone becomes "Untitled", and "  Drop " is stored as "Drop".
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String ("Untitled") : trimmed;
}
} // namespace

// The order of the tests decides which reason is reported: decoded analysis tracks win over
// everything else, and an empty shelf is told apart from a shelf with no card shown. CanSave is
// reached only with a card that is neither a loop development nor has its identity withheld.
KesCardTemplate::CardState KestrovaWindow::cardStateNow() const
{
    using State = KesCardTemplate::CardState;
    if (! decoded.analysisTracks.empty())
        return State::FullMix;
    if (shelfState.versions.empty())
        return State::NothingLoaded;
    const auto* card = shownShelfCard();
    if (card == nullptr)
        return State::NoVersionPicked;
    if (card->loopDevelopment || card->identityWithheld)
        return State::NoTemplateSections;
    return State::CanSave;
}

void KestrovaWindow::updateCardSaveState()
{
    if (mainView == nullptr)
        return;
    const auto state = cardStateNow();
    mainView->arrangeView().setCardSaveState (state == KesCardTemplate::CardState::CanSave, KesCardTemplate::lockedReason (state));
}

void KestrovaWindow::askSaveCardAsTemplate()
{
    if (mainView == nullptr)
        return;
    // The card state also refuses a full mix.
    const auto* shown = shownProposal();
    // The state is worked out afresh here rather than taken from the arrange view, which knows
    // only what the last updateCardSaveState gave it.
    if (shown == nullptr || cardStateNow() != KesCardTemplate::CardState::CanSave)
    {
        juce::Logger::writeToLog ("Templates | card not saved | not an ordinary version");
        return;
    }
    // CanSave is returned only after shownShelfCard gave a card, so the pointer needs no second
    // null test.
    const auto& card = *shownShelfCard();
    const auto resolved = resolveTemplate (card.templateId);
    kestro::proposal::Template candidate;
    juce::String error;
    // Set ahead of the error exits, so the dialog belongs to the card even when it opens just to
    // show a message.
    saveTemplateSource = 2;
    auto& overlay = mainView->saveTemplateOverlay();
    overlay.setSourceLine ({});

    // fromCard runs only with an open library; it fills either the candidate or the error text.
    if (! libraryOpen())
        error = TRANS ("The template library is not open.");
    else if (! KesCardTemplate::fromCard (resolved, shown->planSections, shown->endBar, candidate, error))
        juce::Logger::writeToLog ("Templates | card not saved | " + error);
    if (error.isNotEmpty())
    {
        // The dialog opens on a failure too, because the reason is shown inside it.
        overlay.open (true);
        overlay.showResult (false, error);
        return;
    }

    // Stays false unless the card came from a user template whose stored entry says its energies
    // were measured. The new template takes its energies from that one, so it must take over the
    // flag as well.
    bool energyMeasured = false;
    if (KesTemplateStore::isUserId (card.templateId))
    {
        KesTemplateStore store (*database);
        for (const auto& entry : store.all())
            if (juce::String (entry.tmpl.id) == card.templateId)
            {
                energyMeasured = entry.energyMeasured;
                break;
            }
    }
    // The candidate is kept because the user may show another card before answering; what gets
    // stored is the template that was offered.
    pendingCardTemplate = candidate;
    pendingCardEnergyMeasured = energyMeasured;

    const auto choices = KesGenreKey::choices (templateCustomGenres());
    overlay.setGenreChoices (choices.labels, choices.keys);
    // A chosen custom genre goes before the built-in vocabulary.
    overlay.setGenreKey (customGenreId.isNotEmpty() ? customGenreId : KesCoreBridge::vocabularyKey (vocabulary));
    overlay.setTemplateName (KesCardTemplate::suggestedName (card.templateName, songName));
    overlay.setSourceLine (KesCardTemplate::sourceLine (card.label, candidate, card.templateName));
    juce::Logger::writeToLog ("Templates | card offered | " + card.label + " | from " + card.templateId + " | "
                              + juce::String (static_cast<int> (candidate.sections.size())) + " sections, " + juce::String (candidate.barsTotal) + " bars");
    overlay.open (true);
}

void KestrovaWindow::saveCardAsTemplate (const juce::String& name, const juce::String& genreKey)
{
    if (mainView == nullptr)
        return;
    auto& overlay = mainView->saveTemplateOverlay();
    // Checked again because time passes between opening the dialog and its answer, and the store
    // below dereferences the database.
    if (! libraryOpen() || pendingCardTemplate.sections.empty())
    {
        overlay.showResult (false, TRANS ("The template library is not open."));
        return;
    }
    const auto stored = nameOrUntitled (name);
    // Only the first source is recorded; without any, both the path and the file name are stored
    // as empty strings.
    const auto source = decoded.sources.empty() ? juce::File() : juce::File (decoded.sources.front().path);
    KesTemplateStore store (*database);
    const auto row = store.add (stored, pendingCardTemplate, decoded.sources.empty() ? juce::String() : source.getFullPathName(),
                                decoded.sources.empty() ? juce::String() : source.getFileName(), pendingCardEnergyMeasured, genreKey);
    // A row number of 1 or more means the template was stored; otherwise the dialog shows the
    // database's own message.
    if (row <= 0)
    {
        overlay.showResult (false, database->getLastError());
        return;
    }
    juce::Logger::writeToLog ("Templates | card saved | " + stored + " | row " + juce::String (row));
    rebuildTemplateMenu();
    overlay.showResult (true, savedText (stored, pendingCardTemplate));
}

void KestrovaWindow::saveTemplateRequested (const juce::String& name, const juce::String& genreKey)
{
    if (saveTemplateSource == 2)
        saveCardAsTemplate (name, genreKey);
    else
        saveSectionsAsTemplate (name, genreKey);
}

void KestrovaWindow::fillSectionEditor()
{
    // An incomplete analysis leaves the editor as it was, whereas a complete one without decoded
    // tracks, handled next, empties it.
    if (mainView == nullptr || ! isComplete (analysis) || analysis.sections.sections.empty())
        return;
    auto& editor = mainView->assistantView().getSectionEditor();
    if (decoded.tracks.empty())
    {
        editor.setSections ({});
        editor.setWaveColumns ({});
        editor.setEnvelope ({});
        editor.setTimeline (0, 0.0);
        editor.setGridConfirmed (false);
        return;
    }
    const int bars = KesCoreBridge::wholeBars (analysis.sections.sections);
    editor.setTimeline (bars, analysis.measurement.barSeconds);
    editor.setEnvelope (KesCoreBridge::energyCurve (analysis.sections.features));
    const auto& pictured = analysisTracks();
    // The load made the display waves of these very tracks on its own thread: reading every sample
    // again here would stall the tick that shows the song.
    const bool haveWaves = songWaves.size() == kestro::usedTracks (pictured).size();
    // The waves are made here only when the loaded ones don't match the used tracks in number. The
    // result needs a name of its own, since the reference below may point to it until the columns
    // are built.
    const auto made = haveWaves ? std::vector<KesCoreBridge::DisplayWave>{}
                                : KesCoreBridge::displayWaves (pictured, analysis.bpm, analysis.offset, kWaveColumnsPerBar);
    const auto& waves = haveWaves ? songWaves : made;
    // A short song still gets a usable picture: where the bars give 200 columns, 256 are asked
    // for.
    editor.setWaveColumns (KesCoreBridge::sectionWave (pictured, waves, std::max (bars * kWaveColumnsPerBar, kFewestWaveColumns)));

    std::vector<KesSectionRows::Section> rows;
    // Each row carries the display name and, as its key, the untouched core name;
    // templateFromSectionRows needs both to find the core name again.
    for (const auto& section : analysis.sections.sections)
        rows.push_back ({ section.from, KesSectionWords::display (section.name), juce::String::fromUTF8 (section.name.c_str()), false });
    editor.setSections (std::move (rows));

    const auto genres = templateCustomGenres();
    saveTemplateGenreKey = customGenreId.isNotEmpty() ? customGenreId : KesCoreBridge::vocabularyKey (vocabulary);
    auto resolved = KesGenreKey::resolve (saveTemplateGenreKey, genres);
    // A custom genre id that no longer resolves falls back to the vocabulary's key, which then
    // also becomes the genre the save dialog starts with.
    if (! resolved.found)
    {
        saveTemplateGenreKey = KesCoreBridge::vocabularyKey (vocabulary);
        resolved = KesGenreKey::resolve (saveTemplateGenreKey, genres);
    }
    const auto choices = KesSectionWords::choices (resolved.vocabulary, resolved.words);
    editor.setNameChoices (choices.display, choices.core);
    editor.setSourceLine (juce::String (analysis.bpm, 2) + " BPM  " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + "  "
                          + TRANS ("NUM bars").replace ("NUM", juce::String (bars)));
    // Every fill withdraws the confirmation, so canSaveSectionsAsTemplate refuses until the grid
    // is confirmed for the new rows.
    editor.setGridConfirmed (false);
}

juce::String KestrovaWindow::templateNameFromFile (const juce::String& fileName)
{
    // Only the last dot counts: "My.Song.wav" gives "My.Song", a name without a dot stays whole,
    // and ".wav" gives an empty name.
    const int dot = fileName.lastIndexOfChar ('.');
    return dot >= 0 ? fileName.substring (0, dot) : fileName;
}

juce::String KestrovaWindow::templateNameFromSource() const
{
    return decoded.sources.empty() ? juce::String() : templateNameFromFile (juce::File (decoded.sources.front().path).getFileName());
}

bool KestrovaWindow::canSaveSectionsAsTemplate()
{
    if (mainView == nullptr || ! libraryOpen())
        return false;
    const auto& editor = mainView->assistantView().getSectionEditor();
    return editor.isGridConfirmed() && ! editor.getSections().empty();
}

void KestrovaWindow::askSaveSectionsAsTemplate()
{
    if (! canSaveSectionsAsTemplate())
        return;
    auto& overlay = mainView->saveTemplateOverlay();
    const auto choices = KesGenreKey::choices (templateCustomGenres());
    overlay.setGenreChoices (choices.labels, choices.keys);
    overlay.setGenreKey (saveTemplateGenreKey);
    overlay.setTemplateName (templateNameFromSource());
    saveTemplateSource = 1;
    overlay.setSourceLine ({});
    overlay.open (true);
}

kestro::proposal::Template KestrovaWindow::templateFromSectionRows (const std::vector<KesSectionRows::Section>& rows, int totalBars,
                                                                    const std::vector<float>& curve, double bpm)
{
    kestro::proposal::Template tmpl;
    tmpl.bpm = bpm;
    tmpl.basedOn = 1;
    tmpl.barsTotal = totalBars;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const int start = rows[i].startBar;
        // A section ends where the next one starts, and the last ends one past the final bar. Rows
        // starting at 1, 9 and 17 in 24 bars get the ends 9, 17 and 25, so 8 bars each.
        const int end = i + 1 < rows.size() ? rows[i + 1].startBar : totalBars + 1;
        kestro::proposal::TemplateSection section;
        section.name = KesSectionWords::coreNameForRow (rows[i].name, rows[i].key).toStdString();
        // Two rows with the same start, or a last row starting beyond the song, would give zero or
        // fewer bars; they count as 1.
        section.bars = end - start < 2 ? 1 : end - start;
        // Bar n reads curve value n - 1; bars beyond the curve do not count.
        double sum = 0.0;
        int counted = 0;
        for (int bar = std::max (start, 1); bar < end && bar <= static_cast<int> (curve.size()); ++bar, ++counted)
            sum += static_cast<double> (curve[static_cast<std::size_t> (bar - 1)]);
        // The mean is scaled by 100: curve values 0.2, 0.4, 0.6 and 0.8 give 50. For bars 17 to 24
        // with a curve of 20 values, only bars 17 to 20 are averaged. With no bar counted the
        // energy is 0, which also avoids dividing by zero.
        section.energy = counted > 0 ? sum / counted * kEnergyScale : 0.0;
        bool measured = false;
        // The core name must already be in the section, as it is one of the inputs. The call also
        // sets measured, which is stored beside the shape.
        section.shape = static_cast<kestro::proposal::SectionShape> (
            KesTemplateItems::shapeForSection (rows[i].picked, section.name, curve, start, end, measured));
        section.shapeMeasured = measured;
        tmpl.sections.push_back (section);
    }
    return tmpl;
}

void KestrovaWindow::saveSectionsAsTemplate (const juce::String& name, const juce::String& genreKey)
{
    // The grid confirmation, the rows or the library may have changed while the dialog was open.
    if (! canSaveSectionsAsTemplate())
        return;
    auto& overlay = mainView->saveTemplateOverlay();
    const auto& editor = mainView->assistantView().getSectionEditor();
    const auto& rows = editor.getSections();
    const int totalBars = editor.getTotalBars();

    const auto tmpl = templateFromSectionRows (rows, totalBars, KesCoreBridge::energyCurve (analysis.sections.features), analysis.bpm);
    const auto source = decoded.sources.empty() ? juce::File() : juce::File (decoded.sources.front().path);
    const auto stored = nameOrUntitled (name);
    // The choice is remembered for the next time the dialog opens, even if storing fails below; an
    // empty key keeps the earlier one.
    if (genreKey.isNotEmpty())
        saveTemplateGenreKey = genreKey;
    KesTemplateStore store (*database);
    // The energies are marked as measured because they were averaged from this song's own curve.
    const auto row = store.add (stored, tmpl, decoded.sources.empty() ? juce::String() : source.getFullPathName(),
                                decoded.sources.empty() ? juce::String() : source.getFileName(), true, saveTemplateGenreKey);
    if (row < 1)
    {
        overlay.showResult (false, database->getLastError());
        return;
    }
    rebuildTemplateMenu();
    overlay.showResult (true, savedText (stored, tmpl));
}

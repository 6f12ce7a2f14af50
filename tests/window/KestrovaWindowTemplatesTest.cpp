// The window's template workflows on a loaded synthetic stem song, driven through the views'
// callbacks: the template menu of both screens and template resolution, boundaries moved and reset
// on the ruler, the template manager's requests (with boxes answered by the test), a shown card and
// the assistant's sections saved as own templates, and the user lines of the wired entries.
#include "window/KestrovaWindow.h"

#include "tests/window/LoadedWindow.h"
#include "tests/window/WindowPress.h"

#include <gtest/gtest.h>

#include <deque>

using kestro::test::LoadedWindow;

namespace
{
struct Shown
{
    juce::String title, text;
};

// Boxes that remember what was shown and answer from the test's queues.
struct TemplateBoxes : KesWindowBoxes
{
    // What each box kind showed, in the order shown. Tests check the sizes too, because a box that
    // should not have opened is as wrong as a missing one.
    std::vector<Shown> warnings, choices, texts;
    // Answers for choice boxes, oldest first. Queue one before triggering the action, since the
    // box answers while the action is still running.
    std::deque<int> choiceAnswers;
    // The button result and the typed text for each text box. The text is passed on even with
    // result 0, so a test can type a name and still cancel.
    std::deque<std::pair<int, juce::String>> textAnswers;
    // The initial text of the latest text box only; each new box overwrites it.
    juce::String textShownInField;

    void warning (const juce::String& title, const juce::String& text) override { warnings.push_back ({ title, text }); }
    void choose (const juce::String& title, const juce::String& text, const std::vector<std::pair<juce::String, int>>&, ChoiceAnswer answer) override
    {
        choices.push_back ({ title, text });
        // An empty queue answers 0, which the tests use for cancel, so an unexpected question does
        // not confirm anything.
        const int result = choiceAnswers.empty() ? 0 : choiceAnswers.front();
        if (! choiceAnswers.empty())
            choiceAnswers.pop_front();
        // The callback runs before this method returns, so a test can check the outcome right
        // after the call. The answer has already left the queue by then, so a second box opened
        // from inside the callback gets the next one.
        answer (result);
    }
    void askText (const juce::String& title, const juce::String& text, const juce::String&, const juce::String& initial, const juce::String&,
                  const juce::String&, TextAnswer answer) override
    {
        texts.push_back ({ title, text });
        textShownInField = initial;
        // With nothing queued the box is cancelled and hands back its initial text unchanged.
        auto reply = textAnswers.empty() ? std::pair<int, juce::String> (0, initial) : textAnswers.front();
        if (! textAnswers.empty())
            textAnswers.pop_front();
        answer (reply.first, reply.second);
    }
};

constexpr auto& pressButton = kestro::test::pressOnWindow;

// Bar counts as one comma-separated string, so that a failed comparison prints both lists
// readably. The overload for plan sections gives the same form, which lets a stored template be
// compared with a plan.
juce::String joinedLengths (const std::vector<kestro::proposal::TemplateSection>& sections)
{
    juce::StringArray parts;
    for (const auto& s : sections)
        parts.add (juce::String (s.bars));
    return parts.joinIntoString (",");
}

juce::String joinedLengths (const std::vector<kestro::proposal::PlanSection>& sections)
{
    juce::StringArray parts;
    // Both ends of a plan section belong to it, hence the one added: bars 5 to 8 are four bars,
    // not three.
    for (const auto& s : sections)
        parts.add (juce::String (s.to - s.from + 1));
    return parts.joinIntoString (",");
}

// The manager's rows of a stored template, as the template window hands them back.
std::vector<KesTemplateRows::Section> rowsOf (const kestro::proposal::Template& tmpl)
{
    std::vector<KesTemplateRows::Section> rows;
    // The section name fills the first and the last field of the row, so an unchanged template
    // handed back through an edit carries names the store already knows.
    for (const auto& s : tmpl.sections)
        rows.push_back ({ juce::String (s.name), s.bars, s.energy, 0, false, juce::String (s.name) });
    return rows;
}

using kestro::test::countStarting;

// The loaded song window with a library, a shelf of proposals and boxes that answer themselves.
// Tests call the views' callbacks directly, then read the window, the views and the log. Since the
// boxes answer within the call, most steps need no message loop.
class TemplateWindow : public LoadedWindow
{
protected:
    void SetUp() override
    {
        LoadedWindow::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this check the
        // lines below would go on with a window that may not exist.
        if (HasFatalFailure())
            return;
        auto answering = std::make_unique<TemplateBoxes>();
        // The window takes over ownership in the next step, so the plain pointer is saved first.
        // It is valid for as long as the window keeps these boxes.
        boxes = answering.get();
        window->setBoxes (std::move (answering));
        ASSERT_TRUE (window->hasDatabase());
        ASSERT_FALSE (window->shelf().empty()) << "the fixture song builds a shelf";
    }

    KesMainView& main() { return *window->getMainView(); }

    /** Menu index of an id; -1 when the menu does not hold it. */
    int menuIndexOf (const juce::String& id) const
    {
        // This searches the real entries, unlike the window's menuIndexForId, which falls back to
        // Techno for an unknown id. Only this one can show that an entry is gone.
        const auto& entries = window->templateMenuEntries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == id)
                return static_cast<int> (i);
        return -1;
    }

    /** Duplicates a built-in template into an own one through the manager; its id. */
    juce::String ownCopyOf (const juce::String& builtInId)
    {
        main().onTemplateDuplicate (builtInId);
        // Duplicating leaves the new copy selected in the manager, and that is how its id is
        // found.
        const auto id = main().templateWindow().getSelectedId();
        // A non-fatal check, because GoogleTest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE (id.startsWith ("user:")) << id;
        return id;
    }

    /** Lines logged since the count given. */
    juce::StringArray linesSince (int count) const
    {
        // Callers note the number of log lines before an action and pass it here, so lines from
        // SetUp or earlier steps do not count. With 10 lines noted and 13 now, the lines at index
        // 10 to 12 come back.
        const auto all = log.lines();
        juce::StringArray after;
        for (int i = count; i < all.size(); ++i)
            after.add (all[i]);
        return after;
    }

    // Owned by the window; the tests use it to queue answers and read what was shown.
    TemplateBoxes* boxes = nullptr;
};
} // namespace

// ---- Template menu and resolution

TEST_F (TemplateWindow, BothScreensListOwnTemplatesBuiltInGroupsAndSongForms)
{
    const auto own = ownCopyOf ("trance");
    const auto& entries = window->templateMenuEntries();
    // Fatal, because front() and the indexing below need the entries to exist.
    ASSERT_GT (entries.size(), 6u);
    EXPECT_EQ (entries.front().id, own) << "own templates come first";
    EXPECT_FALSE (entries.front().builtIn);

    int heading = -1;
    // The loop keeps the last heading it meets. The later checks pin the order around it: own
    // templates, built-in groups, the heading, then nothing but song forms to the end.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].heading)
            heading = static_cast<int> (i);
    ASSERT_GT (heading, 1);
    EXPECT_TRUE (entries[static_cast<std::size_t> (heading)].id.isEmpty());
    EXPECT_TRUE (entries[static_cast<std::size_t> (heading - 1)].builtIn);
    juce::StringArray forms, sides;
    for (auto i = static_cast<std::size_t> (heading + 1); i < entries.size(); ++i)
    {
        EXPECT_TRUE (entries[i].songForm);
        forms.add (entries[i].id);
        sides.add (entries[i].sideText);
    }
    EXPECT_EQ (forms.joinIntoString (" "), "form:aaba form:abab form:ababcb form:abcabc");
    EXPECT_EQ (sides[0], "A A B A");
    // The heading takes a menu row but has no plan, so the count is one less than the number of
    // rows.
    EXPECT_EQ (window->templatePlanCount(), static_cast<int> (entries.size()) - 1);

    // The side panel must have a row for each entry, heading included. Otherwise the menu indices
    // used by the window would point at the wrong template.
    auto& side = main().arrangeView().sideDock.controls.templates;
    ASSERT_EQ (side.getItems().size(), static_cast<int> (entries.size()));
    EXPECT_EQ (side.getItems()[0], entries.front().name);
    EXPECT_EQ (side.getDisabledIndices(), juce::Array<int> ({ heading })) << "the heading row cannot be chosen";

    const auto& assistantItems = main().assistantView().getTemplates().getItems();
    EXPECT_EQ (assistantItems, side.getItems());
    EXPECT_TRUE (main().assistantView().getTemplates().getDisabledIndices().isEmpty());
}

TEST_F (TemplateWindow, ResolutionCoversOwnBuiltInSongFormAndUnknownIds)
{
    const auto own = ownCopyOf ("trance");
    const auto& trance = kestro::proposal::templateWithId ("trance");
    struct Case
    {
        juce::String id;
        std::string expectedName;
    };
    // Unknown ids are covered in two forms, a plain one and an own id with no stored row. Both
    // give Techno with its sections, so callers need not handle an empty template.
    const std::vector<Case> cases{
        { own, trance.name + " copy" },
        { "trance", trance.name },
        { "no-such-template", kestro::proposal::templateWithId ("techno").name },
        { "user:999999", kestro::proposal::templateWithId ("techno").name },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto resolved = window->resolveTemplate (c.id);
        EXPECT_EQ (resolved.name, c.expectedName);
        EXPECT_FALSE (resolved.sections.empty());
    }
    // The copy differs from its source in name but not in section lengths.
    EXPECT_EQ (joinedLengths (window->resolveTemplate (own).sections), joinedLengths (trance.sections));
    const auto form = window->resolveTemplate ("form:aaba");
    EXPECT_EQ (form.name, "AABA");
}

TEST_F (TemplateWindow, ADeletedOwnTemplateThatWasInUseFallsBackToTechno)
{
    const auto own = ownCopyOf ("trance");
    // Applying first is what makes this the template in use, which adds the second paragraph to
    // the question and forces the fallback below.
    main().onTemplateApply (own);
    ASSERT_EQ (window->templateIdForMenu (menuIndexOf (own)), own);
    // 1 confirms the deletion. It has to be queued before the call, as the box answers at once.
    boxes->choiceAnswers.push_back (1);
    const int before = log.lines().size();
    main().onTemplateDelete (own);

    ASSERT_EQ (boxes->choices.size(), 1u);
    EXPECT_EQ (boxes->choices[0].title, "Delete template");
    EXPECT_EQ (boxes->choices[0].text, "Delete this template? This cannot be undone.\n\nIt is the one in use, so the proposal falls back to Techno.");
    // Two different lookups: the entry itself is gone from the menu, while looking up its old id
    // still gives a usable index, that of Techno.
    EXPECT_EQ (menuIndexOf (own), -1);
    EXPECT_EQ (window->menuIndexForId (own), menuIndexOf ("techno")) << "a stored id of a deleted template selects Techno";
    EXPECT_EQ (main().arrangeView().sideDock.controls.templates.getSelectedText(), window->templateNameForMenu (window->menuIndexForId ("techno")));
    EXPECT_EQ (window->shelf().front().templateId, "techno") << "the shelf was rebuilt from Techno";
    EXPECT_GE (countStarting (linesSince (before), "Proposal | shelf | "), 1);
}

TEST_F (TemplateWindow, DeletingAnotherTemplateOrCancellingLeavesTheSelectionAlone)
{
    // Two copies of the same source, so they differ by id alone. Only the first is applied; the
    // second is the one to delete.
    const auto first = ownCopyOf ("trance");
    const auto second = ownCopyOf ("trance");
    main().onTemplateApply (first);
    const auto selected = main().arrangeView().sideDock.controls.templates.getSelectedText();

    // 0 cancels: the question is shown and counted, but the entry must stay.
    boxes->choiceAnswers.push_back (0);
    main().onTemplateDelete (second);
    EXPECT_NE (menuIndexOf (second), -1) << "cancelled";

    boxes->choiceAnswers.push_back (1);
    main().onTemplateDelete (second);
    ASSERT_EQ (boxes->choices.size(), 2u);
    // The text lacks the sentence about the fallback, because this template is not in use.
    EXPECT_EQ (boxes->choices[1].text, "Delete this template? This cannot be undone.");
    EXPECT_EQ (menuIndexOf (second), -1);
    // The selection is compared by text and not by index, since removing a row can shift the
    // indices.
    EXPECT_EQ (main().arrangeView().sideDock.controls.templates.getSelectedText(), selected);
    EXPECT_EQ (window->shelf().front().templateId, first);

    // The count of boxes stays at two, so a built-in id is turned down before any question is
    // asked.
    main().onTemplateDelete ("techno");
    EXPECT_EQ (boxes->choices.size(), 2u) << "built-in templates cannot be deleted";
}

TEST_F (TemplateWindow, OneShelfBuildReadsOwnTemplatesOnceFromTheCache)
{
    const auto own = ownCopyOf ("trance");
    const auto before = window->resolveTemplate (own);
    // Filled before the edit, so the cache holds the old lengths while the store gets the new
    // ones. That difference is what shows which of the two answers.
    window->fillTemplateCache();
    auto rows = rowsOf (before);
    // Four bars go from the second section to the first. The total must stay the same, or the edit
    // would be refused and the test would prove nothing.
    rows[0].bars += 4;
    rows[1].bars -= 4;
    main().onTemplateSectionsEdited (own, rows);
    ASSERT_TRUE (boxes->warnings.empty());
    EXPECT_EQ (window->resolveTemplate (own), before) << "the filled cache answers";
    // An id the filled cache does not hold still ends at Techno and not at an empty template.
    EXPECT_EQ (window->resolveTemplate ("user:999999").name, kestro::proposal::templateWithId ("techno").name);
    // The cache does not follow edits, so it has to be cleared once a build is over. Until then
    // resolveTemplate returns the old sections.
    window->clearTemplateCache();
    EXPECT_EQ (window->resolveTemplate (own).sections.front().bars, before.sections.front().bars + 4) << "the store answers again";
}

TEST (KestrovaWindowTemplateNames, ASourceFileNameLosesOnlyItsLastEnding)
{
    // Only the text from the last dot on is removed, so a double ending keeps its first part. A
    // name without a dot and an empty name come back unchanged.
    const std::vector<std::pair<juce::String, juce::String>> cases{
        { "Night Drive.stem.wav", "Night Drive.stem" },
        { "kick.wav", "kick" },
        { "README", "README" },
        { "", "" },
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ (KestrovaWindow::templateNameFromFile (file), expected) << file;
}

// ---- Template manager

TEST_F (TemplateWindow, TheManagerOpensOnTheTemplateInUseAndAppliesOnlyKnownIds)
{
    auto& manager = main().templateWindow();
    main().onManageTemplates();
    EXPECT_TRUE (manager.isShown());
    // An empty id leads to the template in use, so the manager must open with that one selected.
    EXPECT_EQ (manager.getSelectedId(), window->templateIdForMenu (window->menuIndexForId ({})));

    EXPECT_TRUE (manager.getMidiGrip().getFile().existsAsFile()) << "the selected template's MIDI file for the drag grip";
    // Selecting another template has to replace the file behind the drag grip too, or a drag would
    // hand out the previous template's MIDI.
    main().onTemplateSelected ("trance");
    EXPECT_TRUE (manager.getMidiGrip().getFile().getFileName().contains ("trance")) << manager.getMidiGrip().getFile().getFullPathName();

    main().onTemplateApply ("no-such-template");
    EXPECT_TRUE (manager.isShown()) << "an unknown id does nothing";

    // The newer copy is first to begin with. Applying the older one moves it to the front, so own
    // templates are ordered by latest use and not just by creation.
    const auto older = ownCopyOf ("trance");
    const auto newer = ownCopyOf ("trance");
    ASSERT_EQ (window->templateMenuEntries().front().id, newer);
    main().onTemplateApply (older);
    EXPECT_FALSE (manager.isShown());
    EXPECT_EQ (window->templateMenuEntries().front().id, older) << "applying an own template marks it as used";
    EXPECT_EQ (window->shelf().front().templateId, older);
    // Using the template reordered the menu, so the side panel's selected index has to be the
    // row's new place.
    EXPECT_EQ (main().arrangeView().sideDock.controls.templates.getSelectedIndex(), menuIndexOf (older));
}

TEST_F (TemplateWindow, ABuiltInCopyKeepsItsGenreAndAnOwnCopyIsNamedAfterIt)
{
    const auto fromBuiltIn = ownCopyOf ("pop");
    auto* item = main().templateWindow().selectedItem();
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->name, juce::String (kestro::proposal::templateWithId ("pop").name) + " copy");
    EXPECT_EQ (item->genreKey, "pop");

    main().onTemplateDuplicate (fromBuiltIn);
    // Fetched again, because the second duplicate moves the selection to its own copy. The old
    // pointer stands for the first copy's row.
    item = main().templateWindow().selectedItem();
    ASSERT_NE (item, nullptr);
    EXPECT_NE (item->id, fromBuiltIn);
    EXPECT_EQ (item->name, juce::String (kestro::proposal::templateWithId ("pop").name) + " copy copy");
}

TEST_F (TemplateWindow, RenamingTakesOnlyAConfirmedNonBlankName)
{
    const auto own = ownCopyOf ("trance");
    const auto original = window->templateNameForMenu (menuIndexOf (own));
    struct Case
    {
        const char* what;
        int result;
        juce::String typed;
        juce::String expected;
    };
    // The order matters, as all cases work on the same template. The first two must leave the
    // original name in place, and only the last one changes it.
    const std::vector<Case> cases{
        { "cancelled", 0, "Other", original },
        { "blanks only", 1, "   ", original },
        { "confirmed, trimmed", 1, "  Night drive  ", "Night drive" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        boxes->textAnswers.push_back ({ c.result, c.typed });
        main().onTemplateRename (own);
        EXPECT_EQ (window->templateNameForMenu (menuIndexOf (own)), c.expected);
    }
    // Each attempt opened one box, so blanks are rejected after the answer and the question is not
    // repeated.
    ASSERT_EQ (boxes->texts.size(), cases.size());
    EXPECT_EQ (boxes->texts[0].title, "Rename template");
    EXPECT_EQ (boxes->texts[0].text, "A name for this template.");
    // This is the text of the third box. It still shows the original name, which confirms that the
    // cancelled and the blank attempts stored nothing.
    EXPECT_EQ (boxes->textShownInField, original);
    // No further box opens for a built-in id, so the refusal comes before the question.
    main().onTemplateRename ("trance");
    EXPECT_EQ (boxes->texts.size(), cases.size()) << "built-in templates are not renamed";
}

TEST_F (TemplateWindow, AGenreKeyMustBeKnownAndAnEmptyOneClearsTheGenre)
{
    const auto own = ownCopyOf ("trance");
    // Returns a question mark when no row is selected. The comparison then fails with a readable
    // value instead of reading through a null pointer.
    auto genreOf = [this]
    { return main().templateWindow().selectedItem() != nullptr ? main().templateWindow().selectedItem()->genreKey : juce::String ("?"); };
    ASSERT_EQ (genreOf(), "electronic");

    const int before = log.lines().size();
    main().onTemplateGenreChanged (own, "polka");
    EXPECT_EQ (genreOf(), "electronic");
    // An unknown key is refused with a log line and no box, and the genre stored before stays.
    EXPECT_TRUE (linesSince (before).contains ("Templates | refused unknown genre key | polka"));

    main().onTemplateGenreChanged (own, "rock");
    EXPECT_EQ (genreOf(), "rock");
    // An empty key is a valid request to remove the genre, unlike an unknown one, so it is stored.
    main().onTemplateGenreChanged (own, {});
    EXPECT_EQ (genreOf(), "");
}

TEST_F (TemplateWindow, AnEditThatCannotBeStoredIsReportedAndLeavesTheTemplateUnchanged)
{
    const auto own = ownCopyOf ("trance");
    const auto stored = window->resolveTemplate (own);
    auto rows = rowsOf (stored);
    ASSERT_GE (rows.size(), 2u);

    // The last section loses a bar and no other gains it, so the sum is one less than the
    // template's total.
    auto shortByOne = rows;
    shortByOne.back().bars -= 1;
    // The bars stay right here, so the name alone must cause the refusal. The core word is cleared
    // as well, so the row no longer carries the known name.
    auto unknownWord = rows;
    unknownWord.front().word = "Polka";
    unknownWord.front().coreWord = {};
    struct Case
    {
        const char* what;
        juce::String id;
        std::vector<KesTemplateRows::Section> rows;
        juce::String reason;
    };
    // Each case breaks one rule. An own id without rows gets the same answer as a built-in
    // template, and an own id with no stored row gets a message of its own.
    const std::vector<Case> cases{
        { "bars one short", own, shortByOne,
          "The bars add up to " + juce::String (stored.barsTotal - 1) + " instead of " + juce::String (stored.barsTotal) + "." },
        { "unknown word", own, unknownWord, "\"Polka\" is not a section name this genre knows." },
        { "built-in template", "trance", rows, "Only your own templates can be changed." },
        { "no rows", own, {}, "Only your own templates can be changed." },
        { "gone from the library", "user:999999", rows, "That template is no longer in the library." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Cleared for each case so that exactly one warning can be expected every time.
        boxes->warnings.clear();
        main().onTemplateSectionsEdited (c.id, c.rows);
        ASSERT_EQ (boxes->warnings.size(), 1u);
        EXPECT_EQ (boxes->warnings[0].title, "That edit was not saved");
        EXPECT_EQ (boxes->warnings[0].text, c.reason + " The template is unchanged.");
        // The own template is compared in full after each case, also when the edit named another
        // id.
        EXPECT_EQ (window->resolveTemplate (own), stored);
    }
    // A refused edit must not be noted as one, or closing the manager could rebuild the shelf for
    // nothing.
    EXPECT_TRUE (window->editedTemplates().isEmpty());
}

TEST_F (TemplateWindow, ClosingTheManagerRebuildsOnlyWhenAShownVersionUsesAnEditedTemplate)
{
    const auto used = ownCopyOf ("trance");
    const auto unused = ownCopyOf ("trance");
    // The shelf is now built from this copy, so an edit to it matters to the cards on show while
    // an edit to the other copy does not.
    main().onTemplateApply (used);
    const auto stored = window->resolveTemplate (used);
    auto rows = rowsOf (stored);
    // Move four bars from the second section to the first.
    rows[0].bars += 4;
    rows[1].bars -= 4;

    // The edit is stored and noted, but no card uses this template. Closing then empties the set
    // without a rebuild.
    main().onTemplateSectionsEdited (unused, rows);
    EXPECT_TRUE (boxes->warnings.empty());
    EXPECT_TRUE (window->editedTemplates().contains (unused));
    int before = log.lines().size();
    main().onTemplateWindowClosed();
    EXPECT_TRUE (window->editedTemplates().isEmpty());
    // The prefix has no closing bar, so it matches both the rebuild line and the lines of a shelf
    // build.
    EXPECT_EQ (countStarting (linesSince (before), "Proposal | shelf"), 0) << "nothing shown uses it";

    // The same edit is sent twice. The id is noted once, and since rows carry whole lengths and
    // not differences, the first section ends up 4 bars longer and not 8.
    main().onTemplateSectionsEdited (used, rows);
    main().onTemplateSectionsEdited (used, rows);
    EXPECT_EQ (window->editedTemplates().size(), 1);
    EXPECT_EQ (window->resolveTemplate (used).sections.front().bars, stored.sections.front().bars + 4);
    // A card has to be on show for the rebuild to look for it again afterwards.
    window->showVersion (1);
    before = log.lines().size();
    main().onTemplateWindowClosed();
    const auto after = linesSince (before);
    EXPECT_TRUE (after.contains ("Proposal | shelf rebuilt | template edited | " + used)) << after.joinIntoString ("\n");
    // The rebuilt shelf may or may not hold the shown card, depending on the song. Either outcome
    // is accepted, but exactly one of the two lines must be logged.
    EXPECT_EQ (countStarting (after, "Proposal | card reselected after template edit | ")
                   + countStarting (after, "Proposal | shown card is gone after template edit | card 1 shown"),
               1)
        << after.joinIntoString ("\n");
    EXPECT_GE (countStarting (after, "Proposal | shelf | "), 1);
    EXPECT_TRUE (window->editedTemplates().isEmpty());
}

// ---- Hand-drawn section plans

TEST_F (TemplateWindow, ABoundaryMoveIsRefusedForEachReasonWithOneLogLine)
{
    // Versions count from 1, and 0 is the Original. Boundaries belong to a shown version, so one
    // is put on the ruler first.
    window->showVersion (1);
    window->sectionsWentIntoRuler (true, true);
    // Read after the sections went into the ruler, since that step raises the id. A drag that
    // carries an older id is dropped.
    const int plan = window->currentSectionPlanId();
    const auto* shown = window->shownProposal();
    ASSERT_NE (shown, nullptr);
    const auto& sections = shown->planSections;
    ASSERT_GE (sections.size(), 2u);
    const int count = static_cast<int> (sections.size());
    struct Case
    {
        const char* what;
        int plan, boundary, start;
        juce::String line;
    };
    // Boundary n lies before section n, so 1 to count - 1 are valid. The last two cases leave
    // three bars on one side. If section 0 starts at bar 1 and section 1 ends at bar 32, start 4
    // leaves 3 and 29 bars, and start 30 leaves 29 and 3.
    const std::vector<Case> cases{
        { "older plan", plan - 1, 1, sections[1].from,
          "Proposal | boundary drag dropped | plan " + juce::String (plan - 1) + " is not the shown plan " + juce::String (plan) },
        { "first boundary", plan, 0, 1, "Proposal | boundary drag dropped | boundary 0 outside " + juce::String (count) + " sections" },
        { "past the last", plan, count, sections.back().from,
          "Proposal | boundary drag dropped | boundary " + juce::String (count) + " outside " + juce::String (count) + " sections" },
        { "three bars before", plan, 1, sections[0].from + 3,
          "Proposal | boundary drag dropped | 3 | " + juce::String (sections[1].to - sections[0].from - 2) + " bars is under four" },
        { "three bars after", plan, 1, sections[1].to - 2,
          "Proposal | boundary drag dropped | " + juce::String (sections[1].to - 2 - sections[0].from) + " | 3 bars is under four" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int before = log.lines().size();
        main().arrangeView().onSectionBoundaryMoved (c.plan, c.boundary, c.start);
        const auto after = linesSince (before);
        // One line only: a drag that breaks a rule is reported for the first reason found and
        // nothing else happens, such as a shelf rebuild.
        EXPECT_EQ (countStarting (after, "Proposal | "), 1) << after.joinIntoString ("\n");
        EXPECT_TRUE (after.contains (c.line)) << after.joinIntoString ("\n");
        // A refused drag must leave no hand plan behind, not even a partial one.
        EXPECT_TRUE (window->currentHandPlan().lengths.empty());
    }

    window->showVersion (0);
    const int before = log.lines().size();
    // The current plan id and a valid boundary are passed, so the missing version is what stops
    // this drag.
    main().arrangeView().onSectionBoundaryMoved (window->currentSectionPlanId(), 1, sections[1].from);
    EXPECT_TRUE (linesSince (before).contains ("Proposal | boundary drag dropped | no version shown"));
}

TEST_F (TemplateWindow, AMoveLeavingFourBarsEachSideBecomesThePlanAndAResetClearsIt)
{
    window->showVersion (1);
    window->sectionsWentIntoRuler (true, true);
    // Copied as well, because the expected lengths are worked out from the plan as it was before
    // the move.
    const auto shown = *window->shownProposal();
    const auto card = window->shelf().front(); // a copy: the move rebuilds the shelf
    const auto& s = shown.planSections;
    ASSERT_GE (s.size(), 2u);
    // Two sections that share fewer than eight bars could not keep four on each side, and the move
    // below would be refused.
    ASSERT_GE (s[0].to - s[0].from + 1 + s[1].to - s[1].from + 1, 8);

    // Four bars stay in section 0; the rest of both goes to section 1 unless it would be under four.
    const int start = s[0].from + 4;
    const int before = log.lines().size();
    main().arrangeView().onSectionBoundaryMoved (window->currentSectionPlanId(), 1, start);
    auto lengths = shown.planSections;
    std::vector<std::int32_t> expected;
    for (const auto& section : lengths)
        expected.push_back (section.to - section.from + 1);
    // Only the two sections beside the boundary change, and their sum stays the same. With bars 1
    // to 16 and 17 to 32 the new start is 5, which leaves 4 and 28 bars.
    expected[1] = s[1].to - start + 1;
    expected[0] = 4;
    juce::StringArray parts;
    for (const auto v : expected)
        parts.add (juce::String (v));
    const auto after = linesSince (before);
    EXPECT_TRUE (after.contains ("Proposal | section boundary moved | boundary 1 | start " + juce::String (s[1].from) + " -> " + juce::String (start)
                                 + " | lengths " + parts.joinIntoString (",") + " | template " + card.templateId + " | card " + card.label))
        << after.joinIntoString ("\n");
    EXPECT_GE (countStarting (after, "Proposal | shelf | "), 1) << "the shelf is rebuilt";
    // The hand plan holds a length for every section and not just the two that changed, together
    // with the template it was drawn on.
    EXPECT_EQ (window->currentHandPlan().lengths, expected);
    EXPECT_EQ (window->currentHandPlan().templateId, card.templateId);
    EXPECT_TRUE (window->lastSectionsResetReason().isEmpty());
    // The rebuild takes the reselect record and shows the dragged card again, or says it is gone.
    EXPECT_FALSE (window->waitingReselect().has_value());
    EXPECT_EQ (countStarting (after, "Proposal | card reselected after boundary drag | ") + countStarting (after, "Proposal | shown card is gone after boundary drag | card 1 shown"), 1)
        << after.joinIntoString ("\n");
    if (countStarting (after, "Proposal | card reselected after boundary drag | ") == 1)
    {
        // shownCard counts from 1 while the shelf is indexed from 0. The seed identifies the card,
        // as its place may have changed in the rebuild.
        EXPECT_EQ (window->shelf()[static_cast<std::size_t> (window->shownCard() - 1)].seed, card.seed);
    }
    EXPECT_TRUE (window->handPlanStaleReason (card.templateId).isEmpty());
    // The rebuild may have left no card shown, so the first one is picked again before the ruler
    // is read.
    window->showVersion (1);
    window->sectionsWentIntoRuler (true, true);
    EXPECT_TRUE (main().arrangeView().ruler.isResetSectionsShown());
    const auto use = window->shownProposal()->handPlanUse;
    // The ruler marks moved starts only if the build used the hand lengths. If it refused them,
    // the plan is the template's own and there is nothing to look for.
    if (use == kestro::proposal::HandPlanUse::exact || use == kestro::proposal::HandPlanUse::stretched)
    {
        const auto& moved = main().arrangeView().ruler.getMovedSectionStarts();
        EXPECT_NE (std::find (moved.begin(), moved.end(), window->shownProposal()->planSections[1].from), moved.end());
    }

    const int beforeReset = log.lines().size();
    main().arrangeView().onResetSections();
    const auto reset = linesSince (beforeReset);
    EXPECT_TRUE (reset.contains ("Proposal | hand-drawn sections reset | by hand | were " + parts.joinIntoString (","))) << reset.joinIntoString ("\n");
    EXPECT_TRUE (window->currentHandPlan().lengths.empty());
    // The reason is kept after the plan is gone. After a move it was empty, and here it tells a
    // reset by hand from one caused by a template change.
    EXPECT_EQ (window->lastSectionsResetReason(), "reset");

    // The plan is already empty, so the second reset must find nothing to do and spare the shelf a
    // rebuild.
    const int beforeSecond = log.lines().size();
    main().arrangeView().onResetSections();
    const auto second = linesSince (beforeSecond);
    EXPECT_EQ (countStarting (second, "Proposal | "), 0) << "without a plan a reset logs and rebuilds nothing";
}

TEST_F (TemplateWindow, AStalePlanIsDroppedWithItsReasonAndTheRulerSaysWhy)
{
    const auto own = ownCopyOf ("trance");
    main().onTemplateApply (own);
    window->showVersion (1);
    window->sectionsWentIntoRuler (true, true);
    const auto& s = window->shownProposal()->planSections;
    // Four bars stay in section 0, the least a drag may leave. If the move were refused, there
    // would be no plan to go stale, hence the fatal check below.
    main().arrangeView().onSectionBoundaryMoved (window->currentSectionPlanId(), 1, s[0].from + 4);
    ASSERT_FALSE (window->currentHandPlan().lengths.empty());
    // A copy, because the lengths are emptied when the plan is dropped and the log line is
    // compared with them later.
    const auto drawn = window->currentHandPlan().lengths;

    // The reason depends on the template asked about: the plan was drawn on the own copy, so it
    // does not fit Techno but still fits the copy.
    EXPECT_EQ (window->handPlanStaleReason ("techno"), "template");
    EXPECT_EQ (window->handPlanStaleReason (own), "");

    // Editing the template's own sections makes the plan stale for that reason.
    const auto stored = window->resolveTemplate (own);
    auto rows = rowsOf (stored);
    rows[0].bars += 4;
    rows[1].bars -= 4;
    main().onTemplateSectionsEdited (own, rows);
    EXPECT_EQ (window->handPlanStaleReason (own), "template sections");
    // Both reasons apply for Techno now, since the template differs and the sections were edited.
    // A different template is checked first, so that reason is returned.
    EXPECT_EQ (window->handPlanStaleReason ("techno"), "template") << "the first reason in the order";

    juce::StringArray parts;
    for (const auto v : drawn)
        parts.add (juce::String (v));
    const int before = log.lines().size();
    // Asking for the reason changes nothing; this call is what drops the plan, logs its lengths
    // and keeps the reason for the ruler.
    window->dropStaleHandPlan (own);
    EXPECT_TRUE (linesSince (before).contains ("Proposal | hand-drawn sections reset | template sections changed | were " + parts.joinIntoString (",")));
    EXPECT_TRUE (window->currentHandPlan().lengths.empty());
    EXPECT_EQ (window->lastSectionsResetReason(), "template sections");
    // The notice reaches the ruler with the next sections put into it, not at the moment the plan
    // is dropped.
    window->sectionsWentIntoRuler (true, true);
    EXPECT_EQ (main().arrangeView().ruler.sectionNoticeText(), "Sections reset: template edited");
    EXPECT_EQ (main().arrangeView().ruler.sectionNoticeTooltip(), "Your moved boundaries were reset because the template's sections were edited.");
    EXPECT_FALSE (main().arrangeView().ruler.isResetSectionsShown());

    // The next build that finds nothing stale clears the notice.
    window->dropStaleHandPlan (own);
    window->sectionsWentIntoRuler (true, true);
    EXPECT_TRUE (main().arrangeView().ruler.sectionNoticeText().isEmpty());
}

TEST_F (TemplateWindow, TheRulerIsLockedWithAHintOnTheOriginalAndTheCardIsFoundAgainBySeed)
{
    window->showVersion (0);
    // With the first flag off the boundaries are locked. The second flag decides whether the hint
    // explains why, as the second call with both flags off shows.
    window->sectionsWentIntoRuler (false, true);
    const auto& ruler = main().arrangeView().ruler;
    EXPECT_FALSE (ruler.areBoundariesEditable());
    EXPECT_EQ (ruler.getLockedBoundaryHint(), "This is the Original. Pick a version above to move sections.");
    EXPECT_TRUE (ruler.getMovedSectionStarts().empty());
    const int plan = window->currentSectionPlanId();
    window->sectionsWentIntoRuler (false, false);
    // Each hand-over to the ruler raises the id by one, even without a new version. Drags started
    // on the earlier picture can be told apart that way.
    EXPECT_EQ (window->currentSectionPlanId(), plan + 1);
    EXPECT_TRUE (ruler.getLockedBoundaryHint().isEmpty());

    juce::DynamicObject report;
    // The hint is empty at this point and is still written, so a reader of the report finds the
    // key either way.
    window->rulerHintsIntoReport (report);
    EXPECT_EQ (report.getProperty ("ruler_locked_hint").toString(), "");
    EXPECT_TRUE (report.hasProperty ("ruler_moved_starts"));
    EXPECT_TRUE (report.hasProperty ("ruler_notice_full"));

    const auto& shelf = window->shelf();
    const auto& last = shelf.back();
    // A card is found again by seed, breakdown depth and target bars together. The record must
    // also be active, or it finds nothing.
    KestrovaWindow::Reselect record;
    record.active = true;
    record.diceSeed = last.seed;
    record.breakdownDepth = last.depth;
    record.targetBars = last.targetBars;
    // Several cards may share all three values, so the expected place is that of the first match
    // and not simply the last card. It counts from 1, which leaves 0 for no match.
    int firstMatch = 0;
    for (std::size_t i = 0; i < shelf.size() && firstMatch == 0; ++i)
        if (shelf[i].seed == last.seed && shelf[i].depth == last.depth && shelf[i].targetBars == last.targetBars)
            firstMatch = static_cast<int> (i) + 1;
    EXPECT_EQ (window->findReselectedCard (record), firstMatch);
    // One value that is off by a bar is enough to lose the match. It is put back before the next
    // step, so that the inactive record is tested by itself.
    record.targetBars += 1;
    EXPECT_EQ (window->findReselectedCard (record), 0);
    record.targetBars -= 1;
    record.active = false;
    EXPECT_EQ (window->findReselectedCard (record), 0);

    // This only notes that the card is gone; the notice shows once sections go into the ruler
    // again.
    window->noteDraggedCardGone();
    window->showVersion (1);
    window->sectionsWentIntoRuler (true, true);
    EXPECT_EQ (ruler.sectionNoticeText(), "Dragged version is gone");
}

// ---- A card saved as a template

TEST_F (TemplateWindow, TheShownCardIsOfferedWithItsSourceLineAndStoredUnderTheGivenName)
{
    auto& overlay = main().saveTemplateOverlay();
    window->showVersion (0);
    window->updateCardSaveState();
    EXPECT_FALSE (main().arrangeView().sideDock.controls.saveAsTemplate.isEnabled());
    EXPECT_FALSE (main().arrangeView().ruler.isSaveAsTemplateShown());
    int before = log.lines().size();
    // The callback is called although the button is disabled, because it has to refuse the
    // Original by itself and say so in the log.
    main().arrangeView().onSaveAsTemplate();
    EXPECT_TRUE (linesSince (before).contains ("Templates | card not saved | not an ordinary version"));
    EXPECT_FALSE (overlay.isOpen());

    window->showVersion (1);
    // The button states do not follow showVersion here by themselves; the test asks for the update
    // before reading them.
    window->updateCardSaveState();
    EXPECT_TRUE (main().arrangeView().sideDock.controls.saveAsTemplate.isEnabled());
    EXPECT_TRUE (main().arrangeView().ruler.isSaveAsTemplateShown());
    const auto& card = window->shelf().front();
    before = log.lines().size();
    main().arrangeView().onSaveAsTemplate();
    ASSERT_TRUE (overlay.isOpen());
    EXPECT_FALSE (overlay.isShowingResult());
    // 2 stands for a shown card as the source, 1 for the assistant's sections, and 0 for no save
    // under way.
    EXPECT_EQ (window->currentSaveTemplateSource(), 2);
    EXPECT_EQ (overlay.templateName(), card.templateName.trim() + " (song)");
    EXPECT_TRUE (overlay.sourceLine().startsWith ("From " + card.label + ": the section lengths you see on the ruler, ")) << overlay.sourceLine();
    EXPECT_TRUE (overlay.sourceLine().endsWith ("Energy and shape come from " + card.templateName));
    EXPECT_EQ (overlay.genreKey(), "electronic");
    EXPECT_EQ (countStarting (linesSince (before), "Templates | card offered | " + card.label + " | from " + card.templateId + " | "), 1);

    // The outer spaces must be gone from the stored name, the result text and the log line.
    overlay.setTemplateName ("  Night card  ");
    pressButton (overlay.saveButton());
    ASSERT_TRUE (overlay.isShowingResult());
    EXPECT_TRUE (overlay.wasResultOk()) << overlay.resultText();
    // A newly saved template goes to the front of the menu, which is how the tests find its id.
    const auto& own = window->templateMenuEntries().front();
    EXPECT_EQ (own.name, "Night card");
    const auto stored = window->resolveTemplate (own.id);
    // The card's plan is what gets stored, not the plan of the template it was built from.
    // Hand-drawn lengths would be kept this way.
    EXPECT_EQ (joinedLengths (stored.sections), joinedLengths (card.arrangement.planSections));
    EXPECT_EQ (overlay.resultText(), "\"Night card\", " + juce::String (static_cast<int> (stored.sections.size())) + " sections over "
                                         + juce::String (stored.barsTotal) + " bars");
    // The log names the row by the part of the id after the colon, so user:7 would be logged as
    // row 7.
    EXPECT_TRUE (log.lines().contains ("Templates | card saved | Night card | row " + own.id.fromFirstOccurrenceOf (":", false, false)));
    main().onTemplateApply (own.id);
    main().onManageTemplates();
    main().templateWindow().setSelectedId (own.id, juce::dontSendNotification);
    ASSERT_NE (main().templateWindow().selectedItem(), nullptr);
    EXPECT_FALSE (main().templateWindow().selectedItem()->energyMeasured) << "built from a built-in template";

    // Closing clears the source, so a later save cannot be taken for this card.
    pressButton (overlay.closeButton());
    EXPECT_EQ (window->currentSaveTemplateSource(), 0);
}

TEST_F (TemplateWindow, ABlankCardNameIsStoredAsUntitled)
{
    window->showVersion (1);
    main().arrangeView().onSaveAsTemplate();
    auto& overlay = main().saveTemplateOverlay();
    ASSERT_TRUE (overlay.isOpen());
    overlay.setTemplateName ("   ");
    pressButton (overlay.saveButton());
    EXPECT_TRUE (overlay.wasResultOk());
    // Blanks are replaced by a fallback name here, whereas a rename to blanks is ignored, as there
    // the old name can stay.
    EXPECT_EQ (window->templateMenuEntries().front().name, "Untitled");
}

// ---- The assistant's sections as a template

TEST_F (TemplateWindow, TheSectionEditorIsFilledAndItsSectionsSavedWithMeasuredEnergy)
{
    auto& editor = main().assistantView().getSectionEditor();
    ASSERT_FALSE (editor.getSections().empty());
    EXPECT_FALSE (editor.isGridConfirmed());
    EXPECT_GT (editor.getTotalBars(), 0);
    EXPECT_FALSE (editor.getNameChoices().isEmpty());
    EXPECT_FALSE (editor.getWaveColumns().empty()) << "the band picture of the song";
    // At most 64 columns are kept per bar, so an eight-bar song would have no more than 512.
    EXPECT_LE (editor.getWaveColumns().size(), static_cast<std::size_t> (editor.getTotalBars() * 64));

    auto& overlay = main().saveTemplateOverlay();
    main().assistantView().onSaveSectionsAsTemplate();
    // The sections count in bars of the grid, so the request is ignored until that grid is
    // confirmed.
    EXPECT_FALSE (overlay.isOpen()) << "the grid is not confirmed yet";

    editor.setGridConfirmed (true);
    main().assistantView().onSaveSectionsAsTemplate();
    ASSERT_TRUE (overlay.isOpen());
    EXPECT_EQ (window->currentSaveTemplateSource(), 1);
    EXPECT_TRUE (overlay.sourceLine().isEmpty());
    // The suggested name comes without the source file's ending, so no dot may be left in it.
    EXPECT_FALSE (overlay.templateName().containsChar ('.')) << overlay.templateName();
    EXPECT_TRUE (overlay.templateName().isNotEmpty());

    // Save through the main view with an empty genre key: the key set when the editor was filled stays.
    main().onSaveTemplate ("  ", {});
    ASSERT_TRUE (overlay.isShowingResult());
    EXPECT_TRUE (overlay.wasResultOk()) << overlay.resultText();
    const auto& own = window->templateMenuEntries().front();
    EXPECT_EQ (own.name, "Untitled");
    const auto stored = window->resolveTemplate (own.id);
    // The template takes over the editor's sections one to one, and their bars must add up to the
    // editor's total.
    EXPECT_EQ (stored.sections.size(), editor.getSections().size());
    EXPECT_EQ (stored.barsTotal, editor.getTotalBars());
    main().onManageTemplates();
    main().templateWindow().setSelectedId (own.id, juce::dontSendNotification);
    const auto* item = main().templateWindow().selectedItem();
    ASSERT_NE (item, nullptr);
    // The energies were taken from the song itself, unlike those of a card built from a built-in
    // template, where the flag is off.
    EXPECT_TRUE (item->energyMeasured);
    EXPECT_EQ (item->genreKey, "electronic");
    main().templateWindow().hide (false);

    // A chosen genre is kept for the next save that names none.
    main().assistantView().onSaveSectionsAsTemplate();
    main().onSaveTemplate ("Rocky", "rock");
    main().assistantView().onSaveSectionsAsTemplate();
    // Saved without a genre right after one with rock, so the key has to come from the save
    // before.
    main().onSaveTemplate ("Rocky again", {});
    main().onManageTemplates();
    main().templateWindow().setSelectedId (window->templateMenuEntries().front().id, juce::dontSendNotification);
    ASSERT_NE (main().templateWindow().selectedItem(), nullptr);
    EXPECT_EQ (main().templateWindow().selectedItem()->name, "Rocky again");
    EXPECT_EQ (main().templateWindow().selectedItem()->genreKey, "rock");
    main().templateWindow().hide (false);

    // A card built from it stores the energy-measured flag too.
    main().onTemplateApply (own.id);
    window->showVersion (1);
    main().arrangeView().onSaveAsTemplate();
    // An overlay that opens on a result has refused the card and offers nothing to save. Whether
    // that happens depends on the song, so the rest is skipped and not failed.
    if (overlay.isShowingResult())
        GTEST_SKIP() << "the card does not follow its template section by section: " << overlay.resultText();
    overlay.setTemplateName ("From measured");
    pressButton (overlay.saveButton());
    main().onManageTemplates();
    main().templateWindow().setSelectedId (window->templateMenuEntries().front().id, juce::dontSendNotification);
    ASSERT_NE (main().templateWindow().selectedItem(), nullptr);
    EXPECT_EQ (main().templateWindow().selectedItem()->name, "From measured");
    // The flag passes from the measured template through the card into the new template.
    EXPECT_TRUE (main().templateWindow().selectedItem()->energyMeasured);
}

TEST (KestrovaWindowSectionTemplates, RowsBecomeSectionsWithTheirBarsAndMeanEnergy)
{
    // Eight bars; the curve covers only the first six.
    const std::vector<KesSectionRows::Section> rows{ { 1, "Intro", "Intro", false }, { 5, "Drop", "Drop", true }, { 8, "Outro", "Outro", false } };
    const std::vector<float> curve{ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.9f };
    // A section runs to the bar before the next start, and the last one to the total. Starts 1, 5
    // and 8 over eight bars give 4, 3 and 1 bars.
    const auto tmpl = KestrovaWindow::templateFromSectionRows (rows, 8, curve, 124.5);
    EXPECT_EQ (tmpl.barsTotal, 8);
    EXPECT_EQ (tmpl.bpm, 124.5);
    EXPECT_EQ (tmpl.basedOn, 1);
    EXPECT_TRUE (tmpl.id.empty() && tmpl.name.empty());
    struct Expected
    {
        int bars;
        double energy;
    };
    // Energy is the mean of the covered bars times 100. The first section gives 25. The second
    // spans bars 5 to 7 but only 5 and 6 are on the curve, so it gives 70 and not a third of 1.4.
    // With no covered bar the result is 0 and not a division by zero.
    const std::vector<Expected> expected{
        { 4, (0.1 + 0.2 + 0.3 + 0.4) / 4.0 * 100.0 },
        { 3, (0.5 + 0.9) / 2.0 * 100.0 }, // bar 7 lies beyond the curve
        { 1, 0.0 }, // a one-bar section, wholly beyond the curve
    };
    ASSERT_EQ (tmpl.sections.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (tmpl.sections[i].bars, expected[i].bars);
        // The curve holds floats and the expected values are doubles, so they agree only within a
        // small tolerance.
        EXPECT_NEAR (tmpl.sections[i].energy, expected[i].energy, 1e-4);
    }
    EXPECT_EQ (tmpl.sections[1].shape, kestro::proposal::SectionShape::Flat) << "a picked name gives the shape it implies";
    // The shape came from the section's name and not from the audio, so it must not be marked as
    // measured.
    EXPECT_FALSE (tmpl.sections[1].shapeMeasured);
}

TEST_F (TemplateWindow, ChoosingATemplateFromTheMoreVersionsTileOpensTheSidePanelsMenu)
{
    auto& arrange = main().arrangeView();
    // The tile belongs to the arrange screen, and the dock starts collapsed so that the request
    // has to open it.
    main().setScreen (KesMainView::arrangeScreen);
    arrange.setSideCollapsed (true, false);
    const int before = log.lines().size();
    arrange.onChooseTemplate();
    EXPECT_FALSE (arrange.isSideCollapsed());
    // Opening the side dock on the way is reported and stored as the dock's own change.
    EXPECT_EQ (userLinesFrom (before).joinIntoString ("\n"), "User | more versions: choose template\nUser | side dock collapsed | no");
    // The menu appears through the message loop, so messages have to run before it can be found
    // open.
    kestro::test::pumpMessages (50);
    // JUCE returns true here only if a menu was open, so this closes the menu and proves it was
    // there.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the template menu was open";
    // Lets the closing finish, so that no open menu is left behind when the window is taken down.
    kestro::test::pumpMessages (50);
}

// ---- The wired entries' user lines

TEST_F (TemplateWindow, EachWiredTemplateEntryLogsItsUserLineFirst)
{
    auto& arrange = main().arrangeView();
    const int before = log.lines().size();
    // This plan id matches no shown plan, so the drag is dropped. The user line must still appear,
    // because the action is logged before it is judged.
    arrange.onSectionBoundaryMoved (-5, 2, 17);
    arrange.onResetSections();
    arrange.onSaveAsTemplate();
    // The overlay is closed and the cancel callback is called by hand. Together they may add just
    // one line to the list below.
    main().saveTemplateOverlay().close (false);
    main().onSaveTemplateCancelled();
    main().onManageTemplates();
    main().onTemplateSelected ("trance");
    main().onTemplateEditStarted ("trance");
    main().onTemplateSectionsEdited ("trance", {});
    main().onTemplateGenreChanged ("trance", {});
    main().onTemplateGenreChanged ("trance", "pop");
    main().onTemplateNumbersShown (false);
    main().onTemplateApply ("no-such-template");
    main().onTemplateDuplicate ("trance");
    // Nothing is queued for the boxes, so any question asked by these calls is cancelled and
    // stores nothing.
    main().onTemplateRename ("user:999999");
    main().onTemplateDelete ("trance");
    main().onTemplateWindowClosed();
    main().assistantView().onSaveSectionsAsTemplate();
    main().onSaveTemplate ("Mine", "pop");
    // One line per entry, in call order, including the requests that have no effect. An empty
    // genre key is written as (none), and an edit without rows as 0 section(s).
    const juce::StringArray expected{
        "User | section boundary moved | boundary 2 | start bar 17 | plan -5",
        "User | reset sections",
        "User | save version as template",
        "User | template dialog closed",
        "User | template manager requested",
        "User | template selected | trance",
        "User | template edit | trance",
        "User | template edit changed | trance | 0 section(s)",
        "User | template genre | trance | key (none)",
        "User | template genre | trance | key pop",
        "User | template numbers toggled | off",
        "User | template apply | no-such-template",
        "User | template duplicate | trance",
        "User | template rename | user:999999",
        "User | template delete | trance",
        "User | template manager closed",
        "User | save as template",
        "User | template named | Mine | genre pop",
    };
    // The lists are compared as whole strings, so a missing, extra or swapped line fails and the
    // message shows both in full.
    EXPECT_EQ (userLinesFrom (before).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    // A new settings object reads the same data folder, so this checks what was stored there and
    // not a value held by the window.
    EXPECT_FALSE (KesSettings (folder.file ("data")).getTemplateNumbersShown()) << "the numbers switch is stored";
}

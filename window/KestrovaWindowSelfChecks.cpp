// The report's self-checks: four families, each switched on by its environment variable, that drive
// the arrange view's callbacks as a user's clicks would and record a named pass or fail per rule.
// Every family starts with its fixture and its wiring; only when both hold do the rows after them
// run, the dice, delete and all-effects families under a log collector that counts what the clicks
// wrote. A failed row never stops its family: every row is judged on the window as it then is.
#include "window/KestrovaWindow.h"

#include "pipeline/KesProposal.h"
#include "window/KesCollectingLogger.h"

#include <algorithm>

namespace
{
// Asked for first when the song is long enough; a shorter song gets a length worked out in
// appendLengthEditCheck instead.
constexpr int kFirstTarget = 144;
constexpr int kSecondTarget = 160;
// The distance between the two requested lengths, 160 - 144 = 16. It also keeps the two requests
// apart when a shorter song moves them down.
constexpr int kTargetStep = kSecondTarget - kFirstTarget;
// The seed the dice are expected to start from. Checks compare nextDiceSeed with it after an empty
// search and after a start over.
constexpr std::int64_t kFirstDiceSeed = 16;
// Has to agree with the number of tries a Similar click makes, because it goes into both the
// expected log text and the expected advance of the seed.
constexpr int kSimilarTries = 64;
// The three values below are shared by the hand edits of the checks, so that two such edits can be
// told apart by track name alone.
constexpr int kHandEditDrop = 9;
constexpr double kHandEditPeak = 0.25;
constexpr double kHandEditDepth = 1.0;
// Every "until" loop of the checks stops after this many steps, whatever the window does.
constexpr int kMostSteps = 64;

// An unset variable and one set to nothing both give an empty string, which leaves the family off.
// Any other text switches it on, even "0".
juce::String switchOf (const char* variable)
{
    return juce::SystemStats::getEnvironmentVariable (variable, {});
}

// The cards' labels are their export names, never translated.
juce::String versionLabel (int number)
{
    return "Version " + juce::String (number);
}

// Used in two ways: the length check demands that no card has this label, and the delete check
// gives it to a card to stand for a name outside the numbering.
constexpr const char* kLengthEditLabel = "Length edit";

// One family's results in the order they were made.
class Rows
{
public:
    // Records the row whether it passed or not and hands the result back, so a caller can stop the
    // family or guard later rows with the same expression.
    bool add (const char* name, bool passed)
    {
        // The object is reference counted, and the juce::var added to the list holds it. Nothing
        // here has to delete it.
        auto* item = new juce::DynamicObject();
        item->setProperty ("name", juce::String (juce::CharPointer_UTF8 (name)));
        item->setProperty ("passed", passed);
        list.add (juce::var (item));
        return passed;
    }
    [[nodiscard]] juce::var toVar() const { return list; }

private:
    // Array order is the order of the add calls, so a reader of the report can follow the clicks
    // from top to bottom.
    juce::Array<juce::var> list;
};

// The card's stored override list as entries; an absent list is an empty one.
KesGestureOverrides storedOverrides (const KesStoredVersion& card)
{
    // Starts empty, so a card with no stored list is not parsed at all and simply yields no
    // entries.
    KesGestureOverrides overrides;
    if (! card.gestureOverrides.isVoid())
        (void) KesGestureOverrides::fromJson (card.gestureOverrides, overrides);
    return overrides;
}

bool carriesTrack (const KesGestureOverrides& overrides, const juce::String& track)
{
    // Matches the track name alone. Drop, effect and strength are ignored, so an edit that
    // wandered to another drop would still be found.
    return std::any_of (overrides.entries().begin(), overrides.entries().end(), [&track] (const auto& entry)
                        { return entry.track == track; });
}

bool carriesTrack (const KesStoredVersion& card, const juce::String& track)
{
    return carriesTrack (storedOverrides (card), track);
}

bool sameCard (const KesStoredVersion& a, const KesStoredVersion& b)
{
    // Compares the label and the arrangement only. Hand edits, seed and requested length play no
    // part, so a card counts as the same after its overrides change.
    return a.label == b.label && KesProposal::sameResult (a.arrangement, b.arrangement);
}

// The last card's arrangement is none of the cards' before it.
bool lastDiffersFromTheRest (const std::vector<KesStoredVersion>& shelf)
{
    // The empty test must come first, since end() - 1 is not valid on an empty shelf. A shelf of
    // one card passes, because there is nothing before it to match; callers that need a real
    // comparison check the count themselves.
    return ! shelf.empty() && std::none_of (shelf.begin(), shelf.end() - 1, [&last = shelf.back()] (const auto& card)
                                            { return KesProposal::sameResult (card.arrangement, last.arrangement); });
}

// The cards are labelled Version 1, Version 2, … in shelf order.
bool numberedFromOne (const std::vector<KesStoredVersion>& shelf)
{
    // Index 0 must read Version 1, index 1 Version 2 and so on. A gap fails: with the labels
    // Version 1 and Version 3, index 1 expects Version 2. An empty shelf passes.
    for (std::size_t i = 0; i < shelf.size(); ++i)
        if (shelf[i].label != versionLabel (static_cast<int> (i) + 1))
            return false;
    return true;
}

juce::StringArray labelsOf (const std::vector<KesStoredVersion>& shelf)
{
    // Copies the labels in shelf order, so comparing two lists catches a swapped card as well as a
    // missing one.
    juce::StringArray labels;
    for (const auto& card : shelf)
        labels.add (card.label);
    return labels;
}
} // namespace

KesArrangeView* KestrovaWindow::arrangeViewForChecks()
{
    // Gives null while there is no main view. Each family turns that into a failed wiring row
    // before it touches the view.
    return mainView != nullptr ? &mainView->arrangeView() : nullptr;
}

bool KestrovaWindow::checkFixtureHasShelf() const
{
    // Both halves are needed: the rows read cards right away, and the clicks they make work on the
    // analysis.
    return ! shelfState.versions.empty() && isComplete (analysis);
}

void KestrovaWindow::appendLengthEditCheck (juce::DynamicObject& report)
{
    // Leaves without touching the report, so a family that is switched off has no property there,
    // which differs from one that ran and failed.
    if (switchOf ("KESTRO_CHECK_LENGTH_EDIT").isEmpty())
        return;
    Rows rows;
    // Copies the rows into the report at the moment it is called. Each way out after this point
    // has to go through it, and a row added afterwards would not be reported.
    const auto finish = [&]
    { report.setProperty ("length_edit_checks", rows.toVar()); };
    if (! rows.add ("fixture has a built shelf", checkFixtureHasShelf()))
        return finish();
    auto* view = arrangeViewForChecks();
    if (! rows.add ("target callback is wired", view != nullptr && view->onTargetBarsChanged != nullptr))
        return finish();

    // Reads the live shelf on each call, so it judges whatever the last request built. An empty
    // shelf satisfies any rule passed to it, which is why the rows that count at least two cards
    // matter.
    const auto everyCard = [this] (auto&& rule)
    { return std::all_of (shelfState.versions.begin(), shelfState.versions.end(), rule); };
    // A song is never made longer than itself: one shorter than the lengths asked for is asked for its
    // longest length and one step less, so that both requests are lengths its versions can have.
    const int longest = KesProposal::longestTarget (analysis);
    // With a longest length of 150 that clears the threshold, the second target is 150 and the
    // first 150 - 16 = 134. From 160 upwards the pair is 160 and 144. Below the threshold the
    // fixed pair is used too, because a step less would fall under the shortest target.
    const int secondTarget = longest >= kShortestTarget + kTargetStep ? std::min (kSecondTarget, longest) : kSecondTarget;
    const int firstTarget = secondTarget == kSecondTarget ? kFirstTarget : secondTarget - kTargetStep;
    // The length axis is switched on in the window and in the view before the request. Without
    // this, the row that expects it to be off afterwards could pass without the request having
    // done anything.
    variableLengths = true;
    view->setVariableLengths (true);
    view->onTargetBarsChanged (firstTarget);
    rows.add ("target rebuild keeps several structural versions", shelfState.versions.size() >= 2);
    rows.add ("target rebuild turns the length axis off", ! variableLengths);
    // This looks at the length noted on the card, while the row after it looks at where the
    // arrangement really ends. A card could store the request and still be built to another
    // length.
    rows.add ("every card stores the requested length", everyCard ([firstTarget] (const auto& card)
                                                                   { return card.targetBars == firstTarget; }));
    rows.add ("every built arrangement has the requested length", everyCard ([firstTarget] (const auto& card)
                                                                             { return card.arrangement.endBar == firstTarget; }));
    rows.add ("there is no special length-edit card", everyCard ([] (const auto& card)
                                                                 { return card.label != kLengthEditLabel; }));
    rows.add ("all alternatives use one consecutive version sequence", numberedFromOne (shelfState.versions));
    // None is fine as well: the rule is an upper bound, not a demand that such a result exists.
    rows.add ("a loop-development result is present at most once",
              std::count_if (shelfState.versions.begin(), shelfState.versions.end(), [] (const auto& card)
                             { return card.loopDevelopment; })
                  <= 1);
    // Compares each pair once: three cards give (0,1), (0,2) and (1,2). One equal pair makes the
    // flag false for good.
    bool differ = true;
    for (std::size_t i = 0; i < shelfState.versions.size(); ++i)
        for (std::size_t j = i + 1; j < shelfState.versions.size(); ++j)
            differ = differ && ! KesProposal::sameResult (shelfState.versions[i].arrangement, shelfState.versions[j].arrangement);
    rows.add ("the cards still differ in their arrangement", differ);
    // Asks again on the shelf the first target built. A card left over from that shelf would still
    // carry the first length and fail the row.
    view->onTargetBarsChanged (secondTarget);
    rows.add ("a second target replaces the whole shelf at one length",
              shelfState.versions.size() >= 2 && everyCard ([secondTarget] (const auto& card)
                                                            { return card.targetBars == secondTarget && card.arrangement.endBar == secondTarget; }));
    finish();
}

void KestrovaWindow::appendDiceCheck (juce::DynamicObject& report)
{
    // The value chooses the path. "nothing" is for a song on which Similar finds no new version;
    // any other non-empty value runs the ordinary sequence further down.
    const auto scenario = switchOf ("KESTRO_CHECK_DICE");
    if (scenario.isEmpty())
        return;
    Rows rows;
    const auto finish = [&]
    { report.setProperty ("dice_checks", rows.toVar()); };
    // Kept in a variable instead of returning at once, so the wiring row is recorded even when the
    // fixture is bad.
    const bool fixture = rows.add ("fixture has a built shelf", checkFixtureHasShelf());
    auto* view = arrangeViewForChecks();
    if (! rows.add ("both dice callbacks are wired", view != nullptr && view->onSimilar != nullptr && view->onWild != nullptr) || ! fixture)
        return finish();

    // Declared before the object that installs it, because locals are destroyed in reverse order:
    // the collector has to outlive its installation.
    KesCollectingLogger collector;
    const KesCollectingLogger::Installed installed (collector);
    auto& bar = view->versionBar;
    auto& dropdown = view->sideDock.controls.templates;
    // The count before any click, fixed for the whole family. The size lambda below reads the live
    // count, and most rows compare the two.
    const int n = static_cast<int> (shelfState.versions.size());
    const auto size = [this]
    { return static_cast<int> (shelfState.versions.size()); };
    // Turns a card's template id into a menu index, the form in which both templateIndex and the
    // dropdown can be compared with it.
    const auto menuOf = [this] (const KesStoredVersion& card)
    { return menuIndexForId (card.templateId); };

    if (scenario == "nothing")
    {
        // Without this row, a half that was grey from the start would make the grey check after
        // the click meaningless.
        rows.add ("Similar starts out not grey", ! bar.isSimilarSpent());
        view->onSimilar();
        rows.add ("64 tries on this song find nothing new, and no card is added",
                  size() == n && collector.count ("Proposal | dice | nothing new found | " + juce::String (kSimilarTries) + " tries") == 1);
        rows.add ("the tile says \"no more similar ones\" instead of staying silent",
                  shelfState.diceTileText == TRANS ("no more similar ones") && bar.getMoreTileNotice() == TRANS ("no more similar ones"));
        rows.add ("and the Similar half goes grey", bar.isSimilarSpent());
        // An empty search still uses up its seeds: 16 + 64 = 80 is where the next click begins, so
        // it does not repeat the same tries.
        rows.add ("the next click goes on at the next seed", nextDiceSeed == kFirstDiceSeed + kSimilarTries);
        // Has to be read before the Wild click, which moves the template to that of the new card.
        // The undo rows compare against it.
        const int menuBefore = templateIndex;
        // Drops the lines of the Similar click, so that the counts below belong to Wild alone.
        collector.clear();
        view->onWild();
        const bool wildAdded = rows.add ("Wild on the same song appends exactly one card, rolled and wild",
                                         size() == n + 1 && shelfState.versions.back().rolled && shelfState.versions.back().wild);
        rows.add ("and builds no shelf", collector.count ("Proposal | shelf") == 0);
        rows.add ("the sidebar shows the template of the wild card", wildAdded && dropdown.getSelectedIndex() == menuOf (shelfState.versions.back()));
        rows.add ("Similar stays grey after Wild", bar.isSimilarSpent());
        rows.add ("undo takes the wild card away", restorePreviousShelf() && size() == n);
        rows.add ("and the old template is back in the sidebar", templateIndex == menuBefore && dropdown.getSelectedIndex() == menuBefore);
        // Builds a shelf directly rather than through a click, to show that a new shelf is what
        // gives Similar back.
        buildVariations();
        rows.add ("a new shelf takes the grey of Similar back", ! bar.isSimilarSpent());
        return finish();
    }

    // The clicks below expect a card to be added, which a shelf at the limit would refuse.
    rows.add ("the shelf starts below the dice limit", n < kMostShelfCards);
    // Card numbers start at 1 and 0 stands for the Original, so m may be no card at all.
    const int m = shelfState.shownVersion;
    // Falls back to card 1 when the Original is shown, because the hand edit further down needs a
    // real card to sit on.
    const int before = std::max (m, 1);
    // A copy, so it stays usable while the shelf changes. With m at 0 it is the card at index 0;
    // with m at 3 on a shelf of five it is index 2.
    const auto remembered = shelfState.versions[static_cast<std::size_t> (std::min (before, n) - 1)];
    const int menuBefore = templateIndex;
    collector.clear();
    view->onWild();
    rows.add ("Wild appends exactly one card and shows it", size() == n + 1 && shelfState.shownVersion == n + 1);
    const bool wildAdded = size() == n + 1;
    // A reference into the live shelf, good only until the undo below changes the vector. The rows
    // that read it must stay above that undo.
    const auto& wild = shelfState.versions.back();
    rows.add ("the wild card is marked rolled and wild", wildAdded && wild.rolled && wild.wild && wild.seed >= kFirstDiceSeed);
    rows.add ("Wild builds no shelf", collector.count ("Proposal | shelf") == 0);
    rows.add ("Wild writes one User line and one wild dice line",
              collector.count ("User | new version wild | seed") == 1 && collector.count ("Proposal | dice | wild | template") == 1);
    // One differing value out of template, length and depth is enough; a wild card may share the
    // other two with the shown one.
    rows.add ("the wild card carries its own recipe, not the shown card's",
              wildAdded && (wild.templateId != remembered.templateId || wild.targetBars != remembered.targetBars || wild.depth != remembered.depth));
    rows.add ("the wild card differs from every other card", wildAdded && lastDiffersFromTheRest (shelfState.versions));
    rows.add ("the sidebar shows the template of the wild card",
              wildAdded && templateIndex == menuOf (wild) && dropdown.getSelectedIndex() == menuOf (wild));
    rows.add ("the card says wild in its first line", wildAdded && wild.orderLine().endsWith ("wild"));
    // The reason may appear as the notice or as the locked-boundary hint, so either place
    // satisfies the row, but the boundaries must be locked in both cases.
    rows.add ("sections cannot be moved on the wild card, and the ruler says why",
              ! view->ruler.areBoundariesEditable()
                  && (view->ruler.sectionNoticeText() == TRANS ("Sections can't be moved on a rolled version.")
                      || view->ruler.getLockedBoundaryHint() == TRANS ("Sections can't be moved on a rolled version.")));
    rows.add ("undo takes the wild card away",
              restorePreviousShelf() && size() == n && std::none_of (shelfState.versions.begin(), shelfState.versions.end(), [] (const auto& card)
                                                                     { return card.wild; }));
    // If a card was shown before, its own template is what the sidebar should return to. With the
    // Original shown there is no card to ask, so the index saved before the click is used.
    const int menuOfM = m >= 1 && m <= size() ? menuOf (shelfState.versions[static_cast<std::size_t> (m - 1)]) : menuBefore;
    rows.add ("and the old template is back in the sidebar", shelfState.shownVersion == m && templateIndex == menuOfM && dropdown.getSelectedIndex() == menuOfM);

    collector.clear();
    // Only the index moves: showing the card would refresh the remembered shelf, and the undo entry
    // of the click below must still hold the shelf as the undo above left it (card m shown).
    storeShownOverrides();
    shelfState.shownVersion = before;
    // Starts from an empty list, so that the row on surviving edits can ask for exactly one entry.
    shelfState.gestureOverrides = {};
    rows.add ("a hand edit can be set on the shown card",
              shelfState.gestureOverrides.toggleTrack (kHandEditDrop, "Kick.wav", "filter", true, kHandEditPeak, kHandEditDepth));
    view->onSimilar();
    const bool similarAdded = rows.add ("one click appends exactly one card", size() == n + 1);
    rows.add ("the new card is the one shown", shelfState.shownVersion == n + 1);
    // Again a reference into the shelf. It must not be read after the second Similar click, which
    // may add a card and move the storage.
    const auto& rolled = shelfState.versions.back();
    rows.add ("the new card is marked as rolled", similarAdded && rolled.rolled && rolled.seed >= kFirstDiceSeed);
    rows.add ("the new card differs from every other card", similarAdded && size() > 1 && lastDiffersFromTheRest (shelfState.versions));
    rows.add ("a click builds no new shelf", collector.count ("Proposal | shelf") == 0);
    rows.add ("a click writes one User line", collector.count ("User | new version similar | seed") == 1);
    // The edit was made in the live list and never stored by this check, so finding it on the card
    // shows that the click saved it before moving on.
    rows.add ("the hand edits of the card shown before survive",
              before <= size() && storedOverrides (shelfState.versions[static_cast<std::size_t> (before - 1)]).entries().size() == 1);
    rows.add ("and the new card starts without them", shelfState.gestureOverrides.entries().empty() && storedOverrides (shelfState.versions.back()).entries().empty());
    rows.add ("the card says where it comes from", similarAdded && rolled.orderLine().endsWith ("rolled"));
    // Copied by value because the next click may change the shelf, and the seeds of the two clicks
    // are compared afterwards.
    const auto seed = shelfState.versions.back().seed;
    const auto* snapshot = newestUndoSnapshot();
    // The shown card is compared with m, not with the card the click started from, because only
    // the index was moved above. With the Original shown at first, the click starts from card 1
    // while the snapshot still says 0.
    rows.add ("undo has the shelf as it was before the click",
              snapshot != nullptr && static_cast<int> (snapshot->shelf.size()) == n && snapshot->shownCard == m
                  && std::none_of (snapshot->shelf.begin(), snapshot->shelf.end(), [] (const auto& card)
                                   { return card.rolled; }));
    const int countBefore = size();
    view->onSimilar();
    // If the first card came from seed 16, the counter must now be at least 18. The second click
    // may find nothing, so a missing card is accepted; a card that was added needs a later seed
    // than the first.
    rows.add ("a second click goes on at a later seed and never reuses one",
              nextDiceSeed > seed + 1 && (size() == countBefore || shelfState.versions.back().seed > seed));
    const int countBeforeEmptyRoll = size();
    // Zero tries force the empty result on any song, so this message can be checked without a song
    // that has run out of versions.
    rollSimilarVersion (0);
    rows.add ("without a result the tile says \"no more similar ones\"",
              size() == countBeforeEmptyRoll && shelfState.diceTileText == TRANS ("no more similar ones") && bar.getMoreTileNotice() == TRANS ("no more similar ones")
                  && bar.isSimilarSpent());
    const auto firstLabel = shelfState.versions.front().label;
    const int shownBefore = shelfState.shownVersion;
    // Fills the shelf with copies of its last card, labels included. Only the count matters here,
    // and the step limit ends the loop on its own as well.
    for (int step = 0; size() < kMostShelfCards && step < kMostShelfCards; ++step)
        shelfState.versions.push_back (shelfState.versions.back());
    // The loop wrote to the shelf directly, so the view has to be brought up to date before the
    // next click.
    updateVersions();
    view->onSimilar();
    rows.add ("a full shelf gets no card and the tile says \"Shelf full\"",
              size() == kMostShelfCards && shelfState.diceTileText == TRANS ("Shelf full") && bar.getMoreTileNotice() == TRANS ("Shelf full"));
    rows.add ("and nothing is dropped from the front", shelfState.versions.front().label == firstLabel && shelfState.shownVersion == shownBefore);
    view->onWild();
    rows.add ("a full shelf gets no wild card either, and says \"Shelf full\"", size() == kMostShelfCards && shelfState.diceTileText == TRANS ("Shelf full"));
    finish();
    // The collected text is added at the end of the ordinary sequence only; the "nothing" path and
    // the early exits leave this property out.
    report.setProperty ("dice_log", collector.lines().joinIntoString ("\n"));
}

void KestrovaWindow::appendDeleteCheck (juce::DynamicObject& report)
{
    if (switchOf ("KESTRO_CHECK_DELETE").isEmpty())
        return;
    Rows rows;
    const auto finish = [&]
    { report.setProperty ("delete_checks", rows.toVar()); };
    // Three cards are the least the rows can work with: they name cards 1, 2 and 3 and read
    // start[2].
    const bool fixture = rows.add ("fixture has a shelf of at least three cards", shelfState.versions.size() >= 3 && isComplete (analysis));
    auto* view = arrangeViewForChecks();
    if (! rows.add ("delete and start-over callbacks are wired", view != nullptr && view->onDeleteVersion != nullptr && view->onStartOver != nullptr)
        || ! fixture)
        return finish();

    KesCollectingLogger collector;
    const KesCollectingLogger::Installed installed (collector);
    auto& bar = view->versionBar;
    // A full copy of the first shelf, the measure for every undo below. It must not be taken again
    // after a deletion.
    const auto start = shelfState.versions;
    const int n = static_cast<int> (start.size());
    const auto size = [this]
    { return static_cast<int> (shelfState.versions.size()); };
    // Takes a card number from 1 upwards; 0 and numbers past the end give null. The pointer aims
    // into the live shelf, so it is looked up again after each click instead of being kept.
    const auto card = [this] (int number) -> const KesStoredVersion*
    {
        return number >= 1 && number <= static_cast<int> (shelfState.versions.size()) ? &shelfState.versions[static_cast<std::size_t> (number - 1)] : nullptr;
    };
    const auto isCard = [&] (int number, const KesStoredVersion& wanted)
    { return card (number) != nullptr && sameCard (*card (number), wanted); };
    // The labels expected once one card is gone, with no renumbering: from four cards, leaving out
    // number 2 gives Version 1, Version 3, Version 4.
    const auto labelsWithout = [&start] (int number)
    {
        auto labels = labelsOf (start);
        labels.remove (number - 1);
        return labels;
    };

    rows.add ("the shelf starts out numbered Version 1 to N", numberedFromOne (start));
    rows.add ("the Original has no cross and no menu entry: not deletable", ! canDeleteVersion (0) && ! bar.isDeletable (0));
    // Also asks for the number just past the end, so both the window and the bar must reject a
    // card that does not exist.
    rows.add ("a built card is deletable while more than one is left",
              canDeleteVersion (1) && bar.isDeletable (1) && ! canDeleteVersion (n + 1) && ! bar.isDeletable (n + 1));
    collector.clear();
    view->onDeleteVersion (0);
    rows.add ("a request for the Original changes nothing and writes no User line", size() == n && collector.count ("User | delete version") == 0);

    // Shows the last card, so that deleting card 2 has to shift the shown number. On a shelf of
    // four, number 4 becomes 3 while the card stays the same.
    showVersion (n);
    const auto shownCardBefore = *card (n);
    collector.clear();
    view->onDeleteVersion (2);
    rows.add ("deleting a middle card leaves one card fewer", size() == n - 1);
    rows.add ("the other cards keep their numbers, the deleted number is a gap",
              labelsOf (shelfState.versions) == labelsWithout (2) && ! labelsOf (shelfState.versions).contains (start[1].label));
    // Deleting does not lower the counter, so a label that was given out once is not handed to
    // another card.
    rows.add ("the next number is still one above the highest ever given", shelfState.nextVersionNumber == n + 1);
    rows.add ("the shown card is the same one as before", shelfState.shownVersion == n - 1 && isCard (n - 1, shownCardBefore) && bar.getSelectedIndex() == n - 1);
    rows.add ("its export name is unchanged", card (shelfState.shownVersion) != nullptr && card (shelfState.shownVersion)->label == shownCardBefore.label);
    // Taken before the following steps can log more. The row needs the deletion to be the first
    // line, and tests for an empty list before reading it.
    const auto lines = collector.lines();
    rows.add ("the log line names the deleted card, once, before anything else",
              collector.count ("User | delete version | " + start[1].label) == 1 && ! lines.isEmpty()
                  && lines[0] == "User | delete version | " + start[1].label);
    rows.add ("the tile says \"Version deleted\"", shelfState.diceTileText == TRANS ("Version deleted") && bar.getMoreTileNotice() == TRANS ("Version deleted"));
    // Collects over all cards of the bar, so one highlighted card is enough to fail the row.
    bool lit = false;
    for (int i = 0; i < bar.getCardCount(); ++i)
        lit = lit || (bar.getCard (i) != nullptr && bar.getCard (i)->highlighted);
    rows.add ("no card lights up as changed after a delete", ! lit);
    // Checks what would be saved: the selected number and the row of cards must already match the
    // shelf after the deletion.
    const auto state = captureSessionState();
    rows.add ("the session state carries the new row",
              state.selectedIndex == shelfState.shownVersion && state.gestureOverrides["versions"].isArray() && state.gestureOverrides["versions"].size() == n - 1);
    rows.add ("undo (Cmd+Z) brings the deleted card back with its old number",
              restorePreviousShelf() && size() == n && labelsOf (shelfState.versions) == labelsOf (start) && shelfState.nextVersionNumber == n + 1 && shelfState.shownVersion == n
                  && isCard (n, shownCardBefore) && isCard (2, start[1]));

    // With five cards, deleting card 2 and rolling one gives Version 1, 3, 4, 5, 6: five cards
    // again, with Version 3 now in second place.
    view->onDeleteVersion (2);
    view->onSimilar();
    rows.add ("Similar after deleting Version 2 appends the next number above the shelf",
              size() == n && shelfState.versions.back().label == versionLabel (n + 1) && card (2) != nullptr && card (2)->label == versionLabel (3));
    // The two undos are separate statements on purpose. Joined by && in one expression, a failed
    // first one would skip the second.
    const bool firstUndo = restorePreviousShelf();
    const bool secondUndo = restorePreviousShelf();
    rows.add ("two undos bring the shelf back to where it started", firstUndo && secondUndo && labelsOf (shelfState.versions) == labelsOf (start));

    showVersion (2);
    view->onDeleteVersion (2);
    rows.add ("deleting the shown card shows its left neighbour", shelfState.shownVersion == 1 && isCard (1, start[0]) && bar.getSelectedIndex() == 1);
    rows.add ("undo shows the deleted card again", restorePreviousShelf() && shelfState.shownVersion == 2 && isCard (2, start[1]));
    showVersion (1);
    view->onDeleteVersion (1);
    rows.add ("deleting card 1 while it is shown shows the new card 1 (the old card 2)",
              shelfState.shownVersion == 1 && isCard (1, start[1]) && labelsOf (shelfState.versions) == labelsWithout (1));
    rows.add ("and undo restores card 1", restorePreviousShelf() && shelfState.shownVersion == 1 && isCard (1, start[0]));
    // Card 1 lies left of the shown card 3, so the number must drop to 2 while the card remains
    // start[2].
    showVersion (3);
    view->onDeleteVersion (1);
    rows.add ("deleting a card left of the shown one keeps the shown card, one number lower", shelfState.shownVersion == 2 && isCard (2, start[2]));
    rows.add ("and undo restores the number of the shown card", restorePreviousShelf() && shelfState.shownVersion == 3 && isCard (3, start[2]));
    showVersion (0);
    view->onDeleteVersion (1);
    rows.add ("deleting a card while the Original is shown keeps the Original shown", shelfState.shownVersion == 0 && size() == n - 1);
    (void) restorePreviousShelf();

    // Puts a name outside the numbering on card 2 and deletes card 1. The named card moves to the
    // front, and neither it nor its neighbour may be relabelled.
    showVersion (1);
    if (card (2) != nullptr)
        shelfState.versions[1].label = kLengthEditLabel;
    view->onDeleteVersion (1);
    rows.add ("a card with its own name keeps its name, the others keep theirs",
              card (1) != nullptr && card (1)->label == kLengthEditLabel && card (2) != nullptr && card (2)->label == start[2].label
                  && shelfState.nextVersionNumber == n + 1);
    (void) restorePreviousShelf();
    // The undo returns the shelf from just before the deletion, which already had the special
    // name. The old label therefore has to be put back by hand for the rows that follow.
    if (card (2) != nullptr)
        shelfState.versions[1].label = versionLabel (2);
    updateVersions();

    // Card 2 is shown, so its edit lives in the live list, while card 3 gets its edit as stored
    // JSON. The two track names show which edit ended up where.
    showVersion (2);
    shelfState.gestureOverrides = {};
    (void) shelfState.gestureOverrides.toggleTrack (kHandEditDrop, "A.wav", "filter", true, kHandEditPeak, kHandEditDepth);
    if (card (3) != nullptr)
    {
        KesGestureOverrides own;
        (void) own.toggleTrack (kHandEditDrop, "B.wav", "filter", true, kHandEditPeak, kHandEditDepth);
        shelfState.versions[2].gestureOverrides = own.toJson();
    }
    view->onDeleteVersion (2);
    // Looks in the neighbour's stored list and in the live list, since the edit of the deleted
    // card could leak into either.
    rows.add ("the hand edit of the deleted shown card is not stored on the neighbour (end state)",
              card (1) != nullptr && ! carriesTrack (*card (1), "A.wav") && ! carriesTrack (shelfState.gestureOverrides, "A.wav"));
    rows.add ("the card behind it keeps its own hand edit", card (2) != nullptr && carriesTrack (*card (2), "B.wav") && ! carriesTrack (*card (2), "A.wav"));
    rows.add ("undo gives the deleted card its own hand edit back",
              restorePreviousShelf() && shelfState.shownVersion == 2 && card (2) != nullptr && carriesTrack (*card (2), "A.wav") && card (3) != nullptr
                  && carriesTrack (*card (3), "B.wav"));
    // Empties the live list, so that the test edit does not travel with the Wild click below.
    shelfState.gestureOverrides = {};

    collector.clear();
    const int beforeWild = size();
    view->onWild();
    const bool wildAdded = rows.add ("Wild appends one card first (the shelf to start over from)", size() == beforeWild + 1 && shelfState.versions.back().wild);
    // A copy, because Start over replaces the shelf and the template of this card is still needed
    // afterwards.
    const auto wild = shelfState.versions.back();
    if (wildAdded)
        rows.add ("the wild card is shown, its template stands in the sidebar", shelfState.shownVersion == size() && templateIndex == menuIndexForId (wild.templateId));
    collector.clear();
    view->onStartOver();
    rows.add ("Start over writes its User line and builds exactly one shelf",
              collector.count ("User | start over") == 1 && collector.count ("Proposal | shelf") == 1);
    // Numbers run from 1 to the live size, so the lookup cannot give null inside the loop. The
    // dice counter must be back at its first seed as well.
    bool fresh = ! shelfState.versions.empty() && nextDiceSeed == kFirstDiceSeed;
    for (int i = 1; i <= size(); ++i)
        fresh = fresh && ! card (i)->rolled && ! card (i)->wild && card (i)->label == versionLabel (i);
    rows.add ("the new shelf has no rolled or wild card, and the dice start again", fresh);
    if (wildAdded)
    {
        // Guards the row below it: if both templates were the same, a rebuild from the old shelf's
        // settings would look just like one from the wild card's.
        rows.add ("(the wild card's template differs from the old shelf's, so the next line can fail)", wild.templateId != start[0].templateId);
        rows.add ("it was built from the settings on the right: the wild card's template", templateIndex == menuIndexForId (wild.templateId));
        rows.add ("undo brings the old shelf with its wild card back", restorePreviousShelf() && size() == beforeWild + 1 && shelfState.versions.back().wild);
    }

    // Fills the shelf by Wild clicks as long as they add cards. The loop ends at the limit or when
    // the steps run out, and the row after it reports which.
    for (int step = 0; size() < kMostShelfCards && step < kMostSteps; ++step)
    {
        const int count = size();
        view->onWild();
        if (size() > count)
            continue;
        // When a click adds nothing, one of the first three cards is copied in its place: with
        // seven cards, 7 % 3 = 1 picks the second.
        auto copy = shelfState.versions[static_cast<std::size_t> (count % 3)];
        // Takes the number from the window's own counter and advances it, so the copy gets a fresh
        // label and later cards do not repeat it.
        copy.label = versionLabel (shelfState.nextVersionNumber++);
        shelfState.versions.push_back (std::move (copy));
    }
    updateVersions();
    rows.add ("the shelf is full", size() == kMostShelfCards);
    view->onWild();
    rows.add ("a full shelf says \"Shelf full\" and gets no card", shelfState.diceTileText == TRANS ("Shelf full") && size() == kMostShelfCards);
    const auto tip = bar.getTile().getTooltip();
    rows.add ("and the tile hint names the way out", tip.contains ("20 versions is the most") && tip.contains ("Delete cards or start over"));
    // Frees exactly one place, which the Wild click below has to fill to bring the shelf back to
    // its limit.
    view->onDeleteVersion (5);
    rows.add ("after a delete the tile hint is the usual one again", ! bar.getTile().getTooltip().contains ("is the most"));
    view->onWild();
    rows.add ("and Wild attaches a card again", shelfState.diceTileText != TRANS ("Shelf full") && size() == kMostShelfCards);
    view->onDeleteVersion (5);
    view->onSimilar();
    // Judges the message alone. Similar may find nothing new here, so the row does not ask for a
    // card.
    rows.add ("Similar no longer answers \"Shelf full\"", shelfState.diceTileText != TRANS ("Shelf full"));

    // Begins again from a built shelf and deletes from the front until one card is left. The step
    // limit ends the loop if a deletion is refused early.
    view->onStartOver();
    for (int step = 0; size() > 1 && step < kMostSteps; ++step)
        view->onDeleteVersion (1);
    // The deletions above wrote User lines of their own; they must be cleared before the row can
    // expect none.
    collector.clear();
    view->onDeleteVersion (1);
    rows.add ("the last built card cannot be deleted: no change, no User line, not deletable",
              size() == 1 && collector.count ("User | delete version") == 0 && ! canDeleteVersion (1) && ! bar.isDeletable (1));
    finish();
}

void KestrovaWindow::appendShelfChecks (juce::DynamicObject& report)
{
    // Each family looks at its own switch. With both set, the delete family starts from the shelf
    // the dice family leaves behind.
    appendDiceCheck (report);
    appendDeleteCheck (report);
}

void KestrovaWindow::appendAllFxCheck (juce::DynamicObject& report)
{
    if (switchOf ("KESTRO_CHECK_ALLFX").isEmpty())
        return;
    Rows rows;
    const auto finish = [&]
    { report.setProperty ("allfx_checks", rows.toVar()); };
    const bool fixture = rows.add ("fixture has a built shelf", checkFixtureHasShelf());
    auto* view = arrangeViewForChecks();
    if (! rows.add ("the all-transition-fx callback is wired", view != nullptr && view->onAllTransitionFxChanged != nullptr) || ! fixture)
        return finish();

    KesCollectingLogger collector;
    const KesCollectingLogger::Installed installed (collector);
    auto& side = view->sideDock.controls;
    // All five must equal the given value, so a mixed state is false for on and for off alike.
    const auto fields = [this] (bool on)
    { return announce == on && fillsBeforeDrops == on && roll == on && sweep == on && reverseSwell == on; };
    // The same question asked of the sidebar's buttons. The rows test it beside the window's
    // fields because one side could change without the other.
    const auto switches = [&side] (bool on)
    {
        return side.announce.getToggleState() == on && side.fills.getToggleState() == on && side.snippetRoll.getToggleState() == on
               && side.sweep.getToggleState() == on && side.swell.getToggleState() == on;
    };
    // A user's click: the switch flips without notification, then its click action runs.
    const auto click = [&side]
    {
        // Setting the state silently leaves the explicit onClick call as the one notification.
        // With no click action attached, just the switch moves and the rows after it fail.
        side.allFx.setToggleState (! side.allFx.getToggleState(), juce::dontSendNotification);
        if (side.allFx.onClick)
            side.allFx.onClick();
    };

    // Plain assignment changes the window but not the sidebar, so the view is set to off as well.
    // Both sides then start from the same state.
    announce = fillsBeforeDrops = roll = sweep = reverseSwell = false;
    view->setAnnounce (false);
    view->setFillsBeforeDrops (false);
    view->setGestureRoll (false);
    view->setGestureSweep (false);
    view->setReverseSwell (false);
    rows.add ("start: five fields off, sidebar says none", fields (false) && switches (false) && side.allTransitionFxWord() == TRANS ("none"));
    collector.clear();
    click();
    rows.add ("one click turns all five window fields on", fields (true));
    rows.add ("and the sidebar shows all five on, word \"all\"",
              switches (true) && side.allTransitionFxWord() == TRANS ("all") && side.allFx.getToggleState());
    // Five values change at once, yet they must lead to a single rebuild instead of one for each
    // value.
    rows.add ("one click builds exactly one shelf", collector.count ("Proposal | shelf") == 1);
    rows.add ("one click writes one User line", collector.count ("User | all transition fx | on") == 1);
    rows.add ("the five single callbacks wrote no User line of their own",
              collector.count ("User | announce changes") == 0 && collector.count ("User | fills before drops") == 0 && collector.count ("User | gesture") == 0);
    rows.add ("a shelf is still shown", shownProposal() != nullptr && ! shelfState.versions.empty());
    // Sets the view only; the window's field stays on. The switch thus has to work out its partial
    // state from the buttons in the sidebar.
    view->setFillsBeforeDrops (false);
    rows.add ("a single value set from outside (session load, undo) makes it \"some\"", side.allTransitionFxWord() == TRANS ("some") && side.allFx.isPartial());
    collector.clear();
    click();
    // The window's fields were still all on before this click, so it is the sidebar test and the
    // "on" line that show which way the click went.
    rows.add ("a click on \"some\" turns all five on, not off",
              fields (true) && switches (true) && collector.count ("User | all transition fx | on") == 1 && collector.count ("Proposal | shelf") == 1);
    collector.clear();
    // Starts from all on, the one state from which a click is expected to switch off. The counts
    // again cover this click alone.
    click();
    rows.add ("a click on \"all\" turns all five off, with one more shelf",
              fields (false) && switches (false) && side.allTransitionFxWord() == TRANS ("none") && collector.count ("User | all transition fx | off") == 1
                  && collector.count ("Proposal | shelf") == 1);
    finish();
}

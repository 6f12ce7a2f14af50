// The version shelf of a real window on short synthetic stem songs, driven through the arrange
// view's callbacks: the cards and their texts, rebuilding after an option change, Similar and Wild
// rolls with their seeds, limits and notices, deleting, and the undo history.
#include "tests/window/LoopSongWindow.h"

#include "core/Templates.h"
#include "pipeline/KesProposal.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/SongFixtures.h"
#include "ui/foundation/KesCoreBridge.h"

#include <functional>
#include <set>

namespace
{
using kestro::test::LoadedWindow;
using kestro::test::LoopWindow;

// A song with enough material that rolls find new versions: 120 bars of eight stems.
class RichWindow : public LoadedWindow
{
protected:
    // TheShelfStopsAtTwentyCardsForBothKindsOfRoll needs twenty distinct cards from this song, so
    // a shorter length here can make fillShelfTo run out of new versions.
    [[nodiscard]] int songBars() const override { return 120; }
    [[nodiscard]] int songStems() const override { return 8; }

    // Looked up again on every call. The tests call its on... callbacks directly, which takes the
    // place of clicks in the view.
    KesArrangeView& arrange() { return window->getMainView()->arrangeView(); }

    // Returns copies of the texts, so a list taken before a change can still be compared after the
    // shelf has been rebuilt or a card has gone.
    [[nodiscard]] juce::StringArray labels() const
    {
        juce::StringArray out;
        for (const auto& card : window->shelf())
            out.add (card.label);
        return out;
    }

    // The first line from `from` on that starts with prefix; empty when there is none.
    [[nodiscard]] juce::String lineFrom (int from, const juce::String& prefix) const
    {
        // Callers take `from` as the line count just before they act. With 40 lines logged, the
        // search starts at index 40, the first new line, and an older line with the same prefix
        // cannot match.
        const auto all = log.lines();
        for (int i = from; i < all.size(); ++i)
            if (all[i].startsWith (prefix))
                return all[i];
        return {};
    }

    // Which version bar cards are highlighted, as "0100..." (card 0 first).
    [[nodiscard]] juce::String highlights()
    {
        juce::String flags;
        // Counts the bar's cards, so the string has one flag more than the shelf has cards. A
        // shelf of three with its last card lit gives "0001".
        for (int i = 0; i < arrange().versionBar.getCardCount(); ++i)
            flags << (arrange().versionCard (i)->highlighted ? "1" : "0");
        return flags;
    }

    // Rolls Wild until the shelf holds `count` cards; false when the rolls stop finding new ones.
    bool fillShelfTo (int count)
    {
        // A roll may add no card, so the loop is bounded by rolls as well as by shelf size: at
        // most 60 rolls for a count of 20.
        for (int guard = 0; guard < 3 * count && static_cast<int> (window->shelf().size()) < count; ++guard)
            arrange().onWild();
        // Compares for equality, so a shelf that already held more than `count` cards gives false
        // without a roll, and one that held exactly `count` gives true without a roll.
        return static_cast<int> (window->shelf().size()) == count;
    }
};

// The electronic song as one mixed file.
class MixWindow : public LoadedWindow
{
protected:
    [[nodiscard]] bool fullMix() const override { return true; }
    [[nodiscard]] bool writeSong (const juce::File& songFolder) const override
    {
        // The song is written only once its folder exists, because && stops at a failed
        // createDirectory. All of it goes into one mix.wav, which leaves no separate stems to
        // arrange.
        return songFolder.createDirectory() && kestro::test::writeSongMix (songFolder.getChildFile ("mix.wav"), kBars, kStems);
    }
};

using ShelfWindow = RichWindow;
// A song short enough that its shelf holds one distinct version (from 64 bars on it holds three).
class SmallShelfWindow : public LoadedWindow
{
protected:
    [[nodiscard]] int songBars() const override { return 56; }
};
} // namespace

// Checks the untouched first shelf card by card, both the window's own data and what the version
// bar shows, and then makes one option change to see the shown card move from the original to card
// 1.
TEST_F (ShelfWindow, TheFirstShelfAfterALoadShowsOriginalAndLabelsItsCards)
{
    const auto& shelf = window->shelf();
    ASSERT_FALSE (shelf.empty());
    EXPECT_LE (shelf.size(), 12u);
    EXPECT_EQ (window->shownCard(), 0) << "the first shelf after a load shows the song as it is";
    EXPECT_EQ (window->undoDepth(), 0u) << "the first refreshes after a start push nothing";

    // The bar has the original as card 0 in front of the shelf, so shelf index i is bar card i +
    // 1. The same offset applies wherever shownCard() is turned into a shelf index.
    ASSERT_EQ (arrange().versionBar.getCardCount(), static_cast<int> (shelf.size()) + 1);
    const auto& original = arrange().versionCard (0)->getData();
    EXPECT_EQ (original.title, "Original");
    EXPECT_EQ (original.subtitle, "your tracks");
    EXPECT_TRUE (original.original);
    EXPECT_TRUE (original.resultLine.endsWith (" sections")) << original.resultLine;

    // Indexed by card.depth, the stored depth value from 0 to 2. The menu index is a separate
    // number that breakdownDepthMenuIndex works out, so this order must follow the stored value.
    const char* depthTexts[] = { "breakdowns keep only the tracks that carry the song", "breakdowns keep the percussion, at half volume",
                                 "breakdowns only lose the kick" };
    for (std::size_t i = 0; i < shelf.size(); ++i)
    {
        const auto& card = shelf[i];
        SCOPED_TRACE (card.label);
        EXPECT_EQ (card.label, "Version " + juce::String (static_cast<int> (i) + 1));
        // Seed 0 marks a card built without the dice. A card of the first shelf may carry another
        // seed and still not count as rolled, which is why both texts are allowed here while
        // card.rolled must be false.
        const auto dice = card.seed == 0 ? juce::String ("built without a dice roll") : "dice roll " + juce::String (card.seed);
        EXPECT_EQ (card.description, card.templateName + ", " + juce::String (card.targetBars) + " bars, " + dice + ", " + depthTexts[card.depth]);
        EXPECT_FALSE (card.rolled);
        EXPECT_FALSE (card.plan.sections.empty());
        // One energy value per bar of the arrangement, so the curve's length follows the card's
        // own end bar and not the length of the measured song.
        EXPECT_EQ (card.energyCurve.size(), static_cast<std::size_t> (card.arrangement.endBar));
        const auto& data = arrange().versionCard (static_cast<int> (i) + 1)->getData();
        EXPECT_EQ (data.title, card.label);
        EXPECT_EQ (data.tooltip, card.description);
        // Every built version plays some bars otherwise than the song as measured.
        EXPECT_FALSE (data.changedFractions.empty());
        // Each pair is a stretch given as fractions of the whole, so 0.25 to 0.5 is the second
        // quarter. An empty or reversed stretch fails the strict start < end.
        for (const auto& [start, end] : data.changedFractions)
            EXPECT_TRUE (0.0f <= start && start < end && end <= 1.0f) << start << " " << end;
        const auto bridged = KesCoreBridge::changedFractions (card.arrangement);
        // The sizes have to agree before the loop below indexes both lists with the same r. The
        // bridge returns range objects and the card holds pairs, so each range is converted for
        // the comparison.
        ASSERT_EQ (data.changedFractions.size(), bridged.size());
        for (std::size_t r = 0; r < bridged.size(); ++r)
            EXPECT_EQ (data.changedFractions[r], std::make_pair (bridged[r].getStart(), bridged[r].getEnd()));
        EXPECT_EQ (data.energyCurve, KesCoreBridge::proposalEnergyCurve (card.arrangement));
        // A song's card is compared with the song's own density, bar for bar of the song.
        EXPECT_EQ (data.curve, KesCoreBridge::proposalDensity (card.arrangement));
        // The reference has one value per measured bar of the song, even when the card itself is
        // shorter or longer. A loop's card differs here: its reference is as long as the card.
        EXPECT_EQ (data.reference.size(), static_cast<std::size_t> (window->analysisResult().measurement.bars));
        EXPECT_TRUE (KesVersionCard::isDifferenceMode (data));
        EXPECT_GT (data.differenceScale, 0.0f);
        // Only cards behind the first have to say how they differ. A card that plays the same bars
        // as another says so with the second wording.
        if (i > 0)
        {
            EXPECT_TRUE (data.subtitle.startsWith ("differs at ") || data.subtitle.startsWith ("same bars as ")) << data.subtitle;
        }
    }

    // The next option change rebuilds the shelf from "Version 1" and shows it.
    arrange().onMayMoveChanged (false);
    // After a load card 0 was shown. A rebuild caused by an option brings the built version
    // forward instead, so the user sees the effect of the change.
    EXPECT_EQ (window->shownCard(), 1);
    EXPECT_EQ (window->shelf().front().label, "Version 1");
    EXPECT_EQ (window->getMainView()->arrangeView().versionBar.getCardCount(), static_cast<int> (window->shelf().size()) + 1);
}

TEST_F (ShelfWindow, ShowingACardGivesTheArrangeViewItsRows)
{
    ASSERT_GE (window->shelf().size(), 1u);
    const auto& card = window->shelf().front();
    // The argument is a bar card number, so 1 is the front of the shelf and 0 would be the
    // original.
    arrange().onVersionChosen (1);
    EXPECT_EQ (window->shownCard(), 1);
    // Compares addresses, not contents: the window must hand out the shelf's own arrangement and
    // not a copy of it.
    EXPECT_EQ (window->shownProposal(), &window->shelf().front().arrangement);
    EXPECT_EQ (arrange().getTotalBars(), card.arrangement.endBar) << "the ruler ends where the card's plan ends";
    EXPECT_EQ (arrange().getDisplayOrder().size(), card.arrangement.lanes.size());

    // Out-of-range numbers show "Original", which brings the song as measured back.
    arrange().onVersionChosen (99);
    // A number beyond the bar falls back to the original. It is not cut down to the last card, and
    // with the original shown there is no proposal, hence the null pointer below.
    EXPECT_EQ (window->shownCard(), 0);
    EXPECT_EQ (window->shownProposal(), nullptr);
    // Without a card the ruler's length comes from the measured sections: the end of the last one
    // is the end of the song.
    EXPECT_EQ (arrange().getTotalBars(), static_cast<int> (window->analysisResult().sections.sections.back().to));
}

// Follows the seed counter through a run of Similar rolls. The test keeps its own count in
// expectedNext and compares it with the log, the card and the window after each roll, and leaves
// the loop at the first roll that finds nothing.
TEST_F (ShelfWindow, SimilarRollsCountSeedsFromSixteenUntilNothingNewIsFound)
{
    const auto before = window->shelf().size();
    std::set<std::int64_t> seeds;
    // The counter of a new shelf stands at 16. The test moves this copy forward by the seeds each
    // roll used up, so it has to match upcomingDiceSeed() after every find.
    std::int64_t expectedNext = 16;
    for (int roll = 0; roll < 12; ++roll)
    {
        SCOPED_TRACE (roll);
        const int from = log.lines().size();
        const auto size = window->shelf().size();
        const auto undo = window->undoDepth();
        arrange().onSimilar();
        // The user line names the counter at the moment of the request, not the seed that finally
        // succeeds. With the counter at 16 and a find on the third try, this line says 16 and the
        // found line says 18.
        EXPECT_EQ (userLinesFrom (from), juce::StringArray ("User | new version similar | seed " + juce::String (expectedNext)));

        // Whether a roll found something is read from the log, since both outcomes are allowed
        // here. An empty result selects the branch for a roll that ran out of tries.
        const auto found = lineFrom (from, "Proposal | dice | found | seed ");
        if (found.isEmpty())
        {
            // 64 attempts and nothing new: no card, the seed 64 further on, and the Similar half spent.
            EXPECT_EQ (lineFrom (from, "Proposal | dice | "),
                       "Proposal | dice | nothing new found | 64 tries | next seed " + juce::String (expectedNext + 64));
            EXPECT_EQ (window->shelf().size(), size);
            EXPECT_EQ (window->undoDepth(), undo);
            EXPECT_EQ (window->diceTileSentence(), "no more similar ones");
            EXPECT_TRUE (arrange().versionBar.isSimilarSpent());
            // Strictly greater, so at least one roll must have added a card before the run ended.
            // A song whose very first roll finds nothing fails here.
            EXPECT_GT (window->shelf().size(), before) << "the song yields at least one similar version";
            break;
        }
        // Splitting at the bars gives the seed in field 3, the tries in field 4 and the card in
        // field 5. An index past the end of a juce::StringArray yields an empty string, so a
        // shorter line fails the checks below without reading out of bounds.
        const auto parts = juce::StringArray::fromTokens (found, "|", "");
        const auto seed = parts[3].trim().fromFirstOccurrenceOf ("seed ", false, false).getLargeIntValue();
        const int tries = parts[4].trim().getIntValue();
        // Each try uses one seed and the first try uses the counter itself, hence the minus one:
        // from 16, three tries end at seed 18, and the next roll starts at 19.
        EXPECT_EQ (seed, expectedNext + tries - 1);
        EXPECT_TRUE (seeds.insert (seed).second) << "seeds never repeat";
        EXPECT_EQ (parts[5].trim(), "card " + juce::String (static_cast<int> (size) + 1));
        expectedNext = seed + 1;
        EXPECT_EQ (window->upcomingDiceSeed(), expectedNext);

        ASSERT_EQ (window->shelf().size(), size + 1);
        const auto& card = window->shelf().back();
        EXPECT_TRUE (card.rolled);
        EXPECT_FALSE (card.wild);
        EXPECT_EQ (card.seed, seed);
        EXPECT_EQ (card.label, "Version " + juce::String (static_cast<int> (size) + 1));
        EXPECT_EQ (window->shownCard(), static_cast<int> (size) + 1);
        // The history holds ten entries, so once it is full a further roll leaves the depth at 10
        // instead of raising it.
        EXPECT_EQ (window->undoDepth(), std::min<std::size_t> (undo + 1, 10)) << "a roll is one change";
        // The zeros cover the original and the cards that were there before, size + 1 in all. The
        // new card is the last flag.
        EXPECT_EQ (highlights(), juce::String::repeatedString ("0", static_cast<int> (size) + 1) + "1") << "only the new card lights up";
        EXPECT_EQ (window->diceTileSentence(), "");
        const auto& data = arrange().versionCard (static_cast<int> (size) + 1)->getData();
        EXPECT_TRUE (data.resultLine.startsWith ("differs at ") || data.resultLine.startsWith ("same bars as ")) << data.resultLine;
    }

    // A new shelf makes Similar available again and counts seeds from 16 once more.
    arrange().onStartOver();
    EXPECT_FALSE (arrange().versionBar.isSimilarSpent());
    EXPECT_EQ (window->upcomingDiceSeed(), 16);
}

// Each roll that finds something must give a card from another template, with a length in the
// allowed range and a log line that agrees with the card. Rolls that find nothing are skipped.
TEST_F (ShelfWindow, WildRollsPickAnotherTemplateOfTheVocabularyALengthAndADepth)
{
    const int longest = KesProposal::longestTarget (window->analysisResult());
    // The lengths checked below run from 16 to `longest`, so that range must not be empty.
    ASSERT_GE (longest, 16);
    const auto baseTemplate = window->shelf().front().templateId;
    for (int roll = 0; roll < 4; ++roll)
    {
        SCOPED_TRACE (roll);
        const int from = log.lines().size();
        const auto size = window->shelf().size();
        // Taken before the roll, because the counter moves on with the seeds that the roll tries.
        const auto seed = window->upcomingDiceSeed();
        // Each roll's base is the card shown, which is the last roll's card after the first.
        const auto base = window->shownCard() >= 1 ? window->shelf()[static_cast<std::size_t> (window->shownCard() - 1)].templateId : baseTemplate;
        arrange().onWild();
        EXPECT_EQ (userLinesFrom (from), juce::StringArray ("User | new version wild | seed " + juce::String (seed)));
        // The prefix is the same for a find and for a miss, so the text of the line decides which
        // it was. A miss adds no card, and the next turn simply reads its base and its seed
        // afresh.
        const auto line = lineFrom (from, "Proposal | dice | wild | ");
        if (line.contains ("nothing new found"))
            continue;
        ASSERT_EQ (window->shelf().size(), size + 1) << line;
        const auto& card = window->shelf().back();
        EXPECT_TRUE (card.rolled && card.wild);
        EXPECT_NE (card.templateId, base) << "another template of the vocabulary when there are several";
        // vocabularyOfTemplate writes its answer here and reports by its return value whether it
        // knows the template. Both are checked, since the value alone would not show that the id
        // was found.
        kestro::Vocabulary vocabulary{};
        EXPECT_TRUE (kestro::proposal::vocabularyOfTemplate (card.templateId.toStdString(), vocabulary));
        EXPECT_EQ (vocabulary, kestro::Vocabulary::electronic);
        EXPECT_GE (card.targetBars, 16);
        EXPECT_LE (card.targetBars, longest);
        // Lengths go up from 16 in steps of four bars: 16, 20, 24 and so on. A length of 18 leaves
        // a remainder of 2 and fails.
        EXPECT_EQ ((card.targetBars - 16) % 4, 0);
        // The line gives the depth as its menu index while the card stores the depth value, so the
        // card's number is converted before the texts are compared.
        EXPECT_EQ (line, "Proposal | dice | wild | template " + card.templateId + " | bars " + juce::String (card.targetBars) + " | depth "
                             + juce::String (KesProposal::breakdownDepthMenuIndex (static_cast<kestro::proposal::BreakdownDepth> (card.depth)))
                             + " | seed " + juce::String (card.seed));
        // Not an equality, because tries that gave nothing new also use up seeds before the one
        // that succeeds.
        EXPECT_GE (card.seed, seed);
        EXPECT_EQ (window->shownCard(), static_cast<int> (size) + 1);
        // The front card was built at the window's length and the rolls add behind it, so it still
        // serves as the measure of that setting after a roll with another length.
        EXPECT_EQ (window->captureSessionState().targetBars, window->shelf().front().targetBars) << "a roll keeps the window's own length";
    }
}

TEST_F (ShelfWindow, TheShelfStopsAtTwentyCardsForBothKindsOfRoll)
{
    // Stops one card short, so the next single roll tests the limit itself: card 20 is still
    // accepted and card 21 is not.
    ASSERT_TRUE (fillShelfTo (19));
    arrange().onWild();
    ASSERT_EQ (window->shelf().size(), 20u) << "with 19 cards a roll adds card 20";
    for (const bool similar : { true, false })
    {
        SCOPED_TRACE (similar ? "Similar" : "Wild");
        const int from = log.lines().size();
        // A refused roll must leave the counter alone, so the value from before the call is what
        // the check at the end of the loop expects.
        const auto seed = window->upcomingDiceSeed();
        similar ? arrange().onSimilar() : arrange().onWild();
        EXPECT_EQ (lineFrom (from, "Proposal | dice | "), "Proposal | dice | shelf full | 20 cards");
        EXPECT_EQ (window->diceTileSentence(), "Shelf full");
        EXPECT_EQ (window->shelf().size(), 20u);
        EXPECT_EQ (window->upcomingDiceSeed(), seed) << "a refused roll takes no seed";
    }
}

TEST_F (ShelfWindow, DeletingACardKeepsLabelsAndFollowsTheShownCard)
{
    struct Case
    {
        int shown;
        int deleted;
        // Counted in the shelf after the delete, while shownLabelFrom counts in the shelf before
        // it. The two together prove which card moved into the shown place.
        int shownAfter;
        int shownLabelFrom; // 1-based card of the shelf before the delete
    };
    // In the first row card 3 is shown and card 2 is deleted. Version 1, 2, 3 becomes Version 1,
    // 3, so the shown card is now number 2 and its label is still before[2], "Version 3".
    const Case cases[] = {
        { 3, 2, 2, 3 }, // a card before the shown one: the same card, one place forward
        { 1, 1, 1, 2 }, // the shown card 1: the new card 1
        { 3, 3, 2, 2 }, // the shown card 3: the card before it
        { 1, 3, 1, 1 }, // a card behind the shown one
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("show " + juce::String (c.shown) + ", delete " + juce::String (c.deleted));
        // Gives every case a new shelf, so that an earlier delete does not shift the card numbers
        // in the table. All rows need at least three cards, which the next line makes sure of.
        arrange().onStartOver();
        ASSERT_GE (window->shelf().size(), 3u);
        arrange().onVersionChosen (c.shown);
        const auto before = labels();
        const auto undo = window->undoDepth();
        const int from = log.lines().size();

        arrange().onDeleteVersion (c.deleted);
        // The log names the deleted card by its label. It has to come from the list taken before
        // the call, since the card is no longer on the shelf.
        EXPECT_EQ (userLinesFrom (from), juce::StringArray ("User | delete version | " + before[c.deleted - 1]));
        auto expected = before;
        expected.remove (c.deleted - 1);
        EXPECT_EQ (labels(), expected) << "labels are not renumbered";
        EXPECT_EQ (window->shownCard(), c.shownAfter);
        EXPECT_EQ (window->shelf()[static_cast<std::size_t> (c.shownAfter - 1)].label, before[c.shownLabelFrom - 1]);
        EXPECT_EQ (window->diceTileSentence(), "Version deleted");
        EXPECT_EQ (window->undoDepth(), undo + 1) << "a delete is one change";
        // Taking out the zeros leaves an empty string only if no flag is "1", whatever number of
        // cards remains.
        EXPECT_EQ (highlights().removeCharacters ("0"), "") << "a delete lights up nothing";
    }

    // A card added after a delete takes a new number, never the deleted one's.
    const auto numbers = labels();
    arrange().onVersionChosen (1);
    arrange().onBreakdownDepthChanged (window->shelf().front().depth == 2 ? 1 : 2);
    ASSERT_EQ (window->shelf().size(), static_cast<std::size_t> (numbers.size()) + 1);
    // One card of the last shelf was deleted, so its labels run one higher than its count. If five
    // cards were built and one deleted, four remain, "Version 5" was already given, and the new
    // card is 4 + 2, "Version 6".
    EXPECT_EQ (window->shelf().back().label, "Version " + juce::String (numbers.size() + 2));
}

TEST_F (SmallShelfWindow, DeletingOriginalTheOnlyCardOrACardBeyondTheShelfIsRefused)
{
    auto& arrange = window->getMainView()->arrangeView();
    ASSERT_EQ (window->shelf().size(), 1u) << "this song builds one distinct version";
    const auto undo = window->undoDepth();
    // Card 0 is the original, 1 is the only card and therefore has to stay, and 2 and -1 lie
    // outside the shelf.
    for (const int card : { 0, 1, 2, -1 })
    {
        SCOPED_TRACE (card);
        const int from = log.lines().size();
        arrange.onDeleteVersion (card);
        EXPECT_TRUE (log.lines().contains ("Proposal | delete version refused | " + juce::String (card)));
        EXPECT_TRUE (userLinesFrom (from).isEmpty()) << "a refused delete writes no user line";
        // The query has to agree with the refusal, so whoever asks canDeleteVersion first gets the
        // same answer as the callback.
        EXPECT_FALSE (window->canDeleteVersion (card));
    }
    EXPECT_EQ (window->shelf().size(), 1u);
    EXPECT_EQ (window->undoDepth(), undo);

    // No roll finds anything new on this song: the Similar refusal spends its half, Wild only says so.
    arrange.onSimilar();
    EXPECT_EQ (window->diceTileSentence(), "no more similar ones");
    EXPECT_TRUE (arrange.versionBar.isSimilarSpent());
}

TEST_F (ShelfWindow, RebuildingTheShownRecipeRefreshesItsCardAndANewRecipeAddsOne)
{
    arrange().onVersionChosen (1);
    const auto size = window->shelf().size();
    // A copy and not a reference, because the rebuilds below change the shelf while this recipe is
    // still needed for the comparisons.
    const auto first = window->shelf().front();
    const auto label = first.label;

    // The callback takes a menu index, so the stored depth is converted first. Choosing the depth
    // the card already has gives the same recipe, and the rebuild then replaces card 1 in its
    // place.
    arrange().onBreakdownDepthChanged (KesProposal::breakdownDepthMenuIndex (static_cast<kestro::proposal::BreakdownDepth> (first.depth)));
    EXPECT_EQ (window->shelf().size(), size) << "the same recipe refreshes card 1";
    EXPECT_EQ (window->shownCard(), 1);
    EXPECT_EQ (window->shelf().front().label, label);

    const int from = log.lines().size();
    // Picks a depth that is certain to differ: 2 becomes 1, while 0 and 1 become 2.
    const int otherDepth = first.depth == 2 ? 1 : 2;
    arrange().onBreakdownDepthChanged (KesProposal::breakdownDepthMenuIndex (static_cast<kestro::proposal::BreakdownDepth> (otherDepth)));
    EXPECT_TRUE (lineFrom (from, "Proposal | built | template ").isNotEmpty());
    // Goes by the shown card, as the rebuilt recipe is the one brought forward. The minus one
    // takes off the original's place in the bar.
    const auto& shown = window->shelf()[static_cast<std::size_t> (window->shownCard() - 1)];
    EXPECT_EQ (shown.depth, otherDepth);
    // Changing an option keeps the seed of the card it started from, so only the option separates
    // the two versions.
    EXPECT_EQ (shown.seed, first.seed);
}

TEST_F (ShelfWindow, ARebuildOnAFullShelfOfTwelveDropsTheFrontCard)
{
    ASSERT_TRUE (fillShelfTo (12));
    // An option change starts from the shown recipe, so the last card is shown first and its depth
    // is the one to be changed.
    arrange().onVersionChosen (12);
    const auto before = labels();
    const auto shown = window->shelf().back();
    const int otherDepth = shown.depth == 2 ? 1 : 2;
    arrange().onBreakdownDepthChanged (KesProposal::breakdownDepthMenuIndex (static_cast<kestro::proposal::BreakdownDepth> (otherDepth)));

    ASSERT_EQ (window->shelf().size(), 12u) << "twelve is the limit of a rebuilt card";
    auto expected = before;
    // The shelf holds Version 1 to 12. The front card gives way and the new one is numbered 13, so
    // the count stays at twelve and the remaining labels do not move up. Rolls have their own,
    // higher limit of twenty.
    expected.remove (0);
    expected.add ("Version 13");
    EXPECT_EQ (labels(), expected);
    EXPECT_EQ (window->shownCard(), 12);
    EXPECT_EQ (window->shelf().back().depth, otherDepth);
}

TEST_F (ShelfWindow, AChosenTemplateLeadsEveryCardOfTheNewShelf)
{
    const auto& menu = window->templateMenuEntries();
    int chosen = -1;
    // Looks for the first built-in electronic template that is not a song form and not the one
    // already in use. The result is a position in the menu, as onTemplateChosen takes that and not
    // an id.
    for (std::size_t i = 0; i < menu.size() && chosen < 0; ++i)
    {
        kestro::Vocabulary vocabulary{};
        if (menu[i].builtIn && ! menu[i].songForm && menu[i].id.isNotEmpty() && menu[i].id != window->shelf().front().templateId
            && kestro::proposal::vocabularyOfTemplate (menu[i].id.toStdString(), vocabulary) && vocabulary == kestro::Vocabulary::electronic)
            chosen = static_cast<int> (i);
    }
    ASSERT_GE (chosen, 0);
    arrange().onTemplateChosen (chosen);
    // The session state must record that the choice was made by hand as well as which template it
    // was.
    const auto state = window->captureSessionState();
    EXPECT_TRUE (state.templateChosenByHand);
    EXPECT_EQ (state.templateId, menu[static_cast<std::size_t> (chosen)].id);
    ASSERT_FALSE (window->shelf().empty());
    for (const auto& card : window->shelf())
    {
        EXPECT_EQ (card.templateId, menu[static_cast<std::size_t> (chosen)].id) << card.label;
        EXPECT_EQ (card.templateName, menu[static_cast<std::size_t> (chosen)].name) << card.label;
    }
    EXPECT_EQ (window->shownCard(), 1);
}

TEST_F (ShelfWindow, ATargetLengthGivesCardsOfThatLengthAndVariableLengthsVaryThem)
{
    struct Case
    {
        // The length as typed. `target` is what the window makes of it after fitting it into the
        // allowed range.
        int asked;
        int target;
        bool built; // the template has a plan at that length
    };
    const int longest = KesProposal::longestTarget (window->analysisResult());
    // 4000 is cut down to the longest target and 8 is raised to 16. At 16 the template has no
    // plan, so the cards of the previous row stay. The rows therefore depend on their order.
    const Case cases[] = { { 64, 64, true }, { 4000, longest, true }, { 8, 16, false }, { 96, 96, true } };
    // Remembers the last length that did build. Over the four rows it is 64, then `longest`, still
    // `longest` after the request for 8, and finally 96.
    int builtAt = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked);
        arrange().onTargetBarsChanged (c.asked);
        EXPECT_EQ (window->captureSessionState().targetBars, c.target);
        EXPECT_FALSE (window->captureSessionState().variableLengths);
        if (c.built)
            builtAt = c.target;
        ASSERT_FALSE (window->shelf().empty());
        // A length the template cannot fill builds nothing: the shelf stays as it was.
        for (const auto& card : window->shelf())
        {
            EXPECT_EQ (card.targetBars, builtAt) << card.label;
            EXPECT_TRUE (card.description.contains (", " + juce::String (builtAt) + " bars, ")) << card.description;
        }
    }
    for (const auto& card : window->shelf())
        EXPECT_EQ (card.arrangement.endBar, 96) << card.label << ": a fixed length builds cards of that length";

    // A card rolled onto a kept shelf takes a number of its own.
    arrange().onTargetBarsChanged (8);
    const auto kept = labels();
    ASSERT_TRUE (fillShelfTo (kept.size() + 1));
    EXPECT_FALSE (kept.contains (window->shelf().back().label)) << window->shelf().back().label;

    // Asking for variable lengths switches them on and builds cards of more than one length.
    const int from = log.lines().size();
    arrange().onTryLengths();
    EXPECT_EQ (userLinesFrom (from), juce::StringArray ("User | more versions: variable lengths"));
    EXPECT_TRUE (window->captureSessionState().variableLengths);
    // The last length asked for (16) has no plan, yet variable lengths build a fresh shelf.
    std::set<int> lengths;
    for (const auto& card : window->shelf())
    {
        // The card rolled just above must be gone. If one were still there, the shelf would have
        // been extended and not built anew.
        EXPECT_FALSE (card.rolled) << card.label;
        lengths.insert (card.targetBars);
    }
    EXPECT_GT (lengths.size(), 1u);
    // Asked again while on, it only opens the side panel.
    const auto undo = window->undoDepth();
    arrange().onTryLengths();
    // The depth stands for the whole effect here: a second request makes no change, so it must
    // leave no entry to undo.
    EXPECT_EQ (window->undoDepth(), undo);
}

TEST_F (ShelfWindow, TenUndosWalkBackTheTenMostRecentOfElevenChanges)
{
    // Each change flips may move and rebuilds the shelf; what each undo must bring back is recorded.
    std::vector<juce::String> material;
    // Entry k of both lists is the state before change k, which is what undoing that change has to
    // restore.
    std::vector<juce::StringArray> shelves;
    for (int change = 0; change < 11; ++change)
    {
        material.push_back (window->captureSessionState().material);
        shelves.push_back (labels());
        // Alternates off and on, starting with off, so each change sets the opposite of the one
        // before it.
        arrange().onMayMoveChanged (change % 2 == 0 ? false : true);
    }
    EXPECT_EQ (window->undoDepth(), 10u) << "the eleventh change drops the oldest entry";

    // Showing another card alone is no change.
    arrange().onVersionChosen (2);
    EXPECT_EQ (window->undoDepth(), 10u);

    for (int undo = 0; undo < 10; ++undo)
    {
        SCOPED_TRACE (undo);
        const int from = log.lines().size();
        EXPECT_TRUE (arrange().onUndoRequested());
        EXPECT_EQ (userLinesFrom (from), juce::StringArray ("User | undo: previous cards"));
        // The first undo takes back the eleventh change, so it restores entry 10. The tenth
        // restores entry 1. Entry 0 cannot be reached, because its place in the history was given
        // up for the eleventh change.
        const auto index = static_cast<std::size_t> (10 - undo);
        EXPECT_EQ (window->captureSessionState().material, material[index]);
        // The material is a text and the control a switch: "fixed" means off, and every other
        // value has to show as on.
        EXPECT_EQ (arrange().sideDock.controls.mayMove.getToggleState(), material[index] != "fixed") << "the side panel shows the restored choice";
        EXPECT_EQ (labels(), shelves[index]);
    }
    EXPECT_EQ (window->undoDepth(), 0u);
    // The callback's return value says whether something was undone. With an empty history it is
    // false.
    EXPECT_FALSE (arrange().onUndoRequested()) << "nothing is left to undo";
}

TEST_F (ShelfWindow, UndoTakesARolledCardBackWithTheShownCardAndTheNextNumber)
{
    arrange().onVersionChosen (1);
    const auto before = labels();
    ASSERT_TRUE (fillShelfTo (static_cast<int> (before.size()) + 1));
    // The newest entry is the state before the roll, so it must hold the old number of cards and
    // the old shown card, not the state with the new card.
    const auto* snapshot = window->newestUndoSnapshot();
    ASSERT_NE (snapshot, nullptr);
    EXPECT_EQ (snapshot->shelf.size(), static_cast<std::size_t> (before.size()));
    EXPECT_EQ (snapshot->shownCard, 1);

    {
        // Undo answers only while the window is the one the user works in.
        juce::DocumentWindow other ("other", juce::Colours::black, 0);
        other.setSize (200, 200);
        other.setVisible (true);
        other.toFront (true);
        // Which window is active is decided by the desktop and arrives through messages, so the
        // test runs the message loop until the frame has lost its place. Asking at once could
        // still see the old state.
        ASSERT_TRUE (kestro::test::pumpUntil ([this]
                                              { return ! window->getFrame()->isActiveWindow(); },
                                              kLoadTimeoutMs));
        const int from = log.lines().size();
        // The request is logged even though it is turned down. The shelf and the history entry
        // have to remain, so that the same undo can still be carried out later.
        EXPECT_FALSE (arrange().onUndoRequested());
        EXPECT_EQ (userLinesFrom (from), juce::StringArray ("User | undo: previous cards"));
        EXPECT_EQ (window->shelf().size(), static_cast<std::size_t> (before.size()) + 1);
        EXPECT_NE (window->newestUndoSnapshot(), nullptr);
    }
    // The other window went away at the end of its block, but the frame must be active again
    // before undo answers, hence the second wait.
    window->getFrame()->toFront (true);
    ASSERT_TRUE (kestro::test::pumpUntil ([this]
                                          { return window->getFrame()->isActiveWindow(); },
                                          kLoadTimeoutMs));

    EXPECT_TRUE (arrange().onUndoRequested());
    EXPECT_EQ (labels(), before);
    EXPECT_EQ (window->shownCard(), 1);
    EXPECT_EQ (arrange().versionBar.getCardCount(), before.size() + 1);
    // The next roll takes the number the undone card had.
    ASSERT_TRUE (fillShelfTo (static_cast<int> (before.size()) + 1));
    // Undo brings the numbering back too, so the number is given out again. A delete differs:
    // there the number of the removed card is not reused.
    EXPECT_EQ (window->shelf().back().label, "Version " + juce::String (before.size() + 1));
}

TEST_F (ShelfWindow, UndoWithTheOriginalShownPutsTheTemplateBackOnBothScreens)
{
    // Showing the original leaves the template menus alone, so the undo itself has to set them.
    arrange().onVersionChosen (0);
    ASSERT_EQ (window->shownCard(), 0);
    // The menu position is kept instead of the id, because both template menus below report their
    // choice as a position.
    const auto before = window->menuIndexForId (window->captureSessionState().templateId);
    const auto& menu = window->templateMenuEntries();
    int other = -1;
    // Headings have places in the menu too, so they are left out along with song forms, entries
    // without an id and the template now in use.
    for (std::size_t i = 0; i < menu.size() && other < 0; ++i)
        if (menu[i].builtIn && ! menu[i].songForm && ! menu[i].heading && menu[i].id.isNotEmpty() && static_cast<int> (i) != before)
            other = static_cast<int> (i);
    ASSERT_GE (other, 0);
    arrange().onTemplateChosen (other);
    arrange().onVersionChosen (0);
    auto& side = arrange().sideDock.controls.templates;
    auto& assistant = window->getMainView()->assistantView().getTemplates();
    // Proves that the choice really moved the side menu. Without this, the checks after the undo
    // could pass on a menu that had stayed where it was.
    ASSERT_NE (side.getSelectedIndex(), before);

    ASSERT_TRUE (arrange().onUndoRequested());
    EXPECT_EQ (window->shownCard(), 0);
    EXPECT_EQ (window->menuIndexForId (window->captureSessionState().templateId), before);
    EXPECT_EQ (side.getSelectedIndex(), before);
    EXPECT_EQ (assistant.getSelectedIndex(), before);
}

TEST_F (ShelfWindow, EachWiredShelfEntryWritesItsUserLineInOrder)
{
    const int from = log.lines().size();
    // The calls run in the order of the expected lines below, and a new call needs its line at the
    // same place in that list.
    arrange().onTemplateChosen (window->templateMenuEntries().size() > 1 ? 1 : 0);
    arrange().onTargetBarsChanged (48);
    arrange().onBreakdownDepthChanged (1);
    arrange().onSectionThinningChanged (2);
    arrange().onMayMoveChanged (true);
    arrange().onAnnounceChanged (false);
    arrange().onVariableLengthsChanged (true);
    arrange().onRebuildChanged (1);
    arrange().onFillsBeforeDropsChanged (false);
    arrange().onAllTransitionFxChanged (true);
    arrange().onVersionChosen (1);
    arrange().onShowNewestVersion();
    arrange().onSimilar();
    arrange().onWild();
    // The original cannot be deleted, and a refused delete writes no user line. This call
    // therefore has no entry in the expected list.
    arrange().onDeleteVersion (0);
    arrange().onStartOver();
    arrange().onUndoRequested();
    arrange().onTryLengths();
    arrange().onFindingChosen (2);
    arrange().onFindingSetAside (1);
    arrange().onFindingReopened (1);

    const auto seedLine = [this] (const char* kind, int nth)
    {
        // The seed a roll names is the counter when it is asked for; read back from its own line.
        int seen = 0;
        // Searches from the start of the log. The counter `seen` goes up only for lines with the
        // right prefix, as && skips the increment for the others, so nth 0 is the first roll of
        // that kind.
        for (const auto& line : userLinesFrom (0))
            if (line.startsWith (juce::String ("User | new version ") + kind) && seen++ == nth)
                return line;
        // An empty text when no such line was written, which then shows up as a difference when
        // the two lists are compared.
        return juce::String();
    };
    // Some callbacks take a menu position that is logged as a word: thinning 2 is written as
    // "medium" and rebuild 1 as "rebuild". Switches are written as "on" or "off".
    const juce::StringArray expected{
        "User | template chosen | " + juce::String (window->templateMenuEntries().size() > 1 ? 1 : 0),
        "User | target bars changed | 48",
        "User | breakdown depth changed | 1",
        "User | section thinning changed | medium",
        "User | may move changed | on",
        "User | announce changes changed | off",
        "User | variable lengths changed | on",
        "User | rebuild changed | rebuild",
        "User | fills before drops changed | off",
        "User | all transition fx | on",
        "User | version chosen | 1",
        "User | show newest version",
        seedLine ("similar", 0),
        seedLine ("wild", 0),
        "User | start over",
        "User | undo: previous cards",
        "User | more versions: variable lengths",
        "User | finding chosen | 2",
        "User | finding set aside | 1",
        "User | finding reopened | 1",
    };
    // Joined into one text each, so a failure prints both complete sequences and a missing or
    // moved line is easy to find.
    EXPECT_EQ (userLinesFrom (from).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    // The two roll lines in `expected` were read from the log itself, so their fixed part is
    // checked here on its own.
    EXPECT_TRUE (seedLine ("similar", 0).startsWith ("User | new version similar | seed "));
    EXPECT_TRUE (seedLine ("wild", 0).startsWith ("User | new version wild | seed "));
}

TEST_F (LoopWindow, ALoopGetsItsLoopDevelopmentCardBehindTheShelf)
{
    // At 128 bars the plan has drops enough for the loop's carriers to take turns.
    auto& arrange = window->getMainView()->arrangeView();
    arrange.onTargetBarsChanged (128);
    const auto& shelf = window->shelf();
    // One card for the loop path and at least one ordinary version in front of it, otherwise the
    // loop over the built versions has nothing to check.
    ASSERT_GE (shelf.size(), 2u);
    const auto& loopCard = shelf.back();
    EXPECT_TRUE (loopCard.loopDevelopment);
    EXPECT_TRUE (loopCard.description.startsWith ("new loop path, vocal focus, ")) << loopCard.description;
    // The loop card is numbered along with the others. On a shelf of four it is "Version 4".
    EXPECT_EQ (loopCard.label, "Version " + juce::String (static_cast<int> (shelf.size())));
    EXPECT_FALSE (loopCard.rebuild);
    // Seed 0 means that no dice were used, as for the other cards built without a roll.
    EXPECT_EQ (loopCard.seed, 0);
    EXPECT_EQ (loopCard.targetBars, loopCard.arrangement.endBar);
    for (std::size_t i = 0; i + 1 < shelf.size(); ++i)
        EXPECT_FALSE (shelf[i].loopDevelopment) << "the loop card comes behind the built versions";

    // Its card tells its length and how it differs from card 1, or that it plays like it.
    const auto& data = arrange.versionCard (static_cast<int> (shelf.size()))->getData();
    // Ordinary cards say here how they differ. A loop card keeps that text in resultLine, behind
    // its length in bars.
    EXPECT_EQ (data.subtitle, loopCard.orderLine()) << "a loop card shows its recipe line";
    EXPECT_TRUE (data.resultLine.startsWith (juce::String (loopCard.arrangement.endBar) + " bars · ")) << data.resultLine;
    EXPECT_EQ (data.tooltip, loopCard.description);
    // A loop's card is compared with the loop bars its lanes play, one value per bar of the card.
    EXPECT_EQ (data.reference.size(), static_cast<std::size_t> (loopCard.arrangement.endBar));
    EXPECT_EQ (data.curve, KesCoreBridge::proposalDensity (loopCard.arrangement));
}

TEST_F (MixWindow, AFullMixHasOnlyTheOriginalAndNothingToRollOrDelete)
{
    auto& arrange = window->getMainView()->arrangeView();
    EXPECT_TRUE (window->shelf().empty());
    EXPECT_EQ (arrange.versionBar.getCardCount(), 1);
    EXPECT_EQ (arrange.versionCard (0)->getData().title, "Original");
    EXPECT_EQ (window->shownCard(), 0);

    struct Case
    {
        const char* name;
        // The lambdas have different types, and std::function lets them share one array. They
        // refer to `arrange`, which lives as long as the test body.
        std::function<void()> act;
        const char* line;
        const char* tile;
        bool similarSpent;
    };
    // The rows build on each other. Similar sets the tile text and the spent flag, the refused
    // delete leaves both alone, and start over finds no shelf to build here, so both are still in
    // place after it.
    const Case cases[] = {
        { "Wild", [&arrange]
          { arrange.onWild(); },
          "Proposal | dice | no shelf to roll from", "Nothing new found", false },
        { "Similar", [&arrange]
          { arrange.onSimilar(); },
          "Proposal | dice | no shelf to roll from", "no more similar ones", true },
        { "delete", [&arrange]
          { arrange.onDeleteVersion (1); },
          "Proposal | delete version refused | 1", "no more similar ones", true },
        { "start over", [&arrange]
          { arrange.onStartOver(); },
          "User | start over", "no more similar ones", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.act();
        // Wild and Similar write the same line when there is no shelf, so the tile text and the
        // spent flag are what tell the two rows apart.
        EXPECT_TRUE (log.lines().contains (c.line));
        EXPECT_EQ (window->diceTileSentence(), c.tile);
        EXPECT_EQ (arrange.versionBar.isSimilarSpent(), c.similarSpent);
        // Checked after every action, because none of them may create a card for a song without
        // separate stems.
        EXPECT_TRUE (window->shelf().empty());
        EXPECT_EQ (arrange.versionBar.getCardCount(), 1);
    }
}

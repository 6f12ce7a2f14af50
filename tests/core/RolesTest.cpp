/*
 * Checks how track names are turned into a role by roleDetails and into a main or side take by
 * rankDetails. Hand-written name tables pin the order of the rules, the effect of a dash and the
 * handling of malformed text, and they run through expectRoles. A second group of checks walks the
 * word tables in kestro::roleWords, so a newly added word is tested without a new case. A name
 * that no rule recognises still gets the role harm, and only the matched flag tells it from a real
 * harmony name.
 */
#include "core/Roles.h"

#include "core/NameText.h"
#include "core/RoleWords.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

namespace
{
using kestro::rankDetails;
using kestro::roleDetails;

// The defaults describe the plain case, a name that a rule recognised, so a row adds flags only
// when it departs from that. The flags are positional: the third value is matched, then
// returnPath, then roleUnsure.
struct RoleCase
{
    std::string_view name;
    std::string_view role;
    bool matched = true;
    bool returnPath = false;
    bool roleUnsure = false;
};

void expectRoles (std::span<const RoleCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto details = roleDetails (c.name);
        EXPECT_EQ (details.role, c.role);
        EXPECT_EQ (details.matched, c.matched);
        EXPECT_EQ (details.returnPath, c.returnPath);
        EXPECT_EQ (details.roleUnsure, c.roleUnsure);
        // The cleaned name is compared with what cleanRoleName gives for the same input, so this
        // checks that the two agree, not what the text is.
        EXPECT_EQ (details.cleanedName, kestro::text::toUtf8 (kestro::cleanRoleName (c.name)));
    }
}

TEST (Roles, WordRulesDecideInTheirOrder)
{
    // Where a name holds several known words, the earlier rule wins: "Kick Verb" is fx, "Sub Kick"
    // is kick and not bass, "Kick Master" is kick and not off. Digits may follow a word, but a
    // letter after them is accepted only for some groups, so "Sub2b" is bass while "BD2b" stays
    // unmatched. Room words come late: "Room" alone is drums, "Piano Room" is harm. The umlaut
    // literal is split in two because the c after it would otherwise be read as another hex digit
    // of the escape.
    const RoleCase cases[] = {
        { "Vocal Delay.wav", "fx", true, true },
        { "Shallow Pad.wav", "fx", true, true }, // hall inside
        { "Kick Verb.wav", "fx", true, true },
        { "Bassdrum.wav", "kick" },
        { "Bass Drum.wav", "kick" },
        { "Sub Kick.wav", "kick" },
        { "Kicker.wav", "kick" },
        { "Sidekick.wav", "kick" },
        { "BD 01.wav", "kick" },
        { "Kik2.wav", "kick" },
        { "BD2b.wav", "harm", false }, // no letter after digits for drum machines
        { "Bassoon.wav", "bass" },
        { "808s.wav", "bass" },
        { "808Bass.wav", "bass" },
        { "Sub2b.wav", "bass" },
        { "Subtle Pad.wav", "harm" },
        { "Snare2.wav", "drums" },
        { "Snare 2.wav", "drums" },
        { "Snares.wav", "drums" },
        { "Snare_02.wav", "drums" },
        { "Snarey.wav", "harm", false },
        { "Drum Bus.wav", "drums" }, // a word rule before any sum word
        { "Chat.wav", "perc" },
        { "Hihat.wav", "perc" },
        { "Hi-Hat.wav", "perc" },
        { "OH.wav", "perc" },
        { "Tops2b.wav", "harm", false },
        { "Guide Vox.wav", "vocal" },
        { "Vox2b.wav", "vocal" },
        { "BV.wav", "vocal" },
        { "FX Riser.wav", "fx" },
        { "Noise2b.wav", "harm", false },
        { "Fl\xC3\xA4"
          "che.wav",
          "harm" },
        { "Strings.wav", "harm" },
        { "EGtr.wav", "harm" }, // a run of capitals stays one word
        { "Overheads.wav", "perc" },
        { "Room.wav", "drums" },
        { "Drumkit.wav", "drums" },
        { "Piano Room.wav", "harm" },
        { "PianoRoom.wav", "harm" },
        { "Click.wav", "off" },
        { "Master.wav", "off" },
        { "Kick Master.wav", "kick" },
        { "Texture.wav", "harm", false },
        { "Voice.wav", "harm", false, false, true },
        { "Synth Voice.wav", "harm", true, false, true },
        { "Vox Voice.wav", "vocal" }, // unsure only when the role comes out harmony
        { "Voices.wav", "harm", false, false, true },
        { "01_KickDrum_L.wav", "kick" },
        { "KICK.WAV", "kick" },
    };
    expectRoles (cases);
}

TEST (Roles, FirstPartBeforeADashDecidesWhenItIsOneKnownWord)
{
    // The first part counts only if it is a single known word and no kick or return path word
    // occurs in the name. "Vox-Bass" therefore gives vocal, while "Pad - Kick" gives kick and "Vox
    // - Verb" gives fx. The unsure flag still looks past the dash, as "Piano - Voice" shows.
    const RoleCase cases[] = {
        { "Piano - Vox double.wav", "harm" },
        { "Vox double.wav", "vocal" },
        { "Lead Vox - take 2.wav", "vocal" }, // two words before the dash: the whole name decides
        { "Pad - Kick.wav", "kick" }, // kick words anywhere switch the rule off
        { "Pad - BD.wav", "kick" },
        { "Vox - Verb.wav", "fx", true, true },
        { "Vox-Bass.wav", "vocal" }, // the whole name would be bass
        { "Bass-Vox.wav", "bass" },
        { "Texture - Vox.wav", "vocal" }, // an unknown first part leaves it to the whole name
        { "Room - Vox.wav", "vocal" }, // fallback words do not count for the first part
        { "-Vox Bass.wav", "bass" }, // empty first part
        { "Piano - Voice.wav", "harm", true, false, true },
        { "Pad \xE2\x80\x93 Kick.wav", "kick" }, // an en dash is no dash
        { "Vox \xE2\x80\x93 Bass.wav", "bass" },
    };
    expectRoles (cases);
}

TEST (Roles, HostileNamesGiveDefinedResults)
{
    // Broken bytes must neither stop the search nor join a neighbouring word: a stray byte after
    // "Kick" or a cut-off sequence before "Vox" leaves the word recognisable.
    const RoleCase cases[] = {
        { "", "harm", false },
        { ".wav", "harm", false },
        { "....", "harm", false },
        { "-", "harm", false },
        { "---.wav", "harm", false },
        { "\xFF\xFE", "harm", false },
        { "Kick\xFF.wav", "kick" },
        { "\xC3(Vox.wav", "vocal" },
        { "\xE9\xBC\x93.wav", "harm", false }, // CJK
        { "\xF0\x9F\xA5\x81 Kick.wav", "kick" }, // emoji
        { "Vox\xCC\x81.wav", "vocal" }, // a combining mark ends the word
        { "Vox\xC3\xA4.wav", "harm", false }, // an umlaut joins the word
    };
    expectRoles (cases);

    // The long names repeat one character 10000 times, so work that grows steeply with the length
    // would show up here as a slow test.
    constexpr std::size_t kLength = 10000;
    std::string padded = "Snare";
    padded.append (kLength, '_');
    padded += "Vox - Bass";
    EXPECT_EQ (roleDetails (padded).role, "bass"); // two words before the dash: the bass word decides
    EXPECT_EQ (roleDetails (std::string (kLength, 'a')).role, "harm");
    EXPECT_EQ (roleDetails (std::string (kLength, '-')).role, "harm");
    EXPECT_EQ (roleDetails (std::string (kLength, '\x80')).cleanedName.size(), kLength * 3); // U+FFFD is three bytes
    // Leading digits do not hide a rank word that follows a separator, whereas digits directly
    // after it do, as "Main2" shows further down.
    EXPECT_EQ (rankDetails (std::string (kLength, '1') + "_Main").rank, "haupt");
}

// N is deduced from the array each word table returns, so one helper serves tables of different
// lengths.
template <std::size_t N>
void expectEveryWordGives (const std::array<std::u32string_view, N>& words, std::string_view role, bool returnPath = false)
{
    for (const auto word : words)
    {
        const auto name = kestro::text::toUtf8 (word) + ".wav";
        SCOPED_TRACE (name);
        const auto details = roleDetails (name);
        EXPECT_EQ (details.role, role);
        // Needed above all for the harmony table, where an unrecognised word would give the same
        // role and only this flag would differ.
        EXPECT_TRUE (details.matched);
        EXPECT_EQ (details.returnPath, returnPath);
        // Table words have to be stored in lower case.
        EXPECT_EQ (kestro::text::toLowerCase (word), word);
    }
}

TEST (Roles, EveryTableWordAloneGivesItsRole)
{
    namespace words = kestro::roleWords;
    // Each word has to survive the rules that run before its own. A harmony word such as "shallow"
    // would fail here, because the return path word inside it would claim it first.
    expectEveryWordGives (words::returnPaths(), "fx", true);
    expectEveryWordGives (words::kickWords(), "kick");
    expectEveryWordGives (words::drumMachine(), "kick");
    expectEveryWordGives (words::bassWords(), "bass");
    expectEveryWordGives (words::bassSynth(), "bass");
    expectEveryWordGives (words::drums(), "drums");
    expectEveryWordGives (words::percWords(), "perc");
    expectEveryWordGives (words::percussion(), "perc");
    expectEveryWordGives (words::vocals(), "vocal");
    expectEveryWordGives (words::effects(), "fx");
    expectEveryWordGives (words::harmony(), "harm");
    expectEveryWordGives (words::overhead(), "perc");
    expectEveryWordGives (words::room(), "drums");
    expectEveryWordGives (words::sumWords(), "off");
}

TEST (Roles, RankWordsGiveMainOrSideTakes)
{
    struct Case
    {
        std::string_view name;
        bool found;
        std::string_view rank, word;
    };
    // Main words win over side words wherever they stand, so "Backing Hook" is haupt by its hook.
    // A change from small to capital letter splits a word, which is why "AdLib" reports "ad lib"
    // but "Adlib" reports "adlib". Rank words must match whole: "Adlibs", "Main2" and "Remain"
    // find nothing.
    const Case cases[] = {
        { "Ad Lib Vox.wav", true, "neben", "ad lib" },
        { "Vox Backing.wav", true, "neben", "backing" },
        { "AdLib.wav", true, "neben", "ad lib" },
        { "Adlib Vox.wav", true, "neben", "adlib" },
        { "Main Backing.wav", true, "haupt", "main" },
        { "Backing Hook.wav", true, "haupt", "hook" },
        { "Vox+Main.wav", true, "haupt", "main" },
        { "808Main.wav", true, "haupt", "main" },
        { "01 - 02_Haupt Vox.wav", true, "haupt", "haupt" },
        { "Vox Dbl_L.wav", true, "neben", "dbl" },
        { "Adlibs.wav", false, "", "" },
        { "Main2.wav", false, "", "" },
        { "Remain.wav", false, "", "" },
        { "Vox.wav", false, "", "" },
        { "", false, "", "" },
        { "\xFF", false, "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto details = rankDetails (c.name);
        EXPECT_EQ (details.found, c.found);
        EXPECT_EQ (details.rank, c.rank);
        EXPECT_EQ (details.word, c.word);
    }

    for (const auto word : kestro::roleWords::rankMain())
        EXPECT_EQ (rankDetails (kestro::text::toUtf8 (word) + ".wav").rank, "haupt");
    // Comparing the reported word, not just the rank, shows that no other table entry takes the
    // match first.
    for (const auto word : kestro::roleWords::rankSide())
        EXPECT_EQ (rankDetails ("Vox " + kestro::text::toUtf8 (word) + ".wav").word, kestro::text::toUtf8 (word));
}
} // namespace

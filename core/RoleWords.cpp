/*
 * Holds the words that the role and rank tests in core/Roles.cpp look for, grouped by rule and by
 * way of matching. That code asks the tables in a fixed sequence and the first hit decides, so the
 * effect of a word depends on the place of its table as much as on the word. Some tables are
 * searched inside longer words and others need a whole word, so a short or ambiguous entry belongs
 * in the second kind. Moving a word between tables can change the role of names that already
 * contain it.
 */
#include "core/RoleWords.h"

// All words are lower case; names are lowered before they are compared with them.
// The order inside a table changes no result. Each table is sized by its list, so a word
// added or lost fails to compile against the size its accessor declares.

namespace kestro::roleWords
{

// Asked before the other role tables, so "snare plate" is a return path and not drums.
const std::array<u32string_view, 13>& returnPaths()
{
    static constexpr auto kReturnPaths = std::to_array<u32string_view> ({ U"reverb", U"verb", U"hall", U"delay", U"echo", U"send", U"return", U"print", U"emt", U"plate", U"chamber", U"spring", U"ambience" });
    return kReturnPaths;
}

// "bassdrum" contains "bass", so this table has to be asked before bassWords(), or such names turn
// into bass.
const std::array<u32string_view, 3>& kickWords()
{
    static constexpr auto kKickWords = std::to_array<u32string_view> ({ U"kick", U"bassdrum", U"bass drum" });
    return kKickWords;
}

// As substrings these would also be found inside other words, "bd" in "subdrop" for one.
const std::array<u32string_view, 2>& drumMachine()
{
    static constexpr auto kDrumMachine = std::to_array<u32string_view> ({ U"bd", U"kik" });
    return kDrumMachine;
}

// Found inside longer words, so "bassline" needs no entry of its own.
const std::array<u32string_view, 1>& bassWords()
{
    static constexpr auto kBassWords = std::to_array<u32string_view> ({ U"bass" });
    return kBassWords;
}

// "sub" has to stand as a word, so "subtle" is no hit.
const std::array<u32string_view, 3>& bassSynth()
{
    static constexpr auto kBassSynth = std::to_array<u32string_view> ({ U"sub", U"808", U"303" });
    return kBassSynth;
}

// Whole-word matching is why "fill" and "fills", or "drum" and "drumloop", are listed separately.
const std::array<u32string_view, 13>& drums()
{
    static constexpr auto kDrums = std::to_array<u32string_view> ({ U"clap", U"snare", U"snr", U"sn", U"rim", U"tom", U"drum", U"fill", U"fills", U"sidestick", U"stick", U"snap", U"drumloop" });
    return kDrums;
}

// The substring test covers compounds: "hat" is found in "hihat".
const std::array<u32string_view, 12>& percWords()
{
    static constexpr auto kPercWords = std::to_array<u32string_view> ({ U"hat", U"ride", U"cymbal", U"crash", U"shake", U"shaker", U"tamb", U"perc", U"conga", U"bongo", U"wooden", U"cowbell" });
    return kPercWords;
}

// Percussion is asked before vocals, so a substring test for "ch" would claim "choir".
const std::array<u32string_view, 22>& percussion()
{
    static constexpr auto kPercussion = std::to_array<u32string_view> ({
        U"hh",
        U"tops",
        U"oh",
        U"ch",
        U"perx",
        U"gong",
        U"taiko",
        U"timpani",
        U"anvil",
        U"tabla",
        U"djembe",
        U"clave",
        U"claves",
        U"woodblock",
        U"triangle",
        U"timbale",
        U"timbales",
        U"cajon",
        U"rainstick",
        U"toploop",
        U"cabasa",
        U"maraca",
    });
    return kPercussion;
}

// "backing" and "adlib" also stand in rankSide(); role and rank are read separately, so one word
// can set both.
const std::array<u32string_view, 13>& vocals()
{
    static constexpr auto kVocals = std::to_array<u32string_view> ({ U"vox", U"vocal", U"voc", U"gesang", U"acap", U"acapella", U"bv", U"backing", U"choir", U"chant", U"adlib", U"aah", U"ooh" });
    return kVocals;
}

// Asked after vocals, so "vocal fx" is a vocal. A hit here gives "fx" without the return-path
// flag.
const std::array<u32string_view, 20>& effects()
{
    static constexpr auto kEffects = std::to_array<u32string_view> ({
        U"riser",
        U"sweep",
        U"impact",
        U"noise",
        U"downlift",
        U"uplift",
        U"fx",
        U"sfx",
        U"dub",
        U"whoosh",
        U"atmos",
        U"atmosphere",
        U"glitch",
        U"hiss",
        U"swell",
        U"build",
        U"release",
        U"blaster",
        U"boom",
        U"effect",
    });
    return kEffects;
}

// The last of the word rules. Its role equals the default, yet a hit still matters: it sets
// matched and keeps the fallback tables from being asked, so "guitar room" stays harmony.
const std::array<u32string_view, 84>& harmony()
{
    // Plurals and variant spellings need their own entries because whole words are compared. The
    // escape keeps the umlaut independent of the encoding of the source text.
    static constexpr auto kHarmony = std::to_array<u32string_view> ({
        U"lead",
        U"pad",
        U"chord",
        U"key",
        U"pluck",
        U"arp",
        U"string",
        U"fl\u00E4che",
        U"flaeche",
        U"p&b",
        U"piano",
        U"organ",
        U"synth",
        U"rhodes",
        U"wurli",
        U"wurlitzer",
        U"strat",
        U"tele",
        U"gtr",
        U"egtr",
        U"egt",
        U"guitar",
        U"gitarre",
        U"moog",
        U"minimoog",
        U"juno",
        U"jupiter",
        U"prophet",
        U"ob",
        U"oberheim",
        U"korg",
        U"udo",
        U"quanta",
        U"mellotron",
        U"harmonium",
        U"celesta",
        U"clav",
        U"marimba",
        U"ep",
        U"flute",
        U"flutes",
        U"koto",
        U"glock",
        U"glockenspiel",
        U"chime",
        U"bell",
        U"sax",
        U"saxophone",
        U"horn",
        U"brass",
        U"trumpet",
        U"harp",
        U"violin",
        U"viola",
        U"cello",
        U"melody",
        U"melodies",
        U"melodics",
        U"melodica",
        U"vibes",
        U"vibraphone",
        U"kalimba",
        U"sitar",
        U"banjo",
        U"mandolin",
        U"accordion",
        U"xylophone",
        U"dulcimer",
        U"gitarren",
        U"akustikgitarren",
        U"git",
        U"harmony",
        U"saw",
        U"wavetable",
        U"musicbox",
        U"hammond",
        U"leslie",
        U"clavinet",
        U"ukelele",
        U"ukulele",
        U"trombone",
        U"steel",
        U"stylophone",
        U"fiddle",
    });
    return kHarmony;
}

// Asked only when no word rule fired: "drum overhead" is already drums.
const std::array<u32string_view, 2>& overhead()
{
    static constexpr auto kOverhead = std::to_array<u32string_view> ({ U"overhead", U"overheads" });
    return kOverhead;
}

// "drumkit" is listed because the whole word "drum" does not match it.
const std::array<u32string_view, 3>& room()
{
    static constexpr auto kRoom = std::to_array<u32string_view> ({ U"room", U"drumkit", U"kit" });
    return kRoom;
}

// The last fallback, so "drum bus" is drums, while "bus" alone switches the track off.
const std::array<u32string_view, 18>& sumWords()
{
    static constexpr auto kSumWords = std::to_array<u32string_view> ({
        U"master",
        U"summe",
        U"sum",
        U"mixdown",
        U"bounce",
        U"gruppe",
        U"group",
        U"bus",
        U"click",
        U"klick",
        U"metronom",
        U"metronome",
        U"guide",
        U"count",
        U"countin",
        U"ref",
        U"reference",
        U"talkback",
    });
    return kSumWords;
}

// Not part of vocals(): a name known only by this word keeps the default "harm" and is flagged as
// unsure.
const std::array<u32string_view, 1>& voice()
{
    static constexpr auto kVoice = std::to_array<u32string_view> ({ U"voice" });
    return kVoice;
}

// Asked before rankSide(), so a name with both "main" and "double" is a main take.
const std::array<u32string_view, 3>& rankMain()
{
    static constexpr auto kRankMain = std::to_array<u32string_view> ({ U"main", U"hook", U"haupt" });
    return kRankMain;
}

// The order decides only which word is reported: with "double" and "extra" in one name it is
// "double".
const std::array<u32string_view, 11>& rankSide()
{
    static constexpr auto kRankSide = std::to_array<u32string_view> ({ U"ad lib", U"adlib", U"add", U"rep", U"backing", U"double", U"dbl", U"alt", U"extra", U"spare", U"ghost" });
    return kRankSide;
}
} // namespace kestro::roleWords

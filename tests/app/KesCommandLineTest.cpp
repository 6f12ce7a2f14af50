// The command-line grammar: options found by text search, the rightmost rest-of-line option cut
// first, one-token options, flags, the quoted gesture override, and what is left as start input.
#include "app/KesCommandLine.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One row of the table for the whole-line form. Rows are filled by position, so the order of these
// fields is part of the table: a field added in the middle would shift the values of the rows
// below.
struct Case
{
    // Shown by the trace when a check fails; it plays no part in the comparison.
    const char* name;
    const char* line;
    // The complete outcome, not just the fields of interest: an empty pair of braces in a row
    // means that the parser must leave all defaults alone.
    KesStartValues expected;
    // Compared in order and in full, so an empty list demands that nothing was logged.
    juce::StringArray logLines;
};

// Builds an expected result from the defaults plus what the row sets. A field the row leaves out
// keeps its default, so the row also checks that the option under test did not disturb it. The
// generic lambdas in the tables become concrete here, their parameter being deduced as
// KesStartValues.
KesStartValues with (std::function<void (KesStartValues&)> fill)
{
    KesStartValues v;
    fill (v);
    return v;
}

// What a command line with every token option gives, whichever way it is written.
KesStartValues everyTokenOption()
{
    return with ([] (auto& v)
                 {
                     // The values all differ, so two options stored in each other's field would
                     // show up. Both tables use this one result, which ties the line form and the
                     // list form to the same mapping, for example --sections to sectionThinning
                     // and --thin-breakdowns to breakdownThinning. Numbers such as "1:2" and "3"
                     // are still text at this stage.
                     v.vocabulary = "pop";
                     v.templateId = "house";
                     v.sectionThinning = "medium";
                     v.breakdownThinning = "leise";
                     v.restoreSession = "/x.json";
                     v.trackCache = "/c";
                     v.variableLengths = "on";
                     v.fills = "off";
                     v.dragBoundary = "1:2";
                     v.editorClosed = "3";
                     v.gestures = "roll,sweep";
                     v.startInput = "/s";
                 });
}

// Rows for a single text line, in which an option counts wherever its text is found. The values of
// --report, --render and --then-full-mix run to the end of what is left, so the order of cutting
// matters: in "/s --report /r.json --render /m.wav" the render part goes first and the report then
// holds just "/r.json". A token option behind --report is no longer seen as one, and "--template
// techno /s" joins the report path.
std::vector<Case> cases()
{
    // Some rows pin results that are easy to break by accident. --fills takes the word
    // "--sections" as its value, so that option is lost, the default stays with a log line, and
    // "strong /s" is left as start input. "/music/--no-move-tracks" loses its middle, which gives
    // "/music/-tracks" and sets noMove. With no closing mark the override stays unset, and the
    // opening mark is gone from the start input too. An override in quotes may hold blanks, while
    // one without quotes ends at the blank and keeps its inner marks.
    return {
        { "empty line", "", {}, {} },
        { "folder then report", "/songs/a --report /tmp/r.json", with ([] (auto& v)
                                                                       { v.startInput = "/songs/a"; v.reportPath = "/tmp/r.json"; }),
          {} },
        { "report first swallows the folder", "--report /tmp/r.json /songs/a", with ([] (auto& v)
                                                                                     { v.reportPath = "/tmp/r.json /songs/a"; }),
          {} },
        { "render before report", "/s --render /m.wav --report /r.json", with ([] (auto& v)
                                                                               { v.startInput = "/s"; v.renderPath = "/m.wav"; v.reportPath = "/r.json"; }),
          {} },
        { "report before render", "/s --report /r.json --render /m.wav", with ([] (auto& v)
                                                                               { v.startInput = "/s"; v.renderPath = "/m.wav"; v.reportPath = "/r.json"; }),
          {} },
        { "token option after report joins its value", "--report /r.json --template techno /s", with ([] (auto& v)
                                                                                                      { v.reportPath = "/r.json --template techno /s"; }),
          {} },
        { "second piece", "/s --then-full-mix /m.wav --report /r.json", with ([] (auto& v)
                                                                              { v.startInput = "/s"; v.secondPiece = "/m.wav"; v.reportPath = "/r.json"; }),
          {} },
        { "fills takes the next option as its value", "--fills --sections strong /s", with ([] (auto& v)
                                                                                            { v.startInput = "strong /s"; }),
          { "Report | ignored | --fills without a value, the default stays" } },
        { "fills at the end without a value", "/s --fills", with ([] (auto& v)
                                                                  { v.startInput = "/s"; }),
          { "Report | ignored | --fills without a value, the default stays" } },
        { "option inside a folder name counts", "/music/--no-move-tracks", with ([] (auto& v)
                                                                                 { v.startInput = "/music/-tracks"; v.noMove = true; }),
          {} },
        { "quoted folder with a blank", "\"/my songs/a b\"", with ([] (auto& v)
                                                                   { v.startInput = "/my songs/a b"; }),
          {} },
        { "quoted folder with a blank before an option", "\"/my songs/a b\" --report /r.json", with ([] (auto& v)
                                                                                                     { v.startInput = "/my songs/a b"; v.reportPath = "/r.json"; }),
          {} },
        { "quoted gesture override", "--gesture-override \"drop=9,track=a b.wav\" /s", with ([] (auto& v)
                                                                                             { v.gestureOverride = "drop=9,track=a b.wav"; v.startInput = "/s"; }),
          {} },
        { "gesture override without closing mark", "--gesture-override \"drop=9 /s", with ([] (auto& v)
                                                                                           { v.startInput = "drop=9 /s"; }),
          {} },
        { "gesture override token is not unquoted", "--gesture-override drop=9,kind='roll' /s", with ([] (auto& v)
                                                                                                      { v.gestureOverride = "drop=9,kind='roll'"; v.startInput = "/s"; }),
          {} },
        { "flags anywhere, every occurrence removed", "--full-mix /a.wav --no-move --rebuild --rebuild", with ([] (auto& v)
                                                                                                               { v.startInput = "/a.wav"; v.fullMix = true; v.noMove = true; v.rebuild = true; }),
          {} },
        { "play while override", "/s --play-while-override", with ([] (auto& v)
                                                                   { v.startInput = "/s"; v.playWhileOverride = true; }),
          {} },
        { "every token option",
          "--vocabulary pop --template house --sections medium --thin-breakdowns leise --restore-session /x.json --track-cache /c "
          "--variable-lengths on --fills off --drag-boundary 1:2 --editor-closed 3 --gestures roll,sweep /s",
          everyTokenOption(),
          {} },
        { "token value unquoted", "--template 'house' /s", with ([] (auto& v)
                                                                 { v.templateId = "house"; v.startInput = "/s"; }),
          {} },
        { "several paths stay one start input", "/a /b", with ([] (auto& v)
                                                               { v.startInput = "/a /b"; }),
          {} },
    };
}

// Flattens a result into one line, so that a failed comparison prints both sides readably and the
// differing field can be found by its label. Both table tests compare nothing but this text and
// the log lines: a field added to KesStartValues has to be added here as well, or a wrong value in
// it goes unnoticed. The brackets make empty values and stray blanks visible.
juce::String describe (const KesStartValues& v)
{
    // The four flags come last as digits in the order fullMix, noMove, rebuild, playWhileOverride;
    // with all of them set the text ends in "flags 1111".
    return "start[" + v.startInput + "] report[" + v.reportPath + "] render[" + v.renderPath + "] second[" + v.secondPiece + "] vocab["
           + v.vocabulary + "] template[" + v.templateId + "] sections[" + v.sectionThinning + "] gestures[" + v.gestures + "] cache["
           + v.trackCache + "] varlen[" + v.variableLengths + "] fills[" + v.fills + "] drag[" + v.dragBoundary + "] editor["
           + v.editorClosed + "] thin[" + v.breakdownThinning + "] restore[" + v.restoreSession + "] override[" + v.gestureOverride
           + "] flags " + juce::String ((int) v.fullMix) + juce::String ((int) v.noMove) + juce::String ((int) v.rebuild)
           + juce::String ((int) v.playWhileOverride);
}
} // namespace

// Runs the line table. The checks are of the kind that continues after a failure, so one run
// reports all failing rows instead of stopping at the first.
TEST (KesCommandLine, ParsesEveryEdgeCaseOfTheGrammar)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        // The text line selects the overload that searches for options inside the text; the list
        // test below calls the other one.
        const auto parsed = KesCommandLine::parse (c.line);
        EXPECT_EQ (describe (parsed.values), describe (c.expected));
        EXPECT_EQ (parsed.logLines, c.logLines);
    }
}

// The leading mark decides: without one, the text comes back untouched, even with a mark at its
// end.
TEST (KesCommandLine, UnquoteRemovesATrailingMarkOnlyAfterALeadingOne)
{
    EXPECT_EQ (KesCommandLine::unquote ("\"a b\""), "a b");
    // The two marks need not match: a single one in front and a double one behind are both
    // removed.
    EXPECT_EQ (KesCommandLine::unquote ("'a b\""), "a b");
    EXPECT_EQ (KesCommandLine::unquote ("a b\""), "a b\"");
    // A lone mark is first and last character at once and must be taken off only once, leaving an
    // empty text.
    EXPECT_EQ (KesCommandLine::unquote ("\""), "");
    EXPECT_EQ (KesCommandLine::unquote (""), "");
}

namespace
{
// The counterpart of Case for the list form. It is a type of its own because the input is a list,
// which keeps the borders between arguments that a single line loses.
struct ArgumentCase
{
    const char* name;
    // One element per argument, already split. Quotation marks inside an element are therefore
    // ordinary characters of the value.
    juce::StringArray arguments;
    KesStartValues expected;
    juce::StringArray logLines;
};

// Rows for the list form. The first ones repeat line rows split into arguments and expect the same
// results, including --report taking all that follows: "/tmp/r.json" and "/songs/a" are joined by
// a blank into one path. The rows after the comment on paths show where the two forms part, since
// here an option must be a whole argument and not merely text within one.
std::vector<ArgumentCase> argumentCases()
{
    // Compare with the line table: "/music/--no-move-tracks" stays whole and leaves noMove unset,
    // and "'house'" keeps its marks, where the line form strips them. An override with blanks
    // needs no quotes, as it is one element. --template at the end leaves its default without a
    // log line, unlike --fills in the same place. Empty arguments are skipped before joining, so {
    // "", "/s", "" } gives "/s" with no blank around it.
    return {
        { "no arguments", {}, {}, {} },
        { "folder then report", { "/songs/a", "--report", "/tmp/r.json" }, with ([] (auto& v)
                                                                                 { v.startInput = "/songs/a"; v.reportPath = "/tmp/r.json"; }),
          {} },
        { "report first swallows the folder", { "--report", "/tmp/r.json", "/songs/a" }, with ([] (auto& v)
                                                                                               { v.reportPath = "/tmp/r.json /songs/a"; }),
          {} },
        { "render before report", { "/s", "--render", "/m.wav", "--report", "/r.json" }, with ([] (auto& v)
                                                                                               { v.startInput = "/s"; v.renderPath = "/m.wav"; v.reportPath = "/r.json"; }),
          {} },
        { "report before render", { "/s", "--report", "/r.json", "--render", "/m.wav" }, with ([] (auto& v)
                                                                                               { v.startInput = "/s"; v.renderPath = "/m.wav"; v.reportPath = "/r.json"; }),
          {} },
        { "token option after report joins its value", { "--report", "/r.json", "--template", "techno", "/s" }, with ([] (auto& v)
                                                                                                                      { v.reportPath = "/r.json --template techno /s"; }),
          {} },
        { "second piece", { "/s", "--then-full-mix", "/m.wav", "--report", "/r.json" }, with ([] (auto& v)
                                                                                              { v.startInput = "/s"; v.secondPiece = "/m.wav"; v.reportPath = "/r.json"; }),
          {} },
        { "fills takes the next option as its value", { "--fills", "--sections", "strong", "/s" }, with ([] (auto& v)
                                                                                                         { v.startInput = "strong /s"; }),
          { "Report | ignored | --fills without a value, the default stays" } },
        { "fills at the end without a value", { "/s", "--fills" }, with ([] (auto& v)
                                                                         { v.startInput = "/s"; }),
          { "Report | ignored | --fills without a value, the default stays" } },
        { "every token option",
          { "--vocabulary", "pop", "--template", "house", "--sections", "medium", "--thin-breakdowns", "leise", "--restore-session", "/x.json",
            "--track-cache", "/c", "--variable-lengths", "on", "--fills", "off", "--drag-boundary", "1:2", "--editor-closed", "3", "--gestures",
            "roll,sweep", "/s" },
          everyTokenOption(),
          {} },
        { "flags, every occurrence removed", { "--full-mix", "/a.wav", "--no-move", "--rebuild", "--rebuild", "--play-while-override" }, with ([] (auto& v)
                                                                                                                                               { v.startInput = "/a.wav"; v.fullMix = true; v.noMove = true; v.rebuild = true; v.playWhileOverride = true; }),
          {} },
        { "several paths stay one start input", { "/a", "/b" }, with ([] (auto& v)
                                                                      { v.startInput = "/a /b"; }),
          {} },
        // A path is one argument, whatever it holds.
        { "folder named with option words", { "/m/song --report x", "--report", "/r.json" }, with ([] (auto& v)
                                                                                                   { v.startInput = "/m/song --report x"; v.reportPath = "/r.json"; }),
          {} },
        { "option inside a folder name stays in the name", { "/music/--no-move-tracks" }, with ([] (auto& v)
                                                                                                { v.startInput = "/music/--no-move-tracks"; }),
          {} },
        { "folder with a quotation mark", { "/m/a \"b", "--report", "/r.json" }, with ([] (auto& v)
                                                                                       { v.startInput = "/m/a \"b"; v.reportPath = "/r.json"; }),
          {} },
        { "flag before a quoted path with a quoted override", { "--full-mix", "\"/m/a b.wav\"", "--gesture-override", "\"track=a b.wav,kind=roll\"" }, with ([] (auto& v)
                                                                                                                                                             { v.fullMix = true; v.startInput = "\"/m/a b.wav\""; v.gestureOverride = "\"track=a b.wav,kind=roll\""; }),
          {} },
        { "last value ending in a quotation mark", { "/s", "--report", "/r/say \"hi\"" }, with ([] (auto& v)
                                                                                                { v.startInput = "/s"; v.reportPath = "/r/say \"hi\""; }),
          {} },
        { "path ending in a quotation mark", { "/m/song\"", "--report", "/r.json" }, with ([] (auto& v)
                                                                                           { v.startInput = "/m/song\""; v.reportPath = "/r.json"; }),
          {} },
        { "override with blanks is one argument", { "--gesture-override", "track=a b.wav,kind=roll", "/s" }, with ([] (auto& v)
                                                                                                                   { v.gestureOverride = "track=a b.wav,kind=roll"; v.startInput = "/s"; }),
          {} },
        { "token value is taken as given", { "--template", "'house'", "/s" }, with ([] (auto& v)
                                                                                    { v.templateId = "'house'"; v.startInput = "/s"; }),
          {} },
        { "token option at the end has no value", { "/s", "--template" }, with ([] (auto& v)
                                                                                { v.startInput = "/s"; }),
          {} },
        { "empty arguments are no part of the path", { "", "/s", "" }, with ([] (auto& v)
                                                                             { v.startInput = "/s"; }),
          {} },
    };
}
} // namespace

// Checks values and log lines just as the line test does, so a change to the shared grammar has to
// hold in both tables.
TEST (KesCommandLine, TheArgumentListKeepsEveryPathWholeUnderTheSameGrammar)
{
    for (const auto& c : argumentCases())
    {
        SCOPED_TRACE (c.name);
        // Passing the StringArray itself matters: joined into one line first, "/m/song --report x"
        // would be split at the option word.
        const auto parsed = KesCommandLine::parse (c.arguments);
        EXPECT_EQ (describe (parsed.values), describe (c.expected));
        EXPECT_EQ (parsed.logLines, c.logLines);
    }
}

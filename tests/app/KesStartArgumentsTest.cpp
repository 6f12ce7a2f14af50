// The start arguments as text: the system's bytes decoded strictly, the arguments that were not
// UTF-8 known by name, the paths made absolute with "~" kept as a name, and the options that need a
// path refused without one.
#include "app/KesStartArguments.h"
#include "app/KesCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// U+FFFD, the replacement character, spelled as its three UTF-8 bytes. It goes through fromUTF8
// because juce::String's plain const char* constructor is meant for ASCII only.
const juce::String kReplacement = juce::String::fromUTF8 ("\xef\xbf\xbd");
} // namespace

// Each broken byte in these cases becomes one replacement character and the good bytes around it
// stay: the lone FC gives one, the cut F0 9F gives two and the overlong C0 80 gives two. Valid
// UTF-8 comes through unchanged and is not reported.
TEST (KesStartArguments, BytesThatAreNotUtf8ComeOutReplacedAndNamed)
{
    struct Case
    {
        const char* name;
        const char* bytes;
        juce::String text;
        bool notUtf8;
    };
    const std::vector<Case> cases{
        { "plain", "/tmp/Song", "/tmp/Song", false },
        { "UTF-8 umlaut", "/tmp/M\xc3\xbcller Stems", juce::String::fromUTF8 ("/tmp/M\xc3\xbcller Stems"), false },
        { "Latin-1 folder", "/tmp/M\xfcller Stems", "/tmp/M" + kReplacement + "ller Stems", true },
        { "Latin-1 parent", "/tmp/\xc4rger/Song", "/tmp/" + kReplacement + "rger/Song", true },
        // A lead byte last: the framework's walk would step over the terminating NUL.
        { "cut sequence at the end", "/tmp/a\xf0\x9f", "/tmp/a" + kReplacement + kReplacement, true },
        { "overlong NUL", "a\xc0\x80"
                          "b",
          "a" + kReplacement + kReplacement + "b", true },
        { "empty", "", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The tested bytes sit between two plain arguments, so a decoder that ran past the end of
        // one string or shifted the list would show up in the program name or in "--report".
        const char* argv[] = { "kestrova", c.bytes, "--report", nullptr };
        const auto decoded = KesStartArguments::decode (3, argv);
        EXPECT_EQ (decoded.program, "kestrova");
        ASSERT_EQ (decoded.arguments.size(), 2);
        EXPECT_EQ (decoded.arguments[0], c.text);
        EXPECT_EQ (decoded.arguments[1], "--report");
        // notUtf8 holds the decoded text with its replacements, not the raw bytes, so its entries
        // can be compared with the parsed arguments later on.
        EXPECT_EQ (decoded.notUtf8, c.notUtf8 ? juce::StringArray (c.text) : juce::StringArray());
    }
    // A null entry still counts as an argument and becomes empty text, which keeps the positions
    // of the others. A null argv gives no arguments even when the count says 5.
    const char* withNull[] = { nullptr, nullptr };
    EXPECT_TRUE (KesStartArguments::decode (2, withNull).arguments == juce::StringArray (""));
    EXPECT_TRUE (KesStartArguments::decode (5, nullptr).arguments.isEmpty());
}

// A damaged start input only sets startInputRefusal and the run goes on, whereas a damaged report
// or render path makes refuseNotUtf8 return a reason for ending the run.
TEST (KesStartArguments, AStartInputThatWasNotUtf8IsRefusedAndAnyOtherPathEndsTheRun)
{
    const auto latin = "/tmp/M" + kReplacement + "ller Stems";
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        bool inputRefused;
        bool runRefused;
    };
    const std::vector<Case> cases{
        { "the folder", { latin, "--report", "/tmp/r.json" }, true, false },
        { "a parent of the folder", { latin + "/Song", "--report", "/tmp/r.json" }, true, false },
        { "the report", { "/tmp/Song", "--report", latin + ".json" }, false, true },
        { "the render", { "/tmp/Song", "--report", "/tmp/r.json", "--render", latin + ".wav" }, false, true },
        { "none", { "/tmp/Song", "--report", "/tmp/r.json" }, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto parsed = KesCommandLine::parse (c.arguments);
        // Stands in for the list that decode would deliver: the arguments that contain a
        // replacement character, in their original text, options left out.
        juce::StringArray notUtf8;
        for (const auto& argument : c.arguments)
            if (argument.contains (kReplacement))
                notUtf8.add (argument);
        const auto why = KesCommandLine::refuseNotUtf8 (parsed, notUtf8);
        EXPECT_EQ (why.isNotEmpty(), c.runRefused) << why;
        EXPECT_EQ (parsed.values.startInputRefusal.isNotEmpty(), c.inputRefused);
        if (c.inputRefused)
        {
            EXPECT_TRUE (parsed.values.startInputRefusal.contains ("is not valid UTF-8")) << parsed.values.startInputRefusal;
        }
    }
}

// juce::File would expand a leading "~" to the home folder. Here it must stay an ordinary name
// below the working folder, while ".." is still resolved. An empty path stays empty, so an option
// that was not given does not turn into the working folder.
TEST (KesStartArguments, RelativePathsJoinTheWorkingFolderAndATildeIsAName)
{
    const juce::File cwd ("/work/songs");
    struct Case
    {
        const char* given;
        const char* expected;
    };
    for (const auto& c : { Case{ "~", "/work/songs/~" }, Case{ "~/Song", "/work/songs/~/Song" }, Case{ "./--report", "/work/songs/--report" },
                           Case{ "Song/../Other", "/work/songs/Other" }, Case{ "/abs/Song", "/abs/Song" }, Case{ "", "" } })
    {
        SCOPED_TRACE (c.given);
        EXPECT_EQ (KesCommandLine::absolutePath (c.given, cwd), juce::String (c.expected));
    }
    auto parsed = KesCommandLine::parse (juce::StringArray{ "~", "--report", "~r.json", "--render", "out/m.wav" });
    // Rewrites the three paths in place. "~r.json" matters because its tilde is followed directly
    // by a name, without a slash.
    KesCommandLine::makePathsAbsolute (parsed.values, cwd);
    EXPECT_EQ (parsed.values.startInput, "/work/songs/~");
    EXPECT_EQ (parsed.values.reportPath, "/work/songs/~r.json");
    EXPECT_EQ (parsed.values.renderPath, "/work/songs/out/m.wav");
}

TEST (KesStartArguments, AnOptionThatNeedsAPathWithoutOneIsAUsageFault)
{
    struct Case
    {
        juce::StringArray arguments;
        const char* fault; // empty: none
    };
    // The first four cases end with the option itself, so there is nothing left to take as its
    // path. In the last two the leading "./" makes the word a start input although it looks like
    // an option.
    const std::vector<Case> cases{
        { { "--report" }, "--report needs a path after it." },
        { { "/tmp/Song", "--report" }, "--report needs a path after it." },
        { { "/tmp/Song", "--report", "r.json", "--render" }, "--render needs a path after it." },
        { { "/tmp/Song", "--report", "r.json", "--then-full-mix" }, "--then-full-mix needs a path after it." },
        { { "./--report", "--report", "r.json" }, "" },
        { { "./--full-mix" }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto parsed = KesCommandLine::parse (c.arguments);
        EXPECT_EQ (parsed.usageError, juce::String (c.fault));
    }
    // parse keeps the input as typed, "./" included; turning it into an absolute path is a
    // separate step. The flag of the same name must stay off.
    EXPECT_EQ (KesCommandLine::parse (juce::StringArray{ "./--full-mix" }).values.startInput, "./--full-mix");
    EXPECT_FALSE (KesCommandLine::parse (juce::StringArray{ "./--full-mix" }).values.fullMix);
    EXPECT_TRUE (KesCommandLine::usageLine().contains ("./--report"));
}

// The problem-report mail link: the home folder shortened to "~" only at a separator, the subject
// and body parameters in their order, and a long body cut by eighths until the link fits.
#include "window/KesProblemReport.h"

#include <gtest/gtest.h>

namespace
{
const juce::String kAddress = "support@example.org";
// The expected texts below spell this folder out, so changing it means changing them too.
const juce::String kHome = "/home/maria";

// A link with no body parameter reads the same as one with an empty body.
juce::String bodyOf (const juce::URL& link)
{
    const auto names = link.getParameterNames();
    const int at = names.indexOf ("body");
    return at < 0 ? juce::String() : link.getParameterValues()[at];
}

// Counts the escaped text with its parameters, where one line break of the body takes six
// characters (%0D%0A).
int lengthOf (const juce::URL& link)
{
    return link.toString (true).length();
}
} // namespace

TEST (KesProblemReport, TheHomeFolderBecomesATildeOnlyAtASeparator)
{
    struct Case
    {
        const char* home;
        const char* shown;
    };
    // "/home/mariana" begins with the whole of kHome, so a plain prefix test would turn it into
    // "~na".
    const Case cases[] = {
        { "/home/maria", "~" },
        { "/home/maria/Music/stems", "~/Music/stems" },
        { "/home/mariana", "/home/mariana" }, // the same first letters, no separator
        { "/home/mariana/Music", "/home/mariana/Music" },
        { "/srv/home/maria", "/srv/home/maria" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.home);
        EXPECT_EQ (KesProblemReport::shortenedHome (c.home, kHome), juce::String (c.shown));
    }
    // An empty home is a prefix of every path; without its own case this would become
    // "~/home/maria".
    EXPECT_EQ (KesProblemReport::shortenedHome ("/home/maria", ""), "/home/maria") << "no home folder known";
}

TEST (KesProblemReport, TheLinkCarriesSubjectThenBodyWithTheFilledInLines)
{
    const auto link = KesProblemReport::build (kAddress, "1.0.3", "Linux", "de", "/home/maria/Music", kHome);
    EXPECT_TRUE (link.toString (false).startsWith ("mailto:" + kAddress));
    EXPECT_EQ (link.getParameterNames().joinIntoString (","), "subject,body");
    EXPECT_EQ (link.getParameterValues()[0], "Kestrova problem report");
    EXPECT_EQ (bodyOf (link), "Please attach the diagnostic package.\r\n\r\nVersion: 1.0.3\r\nSystem: Linux\r\nLanguage: de\r\nHome: ~/Music");
    // The order is checked in the written link as well as in the parameter list.
    const auto written = link.toString (true);
    EXPECT_LT (written.indexOf ("subject="), written.indexOf ("body="));
}

TEST (KesProblemReport, ALongBodyIsCutToAPrefixThatFitsWithoutDroppingTooMuch)
{
    const auto system = juce::String::repeatedString ("Very long system name ", 200);
    // Outside kHome, so it appears unshortened and can be joined into the whole body below as it
    // is.
    const auto home = juce::String ("/elsewhere");
    const auto link = KesProblemReport::build (kAddress, "1.0.3", system, "en", home, kHome);
    const auto body = bodyOf (link);
    EXPECT_LE (lengthOf (link), KesProblemReport::kMaxLinkLength);
    EXPECT_TRUE (body.isNotEmpty());

    // The whole body it was cut from, and the longest prefix of it that would fit.
    juce::String whole = "Please attach the diagnostic package.\r\n\r\nVersion: 1.0.3\r\nSystem: " + system + "\r\nLanguage: en\r\nHome: " + home;
    EXPECT_TRUE (whole.startsWith (body));
    // The subject uses up part of the limit too, so the trial link must carry the same one.
    const auto linkFor = [] (const juce::String& text)
    { return juce::URL ("mailto:" + kAddress).withParameter ("subject", "Kestrova problem report").withParameter ("body", text); };
    int longest = 0;
    // A longer text never gives a shorter link, so the first prefix that overruns ends the search.
    while (longest < whole.length() && lengthOf (linkFor (whole.substring (0, longest + 1))) <= KesProblemReport::kMaxLinkLength)
        ++longest;
    // The last body that was too long had more than longest characters, and a cut keeps seven
    // eighths of it. With longest at 800 at least 699 must remain, the 1 allowing for rounding.
    EXPECT_GE (body.length(), longest * 7 / 8 - 1) << "one round drops an eighth, no more";
}

TEST (KesProblemReport, ALinkThatCannotFitKeepsAnEmptyBody)
{
    // The address alone exceeds the limit, so no cut of the body can help; the cutting has to stop
    // at empty and still return the link.
    const auto address = juce::String::repeatedString ("a", KesProblemReport::kMaxLinkLength) + "@example.org";
    const auto link = KesProblemReport::build (address, "1.0.3", "Linux", "en", kHome, kHome);
    EXPECT_TRUE (bodyOf (link).isEmpty());
    EXPECT_GT (lengthOf (link), KesProblemReport::kMaxLinkLength);
}

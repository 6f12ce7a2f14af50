/*
 * Builds the report link by joining the lines into a body, then cutting the body from its end
 * until the escaped link fits, so the home folder goes first and the request for the package last.
 */
#include "window/KesProblemReport.h"

#include "ui/overlays/KesSettingsPages.h"

namespace
{
constexpr int kShrinkShare = 8; // each round drops this fraction of the body (at least one character)

juce::URL linkWith (const juce::String& address, const juce::String& body)
{
    return juce::URL ("mailto:" + address).withParameter ("subject", "Kestrova problem report").withParameter ("body", body);
}
} // namespace

juce::String KesProblemReport::shortenedHome (const juce::String& home, const juce::String& userHome)
{
    // With an empty userHome, inside would be just the separator and any absolute path would gain
    // a "~".
    if (userHome.isEmpty())
        return home;
    if (home == userHome)
        return "~";
    // The separator keeps /home/u from matching /home/u2/data.
    const auto inside = userHome + juce::File::getSeparatorString();
    if (home.startsWith (inside))
        return "~" + home.substring (userHome.length());
    return home;
}

juce::URL KesProblemReport::build (const juce::String& address, const juce::String& version, const juce::String& system, const juce::String& language,
                                   const juce::String& home, const juce::String& userHome)
{
    juce::StringArray lines;
    lines.add (TRANS ("Please attach the diagnostic package."));
    lines.add ({});
    lines.add ("Version: " + version);
    lines.add ("System: " + system);
    lines.add ("Language: " + language);
    lines.add ("Home: " + shortenedHome (home, userHome));
    auto body = lines.joinIntoString ("\r\n");
    auto link = linkWith (address, body);
    // The length is taken after escaping, where one line break grows to %0D%0A, so the cut is
    // found by trying. An empty body ends the loop even if the link is still too long.
    while (link.toString (true).length() > kMaxLinkLength && body.isNotEmpty())
    {
        // 800 characters become 700, then 613. Below 8 the division gives 0, and without the
        // minimum of 1 the loop would not end.
        body = body.dropLastCharacters (std::max (1, body.length() / kShrinkShare));
        link = linkWith (address, body);
    }
    return link;
}

juce::URL KesProblemReport::build (const juce::String& version, const juce::String& system, const juce::String& language, const juce::String& home)
{
    return build (KesSettingsPages::supportAddress(), version, system, language, home,
                  juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());
}

/*
 * Works out relative paths by splitting both into components, counting how many they share from
 * the start, then stepping up once for each base component left and down through the rest of the
 * target. Back-slashes become "/" first, in Windows paths only, so the comparison sees one
 * separator.
 */
#include "export/KesAbletonPaths.h"

namespace
{
// A back-slash separates only in a Windows path (a drive letter, or a share such as \\server\share);
// elsewhere it is a character a file or folder name may hold: a\..\b is one name, never a way out.
bool windowsPath (const juce::String& path)
{
    return (path.length() > 1 && juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':') || path.startsWith ("\\\\");
}

juce::String forward (const juce::String& path)
{
    return windowsPath (path) ? path.replaceCharacter ('\\', '/') : path;
}

bool same (const juce::String& a, const juce::String& b, bool ignoreCase)
{
    return ignoreCase ? a.equalsIgnoreCase (b) : a == b;
}
} // namespace

juce::StringArray KesAbletonPaths::components (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (forward (path), "/", "");
    parts.removeEmptyStrings (false);
    return parts;
}

juce::String KesAbletonPaths::driveRoot (const juce::String& path)
{
    const auto p = forward (path);
    if (p.length() > 1 && juce::CharacterFunctions::isLetter (p[0]) && p[1] == ':')
        return p.substring (0, 2);
    return {};
}

juce::String KesAbletonPaths::relativePath (const juce::String& base, const juce::String& target, bool ignoreCase)
{
    const auto from = components (base);
    const auto to = components (target);
    const auto baseDrive = driveRoot (base);
    const auto targetDrive = driveRoot (target);

    int common = 0;
    if (baseDrive.isNotEmpty() && targetDrive.isNotEmpty())
    {
        if (! same (baseDrive, targetDrive, ignoreCase))
            return target;
        // The drives are matched already, so counting starts after them.
        common = 1;
    }
    while (common < from.size() && common < to.size() && same (from[common], to[common], ignoreCase))
        ++common;
    if (common == 0)
        return target;

    const auto startsOnVolume = [] (const juce::String& path)
    {
        const auto p = forward (path);
        return p.startsWith ("/Volumes/") || p.startsWith ("//");
    };
    // /Volumes/A/x and /Volumes/B/y share just "Volumes", and //server/a and //server/b just the
    // server; such a lone match does not show a common volume, so target stays whole.
    if ((startsOnVolume (base) || startsOnVolume (target)) && common == 1)
        return target;

    // From C:/a/b to C:/a/x/y.wav two components are shared, so b gives one ".." and the result is
    // ../x/y.wav.
    juce::StringArray steps;
    for (int i = common; i < from.size(); ++i)
        steps.add ("..");
    for (int i = common; i < to.size(); ++i)
        steps.add (to[i]);
    return steps.joinIntoString ("/");
}

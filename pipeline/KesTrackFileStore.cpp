#include "pipeline/KesTrackFileStore.h"

#include "pipeline/UnicodeLetters.h"
#include "storage/KesCheckedWrite.h"
#include "storage/KesChildFile.h"
#include "storage/KesUniqueNames.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kUniqueNameLength = 120;
const auto kStalePartAge = juce::RelativeTime::minutes (10.0);

// Letters are decided from Unicode, not the C library's locale, so that names in every script keep
// their letters (with their accents and vowel signs) wherever the program runs.
bool keptCharacter (juce::juce_wchar c)
{
    return unicodeLetters::isLetterMarkOrNumber (static_cast<char32_t> (c)) || c == ' ' || c == '-' || c == '_';
}

juce::String trimEnd (const juce::String& s)
{
    return s.trimEnd().trimCharactersAtEnd (". ");
}

bool isReserved (const juce::String& name)
{
    const auto upper = name.toUpperCase();
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return true;
    if (upper.length() != 4 || ! (upper.startsWith ("COM") || upper.startsWith ("LPT")))
        return false;
    const auto last = upper.getLastCharacter();
    return (last >= '1' && last <= '9') || last == 0xb9 || last == 0xb2 || last == 0xb3;
}

bool isOld (const juce::Time& modified, juce::RelativeTime maxAge, const juce::Time& now)
{
    return maxAge.inMilliseconds() < 1 || modified < now - maxAge;
}

KesTrackFileStore::Folder describe (const juce::File& folder)
{
    KesTrackFileStore::Folder record{ folder, folder.getLastModificationTime(), 0 };
    // Links are not followed, so nothing outside the folder is counted twice or looped through.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        record.newest = std::max (record.newest, file.getLastModificationTime());
        record.bytes += file.getSize();
    }
    return record;
}

} // namespace

juce::String KesTrackFileStore::safeBaseName (const juce::String& name, int maxLength)
{
    auto text = name.contains (" / ") ? name.upToFirstOccurrenceOf (" / ", false, false) : name;
    text = trimEnd (text);

    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result += keptCharacter (c) ? c : juce::juce_wchar ('_');
    }

    result = trimEnd (result);
    if (result.isEmpty())
        result = "Track";

    const auto limit = std::max (maxLength, 1);
    result = result.substring (0, limit);
    if (isReserved (result))
        result = result.substring (0, limit - 1) + "_";
    return result;
}

juce::StringArray KesTrackFileStore::uniqueWavNames (const juce::StringArray& names)
{
    juce::StringArray bases;
    for (const auto& name : names)
        bases.add (safeBaseName (name, kUniqueNameLength));
    auto unique = KesUniqueNames::make (bases, kUniqueNameLength);
    for (auto& name : unique)
        name += ".wav";
    return unique;
}

bool KesTrackFileStore::isPartFileNameOf (const juce::String& fileName, const juce::String& targetName)
{
    return KesCheckedWrite::isPartFileNameOf (fileName, targetName);
}

juce::File KesTrackFileStore::beginPartFile (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    const auto targetName = target.getFileName();
    const auto cutoff = juce::Time::getCurrentTime() - kStalePartAge;

    // Names are compared in full rather than by wildcard: a track name may hold "*", "?" or ";",
    // which would widen a pattern to files this store never made.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (KesCheckedWrite::isPartFileNameOf (file.getFileName(), targetName) && file.getLastModificationTime() < cutoff)
            file.deleteFile();

    return KesCheckedWrite::partFileFor (target); // the one naming of part files, which the leftovers sweep recognises
}

bool KesTrackFileStore::publishPartFile (const juce::File& part, const juce::File& target)
{
    if (! part.existsAsFile())
        return false;
#if JUCE_WINDOWS
    return part.replaceFileIn (target);
#else
    // One rename(2): the target is either the old file or the whole new one, never missing or half.
    return std::rename (part.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
#endif
}

int KesTrackFileStore::reap (const juce::File& folder, juce::RelativeTime maxAge, juce::int64 maxBytes, const juce::File& keep)
{
    if (! folder.isDirectory())
        return 0;

    const auto now = juce::Time::getCurrentTime();
    int deleted = 0;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "drag-*.wav", juce::File::FollowSymlinks::no))
        if (isOld (file.getLastModificationTime(), maxAge, now) && file.deleteFile())
            ++deleted;

    std::vector<Folder> records;
    for (const auto& dir : folder.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
        if (dir.getFileName().startsWith ("drag-"))
            records.push_back (describe (dir));

    // deleteRecursively does not follow links: a link inside (or as) a drag folder is removed, never what it points at.
    for (auto it = records.begin(); it != records.end();)
    {
        if (isOld (it->newest, maxAge, now) && it->folder != keep && it->folder.deleteRecursively (false))
        {
            it = records.erase (it);
            ++deleted;
        }
        else
        {
            ++it;
        }
    }

    juce::int64 total = 0;
    for (const auto& r : records)
        total += r.bytes;
    std::stable_sort (records.begin(), records.end(), [] (const Folder& a, const Folder& b)
                      { return a.newest < b.newest; });
    for (const auto& r : records)
    {
        if (total <= maxBytes)
            break;
        if (r.folder != keep && r.folder.deleteRecursively (false))
        {
            total -= r.bytes;
            ++deleted;
        }
    }
    return deleted;
}

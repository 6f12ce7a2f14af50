/*
 * Looks at the file system to find why a file cannot be written, and words the answer for the
 * user. Before a write, the target is compared with the input files and its folder is made; after
 * a failed one, the same probes only inspect and add their finding to a message. Where folders are
 * missing, the nearest existing one above them is asked for permission and free space. The first
 * reason found wins, and an empty string means none showed.
 */
#include "pipeline/KesWriteTarget.h"

#if ! JUCE_WINDOWS
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace
{
// With no size known, a volume with less than this free counts as full.
constexpr juce::int64 kNearlyFullBytes = 1024 * 1024;

juce::String folderMissing (const juce::File& folder)
{
    return "The folder " + folder.getFullPathName() + " does not exist and could not be made.";
}

#if ! JUCE_WINDOWS
bool sameFile (const juce::File& a, const juce::File& b)
{
    struct stat sa = {};
    struct stat sb = {};
    // stat follows links, so a link and its target give the same device and inode, as do two hard
    // links. If either path does not exist the answer is false.
    return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}
#else
bool sameFile (const juce::File& a, const juce::File& b)
{
    return a.getLinkedTarget() == b.getLinkedTarget();
}
#endif
// The nearest folder that exists tells whether the missing ones could have been made; found is
// set to it. Empty when wanted can be written into as far as folders and permissions go.
juce::String folderRefusal (const juce::File& wanted, juce::File& found)
{
    auto folder = wanted;
    // Climbs until a folder exists; the root is its own parent, which ends the loop. With only /a
    // present, /a/b/c stops at /a, while a plain file at /a/b is reported as the obstacle.
    while (! folder.isDirectory() && folder.getParentDirectory() != folder)
    {
        if (folder.existsAsFile())
            return "The folder " + wanted.getFullPathName() + " cannot be made: " + folder.getFullPathName() + " is a file.";
        folder = folder.getParentDirectory();
    }
    found = folder;
    // A refusal at wanted itself is a plain permission problem; one higher up also explains why
    // the missing folders could not be made.
    if (! folder.hasWriteAccess())
        return folder == wanted ? "There is no permission to write in the folder " + folder.getFullPathName() + "."
                                : folderMissing (wanted) + " There is no permission to write in " + folder.getFullPathName() + ".";
    return {};
}

// The size limit for files or a full disk, for bytes (0 when unknown) written in folder.
juce::String spaceRefusal (const juce::File& folder, juce::int64 bytes)
{
#if ! JUCE_WINDOWS
    struct rlimit limit = {};
    // Unlimited is ruled out before the cast, since RLIM_INFINITY need not fit a signed 64-bit
    // number. An unknown size skips this test.
    if (bytes > 0 && ::getrlimit (RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && static_cast<juce::int64> (limit.rlim_cur) < bytes)
        return "The file would be larger than the size this system allows for a file (" + juce::File::descriptionOfSizeInBytes (static_cast<juce::int64> (limit.rlim_cur)) + ").";
#endif
    const auto free = folder.getBytesFreeOnVolume();
    // The floor holds for known sizes too: 10,000 bytes with 500,000 free still counts as full.
    if ((bytes > 0 && free < bytes) || free < kNearlyFullBytes)
        return "The disk is full: " + juce::File::descriptionOfSizeInBytes (free) + " free"
               + (bytes > 0 ? ", about " + juce::File::descriptionOfSizeInBytes (bytes) + " needed." : juce::String ("."));
    return {};
}
} // namespace

namespace KesWriteTarget
{
bool makeFolder (const juce::File& target, juce::String& reason)
{
    const auto folder = target.getParentDirectory();
    if (folder.isDirectory())
        return true;
    if (folder.createDirectory().wasOk() && folder.isDirectory())
        return true;
    // Asked only after creation failed, with size 0 because no file size is known here. If the
    // probes find nothing, the general sentence below keeps reason from being empty.
    reason = whyNotWritten (target, 0);
    if (reason.isEmpty())
        reason = folderMissing (folder);
    return false;
}

bool isOneOf (const juce::File& target, const juce::StringArray& paths)
{
    for (const auto& path : paths)
    {
        // juce::File expects an absolute path, so other entries are skipped and never match.
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            continue;
        const juce::File file (path);
        // Comparing paths comes first and also works for files that do not exist; sameFile then
        // catches links.
        if (file == target || sameFile (file, target))
            return true;
    }
    return false;
}

juce::String whyNotWritten (const juce::File& target, juce::int64 bytes)
{
    juce::File folder;
    if (auto why = folderRefusal (target.getParentDirectory(), folder); why.isNotEmpty())
        return why;
    if (target.isDirectory())
        return target.getFullPathName() + " is a folder.";
    // A target that does not exist yet needs only the folder's permission, which has been checked
    // above.
    if (target.existsAsFile() && ! target.hasWriteAccess())
        return "There is no permission to replace " + target.getFullPathName() + ".";
    // Free space is read from the existing folder found above, as the target's own may be missing.
    return spaceRefusal (folder, bytes);
}

juce::String whyNotWrittenIn (const juce::File& wanted, juce::int64 bytes)
{
    juce::File folder;
    if (auto why = folderRefusal (wanted, folder); why.isNotEmpty())
        return why;
    return spaceRefusal (folder, bytes);
}

juce::String explained (const juce::String& message, const juce::File& target, juce::int64 bytes)
{
    const auto why = whyNotWritten (target, bytes);
    return why.isEmpty() ? message : message + "\n" + why;
}

juce::String explainedIn (const juce::String& message, const juce::File& folder, juce::int64 bytes)
{
    const auto why = whyNotWrittenIn (folder, bytes);
    return why.isEmpty() ? message : message + "\n" + why;
}

juce::String refusalReason (const juce::File& target, const std::vector<KesAudioLoader::Source>* sources, const juce::String& word)
{
    juce::StringArray inputs;
    if (sources != nullptr)
        for (const auto& source : *sources)
            inputs.add (source.path);
    // Tested before makeFolder, so a target refused as an input leaves no new folder behind. With
    // null sources the list is empty and nothing matches.
    if (isOneOf (target, inputs))
        return "It is one of the stems being " + word + "; choose another name.";
    juce::String reason;
    if (! makeFolder (target, reason))
        return reason;
    return {};
}

juce::String refusal (const juce::File& target, const std::vector<KesAudioLoader::Source>* sources, const juce::String& word)
{
    const auto reason = refusalReason (target, sources, word);
    return reason.isEmpty() ? juce::String() : "Could not write " + target.getFullPathName() + "\n" + reason;
}

} // namespace KesWriteTarget

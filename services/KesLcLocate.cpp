/*
 * Matches session sources to files in a folder by name and uses the SHA-256 digest to pick among
 * files of the same name. The folder is listed once, then each source is compared with that list
 * and ends up in matches or in missing.
 */
#include "services/KesLcLocate.h"

#include "pipeline/KesAudioFolderFiles.h"

#include <juce_cryptography/juce_cryptography.h>

namespace KesLcLocate
{
namespace
{
// Files this program or the loop service wrote into the folder; they are renders, not loops.
bool isWrittenFile (const juce::File& file)
{
    // The whole path is tested, so files inside a folder named like Set_exported are left out too.
    const auto path = file.getFullPathName().toLowerCase();
    return path.contains ("_exported") || path.contains ("_generated_");
}

bool hasName (const juce::File& file, const juce::String& name)
{
    // A source may be named with or without its extension. Kick matches both Kick.wav and
    // Kick.flac, which is one way to get several candidates.
    return file.getFileName().equalsIgnoreCase (name) || file.getFileNameWithoutExtension().equalsIgnoreCase (name);
}
} // namespace

juce::String sha256Of (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    return juce::SHA256 (in).toHexString().toLowerCase();
}

Result locate (const KesLcSession::Data& session, const juce::File& folder)
{
    juce::Array<juce::File> files;
    for (const auto& f : KesAudioFolderFiles::collect (folder, true, "*.wav;*.flac;*.aiff;*.aif;*.mp3"))
        if (! isWrittenFile (f))
            files.add (f);

    Result result;
    for (const auto& source : session.sources)
    {
        juce::Array<juce::File> candidates;
        for (const auto& f : files)
            if (hasName (f, source.name))
                candidates.add (f);

        if (candidates.isEmpty())
        {
            result.missing.add (source.name);
            continue;
        }

        // Starts as a match by name with the first candidate, which stands when no digest fits;
        // the render then adds a note.
        Match match { source.uuid, source.name, source.hash, source.bpm, candidates.getFirst(), false };
        // The digest only chooses among same-name files; reading stops at the first that matches.
        if (source.hash.isNotEmpty())
            for (const auto& f : candidates)
                if (sha256Of (f) == source.hash)
                {
                    match.file = f;
                    match.byHash = true;
                    break;
                }
        result.matches.push_back (std::move (match));
    }
    return result;
}
} // namespace KesLcLocate

#include "pipeline/KesAudioFolderFiles.h"

#include "storage/KesChildFile.h"
#include "storage/KesUtf8.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace KesAudioFolderFiles
{
namespace
{
// The names in dir that are not valid UTF-8 and not among the listed ones (raw bytes), each with U+FFFD
// for the bytes that are not.
juce::StringArray undecodableNames (const juce::File& dir, const std::set<std::string>& listed)
{
    juce::StringArray names;
    DIR* handle = ::opendir (dir.getFullPathName().toRawUTF8());
    if (handle == nullptr)
        return names;
    while (const auto* entry = ::readdir (handle))
    {
        if (entry->d_type == DT_DIR)
            continue;
        const std::string_view raw (entry->d_name);
        if (const auto valid = KesUtf8::valid (raw); valid != raw && listed.count (std::string (raw)) == 0)
            names.add (juce::String::fromUTF8 (valid.data(), static_cast<int> (valid.size())));
    }
    ::closedir (handle);
    return names;
}
} // namespace

juce::Array<juce::File> collect (const juce::File& folder, bool recursive, const juce::String& wildcard)
{
    juce::Array<juce::File> visible;
    if (! folder.isDirectory())
        return visible;

    // Patterns match regardless of case on every platform, so "Kick.WAV" is found on a
    // case-sensitive file system just as it is on macOS and Windows.
    auto patterns = juce::StringArray::fromTokens (wildcard, ";", "\"");
    patterns.trim();
    patterns.removeEmptyStrings();
    const auto matches = [&patterns] (const juce::String& name)
    {
        for (const auto& p : patterns)
            if (name.matchesWildcard (p, true))
                return true;
        return false;
    };

    for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        const auto file = entry.getFile();
        if (matches (file.getFileName()) && isVisibleFile (file, folder))
            visible.add (file);
    }

    // The framework's listing drops a name that is not valid UTF-8 without a word; each folder is
    // read once more for such names, which come back in a readable form.
    juce::Array<juce::File> folders{ folder };
    if (recursive)
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories,
                                                                juce::File::FollowSymlinks::noCycles))
            folders.add (entry.getFile());
    for (const auto& dir : folders)
    {
        // Some such names the framework keeps byte for byte: those are listed already, and only once.
        std::set<std::string> listed;
        for (const auto& file : visible)
            if (file.getParentDirectory() == dir)
                listed.insert (file.getFileName().toStdString());
        for (const auto& name : undecodableNames (dir, listed))
            if (const auto file = KesChildFile::inside (dir, name); matches (name) && isVisibleFile (file, folder))
                visible.add (file);
    }
    return visible;
}

juce::String whyUnreadable (const juce::File& file)
{
    const auto why = [] (int error) -> juce::String
    {
        if (error == EACCES || error == EPERM)
            return "permission denied";
        if (error == ENOENT || error == ENOTDIR)
            return "missing";
        return juce::String (std::strerror (error)).toLowerCase();
    };
    const auto path = file.getFullPathName();
    struct stat info = {};
    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        const auto error = errno;
        constexpr juce::juce_wchar kReplacement = 0xfffd;
        if (error == ENOENT && file.getFileName().containsChar (kReplacement))
            return "the name is not valid UTF-8";
        return why (error);
    }
    if (! S_ISREG (info.st_mode))
        return "not a regular file";
    // Non-blocking: should the name have become a FIFO since the look above, the open still returns.
    const int descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return why (errno);
    ::close (descriptor);
    return {};
}

bool isVisibleFile (const juce::File& file, const juce::File& root)
{
    auto current = file;
    while (current != juce::File() && current != root)
    {
        if (current.getFileName().startsWith ("."))
            return false;
        const auto parent = current.getParentDirectory();
        if (parent == current)
            break;
        current = parent;
    }
    return true;
}
} // namespace KesAudioFolderFiles

#include "pipeline/KesLeftovers.h"

#include "storage/KesCheckedWrite.h"
#include "storage/KesUtf8.h"

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace KesLeftovers
{
namespace
{
const char* const kFolderName = "unfinished";
const char* const kRecordExtension = ".record";
// Records name every path in hexadecimal UTF-8 after this first line, so a path with a line
// break (or any other character) reads back as itself and can never pose as another entry.
const char* const kFormatLine = "kestrova-unfinished 2";
const char* const kPartKind = "part";
const char* const kFileKind = "file";
const char* const kScratchPrefix = "kestrova-scratch-";
constexpr int kScratchTagLength = 32;
constexpr juce::int64 kMaxRecordBytes = 1 << 20;

juce::File folderIn (const juce::File& dataFolder)
{
    return dataFolder.getChildFile (kFolderName);
}

bool isHexText (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdefABCDEF");
}

juce::String encoded (const juce::String& path)
{
    const auto utf8 = path.toStdString();
    return juce::String::toHexString (utf8.data(), static_cast<int> (utf8.size()), 0);
}

// The path an entry names; empty when the text is not the hexadecimal form of an absolute path.
juce::String decoded (const juce::String& hex)
{
    if (! isHexText (hex) || hex.length() % 2 != 0)
        return {};
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (hex);
    const auto path = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()));
    if (encoded (path) != hex.toLowerCase() || ! juce::File::isAbsolutePath (path))
        return {};
    return path;
}

bool isScratchName (const juce::String& fileName)
{
    if (! fileName.startsWith (kScratchPrefix))
        return false;
    const auto rest = fileName.substring (juce::String (kScratchPrefix).length());
    const auto tag = rest.substring (0, kScratchTagLength);
    return tag.length() == kScratchTagLength && isHexText (tag) && ! rest.substring (kScratchTagLength).containsAnyOf ("/\\");
}

bool removeOne (const juce::File& file)
{
    if (file.isSymbolicLink() || ! file.existsAsFile() || ! file.deleteFile())
        return false;
    juce::Logger::writeToLog ("Start | removed an unfinished file | " + file.getFullPathName());
    return true;
}

// Only names the program made itself: the part files of the target (a tag and ".part" after its
// name, directly in its folder), or a scratch file of its own naming.
int removeLeftoversOf (const juce::String& kind, const juce::File& target)
{
    if (kind == kFileKind)
        return isScratchName (target.getFileName()) && removeOne (target) ? 1 : 0;
    if (kind != kPartKind || ! target.getParentDirectory().isDirectory())
        return 0;
    int removed = 0;
    for (const auto& file : target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (KesCheckedWrite::isPartFileNameOf (file.getFileName(), target.getFileName()) && removeOne (file))
            ++removed;
    return removed + removeStagingOf (target);
}

int removeLeftoversIn (const juce::File& record, const juce::String& text)
{
    const auto lines = juce::StringArray::fromLines (text);
    if (lines.isEmpty() || lines[0] != kFormatLine)
    {
        // A record of an earlier form cannot tell a path from a line break inside one: nothing of it is trusted.
        juce::Logger::writeToLog ("Start | ignored an old record of an unfinished write | " + record.getFullPathName());
        return 0;
    }
    int removed = 0;
    for (int i = 1; i < lines.size(); ++i)
    {
        const auto kind = lines[i].upToFirstOccurrenceOf (" ", false, false);
        const auto path = decoded (lines[i].fromFirstOccurrenceOf (" ", false, false));
        if (path.isNotEmpty())
            removed += removeLeftoversOf (kind, juce::File (path));
    }
    return removed;
}
} // namespace

int removeStagingOf (const juce::File& target)
{
    // Only a folder of exactly this name, never through a link: the writer made it beside its target.
    const auto staging = target.getSiblingFile (target.getFileName() + " (writing)");
    if (target.getFileName().isEmpty() || ! staging.isDirectory() || staging.isSymbolicLink())
        return 0;
    int files = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (staging, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
    {
        juce::ignoreUnused (entry);
        ++files;
    }
    if (! staging.deleteRecursively (false) || staging.exists())
        return 0;
    juce::Logger::writeToLog ("Start | removed an unfinished folder | " + staging.getFullPathName() + " | " + juce::String (files) + " files");
    return files + 1;
}

Watch::Watch (const juce::File& dataFolder, const juce::Array<juce::File>& targets, const juce::Array<juce::File>& files)
{
    const auto folder = folderIn (dataFolder);
    if (dataFolder == juce::File() || ! folder.createDirectory().wasOk())
        return;
    juce::String text = juce::String (kFormatLine) + "\n";
    for (const auto& target : targets)
        text << kPartKind << " " << encoded (target.getFullPathName()) << "\n";
    for (const auto& file : files)
        text << kFileKind << " " << encoded (file.getFullPathName()) << "\n";

    // Written and locked under a name the sweep does not look at, then renamed (the lock goes
    // with the file): a sweep never finds a record without its lock.
    const auto id = juce::Uuid().toString();
    const auto draft = folder.getChildFile (id + ".draft");
    const int fd = ::open (draft.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const auto utf8 = text.toStdString();
    const bool written = ::flock (fd, LOCK_EX | LOCK_NB) == 0 && ::write (fd, utf8.data(), utf8.size()) == static_cast<ssize_t> (utf8.size());
    const auto final = folder.getChildFile (id + kRecordExtension);
    if (! written || ! draft.moveFileTo (final))
    {
        (void) draft.deleteFile();
        ::close (fd);
        return;
    }
    record = final;
    descriptor = fd;
}

Watch::~Watch()
{
    if (descriptor < 0)
        return;
    (void) record.deleteFile();
    ::close (descriptor);
}

juce::File scratchFile (const juce::File& folder, const juce::String& extension)
{
    return folder.getChildFile (kScratchPrefix + juce::Uuid().toString() + extension);
}

bool isTemporaryNameOf (const juce::String& fileName, const juce::File& target)
{
    const auto prefix = target.getFileNameWithoutExtension() + "_temp";
    const auto extension = target.getFileExtension();
    if (! fileName.startsWith (prefix) || ! fileName.endsWith (extension))
        return false;
    return isHexText (fileName.substring (prefix.length(), fileName.length() - extension.length()));
}

int sweep (const juce::File& dataFolder)
{
    if (dataFolder == juce::File())
        return 0;
    int removed = 0;
    // A draft whose lock is free is a record its writer never finished: removed with the records.
    for (const auto& record : folderIn (dataFolder).findChildFiles (juce::File::findFiles, false, juce::String ("*") + kRecordExtension + ";*.draft", juce::File::FollowSymlinks::no))
    {
        const int fd = ::open (record.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A lock held means the write is still under way in a running program.
        if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close (fd);
            continue;
        }
        juce::String text;
        if (KesUtf8::readFile (record, kMaxRecordBytes, text))
            removed += removeLeftoversIn (record, text);
        (void) record.deleteFile();
        ::close (fd);
    }
    return removed;
}
} // namespace KesLeftovers

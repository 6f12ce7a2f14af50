#include "pipeline/KesLeftovers.h"

#include "pipeline/KesTrackFileStore.h"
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
const char* const kPartLine = "part ";
const char* const kTemporaryLine = "temp ";
const char* const kFileLine = "file ";
constexpr int kLineKindChars = 5; // "part ", "temp " and "file "
constexpr juce::int64 kMaxRecordBytes = 1 << 16;

juce::File folderIn (const juce::File& dataFolder)
{
    return dataFolder.getChildFile (kFolderName);
}

bool isHexText (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdefABCDEF");
}

int removeNamed (const juce::File& folder, const std::function<bool (const juce::String&)>& matches)
{
    int removed = 0;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (matches (file.getFileName()) && file.deleteFile())
        {
            juce::Logger::writeToLog ("Start | removed an unfinished file | " + file.getFullPathName());
            ++removed;
        }
    return removed;
}

int removeLeftoversOf (const juce::String& line)
{
    const auto path = line.substring (kLineKindChars);
    if (! juce::File::isAbsolutePath (path))
        return 0;
    const juce::File target (path);
    if (line.startsWith (kFileLine))
    {
        if (! target.existsAsFile() || ! target.deleteFile())
            return 0;
        juce::Logger::writeToLog ("Start | removed an unfinished file | " + target.getFullPathName());
        return 1;
    }
    if (line.startsWith (kPartLine))
        return removeNamed (target.getParentDirectory(), [&target] (const juce::String& name)
                            { return KesTrackFileStore::isPartFileNameOf (name, target.getFileName()); });
    if (line.startsWith (kTemporaryLine))
        return removeNamed (target.getParentDirectory(), [&target] (const juce::String& name)
                            { return isTemporaryNameOf (name, target); })
               + removeStagingOf (target);
    return 0;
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
    juce::String text;
    for (const auto& target : targets)
        text << kPartLine << target.getFullPathName() << "\n"
             << kTemporaryLine << target.getFullPathName() << "\n";
    for (const auto& file : files)
        text << kFileLine << file.getFullPathName() << "\n";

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
            for (const auto& line : juce::StringArray::fromLines (text))
                removed += removeLeftoversOf (line);
        (void) record.deleteFile();
        ::close (fd);
    }
    return removed;
}
} // namespace KesLeftovers

// A small file system of this process's own: a tmpfs mounted in a private mount namespace that no
// other process sees, for writes that must meet a full disk. Needs the right to mount (root);
// where that is missing `ok` is false and `why` says so. Test thread; unmounted when it goes.
#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kestro::test
{
class SmallDisk
{
public:
    /** Mounts a tmpfs of sizeBytes on `at` (made when missing). */
    SmallDisk (const juce::File& at, size_t sizeBytes)
        : folder (at)
    {
        if (::unshare (CLONE_NEWNS) != 0 || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        {
            why = std::string ("no private mount namespace here (") + std::strerror (errno) + ")";
            return;
        }
        if (! folder.createDirectory().wasOk())
        {
            why = "no folder for the mount";
            return;
        }
        const auto options = "size=" + std::to_string (sizeBytes);
        if (::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.c_str()) != 0)
        {
            why = std::string ("tmpfs cannot be mounted (") + std::strerror (errno) + ")";
            return;
        }
        ok = true;
    }

    ~SmallDisk()
    {
        if (ok)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    /** Fills the disk with a file "filler" until nothing is free, then gives back about leaveBytes; false when that failed. */
    bool fill (size_t leaveBytes = 0)
    {
        const auto filler = folder.getChildFile ("filler").getFullPathName().toStdString();
        const int fd = ::open (filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        std::vector<char> block (65536, 'f');
        off_t size = 0;
        for (size_t chunk = block.size(); chunk > 0; chunk /= 2)
            for (;;)
            {
                const auto n = ::pwrite (fd, block.data(), chunk, size);
                if (n <= 0)
                    break;
                size += n;
            }
        const bool given = ::ftruncate (fd, size > static_cast<off_t> (leaveBytes) ? size - static_cast<off_t> (leaveBytes) : 0) == 0;
        ::close (fd);
        return given;
    }

    const juce::File folder;
    bool ok = false;
    std::string why;

    JUCE_DECLARE_NON_COPYABLE (SmallDisk)
};
} // namespace kestro::test

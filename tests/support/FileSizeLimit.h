// Lowers the size this process may give a file for as long as it lives; a write past it then fails
// (for root too) instead of ending the process. Test thread; the limit holds for the whole process.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace kestro::test
{
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &saved);
        oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        struct rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        ok = ::setrlimit (RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, oldHandler);
    }
    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

    bool ok = false;

private:
    struct rlimit saved = {};
    void (*oldHandler) (int) = nullptr;
};
} // namespace kestro::test

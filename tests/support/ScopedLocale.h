// Switches the whole process to a C locale for one test scope and back to the one before.
// Test thread only (the process locale is global). Plain C++: usable by the core-only build.
#pragma once

#include <clocale>
#include <string>

namespace kestro::test
{
class ScopedLocale
{
public:
    explicit ScopedLocale (const char* locale)
    {
        const char* current = std::setlocale (LC_ALL, nullptr);
        before = current != nullptr ? current : "C";
        entered = std::setlocale (LC_ALL, locale) != nullptr;
    }
    ~ScopedLocale() { std::setlocale (LC_ALL, before.c_str()); }
    ScopedLocale (const ScopedLocale&) = delete;
    ScopedLocale& operator= (const ScopedLocale&) = delete;

    /** False when the locale is missing (run scripts/setup.sh); the process locale is then unchanged. */
    [[nodiscard]] bool isEntered() const noexcept { return entered; }

private:
    std::string before;
    bool entered = false;
};
} // namespace kestro::test

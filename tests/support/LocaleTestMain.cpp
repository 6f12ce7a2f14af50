// The main of the test binaries that also run as a user's process. With KES_TEST_LOCALE set (ctest
// runs such a binary a second time so), the process first takes that locale the way a user's
// session hands it over (LC_ALL, then setlocale (LC_ALL, "")) and applies the interface language
// "auto" as start-up does; every writer must then still write the bytes it writes in the classic
// locale.
#include "storage/KesLocalisation.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace
{
// False, with a message, when the locale is missing or does not write a decimal comma (then the
// second run would prove nothing).
bool enterLocale (const char* locale)
{
    ::setenv ("LC_ALL", locale, 1);
    if (std::setlocale (LC_ALL, "") == nullptr)
    {
        std::cerr << "The locale " << locale << " is missing: run scripts/setup.sh\n";
        return false;
    }
    KesLocalisation::applyLanguage ("auto");

    char probe[16];
    std::snprintf (probe, sizeof (probe), "%.1f", 1.5);
    if (std::string (probe) != "1,5")
    {
        std::cerr << "The locale " << locale << " writes " << probe << ", not a decimal comma\n";
        return false;
    }
    std::cout << "Tests under " << std::setlocale (LC_ALL, nullptr) << ", interface language "
              << KesLocalisation::activeLanguage() << "\n";
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (const char* locale = std::getenv ("KES_TEST_LOCALE"); locale != nullptr && *locale != '\0' && ! enterLocale (locale))
        return 1;
    return RUN_ALL_TESTS();
}

#include "storage/KesAppVersion.h"

// Supplied by storage/CMakeLists.txt; the fallbacks keep a build outside git working.
#ifndef KES_BUILD_COMMIT
#define KES_BUILD_COMMIT "unknown"
#endif
#ifndef KES_BUILD_DIRTY
#define KES_BUILD_DIRTY ""
#endif
#ifndef KES_BUILD_DATE
#define KES_BUILD_DATE "unknown"
#endif

namespace KesAppVersion
{
std::string number()
{
    return "1.0.3";
}

std::string commit()
{
    return KES_BUILD_COMMIT;
}

std::string dirtyMark()
{
    return KES_BUILD_DIRTY;
}

std::string buildDate()
{
    return KES_BUILD_DATE;
}

std::string full()
{
    return number() + " (" + commit() + dirtyMark() + ", " + buildDate() + ")";
}
} // namespace KesAppVersion

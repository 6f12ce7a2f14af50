// The program's version text for the log header and the about box. Any thread.
// The commit id, the changed-sources mark and the build date are fixed when the build is configured.
#pragma once

#include <string>

namespace KesAppVersion
{
/** The application version: "1.0.3". */
[[nodiscard]] std::string number();

/** "1.0.3 (" + short commit id + changed-sources mark (empty for a clean build) + ", " + YYYY-MM-DD + ")". */
[[nodiscard]] std::string full();
} // namespace KesAppVersion

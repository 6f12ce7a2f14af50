// The program's version text for the log header and the about box. Any thread.
// The commit id, the changed-sources mark and the build date are fixed when the build is configured.
#pragma once

#include <string>

namespace KesAppVersion
{
/** The application version: "1.0.3". */
[[nodiscard]] std::string number();

/** The build's short commit id ("3bd986d"), "unknown" outside git. */
[[nodiscard]] std::string commit();

/** The changed-sources mark: empty for a clean build, "+changes" otherwise. */
[[nodiscard]] std::string dirtyMark();

/** The build date as YYYY-MM-DD. */
[[nodiscard]] std::string buildDate();

/** "1.0.3 (" + short commit id + changed-sources mark (empty for a clean build) + ", " + YYYY-MM-DD + ")". */
[[nodiscard]] std::string full();
} // namespace KesAppVersion

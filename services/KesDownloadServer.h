// The maker's download server: its scheme and host come from the build setting KES_DOWNLOAD_BASE, and the
// fixed paths below it. Pure; any thread.
#pragma once

#include <juce_core/juce_core.h>

namespace KesDownloadServer
{
/** The build's server base, e.g. "https://downloads.example.com" (no trailing "/"). */
[[nodiscard]] inline juce::String base()
{
    return juce::String (KES_DOWNLOAD_BASE).trimCharactersAtEnd ("/");
}

/** base + "/downloads/kestrova/". */
[[nodiscard]] inline juce::String folderOf (const juce::String& serverBase)
{
    return serverBase.trimCharactersAtEnd ("/") + "/downloads/kestrova/";
}
} // namespace KesDownloadServer

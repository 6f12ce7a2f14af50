// libFuzzer target for settings.json: each input is the file. Promise: a file that does not read
// as a JSON object is set aside whole (its bytes kept under the ".kaputt-" name) and every getter
// gives its default; a file that reads is left as it was, and every getter stays in its range.
#include "fuzz/FuzzSupport.h"
#include "storage/KesSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    kesfuzz::silenceLog();
    const auto folder = kesfuzz::freshFolder ("settings");
    const KesSettings settings (folder);
    // The framework writes no file for no bytes: that is the missing file, read as defaults.
    if (! settings.getFile().replaceWithData (data, size) || ! settings.getFile().existsAsFile())
        return 0;

    const auto object = settings.load();
    KES_FUZZ_CHECK (object.getDynamicObject() != nullptr);
    if (settings.getFile().existsAsFile())
    {
        KES_FUZZ_CHECK (kesfuzz::holds (settings.getFile(), data, size));
    }
    else
    {
        const auto aside = folder.findChildFiles (juce::File::findFiles, false, "settings.json.kaputt-*");
        KES_FUZZ_CHECK (aside.size() == 1 && kesfuzz::holds (aside[0], data, size));
        KES_FUZZ_CHECK (object.getDynamicObject()->getProperties().isEmpty());
        KES_FUZZ_CHECK (settings.getUiScale() == 1.0 && settings.getTrackHeadWidth() == 312 && settings.getUiLanguage() == "auto");
    }

    const double scale = settings.getUiScale();
    KES_FUZZ_CHECK (scale >= 0.5 && scale <= 3.0);
    const double volume = settings.getPreviewVolumeDecibels();
    KES_FUZZ_CHECK (volume >= -30.0 && volume <= 12.0);
    const int head = settings.getTrackHeadWidth();
    KES_FUZZ_CHECK (head >= 1 && head <= 4096);
    const int dock = settings.getSideDockWidth();
    KES_FUZZ_CHECK (dock >= 1 && dock <= 4096);
    const int limit = settings.getTrackCacheLimitGb();
    KES_FUZZ_CHECK (limit >= 2 && limit <= 32);
    KES_FUZZ_CHECK (kesfuzz::isValidText (settings.getWindowState()) && kesfuzz::isValidText (settings.getVocabulary()));
    return 0;
}

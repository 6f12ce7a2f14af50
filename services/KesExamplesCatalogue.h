// The example songs on the download server: ids, facts and file names (data, read by KesExamples).
#pragma once

namespace KesExamplesCatalogue
{
struct Entry
{
    const char* kind;
    const char* id;
    const char* name;
    int count; // loops or tracks shown in the facts line (0: none)
    const char* tempo; // "120 BPM" or empty
    int bars; // 0: none
    const char* length; // "5:46" or empty
    int files;
    long long totalBytes;
};

inline constexpr Entry kEntries[] = {
    { "loops", "loops-quellbrook", "Quellbrook", 10, "120 BPM", 8, "", 10, 6423680 },
    { "stems", "stems-sorvinel", "Sorvinel", 21, "126 BPM", 0, "5:46", 21, 289487724 },
    { "fulltrack", "fulltrack-brannoway", "Brannoway", 0, "", 0, "6:02", 1, 96067472 },
};
} // namespace KesExamplesCatalogue

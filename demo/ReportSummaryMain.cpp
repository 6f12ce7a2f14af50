// kestrova-report-summary <report.json> [<render.wav>]: prints the short summary of a report-mode run.
// Exit status 0 for a report that says ok, 1 for one that does not or cannot be read, 2 for a wrong call.
#include "demo/ReportSummary.h"

#include <cstdio>

int main (int argc, char* argv[])
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf (stderr, "usage: kestrova-report-summary <report.json> [<render.wav>]\n");
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    kestro::demo::RunFiles files;
    files.report = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    if (argc == 3)
        files.render = cwd.getChildFile (juce::String::fromUTF8 (argv[2]));

    const auto read = kestro::demo::readReport (files.report);
    if (read.error.isNotEmpty())
    {
        std::fprintf (stderr, "kestrova-report-summary: %s\n", read.error.toRawUTF8());
        return 1;
    }
    std::fputs (kestro::demo::summariseReport (read.report, files).toRawUTF8(), stdout);
    return static_cast<bool> (read.report.getProperty ("ok", false)) ? 0 : 1;
}

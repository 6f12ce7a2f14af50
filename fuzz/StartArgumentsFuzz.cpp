// libFuzzer target for the start arguments: each input is an argument list, the arguments
// separated by NUL bytes as the system passes them (the first is the program's name). Promise:
// every argument comes out as well-formed text, one for each given, a valid one unchanged and
// every invalid one named; the command line made of them parses, refuses what it must and makes
// its paths absolute, all as well-formed text.
#include "app/KesCommandLine.h"
#include "app/KesStartArguments.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    kesfuzz::silenceLog();
    // Each argument in its own heap block, exactly as long as it is: reading past one is a finding.
    std::vector<std::vector<char>> blocks (1);
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            blocks.emplace_back();
        else
            blocks.back().push_back (static_cast<char> (data[i]));
    }
    std::vector<const char*> argv;
    for (auto& block : blocks)
    {
        block.push_back (0);
        argv.push_back (block.data());
    }
    argv.push_back (nullptr);

    const auto decoded = KesStartArguments::decode (static_cast<int> (blocks.size()), argv.data());
    KES_FUZZ_CHECK (decoded.arguments.size() == static_cast<int> (blocks.size()) - 1);
    KES_FUZZ_CHECK (kesfuzz::isValidText (decoded.program));
    int invalid = 0;
    for (int i = 0; i < decoded.arguments.size(); ++i)
    {
        const auto& text = decoded.arguments[i];
        KES_FUZZ_CHECK (kesfuzz::isValidText (text));
        const char* given = argv[static_cast<std::size_t> (i) + 1];
        const bool same = std::string (text.toRawUTF8()) == std::string (given);
        if (! same)
        {
            ++invalid;
            KES_FUZZ_CHECK (decoded.notUtf8.contains (text));
        }
    }
    KES_FUZZ_CHECK (decoded.notUtf8.size() == invalid);

    auto parsed = KesCommandLine::parse (decoded.arguments);
    (void) KesCommandLine::refuseNotUtf8 (parsed, decoded.notUtf8);
    KesCommandLine::makePathsAbsolute (parsed.values, juce::File ("/work/songs"));
    const auto& v = parsed.values;
    for (const auto* value : { &v.startInput, &v.reportPath, &v.renderPath, &v.secondPiece, &v.restoreSession, &v.startInputRefusal })
        KES_FUZZ_CHECK (kesfuzz::isValidText (*value));
    for (const auto* path : { &v.startInput, &v.reportPath, &v.renderPath, &v.secondPiece, &v.restoreSession })
        KES_FUZZ_CHECK (path->isEmpty() || path->startsWithChar ('/'));
    return 0;
}

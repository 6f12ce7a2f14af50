// libFuzzer target of the Logic ProjectData container reader: any bytes read without a crash, a
// file that reads is written back and reads again to the same blocks, and a second write gives
// the same bytes.
#include "export/LogicFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto file = logicfmt::parseLogicFile ({ reinterpret_cast<const char*> (data), size });
    if (! file.error.empty())
        return logicfmt::writeLogicFile (file).empty() ? 0 : (std::abort(), 0);

    auto copy = file;
    logicfmt::storeBlocks (copy, logicfmt::rawBlocks (file));
    const auto written = logicfmt::writeLogicFile (copy);
    if (written.empty() && ! file.blocks.empty())
        std::abort();
    const auto reread = logicfmt::parseLogicFile (written);
    if (! reread.error.empty() || reread.blocks.size() != file.blocks.size() || logicfmt::writeLogicFile (reread) != written)
        std::abort();
    for (std::size_t i = 0; i < file.blocks.size(); ++i)
        if (reread.blocks[i].payload != file.blocks[i].payload || reread.blocks[i].tag != file.blocks[i].tag)
            std::abort();
    return 0;
}

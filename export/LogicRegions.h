// Logic ProjectData editing, the region side: each exported clip becomes an audio file entry, an
// audio region and an arrangement event, copied from the prototypes of the region template and
// patched; the project sample rate is set in the song block. Pure functions on values; any thread.
#pragma once

#include "export/LogicFile.h"

namespace logicfmt
{
struct LogicAudioRegionInput
{
    int track = 0; // audio track number, 1 for the first
    double position = 0.0; // quarter notes from the project start
    double end = 0.0; // quarter notes
    double sourceStart = 0.0; // seconds into the file
    double sourceEnd = 0.0;
    std::string fileName; // in the bundle's audio folder, with its extension
    std::string container; // "WAV", "AIFF" or "CAF"
    std::uint32_t sampleRate = 0;
    std::uint32_t channels = 0;
    std::uint32_t bits = 0;
    std::uint64_t frames = 0;
    std::uint64_t bytes = 0;
    bool eventFlag = false; // bit 0 of the event's byte 12
};

struct LogicAudioWriteResult
{
    int written = 0;
    int skipped = 0;
    std::vector<std::string> problems; // one per region left out, in input order, or one for the whole call
};

/** Writes one region per usable input into file from regionTemplate's prototypes. */
[[nodiscard]] LogicAudioWriteResult fillLogicAudioRegions (LogicFile& file, const LogicFile& regionTemplate,
                                                           const std::vector<LogicAudioRegionInput>& inputs);

/** Whether the region can be written at the project rate; false with the reason otherwise. */
[[nodiscard]] bool usable (const LogicAudioRegionInput& input, std::uint32_t projectRate, std::string& error);

/** Points an audio file entry at the input's file: name, folder, format and sizes. */
[[nodiscard]] bool patchLogicAudioFileRef (LogicBlock& block, const LogicAudioRegionInput& input, std::string& error);

/** Names a region block after the file (no folder, no extension); identifierAt receives where its identifier goes.
    False when the name does not fit or no identifier fits behind it. */
[[nodiscard]] bool patchLogicAudioRegionName (Bytes& raw, const std::string& name, std::size_t& identifierAt);
} // namespace logicfmt

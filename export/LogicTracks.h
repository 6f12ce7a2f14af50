// Logic ProjectData editing, the track side: recognising audio tracks, the template's track limit,
// adding audio tracks by cloning the records of the last one (and taking a free channel strip), and
// naming them. Pure functions on values; any thread.
#pragma once

#include "export/LogicFile.h"

namespace logicfmt
{
/** The largest number of audio tracks the file can hold: its free audio channel strips plus its audio tracks. */
[[nodiscard]] int logicAudioTrackLimit (const LogicFile& file);

/** Makes the file hold `wanted` audio tracks named after names (an empty name keeps the template's); a one-track file
    grows from twoTrackTemplate. False with error set, and the file unchanged, when it cannot. */
[[nodiscard]] bool addLogicAudioTracks (LogicFile& file, const LogicFile& twoTrackTemplate, int wanted, const std::vector<std::string>& names,
                                        std::string& error);

/** Whether an environment object's bytes are an audio track of the file. */
[[nodiscard]] bool isAudio (const RawBlocks& blocks, const Bytes& environmentObject);

/** (key, block index) of every audio track, ascending by key, then index. */
[[nodiscard]] std::vector<std::pair<std::uint32_t, std::size_t>> audioTracks (const RawBlocks& blocks);

/** The name of an environment object (its bytes from offset 196, as long as the length at 194 says). */
[[nodiscard]] std::string environmentName (const Bytes& environmentObject);
} // namespace logicfmt

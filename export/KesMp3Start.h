// The start lag of an MP3 file as REAPER plays it: read from the first frame (its Xing or Info tag
// and the LAME tag with the encoder delay). Any thread; no shared state.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <span>

namespace KesMp3Start
{
struct Header
{
    bool found = false; // the first frame is MPEG-1 Layer III with a known rate and no VBRI header
    double sampleRate = 0.0; // 44100, 48000 or 32000
    bool hasInfoTag = false; // the first frame carries a "Xing" or "Info" tag
    bool hasLameTag = false; // ... and a LAME tag whose CRC is valid
    int encoderDelay = 0; // samples, from the LAME tag
};

/** The header of the file's first frame; empty when the file cannot be read. Reads at most 256 KiB. */
[[nodiscard]] Header read (const juce::File& file);

/** The header found in the leading bytes of an MP3 file. */
[[nodiscard]] Header parse (std::span<const std::uint8_t> bytes);

/** Seconds REAPER skips at the start of the file; 0 when the header was not found. */
[[nodiscard]] double reaperLagSeconds (const Header& header);

/** CRC-16/ARC (reflected 0xA001, initial 0), the checksum of the LAME tag. */
[[nodiscard]] std::uint16_t crc16 (std::span<const std::uint8_t> bytes);
} // namespace KesMp3Start

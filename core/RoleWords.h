// The English and German word tables from which track roles and take ranks are read.
// Constant data, initialised before first use and only read afterwards; any thread.
// The returned tables live for the whole program.
#pragma once

#include <array>
#include <string_view>

namespace kestro::roleWords
{
using std::u32string_view;

/** Return-path words, tested as substrings: the track is "fx" and a return path. */
[[nodiscard]] const std::array<u32string_view, 13>& returnPaths();

/** Kick words, tested as substrings. */
[[nodiscard]] const std::array<u32string_view, 3>& kickWords();

/** Drum-machine kick abbreviations, whole words without a letter after digits. */
[[nodiscard]] const std::array<u32string_view, 2>& drumMachine();

/** Bass words, tested as substrings. */
[[nodiscard]] const std::array<u32string_view, 1>& bassWords();

/** Bass-synth words, whole words with a letter after digits allowed. */
[[nodiscard]] const std::array<u32string_view, 3>& bassSynth();

/** Drum words, whole words with a letter after digits allowed. */
[[nodiscard]] const std::array<u32string_view, 13>& drums();

/** Percussion words, tested as substrings. */
[[nodiscard]] const std::array<u32string_view, 12>& percWords();

/** Percussion words, whole words without a letter after digits. */
[[nodiscard]] const std::array<u32string_view, 22>& percussion();

/** Vocal words, whole words with a letter after digits allowed. */
[[nodiscard]] const std::array<u32string_view, 13>& vocals();

/** Effect words, whole words without a letter after digits. */
[[nodiscard]] const std::array<u32string_view, 20>& effects();

/** Harmony (instrument) words, whole words with a letter after digits allowed. */
[[nodiscard]] const std::array<u32string_view, 84>& harmony();

/** Overhead words: percussion when no other rule decided. */
[[nodiscard]] const std::array<u32string_view, 2>& overhead();

/** Room and kit words: drums when no other rule decided. */
[[nodiscard]] const std::array<u32string_view, 3>& room();

/** Sum, bus and click words: the track is off when no other rule decided. */
[[nodiscard]] const std::array<u32string_view, 18>& sumWords();

/** The word that marks a role as unsure when the track comes out as harmony. */
[[nodiscard]] const std::array<u32string_view, 1>& voice();

/** Main-take rank words. */
[[nodiscard]] const std::array<u32string_view, 3>& rankMain();

/** Side-take rank words. */
[[nodiscard]] const std::array<u32string_view, 11>& rankSide();
} // namespace kestro::roleWords

// Loopcloud render benchmark: a 16-track session of 4 minutes at 120 BPM whose tracks each place a
// 4-bar loop (44.1 kHz, 100 BPM, so every placement is stretched and converted) 30 times in a row;
// prints the wall time of the render and its real-time factor (seconds of session per second).
//
// Usage: kes_lc_render_bench [tracks] [minutes]      (default: 16 tracks, 4 minutes)
#include "services/KesLcRender.h"
#include "tests/support/AudioFiles.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{
// Builds a synthetic session in a temporary folder, renders it once and prints how long that took.
// Each track gets its own generated WAV loop, and one uuid per track ties together its source
// entry, its located file and its regions. The files and the session must be complete before the
// clock starts, so the time covers the render call alone.
constexpr double kTempo = 120.0;
constexpr double kLoopBpm = 100.0;
constexpr double kLoopRate = 44100.0;
constexpr double kLoopBeats = 16.0;
constexpr double kPi = 3.14159265358979323846;

// A sine that restarts its decay on every beat: the loop lasts 16 * 60 / 100 = 9.6 s, or 423360
// frames. The pitch cycles through five values from 110 to 550 Hz, so tracks 0 and 5 sound alike.
kestro::test::Signal loopSignal (int index)
{
    const auto frames = static_cast<size_t> (kLoopBeats * 60.0 / kLoopBpm * kLoopRate);
    kestro::test::Signal s (frames);
    const double f = 110.0 * (1 + index % 5);
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double> (i) / kLoopRate;
        // The fraction of the current beat, from 0 up to 1; at 100 BPM it wraps every 0.6 s, which
        // brings the envelope back to full level.
        const double beatPhase = std::fmod (t * kLoopBpm / 60.0, 1.0);
        s[i] = static_cast<float> (0.3 * std::sin (2.0 * kPi * f * t) * std::exp (-6.0 * beatPhase));
    }
    return s;
}
} // namespace

int main (int argc, char** argv)
{
    const int tracks = argc > 1 ? std::atoi (argv[1]) : 16;
    const double minutes = argc > 2 ? std::atof (argv[2]) : 4.0;
    const auto root = juce::File::createTempFile ("lc-render-bench");
    if (! root.createDirectory())
        return 1;
    KesLcSession::Data session;
    session.tempo = kTempo;
    session.key = "C major";
    const auto sessionFile = root.getChildFile ("Bench.lcsession");
    (void) sessionFile.replaceWithText ("<bench/>");
    session.sessionFile = sessionFile.getFullPathName();
    KesLcLocate::Result located;
    // Minutes times beats per minute: 4 * 120 = 480 beats, which the 16-beat loop fills with 30
    // regions.
    const double sessionBeats = minutes * kTempo;
    for (int t = 0; t < tracks; ++t)
    {
        const auto file = root.getChildFile ("loop" + juce::String (t) + ".wav");
        const auto signal = loopSignal (t);
        if (! kestro::test::writeAudioFile (file, { signal, signal }, { kestro::test::AudioFileKind::wav, kLoopRate, 24 }))
            return 1;
        const auto uuid = "uuid-" + juce::String (t);
        session.sources.push_back ({ uuid, file.getFileName(), {}, kLoopBpm });
        located.matches.push_back ({ uuid, file.getFileName(), {}, kLoopBpm, file, true });
        KesLcSession::Track track;
        track.name = "Track " + juce::String (t);
        track.loopEnd = sessionBeats;
        for (double at = 0.0; at < sessionBeats; at += kLoopBeats)
            track.regions.push_back ({ uuid, kLoopBeats, 0.0, at, 1.0, 0.0, 0.0, false });
        session.tracks.push_back (track);
    }
    std::atomic<bool> cancel{ false };
    const auto start = std::chrono::steady_clock::now();
    const auto result = KesLcRender::render (session, located, root, cancel, nullptr);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    // Taken from the bars the render reports, not from the minutes asked for: 120 bars * 4 beats *
    // 60 / 120 = 240 s.
    const double sessionSeconds = result.bars * 4 * 60.0 / kTempo;
    std::printf ("%d tracks, %d bars (%.0f s of session): %.2f s, %.1fx real time, %s\n", tracks, result.bars, sessionSeconds, seconds,
                 sessionSeconds / seconds, result.error.isEmpty() ? "ok" : result.error.toRawUTF8());
    (void) root.deleteRecursively();
    return result.error.isEmpty() ? 0 : 1;
}

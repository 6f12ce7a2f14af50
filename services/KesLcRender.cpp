/*
 * Renders each track of a session to a 48 kHz stereo WAV and publishes the set as one folder.
 * render derives the folder name from the inputs, so an unchanged session finds its earlier result
 * and returns at once. Otherwise it decodes the loops, stretches the tracks in parallel into
 * separate buffers, and writes them with a manifest into a temporary folder that is moved into
 * place last. wholeBars sets the common length and must accept the session before any frame count
 * is computed. Errors and cancels leave through helpers that fill in the result.
 */
#include "services/KesLcRender.h"

#include "services/ArrangementStretcher.h"

#include "pipeline/KesTrackFileStore.h"
#include "pipeline/KesWavFinish.h"
#include "readers/KesAudioFormats.h"
#include "readers/KesAudioReader.h"
#include "storage/KesChildFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <thread>

namespace KesLcRender
{
namespace
{
constexpr double kOutputRate = 48000.0;
constexpr int kChannels = 2;
constexpr int kBitsPerSample = 24;
constexpr double kBeatsPerBar = 4.0;
// The output length is rounded up to a multiple of this many bars.
constexpr int kBarMultiple = 8;
constexpr double kSecondsPerMinute = 60.0;
// The decoder's length limit: 20 minutes at 48 kHz; longer loops and renders are refused.
constexpr juce::int64 kMaxFrames = 57'600'000;
// Upper limit of the speed ratio; its reciprocal, 1/512, is the lower limit.
constexpr double kMaxStretch = 512.0;
constexpr float kPeakCap = 0.89125097f; // -1 dBFS
constexpr int kMaxBaseLength = 100;
// Goes into the manifest. The recipe in render carries its own render-2 text, so change both when
// the rendered sound changes; otherwise folders of the old sound are reused.
constexpr int kRenderVersion = 2;
constexpr int kManifestDecimals = 15;
constexpr int kFolderDigestChars = 8;
// Tracks render side by side on at most this many threads (the stretcher is the costly part).
constexpr size_t kMaxWorkers = 4;

// One decoded source. bpm comes from the session, where 0 means no tempo, and rate comes from the
// file. audio has two channels even for a mono file.
struct Loop
{
    juce::String uuid;
    juce::String fileName;
    double bpm = 0.0;
    double rate = 0.0;
    juce::AudioBuffer<float> audio;
};

juce::String oneDecimal (double value)
{
    return juce::String (value, 1);
}

juce::String digestOf (const juce::String& text)
{
    return juce::SHA256 (text.toUTF8()).toHexString();
}

void logLoad (const juce::String& text)
{
    juce::Logger::writeToLog ("Load | " + text);
}

/** Frames of `beats` at the session tempo and 48 kHz, rounded. */
double framesOfBeats (double beats, double tempo)
{
    // The result stays fractional and callers round it themselves. Four beats at 120 BPM give 4 *
    // 60 / 120 * 48000 = 96000.
    return beats * kSecondsPerMinute / tempo * kOutputRate;
}

// Fills in audio and rate and returns an empty text, or returns the reason for the log. On failure
// the loop may be half filled and must be dropped.
juce::String decodeInto (const juce::File& file, Loop& loop)
{
    juce::AudioFormatManager formats;
    KesAudioFormats::registerAll (formats);
    const auto reader = KesAudioReader::open (formats, file);
    if (reader == nullptr)
        return "no audio reader";
    // Checked before the cast below, so the frame count fits an int.
    if (reader->lengthInSamples < 1 || reader->lengthInSamples > kMaxFrames)
        return "unsupported or empty audio length";
    const int frames = static_cast<int> (reader->lengthInSamples);
    loop.audio.setSize (kChannels, frames);
    loop.audio.clear();
    if (! reader->read (&loop.audio, 0, frames, 0, true, reader->numChannels > 1))
        return "audio decoder failed while reading";
    // The stretcher reads two channels, so a mono file gets its one channel on both sides.
    if (reader->numChannels == 1)
        loop.audio.copyFrom (1, 0, loop.audio, 0, 0, frames);
    loop.rate = reader->sampleRate;
    return {};
}

void removeTemporary (const juce::File& folder)
{
    if (folder.isDirectory())
        (void) folder.deleteRecursively();
}

/** Plays one placement of a loop into the track buffer. */
void renderPlacement (const Loop& loop, double ratio, double transpose, int startFrame, int frames, double gain,
                      int fadeIn, int fadeOut, int inputStart, juce::AudioBuffer<float>& out, const std::atomic<bool>& cancel)
{
    // Each placement gets its own stretcher, so every repeat starts from the same input frame with
    // no tail of the one before.
    dawkesAudio::ArrangementStretcher stretcher (loop.rate, kOutputRate, ratio, transpose);
    stretcher.begin (loop.audio.getArrayOfReadPointers(), loop.audio.getNumSamples(), inputStart);
    juce::AudioBuffer<float> chunk (kChannels, dawkesAudio::ArrangementStretcher::kMaxChunk);
    for (int done = 0; done < frames;)
    {
        if (cancel.load())
            return;
        const int n = std::min (frames - done, dawkesAudio::ArrangementStretcher::kMaxChunk);
        stretcher.render (chunk.getArrayOfWritePointers(), n);
        for (int i = 0; i < n; ++i)
        {
            // Fades count from the placement's own start, not from the chunk's, so chunk borders
            // leave no steps.
            const int at = done + i;
            double g = gain;
            if (fadeIn > 0 && at < fadeIn)
                g *= static_cast<double> (at) / fadeIn;
            // The fade ends at exactly 0 on the last frame. With 1000 frames and a fade of 100,
            // frame 900 gets 0.99 and frame 999 gets 0. Where both fades overlap, their factors
            // multiply.
            if (fadeOut > 0 && frames - at <= fadeOut)
                g *= static_cast<double> (frames - at - 1) / fadeOut;
            const int to = startFrame + at;
            // A placement that runs past the end of the output is cut there.
            if (to >= out.getNumSamples())
                return;
            // Samples are added, so overlapping regions mix; the track buffer must therefore be
            // cleared beforehand.
            for (int c = 0; c < kChannels; ++c)
                out.addSample (c, to, static_cast<float> (chunk.getSample (c, i) * g));
        }
        done += n;
    }
}

// Holds plain pointers into the session and into render's loop map. Both must stay unchanged until
// the worker threads have been joined.
struct TrackJob
{
    const KesLcSession::Track* track = nullptr;
    std::vector<std::pair<const KesLcSession::Region*, const Loop*>> parts;
};

double ratioOf (const KesLcSession::Data& session, const KesLcSession::Track& track, const Loop& loop)
{
    // How many times faster the loop has to play: a 120 BPM loop in a 126 BPM session gives 1.05,
    // times the track's multiplier. A loop without a tempo plays at its own speed and ignores the
    // multiplier.
    return loop.bpm == 0.0 ? 1.0 : session.tempo / loop.bpm * track.tempoMultiplier;
}

/** Renders every placement of one track's regions into a fresh buffer of the output length. */
void renderTrack (const KesLcSession::Data& session, const TrackJob& job, int outputFrames, juce::AudioBuffer<float>& buffer, const std::atomic<bool>& cancel)
{
    const auto& track = *job.track;
    buffer.setSize (kChannels, outputFrames);
    buffer.clear();
    // Track volume is in decibels, so -6 becomes about 0.5; region volume is a plain factor
    // multiplied in below.
    const double trackGain = std::pow (10.0, track.volume / 20.0);
    const double loopBeats = track.loopEnd - track.loopStart;
    // At least 1, because it is the step of the placement loop below, which would not end with a
    // step of 0.
    const int loopFrames = std::max (1, static_cast<int> (std::lround (framesOfBeats (loopBeats, session.tempo))));
    for (const auto& [region, loop] : job.parts)
    {
        const double ratio = ratioOf (session, track, *loop);
        // A region is cut at the end of the track's loop: at beat 12 of a 16-beat loop, a length
        // of 8 plays only 4 beats.
        const double playBeats = std::min (region->length, loopBeats - region->playbackPosition);
        const double frames = framesOfBeats (playBeats, session.tempo);
        // A placement shorter than one output frame (or not finite) plays nothing and builds no stretcher.
        if (! std::isfinite (frames) || frames < 1.0)
            continue;
        const int playFrames = static_cast<int> (std::min (std::lround (frames), static_cast<long> (outputFrames)));
        // The offset is in beats of the loop's own tempo and becomes frames at the file's own
        // rate, because it addresses the unstretched input. Two beats at 120 BPM and 44100 Hz give
        // frame 44100. The clamp keeps the start within the decoded audio.
        const double loopBpm = loop->bpm == 0.0 ? session.tempo : loop->bpm;
        const double offsetFrames = region->startOffset * kSecondsPerMinute / loopBpm * loop->rate;
        const int inputStart = std::isfinite (offsetFrames) ? static_cast<int> (std::clamp (std::lround (offsetFrames), 0L, static_cast<long> (loop->audio.getNumSamples()))) : 0;
        const double gain = trackGain * region->volume;
        // Fades are limited to the played length, so a long fade on a short region still reaches
        // its end value.
        const int fadeIn = static_cast<int> (std::clamp (std::lround (region->fadeInSeconds * kOutputRate), 0L, static_cast<long> (playFrames)));
        const int fadeOut = static_cast<int> (std::clamp (std::lround (region->fadeOutSeconds * kOutputRate), 0L, static_cast<long> (playFrames)));
        const double firstStart = framesOfBeats (region->playbackPosition, session.tempo);
        if (! std::isfinite (firstStart) || firstStart < 0.0 || firstStart >= outputFrames)
            continue;
        // Repeats the region once per track loop until the output is full. A 16-beat loop at 120
        // BPM is 384000 frames, so a region at beat 12 starts at 288000 and 672000 in an output of
        // 768000. The 64-bit counter keeps the last step from overflowing.
        for (auto start = static_cast<juce::int64> (std::lround (firstStart)); start < outputFrames; start += loopFrames)
        {
            // Leaves a half-filled buffer behind, which render discards because it tests cancel
            // again after joining the threads.
            if (cancel.load())
                return;
            renderPlacement (*loop, ratio, track.transpose, static_cast<int> (start), playFrames, gain, fadeIn, fadeOut, inputStart, buffer, cancel);
        }
    }
}

/** Scales a buffer whose absolute peak exceeds -1 dBFS down to exactly that level. */
void capPeak (juce::AudioBuffer<float>& buffer)
{
    // Mixed regions can add up beyond full scale, which a 24-bit file cannot hold. Both channels
    // share one gain, so the stereo balance stays: a peak of 1.2 is scaled by about 0.743. Quieter
    // tracks are left as they are.
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    if (peak > kPeakCap)
        buffer.applyGain (kPeakCap / peak);
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    // Declared before the writer, so it is destroyed after it. A file counts as written only when
    // finishing succeeds and it is not empty.
    KesCheckedWrite::Output output (file);
    auto writer = KesWavFinish::createWriter (output, kOutputRate, kChannels, kBitsPerSample);
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
        return false;
    return KesWavFinish::finish (writer, output).ok && file.getSize() > 0;
}

juce::String manifestText (const KesLcSession::Data& session, int bars, int trackCount, const juce::StringArray& notes)
{
    // The juce::var made at the end takes shared ownership of this object and frees it, so it
    // needs no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty ("session", session.sessionFile);
    object->setProperty ("bpm", session.tempo);
    object->setProperty ("key", session.key);
    object->setProperty ("bars", bars);
    object->setProperty ("renderVersion", kRenderVersion);
    object->setProperty ("trackCount", trackCount);
    juce::Array<juce::var> warnings;
    for (const auto& note : notes)
        warnings.add (note);
    object->setProperty ("warnings", warnings);
    return juce::JSON::toString (juce::var (object), true, kManifestDecimals) + "\r\n";
}
} // namespace

// Returns the common output length in bars, or 0 when the session cannot be rendered. A single
// track with an empty or non-finite loop range rejects the whole session.
int wholeBars (const KesLcSession::Data& session)
{
    if (session.tracks.empty())
        return 0;
    double most = 0.0;
    for (const auto& track : session.tracks)
    {
        const double beats = track.loopEnd - track.loopStart;
        if (! std::isfinite (beats) || beats <= 0.0)
            return 0;
        most = std::max (most, std::ceil (beats / kBeatsPerBar));
    }
    // The longest track decides: 18 beats are 5 started bars and give 8, while 33 beats are 9 and
    // give 16. At 120 BPM a bar has 96000 frames, so 600 bars is the longest output accepted.
    const double bars = std::ceil (most / kBarMultiple) * kBarMultiple;
    // The output must fit the decoder's length limit, which also keeps every frame count inside int.
    if (! std::isfinite (session.tempo) || session.tempo <= 0.0 || bars > std::numeric_limits<int>::max()
        || framesOfBeats (bars * kBeatsPerBar, session.tempo) > static_cast<double> (kMaxFrames))
        return 0;
    return static_cast<int> (bars);
}

// Both limits are allowed. The quotient is tested as well, since dividing two finite numbers can
// still overflow.
bool stretchRatioAllowed (double a, double b)
{
    if (! std::isfinite (a) || ! std::isfinite (b) || a <= 0.0 || b <= 0.0)
        return false;
    const double ratio = a / b;
    return std::isfinite (ratio) && ratio <= kMaxStretch && ratio >= 1.0 / kMaxStretch;
}

// KesLcImport::finish loads the folder without asking when this is false.
bool requiresConfirmation (const Result& result)
{
    return ! result.missing.isEmpty() || ! result.notes.isEmpty();
}

int firstInputStartFrame (int a, int b)
{
    return a - b;
}

// Returns one name per track in the same order, because render pairs names and buffers by index.
juce::StringArray trackFileNames (const juce::StringArray& trackNames)
{
    juce::StringArray names;
    juce::StringArray taken;
    for (const auto& trackName : trackNames)
    {
        // Only the last path component counts, so a name like "../x.wav" stays inside the folder.
        auto part = trackName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
        if (part.endsWithIgnoreCase (".wav"))
            part = part.dropLastCharacters (4);
        const auto base = KesTrackFileStore::safeBaseName (part, kMaxBaseLength);
        auto name = base + ".wav";
        // Compared without regard to case, since some file systems treat Bass.wav and bass.wav as
        // the same file. The second one gets (2), the next (3).
        for (int n = 2; taken.contains (name, true); ++n)
            name = base + " (" + juce::String (n) + ").wav";
        taken.add (name);
        names.add (name);
    }
    return names;
}

Result render (const KesLcSession::Data& session, const KesLcLocate::Result& located, const juce::File& target,
               const std::atomic<bool>& cancel, const Progress& progress)
{
    // Missing names and notes are filled in first, so a failed result carries them too.
    Result result;
    result.missing = located.missing;
    result.notes = session.warnings;
    for (const auto& match : located.matches)
        if (! match.byHash)
            result.notes.addIfNotAlreadyThere ("A same-name sound was used because no SHA-256 match was found: " + match.name);
    result.loopCount = static_cast<int> (located.matches.size());
    result.bars = wholeBars (session);
    // juce::File expects an absolute path; anything else becomes an empty file here, and the
    // recipe then goes without the session file's digest.
    const auto sessionFile = juce::File::isAbsolutePath (session.sessionFile) ? juce::File (session.sessionFile) : juce::File();
    const auto sessionName = sessionFile.getFileNameWithoutExtension();
    result.summary = sessionName + " | " + juce::String (session.tracks.size()) + " tracks | " + juce::String (session.sources.size())
                     + " loops | " + oneDecimal (session.tempo) + " BPM | " + session.key + " | " + juce::String (result.bars) + " bars";
    // Clears the folder along with setting the error, so a failed result never points to something
    // to load.
    auto fail = [&result] (const juce::String& error)
    {
        result.error = error;
        result.folder = juce::File();
        return result;
    };
    if (result.bars == 0)
        return fail ("The session has no valid loop length.");

    const auto sessions = target.getChildFile ("LoopcloudSessions");
    if (! sessions.createDirectory().wasOk() || ! sessions.isDirectory())
        return fail ("Could not create the Loopcloud session folder.");

    // Identifies the render by the digests of the session file and of each loop, plus tempo and
    // render version. Replacing a loop with other audio therefore leads to a new folder instead of
    // a stale one. A file that cannot be opened is left out.
    auto recipe = (sessionFile != juce::File() ? KesLcLocate::sha256Of (sessionFile) : juce::String()) + "|" + juce::String (session.tempo, 6) + "|render-2";
    for (const auto& match : located.matches)
    {
        const auto digest = KesLcLocate::sha256Of (match.file);
        if (digest.isNotEmpty())
            recipe << "|" << match.uuid << ":" << digest;
    }
    const auto folderName = juce::File::createLegalFileName (sessionName) + " " + oneDecimal (session.tempo) + "bpm-"
                            + digestOf (recipe).substring (0, kFolderDigestChars).toUpperCase();
    // The manifest is written after all the WAV files and before the folder gets its final name,
    // so finding it here means the render is complete. Nothing is decoded and no progress is
    // reported in that case.
    const auto finalFolder = KesChildFile::inside (sessions, folderName);
    if (finalFolder.getChildFile (kManifestName).existsAsFile())
    {
        result.folder = finalFolder;
        result.reused = true;
        return result;
    }

    // Lies beside the final folder, so publishing is a move within one volume. The random part
    // keeps two imports of the same session from writing into each other's folder.
    const auto temporary = KesChildFile::inside (sessions, "." + folderName + ".tmp-" + juce::Uuid().toString());
    if (! temporary.createDirectory().wasOk() || ! temporary.isDirectory())
        return fail ("Could not create a temporary render folder.");
    // Used for every cancel from here on, because the temporary folder now exists and has to be
    // removed.
    auto cancelled = [&]
    {
        removeTemporary (temporary);
        return fail ("Import cancelled.");
    };

    std::map<juce::String, Loop> loops;
    for (const auto& match : located.matches)
    {
        if (cancel.load())
            return cancelled();
        Loop loop{ match.uuid, match.file.getFileName(), match.bpm, 0.0, {} };
        const auto reason = decodeInto (match.file, loop);
        if (reason.isNotEmpty())
        {
            // One undecodable file does not end the import; regions that use it find no loop below
            // and are dropped.
            result.notes.add ("Loopcloud file " + loop.fileName + " could not be decoded");
            logLoad ("skipped | " + loop.fileName + " | " + reason);
            continue;
        }
        loops[match.uuid] = std::move (loop);
    }

    // wholeBars has already limited this length, so it fits an int. Eight bars at 120 BPM are
    // 768000 frames.
    const auto outputFrames = static_cast<int> (std::lround (framesOfBeats (result.bars * kBeatsPerBar, session.tempo)));
    // One more than the tracks, so the last step is reached only after publishing: three rendered
    // tracks report 1, 2 and 3 of 4, then 4 of 4.
    const int total = static_cast<int> (session.tracks.size()) + 1;
    int done = 0;
    // First, in track order, which tracks render (and the notes of those skipped); then the tracks render
    // side by side on a few threads, each into its own buffer.
    std::vector<TrackJob> jobs;
    juce::StringArray trackNames;
    for (const auto& track : session.tracks)
    {
        if (cancel.load())
            return cancelled();
        TrackJob job{ &track, {} };
        bool ratioRefused = false;
        for (const auto& region : track.regions)
        {
            const auto found = loops.find (region.sourceUuid);
            if (found == loops.end())
                continue;
            const auto& loop = found->second;
            const double ratio = ratioOf (session, track, loop);
            // One unusable rate or ratio refuses the whole track, so it is never rendered with
            // some of its loops left out for that reason.
            if (! std::isfinite (loop.rate) || loop.rate <= 0.0 || ! std::isfinite (ratio) || ratio <= 0.0 || ! stretchRatioAllowed (ratio, 1.0))
                ratioRefused = true;
            job.parts.emplace_back (&region, &loop);
        }
        // A track without any decoded loop would be silent, so it gets neither a file nor a note
        // here.
        if (job.parts.empty())
            continue;
        if (ratioRefused)
        {
            const auto note = "Loopcloud track " + track.name + " was skipped because its stretch ratio is outside the safe range.";
            result.notes.add (note);
            logLoad (note);
            continue;
        }
        // Job and name are added together; buffers, jobs and file names share this index from here
        // on.
        jobs.push_back (std::move (job));
        trackNames.add (track.name);
    }
    // Sized before the threads start and not resized while they run. Each thread writes only the
    // elements it has claimed, so no lock is needed.
    std::vector<juce::AudioBuffer<float>> buffers (jobs.size());
    std::atomic<size_t> next{ 0 };
    const auto work = [&]
    {
        // The atomic increment gives each index to exactly one thread, and a thread that finishes
        // early takes the next open track.
        for (size_t i = next++; i < jobs.size() && ! cancel.load(); i = next++)
            renderTrack (session, jobs[i], outputFrames, buffers[i], cancel);
    };
    // The calling thread works too, hence the subtraction: 6 jobs on 8 cores give 4 workers, of
    // which 3 are helpers. hardware_concurrency may return 0, so at least 1 is assumed. With no
    // jobs nothing is subtracted, as the unsigned value would wrap around.
    const auto helpers = std::min<size_t> (jobs.size(), std::clamp<size_t> (std::thread::hardware_concurrency(), 1, kMaxWorkers)) - (jobs.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t)
        threads.emplace_back (work);
    work();
    // Must finish before anything below reads the buffers or returns, because the threads use this
    // function's locals by reference.
    for (auto& t : threads)
        t.join();
    if (cancel.load())
        return cancelled();
    if (buffers.empty())
    {
        removeTemporary (temporary);
        return fail ("No Loopcloud sounds could be rendered.");
    }

    const auto fileNames = trackFileNames (trackNames);
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        if (cancel.load())
            return cancelled();
        // Applied to each track on its own, so a loud track does not lower the others.
        capPeak (buffers[i]);
        const auto file = KesChildFile::inside (temporary, fileNames[static_cast<int> (i)]);
        // Unlike a loop that fails to decode, a failed write ends the import, since the published
        // set would lack a track.
        if (! writeWav (file, buffers[i]))
        {
            result.notes.add ("Could not finish rendered WAV: " + file.getFileName());
            logLoad ("Loopcloud render failed | " + file.getFileName());
            removeTemporary (temporary);
            return fail ("Could not write rendered WAV.");
        }
        if (progress)
            progress (++done, total);
    }

    // Written after the tracks, when the notes are complete. trackCount is the number of files
    // written, not the number of tracks in the session.
    if (! temporary.getChildFile (kManifestName).replaceWithText (manifestText (session, result.bars, static_cast<int> (buffers.size()), result.notes), false, false, nullptr))
    {
        removeTemporary (temporary);
        return fail ("Could not write import manifest.");
    }
    if (cancel.load())
        return cancelled();
    // The folder had no manifest when it was checked above, so its contents are unknown; it is
    // left untouched.
    if (finalFolder.exists())
    {
        removeTemporary (temporary);
        return fail ("A different render already occupies the target folder.");
    }
    // Until this move nothing stands under the final name, so a broken-off render cannot be
    // mistaken for a finished one.
    if (! temporary.moveFileTo (finalFolder))
    {
        removeTemporary (temporary);
        return fail ("Could not publish the completed render.");
    }
    if (progress)
        progress (total, total);
    result.folder = finalFolder;
    return result;
}
} // namespace KesLcRender

/*
 * Finds the bars where gestures, tails or gain changes are heard, writes them as WAV files and
 * lets the layout's clips play them. print renders a track with and without gestures, marks the
 * bars that differ, cuts the stem clips around them and adds clips for the new files. The files go
 * into a staging folder, which publish swaps in while keeping the earlier folder aside. After a
 * successful publish, finish drops that earlier folder or restore brings it back; discard removes
 * staging that is not to be published.
 */
#include "export/KesTransitionPrint.h"

#include "export/KesExportSplit.h"
#include "export/KesTransitionWindows.h"
#include "pipeline/KesWavFinish.h"
#include "storage/KesChildFile.h"
#include "storage/KesUniqueNames.h"

#include <algorithm>
#include <cmath>

namespace
{
// A gain within one millionth of 1 counts as unchanged, so float rounding does not cause a print.
constexpr double kGainTolerance = 1.0e-6;

// The framework cuts a legal file name to 128 characters, which would cut off the bar range
// " - bars 2147483647-2147483647.wav" (33 characters at most): the track's part stays below.
constexpr int kFileNameLength = 128;
constexpr int kLongestBarRange = 33;
constexpr int kTrackPartLength = kFileNameLength - kLongestBarRange;

KesExportLayout::Input layoutInput (const KesTransitionPrint::Input& input)
{
    return { input.name, input.tracks, input.sources, input.analysis, input.proposal, input.vocabulary };
}

// Both variants carry the same proposal, so the two renders differ in their input only by gestures
// and swell clips.
KesAudioRender::Input renderInput (const KesTransitionPrint::Input& input, bool withGestures)
{
    return { input.tracks, input.sources, input.analysis, input.proposal, withGestures ? input.gestures : nullptr,
             withGestures ? input.swellClips : nullptr };
}

juce::File sibling (const juce::File& folder, const char* suffix)
{
    return KesChildFile::beside (folder, folder.getFileName() + suffix);
}

bool changesGain (const KesExportLayout::Clip& clip)
{
    return ! clip.tail && std::abs (static_cast<double> (clip.gain) - 1.0) > kGainTolerance;
}

bool hasTail (const kestro::proposal::Result& proposal, std::size_t track)
{
    return std::any_of (proposal.tails.begin(), proposal.tails.end(), [track] (const auto& tail)
                        { return tail.track == track; });
}

// Pieces and swells count as soon as they name the track; a sweep counts only through a lane that
// is on.
bool hasGesture (const kestro::gestures::Gestures& gestures, std::size_t track)
{
    const auto onTrack = [track] (const auto& item)
    { return item.track == track; };
    if (std::any_of (gestures.pieces.begin(), gestures.pieces.end(), onTrack) || std::any_of (gestures.swells.begin(), gestures.swells.end(), onTrack))
        return true;
    for (const auto& sweep : gestures.sweeps)
        for (const auto& lane : sweep.lanes)
            if (lane.track == track && lane.on)
                return true;
    return false;
}

bool cancelled (const KesTransitionPrint::CancelFlag& cancel)
{
    return cancel != nullptr && cancel->load();
}

KesTransitionPrint::Result fail (KesTransitionPrint::Result result, const juce::String& message)
{
    if (result.stagingFolder != juce::File())
        result.stagingFolder.deleteRecursively();
    result.ok = false;
    result.message = message;
    return result;
}

// Writes the samples from start up to, but not including, end as a stereo file; a mono buffer goes
// to both channels. The caller must keep the range inside the buffer.
bool writeWindow (const juce::AudioBuffer<float>& buffer, std::int64_t start, std::int64_t end, double rate, const juce::File& file)
{
    KesCheckedWrite::Output output (file, 32768);
    auto writer = KesWavFinish::createWriter (output, rate, 2, 32);
    if (writer == nullptr)
        return false;
    const int channels = std::min (2, buffer.getNumChannels());
    const float* pointers[2] = { buffer.getReadPointer (0, static_cast<int> (start)),
                                 buffer.getReadPointer (channels > 1 ? 1 : 0, static_cast<int> (start)) };
    if (! writer->writeFromFloatArrays (pointers, 2, static_cast<int> (end - start)))
        return false;
    return KesWavFinish::finish (writer, output).ok;
}
} // namespace

juce::File KesTransitionPrint::stemFolder (const Input& input)
{
    const auto layout = KesExportLayout::build (layoutInput (input));
    for (const auto& track : layout.tracks)
        if (track.file.isNotEmpty())
            return juce::File (track.file).getParentDirectory();
    return {};
}

juce::File KesTransitionPrint::fxFolder (const Input& input, const juce::String& name)
{
    const auto stems = stemFolder (input);
    const auto legal = juce::File::createLegalFileName (name).trim();
    if (stems == juce::File())
        return {};
    return KesChildFile::inside (stems.getChildFile ("Kestrova FX"), legal);
}

// A track whose render fails falls back to its stem clips with a warning. A layout that is not ok,
// a missing folder, a file error or a cancel ends the whole print.
KesTransitionPrint::Result KesTransitionPrint::print (const Input& input, const juce::File& folder, const CancelFlag& cancel,
                                                      const Progress& progress, const Renderer& renderer)
{
    Result result;
    result.layout = KesExportLayout::build (layoutInput (input));
    if (! result.layout.ok)
        return fail (std::move (result), "There is no measured arrangement to export.");
    auto& layout = result.layout;
    const int bars = input.analysis != nullptr ? input.analysis->measurement.bars : 0;
    const double secondsPerBar = layout.secondsPerBar;

    // Counted before any rendering, as total decides whether a staging folder is needed. Without a
    // built proposal nothing is marked, which is why the code for printed tracks below can use
    // input.proposal without a null check.
    std::vector<bool> toPrint (layout.tracks.size(), false);
    int total = 0;
    if (input.proposal != nullptr && input.proposal->built)
        for (std::size_t t = 0; t < layout.tracks.size(); ++t)
        {
            if (layout.tracks[t].file.isEmpty())
                continue;
            bool print = hasTail (*input.proposal, t) || (input.gestures != nullptr && hasGesture (*input.gestures, t));
            if (input.printGainChanges)
                for (const auto& clip : layout.clips)
                    print = print || (clip.track == static_cast<int> (t) && changesGain (clip));
            toPrint[t] = print;
            total += print ? 1 : 0;
        }

    result.folder = folder;
    if (folder == juce::File())
    {
        if (total > 0)
            return fail (std::move (result), "There is no folder for the transition files.");
    }
    else
        result.stagingFolder = sibling (folder, " (writing)");

    if (total > 0)
    {
        // Leftovers of an interrupted print would otherwise be published along with the new files.
        result.stagingFolder.deleteRecursively();
        if (! result.stagingFolder.createDirectory())
            return fail (std::move (result), "Could not create " + result.stagingFolder.getFullPathName());
    }

    // One file-name part per track, unique in the folder even where two track names clean alike,
    // so that no clip can play another track's file.
    juce::StringArray trackParts;
    for (const auto& track : layout.tracks)
        trackParts.add (juce::File::createLegalFileName (renderer.cleanName ? renderer.cleanName (track.name) : track.name));
    trackParts = KesUniqueNames::make (trackParts, kTrackPartLength);

    const auto full = renderInput (input, true);
    const auto plain = renderInput (input, false);
    // The layout numbers the markers' section range over the measured song or the longer proposal.
    const int totalBars = std::max (bars, input.proposal != nullptr && input.proposal->built ? input.proposal->endBar : 0);

    std::vector<KesExportLayout::Clip> clips;
    int done = 0;
    for (std::size_t t = 0; t < layout.tracks.size(); ++t)
    {
        std::vector<KesExportLayout::Clip> own;
        for (const auto& clip : layout.clips)
            if (clip.track == static_cast<int> (t))
                own.push_back (clip);
        if (! toPrint[t])
        {
            clips.insert (clips.end(), own.begin(), own.end());
            continue;
        }

        const auto& track = layout.tracks[t];
        if (progress)
            progress (done, total, track.name);
        juce::AudioBuffer<float> a, b;
        double rate = 0.0, plainRate = 0.0;
        const bool rendered = renderer.renderTrack && renderer.renderTrack (full, static_cast<int> (t), a, rate)
                              && renderer.renderTrack (plain, static_cast<int> (t), b, plainRate);
        // The negated test also catches a rate that is not a number. The track still counts as
        // done, so that progress reaches total.
        if (! rendered || ! (rate > 0.0))
        {
            result.warnings.add (TRANS ("Transitions could not be rendered for: TRACK").replace ("TRACK", track.name));
            for (const auto& clip : own)
            {
                if (clip.tail)
                    result.warnings.add (TRANS ("Tail bars were not included for: TRACK").replace ("TRACK", track.name));
                else
                    clips.push_back (clip);
            }
            ++done;
            continue;
        }
        if (cancelled (cancel))
            return fail (std::move (result), "Cancelled.");

        // Entry 0 stands for bar 1; setBar ignores bars outside the list.
        auto flags = KesTransitionWindows::barsThatDiffer (a, b, secondsPerBar, rate);
        const auto setBar = [&flags] (std::int64_t bar)
        {
            if (bar >= 1 && bar <= static_cast<std::int64_t> (flags.size()))
                flags[static_cast<std::size_t> (bar - 1)] = true;
        };
        // Both renders get the same tails, so comparing them does not show a tail and its bar is
        // set here.
        for (const auto& tail : input.proposal->tails)
            if (tail.track == t)
                setBar (tail.bar);
        if (input.printGainChanges)
            for (const auto& clip : own)
                if (changesGain (clip))
                {
                    // A clip at bar 5 with 10 beats gives ceil(2.5) = 3 and end 8, so bars 5 to 7
                    // are set. The small subtraction keeps a rounding error in an 8-beat clip from
                    // adding a third bar.
                    const auto end = clip.bar + static_cast<std::int64_t> (std::ceil (clip.lengthBeats / 4.0 - 1.0e-9));
                    for (std::int64_t bar = std::max (1, clip.bar); bar < end && bar <= static_cast<std::int64_t> (flags.size()); ++bar)
                        setBar (bar);
                }

        const auto windows = KesTransitionWindows::runs (flags);
        // The stem clips give up the window's bars, or stem and printed file would sound together.
        auto kept = KesTransitionWindows::cutAround (own, windows, secondsPerBar);
        clips.insert (clips.end(), kept.begin(), kept.end());

        const auto& trackPart = trackParts[static_cast<int> (t)];
        const std::int64_t length = a.getNumSamples();
        for (const auto& window : windows)
        {
            // The end is the start of the bar after the window, as last is included. Both are held
            // to the render's length, and a window wholly beyond it gets no file.
            const auto start = std::min (KesTransitionWindows::barFrame (window.first, secondsPerBar, rate), length);
            const auto end = std::min (KesTransitionWindows::barFrame (window.last + 1, secondsPerBar, rate), length);
            if (end <= start)
                continue;
            const auto fileName = juce::File::createLegalFileName (trackPart + " - bars " + juce::String (window.first) + "-"
                                                                   + juce::String (window.last) + ".wav");
            const auto staged = KesChildFile::inside (result.stagingFolder, fileName);
            if (! writeWindow (a, start, end, rate, staged))
                return fail (std::move (result), "Could not write " + staged.getFullPathName());
            ++result.count;

            KesExportLayout::Clip clip;
            clip.track = static_cast<int> (t);
            clip.bar = window.first;
            clip.startBeats = (window.first - 1) * 4.0;
            clip.sourceStart = 0.0;
            // 192000 samples at a rate of 48000 are 4 seconds, which at 2 seconds per bar makes 8
            // beats. A window cut short by the render's end gives a shorter clip.
            clip.sourceLength = static_cast<double> (end - start) / rate;
            clip.lengthBeats = clip.sourceLength / secondsPerBar * 4.0;
            // Names the final folder although the file still lies in staging, so the layout's
            // paths hold only after publish.
            clip.ownFile = KesChildFile::inside (folder, fileName).getFullPathName();
            clip.ownFileSeconds = clip.sourceLength;
            clip.ownFileSampleRate = rate;
            // Several pieces can play the same file, so count is a number of files, not of clips.
            for (auto& piece : KesExportSplit::splitAtMarkers (clip, layout.markers, secondsPerBar, totalBars))
                clips.push_back (std::move (piece));
        }
        ++done;
    }

    // Printed clips were appended after their track's stem clips; this puts both in playing order.
    std::stable_sort (clips.begin(), clips.end(), [] (const auto& x, const auto& y)
                      { return x.track != y.track ? x.track < y.track : x.startBeats < y.startBeats; });
    layout.clips = std::move (clips);

    if (progress)
        progress (total, total, {});
    // Also catches a cancel that made a render return false and so took the fallback path above.
    if (cancelled (cancel))
        return fail (std::move (result), "Cancelled.");
    result.ok = true;
    return result;
}

bool KesTransitionPrint::publish (const Result& result, juce::String& error)
{
    if (! result.ok)
    {
        error = "Cannot commit an unsuccessful transition print.";
        return false;
    }
    if (result.folder == juce::File())
    {
        if (result.stagingFolder != juce::File())
            result.stagingFolder.deleteRecursively();
        return true;
    }
    // An older folder left under this name would stand in the way of the move below.
    const auto old = sibling (result.folder, " (old)");
    old.deleteRecursively();
    const bool existed = result.folder.exists();
    if (existed && ! result.folder.moveFileTo (old))
    {
        error = "Could not move old transition folder " + result.folder.getFullPathName();
        return false;
    }
    // The earlier folder has been moved aside even though nothing replaces it, so outdated files
    // do not stay; restore can still bring it back.
    if (result.count == 0)
    {
        result.stagingFolder.deleteRecursively();
        return true;
    }
    if (result.stagingFolder.moveFileTo (result.folder))
        return true;
    // The condition itself moves the earlier folder back; the message names the " (old)" folder
    // only when that fails too.
    if (existed && ! old.moveFileTo (result.folder))
        error = "Could not publish transitions or restore " + old.getFullPathName();
    else
        error = "Could not publish transitions from " + result.stagingFolder.getFullPathName();
    return false;
}

// After this, restore has no earlier folder to bring back.
void KesTransitionPrint::finish (const Result& result)
{
    if (result.folder != juce::File())
        sibling (result.folder, " (old)").deleteRecursively();
}

// Call only after a successful publish: it deletes whatever is at result.folder, and after a
// failed one that can be the earlier folder, already put back.
bool KesTransitionPrint::restore (const Result& result)
{
    if (result.folder == juce::File())
        return true;
    const auto old = sibling (result.folder, " (old)");
    // Without an earlier folder there was none before the publish either.
    if (! result.folder.deleteRecursively())
        return false;
    return ! old.exists() || old.moveFileTo (result.folder);
}

bool KesTransitionPrint::commit (const Result& result, juce::String& error)
{
    if (! publish (result, error))
        return false;
    finish (result);
    return true;
}

// A successful publish has moved or removed the staging folder, so this then finds nothing to
// delete.
void KesTransitionPrint::discard (const Result& result)
{
    if (result.stagingFolder != juce::File())
        result.stagingFolder.deleteRecursively();
}

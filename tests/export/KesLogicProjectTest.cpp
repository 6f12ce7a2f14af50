/*
 * Writes small arrangements of generated sine files as Logic bundles and reads the results back
 * from disk. ProjectData goes through the logicfmt parser, property lists through python3, and
 * converted audio through the test audio reader, so the writer's report is checked against the
 * actual bytes. Further tests call the audio file helper directly for the choice of rate, the need
 * to convert, and cancelling. The tests share no files: those that write work in a temporary
 * folder of their own, and the bundle folder is created before the writer is called.
 */
#include "export/KesLogicProject.h"
#include "export/KesLogicAudioFiles.h"
#include "export/LogicFile.h"
#include "export/LogicRegions.h"
#include "export/LogicTracks.h"
#include "readers/KesAudioFormats.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using kestro::test::AudioFileKind;
using kestro::test::Signal;
using Clip = KesExportLayout::Clip;

constexpr double kPi = 3.14159265358979323846;

// The peak is 0.5 and the phase is in radians. Rounding the length keeps a product just below a
// whole number from losing a sample; 3 s at 96000 Hz gives 288000 samples.
Signal sine (double frequency, double rate, double seconds, double phase = 0.0)
{
    Signal s (static_cast<std::size_t> (std::llround (rate * seconds)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float> (0.5 * std::sin (2.0 * kPi * frequency * static_cast<double> (i) / rate + phase));
    return s;
}

// Writes the same tone to both channels, as 32-bit for WAV and 16-bit for other kinds. A failed
// write is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
juce::File stem (const juce::File& file, double rate, double seconds, AudioFileKind kind = AudioFileKind::wav)
{
    file.getParentDirectory().createDirectory();
    const auto s = sine (440.0, rate, seconds);
    EXPECT_TRUE (kestro::test::writeAudioFile (file, { s, s }, { kind, rate, kind == AudioFileKind::wav ? 32 : 16 }));
    return file;
}

// Bars count from 1 and have four beats, while source positions are in seconds. Bar 5 with a
// length of 2 bars at 2 s per bar gives a start at beat 16, a length of 8 beats and 4 s of source.
Clip clipOf (int track, int bar, double bars, double secondsPerBar, double sourceStart = 0.0)
{
    Clip c;
    c.track = track;
    c.bar = bar;
    c.startBeats = (bar - 1) * 4.0;
    c.lengthBeats = bars * 4.0;
    c.sourceStart = sourceStart;
    c.sourceLength = bars * secondsPerBar;
    return c;
}

// The python3 reading of a binary property list as "key=value" lines (sorted keys), or empty when python3 is missing.
juce::String plistAsText (const juce::File& file)
{
    juce::ChildProcess python;
    // Asking for FMT_BINARY makes a property list in XML form fail to load. Values are printed
    // with %r, which is why the expected lines show quoted strings and True or False.
    const juce::String script = "import plistlib,sys\n"
                                "d=plistlib.load(open(sys.argv[1],'rb'),fmt=plistlib.FMT_BINARY)\n"
                                "print('\\n'.join('%s=%r'%(k,d[k]) for k in sorted(d)))\n";
    if (! python.start (juce::StringArray{ "python3", "-c", script, file.getFullPathName() }))
        return {};
    const auto out = python.readAllProcessOutput();
    // A script failure yields marked text rather than an empty string, so it cannot be mistaken
    // for a missing python3.
    return python.getExitCode() == 0 ? out.trim() : "(unreadable) " + out;
}

// The exit code counts as well as the start, because a python3 that runs may still be unable to
// import plistlib.
bool havePython()
{
    juce::ChildProcess python;
    return python.start (juce::StringArray{ "python3", "-c", "import plistlib" }) && python.waitForProcessToFinish (30000) && python.getExitCode() == 0;
}

// The result's error field tells whether parsing worked; the tests that compare names assert that
// it is empty first.
logicfmt::LogicFile projectData (const juce::File& bundle)
{
    juce::MemoryBlock bytes;
    bundle.getChildFile ("Alternatives/000/ProjectData").loadFileAsData (bytes);
    return logicfmt::parseLogicFile ({ static_cast<const char*> (bytes.getData()), bytes.getSize() });
}

// Collects region names in file order. The name is length-prefixed: a 16-bit byte count at 110,
// then the text from 112, so "kick" has a count of 4 and fills bytes 112 to 115.
std::vector<std::string> regionNames (const logicfmt::LogicFile& file)
{
    std::vector<std::string> names;
    for (const auto& [tag, b] : logicfmt::rawBlocks (file))
        if (tag == "gRuA")
            names.emplace_back (b.begin() + 112, b.begin() + 112 + logicfmt::read16 (b, 110));
    return names;
}
} // namespace

TEST (KesLogicProject, WritesTheBundleWithItsAudioTracksRegionsAndPropertyLists)
{
    kestro::test::TempFolder root;
    const double secondsPerBar = 2.0;
    KesExportLayout::Layout layout;
    layout.ok = true;
    layout.secondsPerBar = secondsPerBar;
    // Two different files share the name kick.wav, which forces the writer to rename one inside
    // the bundle. The third track has neither a file nor a clip.
    layout.tracks = { { "Kick", stem (root.file ("a/kick.wav"), 48000.0, 16.0).getFullPathName(), 16.0, 48000.0, 2 },
                      { "Snare", stem (root.file ("b/kick.wav"), 48000.0, 16.0).getFullPathName(), 16.0, 48000.0, 2 },
                      { "Silent", "", 0.0, 44100.0, 2 } };
    // Two of the five clips must be dropped: this one for its gain of 0.5, the next for being a
    // tail. With the silent track gone as well, two tracks and three regions remain.
    auto quiet = clipOf (1, 5, 2, secondsPerBar, 8.0);
    quiet.gain = 0.5f;
    auto tail = clipOf (1, 7, 1, secondsPerBar);
    tail.tail = true;
    layout.clips = { clipOf (0, 1, 4, secondsPerBar), clipOf (0, 5, 4, secondsPerBar, 8.0), clipOf (1, 1, 4, secondsPerBar), quiet, tail };
    layout.markers = { { 1, "Intro" }, { 17, "Drop" } };

    const auto bundle = root.file ("Song.logicx");
    bundle.createDirectory();
    const auto report = KesLogicProject::write (layout, bundle, std::make_shared<std::atomic<bool>> (false));
    ASSERT_TRUE (report.ok) << report.message;
    EXPECT_EQ (report.tracks, 2);
    EXPECT_EQ (report.regions, 3);
    EXPECT_EQ (report.markers, 2);
    EXPECT_EQ (report.convertedFiles, 0);
    // The list is compared in order: the two clips first, then the track. The texts go through
    // TRANS so the check holds in any loaded language. The replacement is case-sensitive, so "bar"
    // and "Track" in the wording stay while BAR and TRACK are filled in.
    const juce::StringArray warnings{
        TRANS ("Clip with a changed level left out of the Logic project: TRACK, bar BAR").replace ("TRACK", "Snare").replace ("BAR", "5"),
        TRANS ("Tail bar left out of the Logic project: TRACK, bar BAR").replace ("TRACK", "Snare").replace ("BAR", "7"),
        TRANS ("Track without clips left out of the Logic project: TRACK").replace ("TRACK", "Silent"),
    };
    EXPECT_EQ (report.warnings, warnings);

    // The bundle's tree.
    juce::StringArray tree;
    // Directory iteration has no fixed order, hence the sort below. As the whole list is compared,
    // a leftover temporary file in the bundle would fail the test too.
    for (const auto& entry : juce::RangedDirectoryIterator (bundle, true, "*", juce::File::findFiles))
        tree.add (entry.getFile().getRelativePathFrom (bundle));
    tree.sort (false);
    EXPECT_EQ (tree, juce::StringArray ({ "Alternatives/000/DisplayState.plist", "Alternatives/000/DisplayStateArchive", "Alternatives/000/MetaData.plist",
                                          "Alternatives/000/ProjectData", "Media/Audio Files/kick 2.wav", "Media/Audio Files/kick.wav",
                                          "Resources/ProjectInformation.plist" }));
    // Copied byte for byte.
    EXPECT_TRUE (bundle.getChildFile ("Media/Audio Files/kick 2.wav").hasIdenticalContentTo (root.file ("b/kick.wav")));

    const auto data = projectData (bundle);
    ASSERT_EQ (data.error, "");
    const auto blocks = logicfmt::rawBlocks (data);
    std::vector<std::string> trackNames;
    // audioTracks yields an index into blocks, so the name has to be looked up in the same block
    // list that was passed in.
    for (const auto& [key, index] : logicfmt::audioTracks (blocks))
        trackNames.push_back (logicfmt::environmentName (blocks[index].second));
    EXPECT_EQ (trackNames, (std::vector<std::string>{ "Kick", "Snare" }));
    // Regions take the name of the placed audio file, not that of the track: the Snare region is
    // "kick 2" because its file was renamed.
    EXPECT_EQ (regionNames (data), (std::vector<std::string>{ "kick", "kick", "kick 2" }));

    // Without python3 the test ends here and still counts the checks above; the property lists are
    // simply not compared.
    if (! havePython())
    {
        std::cout << "python3 with plistlib is missing: the property lists are not read back\n";
        return;
    }
    // The full text is compared, so an added or missing key fails as well as a changed value.
    EXPECT_EQ (plistAsText (bundle.getChildFile ("Resources/ProjectInformation.plist")),
               "BundleVersion=2.0\nHasProjectFolder=False\nLastSavedFrom='Logic Pro 11.2.2 (6387)'\nVariantNames={'0': 'mixed_template'}\n"
               "VariantNamesV2={'0': '{PROJECT_NAME}'}\nWasOnceSavedFromLPX=True\nprojectAssetFlags=73");
    // The tempo follows from the layout: four beats in 2 s are 120 beats per minute.
    const auto meta = plistAsText (bundle.getChildFile ("Alternatives/000/MetaData.plist"));
    // Requiring a line end, or the end of the text, stops a value from matching a longer one, such
    // as Version=3 in Version=30. The last line has no line break because the text was trimmed.
    for (const char* line : { "SampleRate=44100", "BeatsPerMinute=120.0", "SongSignatureNumerator=4", "SongSignatureDenominator=4", "SongKey='C'",
                              "SongGenderKey='major'", "SignatureKey=7", "NumberOfTracks=2", "HasGrid=False", "isTimeCodeBased=False", "FrameRateIndex=1",
                              "SurroundModeIndex=0", "SurroundFormatIndex=5", "HasARAPlugins=False", "Version=3", "AudioFiles=[]", "UnusedAudioFiles=[]",
                              "PlaybackFiles=[]", "SamplerInstrumentsFiles=[]", "QuicksamplerFiles=[]", "UltrabeatFiles=[]", "ImpulsResponsesFiles=[]" })
        EXPECT_TRUE (meta.contains (juce::String (line) + "\n") || meta.endsWith (line)) << line;
    const auto display = plistAsText (bundle.getChildFile ("Alternatives/000/DisplayState.plist"));
    EXPECT_TRUE (display.contains ("displayDataVersion=1")) << display;
    EXPECT_TRUE (display.contains ("screensetCurrSlot=1")) << display;
    EXPECT_TRUE (plistAsText (bundle.getChildFile ("Alternatives/000/DisplayStateArchive")).contains ("$archiver='NSKeyedArchiver'"));
}

// Sends a 1 kHz tone through the rate conversion and measures level and delay on the decoded
// result, since resampled audio cannot be compared sample by sample with its source.
TEST (KesLogicProject, A96kFileIsResampledTo48kWithoutLossOrShift)
{
    kestro::test::TempFolder root;
    const auto source = root.file ("in/pad.wav");
    source.getParentDirectory().createDirectory();
    const auto s = sine (1000.0, 96000.0, 3.0);
    ASSERT_TRUE (kestro::test::writeAudioFile (source, { s, s }, { AudioFileKind::wav, 96000.0, 24 }));

    KesExportLayout::Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 1.0;
    layout.tracks = { { "Pad", source.getFullPathName(), 3.0, 96000.0, 2 } };
    layout.clips = { clipOf (0, 1, 3, 1.0) };
    const auto bundle = root.file ("Song.logicx");
    bundle.createDirectory();
    // No cancel flag is given, so the writer has to run to its end with a null pointer in its
    // place.
    const auto report = KesLogicProject::write (layout, bundle, nullptr);
    ASSERT_TRUE (report.ok) << report.message;
    EXPECT_EQ (report.convertedFiles, 1);

    const auto decoded = kestro::test::readAudioFile (bundle.getChildFile ("Media/Audio Files/pad.wav"));
    ASSERT_TRUE (decoded.ok);
    EXPECT_EQ (decoded.sampleRate, 48000.0);
    EXPECT_EQ (decoded.bitsPerSample, 32);
    ASSERT_EQ (decoded.channels.size(), 2u);
    const auto& out = decoded.channels[0];
    // 3 s at 48000 Hz are exactly 144000 samples: the conversion may neither drop the end nor add
    // its own delay to the length.
    ASSERT_EQ (out.size(), 144000u);

    // Level and phase of the 1 kHz tone, away from the edges.
    double inPhase = 0.0, quadrature = 0.0, power = 0.0;
    // Skips 0.1 s at both ends, where a filter has no full input. The remaining 134400 samples are
    // 2800 whole periods of 48 samples, so the products of sine and cosine cancel out in the sums.
    for (std::size_t i = 4800; i < 139200; ++i)
    {
        const double t = 2.0 * kPi * 1000.0 * static_cast<double> (i) / 48000.0;
        // For an output of A sin(t + p), these two sums are proportional to cos p and sin p, so
        // atan2 below recovers the phase p whatever the level.
        inPhase += out[i] * std::sin (t);
        quadrature += out[i] * std::cos (t);
        power += static_cast<double> (out[i]) * out[i];
    }
    const double n = 139200 - 4800;
    // Compares the measured RMS with that of a sine with peak 0.5, which is 0.5 / sqrt(2). The
    // limit of 0.1 dB allows a deviation of a little over one percent.
    const double levelDb = 20.0 * std::log10 (std::sqrt (power / n) / (0.5 / std::sqrt (2.0)));
    // Turns the phase into samples: one sample is 1/48 of a period, about 0.131 radians. Phase
    // repeats with each period, so the result lies between -24 and 24.
    const double shiftSamples = std::atan2 (quadrature, inPhase) / (2.0 * kPi * 1000.0 / 48000.0);
    EXPECT_LT (std::abs (levelDb), 0.1) << levelDb;
    EXPECT_LT (std::abs (shiftSamples), 1.0) << shiftSamples;

    const auto data = projectData (bundle);
    for (const auto& [tag, b] : logicfmt::rawBlocks (data))
    {
        if (tag == "gnoS")
        {
            EXPECT_EQ (b[36 + 223], 22); // a 48 kHz project
        }
    }
}

TEST (KesLogicAudioFiles, TheProjectRateFollowsTheFirstFittingFile)
{
    const auto info = [] (double rate)
    {
        KesLogicAudioFiles::Info i;
        i.sampleRate = rate;
        return i;
    };
    // An empty list, an unknown rate of 0 and a rate of 22050 all end at 44100. The high rates go
    // to exactly half their value, 96000 to 48000 and 88200 to 44100.
    EXPECT_EQ (KesLogicAudioFiles::projectRate ({}), 44100.0);
    EXPECT_EQ (KesLogicAudioFiles::projectRate ({ info (96000), info (48000) }), 48000.0);
    EXPECT_EQ (KesLogicAudioFiles::projectRate ({ info (96000) }), 48000.0);
    EXPECT_EQ (KesLogicAudioFiles::projectRate ({ info (88200) }), 44100.0);
    EXPECT_EQ (KesLogicAudioFiles::projectRate ({ info (0), info (22050) }), 44100.0);

    // The format comes from the name alone, as no such file exists under /x. Case is ignored; WAV,
    // AIFF and CAF get a format name, and the other kinds give their extension in lower case with
    // its dot.
    for (const auto& [name, format] : std::vector<std::pair<const char*, const char*>>{
             { "a.wav", "WAV" }, { "a.WAVE", "WAV" }, { "a.aif", "AIFF" }, { "a.aiff", "AIFF" }, { "a.caf", "CAF" }, { "a.MP3", ".mp3" }, { "a.flac", ".flac" } })
        EXPECT_EQ (KesLogicAudioFiles::formatOf (juce::File ("/x").getChildFile (name)), format) << name;
    // Rate and format are varied one at a time: a WAV file is kept at its own rate, a different
    // rate forces a conversion, and so does FLAC at a matching rate.
    auto wav = info (44100);
    wav.format = "WAV";
    EXPECT_FALSE (KesLogicAudioFiles::needsConversion (wav, 44100.0));
    EXPECT_TRUE (KesLogicAudioFiles::needsConversion (wav, 48000.0));
    wav.format = ".flac";
    EXPECT_TRUE (KesLogicAudioFiles::needsConversion (wav, 44100.0));
}

TEST (KesLogicProject, RefusesTooManyTracksMissingClipsAndACancel)
{
    kestro::test::TempFolder root;
    const auto file = stem (root.file ("kick.wav"), 44100.0, 4.0);
    const auto flac = stem (root.file ("pad.flac"), 44100.0, 4.0, AudioFileKind::flac);
    // All tracks point at the same file and have a one-bar clip, so the track count can grow
    // without writing more audio. The path is not checked here, which lets the case of the missing
    // file use it too.
    const auto layoutOf = [&] (int tracks, const juce::File& audio)
    {
        KesExportLayout::Layout layout;
        layout.ok = true;
        layout.secondsPerBar = 2.0;
        for (int t = 0; t < tracks; ++t)
        {
            layout.tracks.push_back ({ "T" + juce::String (t), audio.getFullPathName(), 4.0, 44100.0, 2 });
            layout.clips.push_back (clipOf (t, 1, 1, 2.0));
        }
        return layout;
    };
    const auto run = [&root] (const KesExportLayout::Layout& layout, bool cancel)
    {
        // A random name keeps the bundles of several runs in one temporary folder apart.
        const auto bundle = root.file ("Song " + juce::String (juce::Random::getSystemRandom().nextInt()) + ".logicx");
        bundle.createDirectory();
        return KesLogicProject::write (layout, bundle, std::make_shared<std::atomic<bool>> (cancel));
    };

    // Tests both sides of the limit: 64 tracks are written, 65 are refused.
    const auto full = run (layoutOf (64, file), false);
    EXPECT_TRUE (full.ok) << full.message;
    EXPECT_EQ (full.tracks, 64);
    const auto over = run (layoutOf (65, file), false);
    EXPECT_EQ (over.message, TRANS ("Logic projects take at most COUNT audio tracks here. This arrangement has TRACKS.").replace ("COUNT", "64").replace ("TRACKS", "65"));

    // The unreadable file produces a warning, and the write then fails because its clip was the
    // only one.
    const auto missing = run (layoutOf (1, root.file ("none.wav")), false);
    EXPECT_EQ (missing.message, TRANS ("There is no clip to write into a Logic project."));
    EXPECT_EQ (missing.warnings, juce::StringArray (TRANS ("Audio file could not be read or converted: FILE").replace ("FILE", "none.wav")));

    // The flag is already set when the writer starts. This message is compared as it stands,
    // without TRANS.
    EXPECT_EQ (run (layoutOf (1, file), true).message, "Cancelled.");

    // A FLAC file is converted to WAV under its own name.
    const auto converted = run (layoutOf (1, flac), false);
    ASSERT_TRUE (converted.ok) << converted.message;
    EXPECT_EQ (converted.convertedFiles, 1);
}

// Cancels before the work starts, on a 96 kHz source that needs converting to 48 kHz. The result
// must be an empty name, no partial file in the folder, and no entry in placed.
TEST (KesLogicAudioFiles, ACancelledConversionLeavesNoFile)
{
    kestro::test::TempFolder root;
    const auto source = stem (root.file ("in/pad.wav"), 96000.0, 2.0);
    juce::AudioFormatManager formats;
    KesAudioFormats::registerAll (formats);
    KesLogicAudioFiles::Info info;
    ASSERT_TRUE (KesLogicAudioFiles::readInfo (source, formats, info));
    std::vector<KesLogicAudioFiles::Info> placed;
    const auto out = root.file ("out");
    out.createDirectory();
    const auto result = KesLogicAudioFiles::place (info, out, 48000.0, formats, placed, std::make_shared<std::atomic<bool>> (true));
    EXPECT_TRUE (result.name.isEmpty());
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_TRUE (placed.empty());
}

namespace
{
// The file names the project's audio file entries point at, read as Logic reads them: a count of
// UTF-16 code units at byte 44 and the little-endian units from byte 46.
juce::StringArray referencedFileNames (const logicfmt::LogicFile& file)
{
    juce::StringArray names;
    for (const auto& [tag, b] : logicfmt::rawBlocks (file))
        if (tag == "lFuA")
        {
            // The count is in 16-bit units rather than characters, so a character beyond the basic
            // plane counts twice.
            const std::size_t units = logicfmt::read16 (b, 44);
            std::vector<juce::CharPointer_UTF16::CharType> text;
            // Low byte first: the bytes F6 00 give U+00F6. The loop also stops once the high byte
            // at 47 + 2i would lie outside the block, so a count that is too large cannot read
            // past it.
            for (std::size_t i = 0; i < units && 47 + 2 * i < b.size(); ++i)
                text.push_back (static_cast<juce::CharPointer_UTF16::CharType> (b[46 + 2 * i] | (b[47 + 2 * i] << 8)));
            // CharPointer_UTF16 reads up to a zero unit, so the terminator has to be added by
            // hand.
            text.push_back (0);
            names.add (juce::String (juce::CharPointer_UTF16 (text.data())));
        }
    return names;
}
} // namespace

TEST (KesLogicProject, FileEntriesNameEveryStemInUtf16)
{
    // The keyboard sign shows whether units are counted correctly: "Keys ", the surrogate pair and
    // ".wav" make 11 units but 10 characters, so a count of characters would cut off the last
    // letter.
    const char* const names[] = {
        "Lead H\xc3\xb6he.wav", // two-byte letters
        "Pad \xe6\x97\xa5\xe6\x9c\xac.wav", // three-byte letters
        "Keys \xf0\x9f\x8e\xb9.wav", // beyond the basic plane: a surrogate pair
        "Quote \"x\" 'y' `z`.wav",
        "plain.wav",
    };
    kestro::test::TempFolder root;
    KesExportLayout::Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 2.0;
    juce::StringArray expected;
    for (const char* name : names)
    {
        // The bytes are wrapped as UTF-8 explicitly, because a juce::String made from a plain char
        // pointer expects ASCII.
        const auto text = juce::String (juce::CharPointer_UTF8 (name));
        const auto file = stem (root.file ("stems").getChildFile (text), 48000.0, 4.0);
        // The clip is added before its track, so the current track count is the right index.
        layout.clips.push_back (clipOf (static_cast<int> (layout.tracks.size()), 1, 2, 2.0));
        layout.tracks.push_back ({ text.upToLastOccurrenceOf (".", false, false), file.getFullPathName(), 4.0, 48000.0, 2 });
        expected.add (text);
    }
    const auto bundle = root.file ("Song.logicx");
    ASSERT_TRUE (bundle.createDirectory());
    const auto report = KesLogicProject::write (layout, bundle, std::make_shared<std::atomic<bool>> (false));
    ASSERT_TRUE (report.ok) << report.message;

    const auto data = projectData (bundle);
    ASSERT_EQ (data.error, "");
    auto referenced = referencedFileNames (data);
    referenced.sort (false);
    expected.sort (false);
    EXPECT_EQ (referenced, expected);
    // A correct entry is not enough: the file placed in the bundle must carry exactly the same
    // name, or the reference would lead nowhere.
    for (const auto& name : referenced)
        EXPECT_TRUE (bundle.getChildFile ("Media/Audio Files").getChildFile (name).existsAsFile()) << name;
}

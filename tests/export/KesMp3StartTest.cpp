/*
 * Checks the start offset worked out from the first bytes of an MP3, first as the values
 * KesMp3Start parses and then as the SOFFS number KesReaperProject prints for a clip on that file.
 * One test encodes a tone with lame, reads the results back and damages or prefixes the bytes in
 * memory. Another builds frame headers by hand, so it runs without lame. The helpers for layout
 * and SOFFS tie both halves together: the lag in seconds must be added to the clip's own source
 * start.
 */
#include "export/KesMp3Start.h"
#include "export/KesReaperProject.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/Signals.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using kestro::test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// A 44.1 kHz stereo tone encoded by lame with the given extra options.
bool encode (const TempFolder& temp, const juce::String& name, const juce::StringArray& options)
{
    const auto wav = temp.file (name + ".wav");
    // One second per channel. The loop below writes the same sample to both channels, so the
    // result is a stereo file with identical sides.
    std::vector<kestro::test::Signal> channels (2, kestro::test::Signal (44100));
    for (size_t k = 0; k < channels[0].size(); ++k)
        channels[0][k] = channels[1][k] = static_cast<float> (0.3 * std::sin (2.0 * 3.141592653589793 * 440.0 * static_cast<double> (k) / 44100.0));
    if (! kestro::test::writeAudioFile (wav, channels, { kestro::test::AudioFileKind::wav, 44100.0, 16 }))
        return false;
    juce::StringArray command { "/usr/bin/lame", "--quiet" };
    command.addArray (options);
    command.add (wav.getFullPathName());
    command.add (temp.file (name).getFullPathName());
    return kestro::test::runTool (command);
}

Bytes load (const juce::File& file)
{
    juce::MemoryBlock block;
    // A failed load is recorded without ending the test, and the result is then an empty vector.
    // Callers that index into the bytes must check the size first.
    EXPECT_TRUE (file.loadFileAsData (block));
    // The two pointers select the iterator-range constructor, because pointers do not convert to
    // the byte element type.
    return { static_cast<const std::uint8_t*> (block.getData()), static_cast<const std::uint8_t*> (block.getData()) + block.getSize() };
}

bool save (const juce::File& file, const Bytes& bytes)
{
    return file.replaceWithData (bytes.data(), bytes.size());
}

// One track "Vox" on the file with one plain clip from 0.25 s.
KesExportLayout::Layout oneClipLayout (const juce::File& mp3)
{
    KesExportLayout::Layout layout;
    layout.ok = true;
    layout.secondsPerBar = 2.0;
    layout.tracks.push_back ({ "Vox", mp3.getFullPathName(), 1.0, 44100.0, 2 });
    // No ownFile is set, so the clip plays from the MP3 itself and its offset depends on the lag.
    KesExportLayout::Clip clip;
    clip.bar = 1;
    clip.sourceStart = 0.25;
    clip.sourceLength = 0.5;
    layout.clips.push_back (clip);
    return layout;
}

double soffsOfFirstItem (const juce::File& mp3)
{
    // The six leading blanks are the indentation of an item's own lines. If no item was written
    // the result is -1.0, which cannot pass for an expected offset because those are all positive.
    for (const auto& line : juce::StringArray::fromLines (KesReaperProject::projectText (oneClipLayout (mp3))))
        if (line.startsWith ("      SOFFS "))
            return line.fromFirstOccurrenceOf ("SOFFS ", false, false).getDoubleValue();
    return -1.0;
}
} // namespace

TEST (KesMp3Start, Crc16IsArc)
{
    const Bytes check { '1', '2', '3', '4', '5', '6', '7', '8', '9' };
    // 0xBB3D is the published check value of CRC-16/ARC for the digits 1 to 9. Empty input returns
    // the starting value, 0.
    EXPECT_EQ (KesMp3Start::crc16 (check), 0xBB3D);
    EXPECT_EQ (KesMp3Start::crc16 ({}), 0);
}

TEST (KesMp3Start, LameFilesGiveTheirStartLag)
{
    if (! juce::File ("/usr/bin/lame").existsAsFile())
        GTEST_SKIP() << "lame is not installed";
    TempFolder temp;
    ASSERT_TRUE (encode (temp, "info.mp3", { "-b", "128" }));
    ASSERT_TRUE (encode (temp, "plain.mp3", { "-t", "-b", "128" })); // no Info frame

    const auto info = KesMp3Start::read (temp.file ("info.mp3"));
    EXPECT_TRUE (info.found);
    EXPECT_EQ (info.sampleRate, 44100.0);
    EXPECT_TRUE (info.hasInfoTag);
    EXPECT_TRUE (info.hasLameTag);
    EXPECT_EQ (info.encoderDelay, 576);
    // With the delay from the LAME tag the sum is 3409 samples, about 0.0773 s at 44.1 kHz.
    EXPECT_EQ (KesMp3Start::reaperLagSeconds (info), (576 + 529 + 2304) / 44100.0);
    // The clip starts 0.25 s into the source, so SOFFS should be about 0.3273. The tolerance
    // allows for the six decimals in the text.
    EXPECT_NEAR (soffsOfFirstItem (temp.file ("info.mp3")), 0.25 + (576 + 529 + 2304) / 44100.0, 1e-6);

    const auto plain = KesMp3Start::read (temp.file ("plain.mp3"));
    EXPECT_TRUE (plain.found);
    EXPECT_FALSE (plain.hasInfoTag);
    EXPECT_FALSE (plain.hasLameTag);
    // Without an Info tag the last term is 1152 instead of 2304 and there is no encoder delay:
    // 1681 samples, about 0.0381 s.
    EXPECT_EQ (KesMp3Start::reaperLagSeconds (plain), (529 + 1152) / 44100.0);
    EXPECT_NEAR (soffsOfFirstItem (temp.file ("plain.mp3")), 0.25 + (529 + 1152) / 44100.0, 1e-6);

    // A damaged LAME tag: its CRC no longer matches, so the delay is not trusted.
    auto bytes = load (temp.file ("info.mp3"));
    ASSERT_GT (bytes.size(), 200u);
    // Flipping one bit here leaves the Info marker at the front of the tag readable, so hasInfoTag
    // stays true while hasLameTag falls. The lag then drops the 576 but keeps the 2304.
    bytes[36 + 100] ^= 0x01;
    auto header = KesMp3Start::parse (bytes);
    EXPECT_TRUE (header.hasInfoTag);
    EXPECT_FALSE (header.hasLameTag);
    EXPECT_EQ (KesMp3Start::reaperLagSeconds (header), (529 + 2304) / 44100.0);

    // An ID3v2 tag of 4,096 bytes: the frame is looked for from byte 4,106; a sync word inside the tag is not one.
    Bytes tagged (4106, 0);
    tagged[0] = 'I';
    tagged[1] = 'D';
    tagged[2] = '3';
    tagged[3] = 4;
    tagged[8] = 0x20; // 0x20 << 7 = 4096
    tagged[200] = 0xFF;
    tagged[201] = 0xE2;
    const auto encoded = load (temp.file ("info.mp3"));
    tagged.insert (tagged.end(), encoded.begin(), encoded.end());
    header = KesMp3Start::parse (tagged);
    EXPECT_TRUE (header.found);
    EXPECT_TRUE (header.hasLameTag);
    EXPECT_EQ (header.encoderDelay, 576);
    tagged[5] = 0x10; // a footer would move the start 10 bytes further, past the frame's sync
    // Only the tag is checked here, since a scan that begins inside the first frame may still come
    // upon a later one.
    EXPECT_FALSE (KesMp3Start::parse (tagged).hasInfoTag);
}

// Covers MP3 starts that give no usable lag, and what the project writer does with them: plain
// clips are left out with a warning, while a clip with its own printed file is kept.
TEST (KesMp3Start, UnusableStartsOmitPlainClips)
{
    TempFolder temp;
    // A frame header of MPEG-1 Layer III at 48 kHz, stereo, 128 kbit/s (length 384) with a VBRI tag at byte 36.
    Bytes vbri (2000, 0);
    vbri[0] = 0xFF;
    vbri[1] = 0xFB;
    vbri[2] = 0x94;
    vbri[3] = 0x00;
    vbri[36] = 'V';
    vbri[37] = 'B';
    vbri[38] = 'R';
    vbri[39] = 'I';
    // A second sync stands where the first frame ends: 144 * 128000 / 48000 = 384.
    vbri[384] = 0xFF;
    vbri[385] = 0xFB;
    EXPECT_FALSE (KesMp3Start::parse (vbri).found);
    // Breaking the tag's first letter turns the same bytes into an ordinary frame, which shows
    // that the VBRI tag alone caused the rejection.
    vbri[36] = 'X';
    const auto header = KesMp3Start::parse (vbri);
    EXPECT_TRUE (header.found);
    EXPECT_EQ (header.sampleRate, 48000.0);
    EXPECT_EQ (KesMp3Start::reaperLagSeconds (header), (529 + 1152) / 48000.0);

    // Copied while the tag is still broken, so the layer bits are the sole reason for the
    // rejection below.
    Bytes layerTwo = vbri;
    layerTwo[1] = 0xFD; // MPEG-1 Layer II decides the scan and is not usable
    EXPECT_FALSE (KesMp3Start::parse (layerTwo).found);
    EXPECT_FALSE (KesMp3Start::read (temp.file ("absent.mp3")).found);
    // A header that was not found also gives 0.0, so callers must look at found before they use
    // the lag.
    EXPECT_EQ (KesMp3Start::reaperLagSeconds ({}), 0.0);

    vbri[36] = 'V';
    const auto file = temp.file ("Vox.mp3");
    ASSERT_TRUE (save (file, vbri));
    auto layout = oneClipLayout (file);
    const auto plain = layout.clips[0];
    auto printed = plain;
    printed.ownFile = temp.file ("fx.wav").getFullPathName();
    layout.clips = { plain, printed, plain };
    juce::StringArray warnings;
    const auto text = KesReaperProject::projectText (layout, &warnings);
    // Equal positions would also result from no item at all (-1 twice). The name check on the next
    // line rules that out.
    EXPECT_EQ (text.indexOf ("<ITEM"), text.lastIndexOf ("<ITEM")); // the printed clip only
    EXPECT_TRUE (text.contains ("      NAME \"Vox FX\""));
    // projectText adds one warning for each omitted clip, so the two plain clips give two. The
    // report of write below holds the same text once.
    EXPECT_EQ (warnings.size(), 2);
    EXPECT_EQ (warnings[0], juce::translate ("MP3 clip omitted because its start offset is unknown: TRACK").replace ("TRACK", "Vox"));
    const auto report = KesReaperProject::write (layout, temp.file ("Song.rpp"));
    ASSERT_TRUE (report.ok);
    EXPECT_EQ (report.clips, 1);
    EXPECT_EQ (report.warnings, juce::StringArray (juce::translate ("MP3 clip omitted because its start offset is unknown: TRACK").replace ("TRACK", "Vox")));
}

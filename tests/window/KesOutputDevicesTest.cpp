// The output list as a desktop user reads it, on the three sound roads of a Linux desktop: ALSA alone,
// ALSA with the PulseAudio plug-in, and PipeWire. Each case gives ALSA's hints as `aplay -L` lists
// them on such a machine and the names JUCE's ALSA type makes of them (written out by hand, so the
// copy of its rules is checked too), and reads the ids and shown names back.
#include "window/KesOutputDevices.h"

#include <gtest/gtest.h>

namespace
{
// One sound card with analog and HDMI outputs, one USB card; every variant ALSA lists for them.
std::vector<KesAlsaPcm> cardHints()
{
    return {
        { "null", "Discard all samples (playback) or generate zero samples (capture)", "", "null" },
        { "hw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nDirect hardware device without any conversions", "", "" },
        { "plughw:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nHardware device with all software conversions", "", "" },
        { "default:CARD=PCH", "HDA Intel PCH, ALC892 Analog\nDefault Audio Device", "", "" },
        { "sysdefault:CARD=PCH", "HDA Intel PCH, ALC892 Analog\nDefault Audio Device", "", "" },
        { "front:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nFront output / input", "", "" },
        { "surround51:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\n5.1 Surround output to Front, Center, Rear and Subwoofer speakers", "Output", "" },
        { "dmix:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nDirect sample mixing device", "Output", "" },
        { "dsnoop:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog\nDirect sample snooping device", "Input", "" },
        { "hdmi:CARD=PCH,DEV=0", "HDA Intel PCH, HDMI 0\nHDMI Audio Output", "Output", "" },
        { "hw:CARD=PCH,DEV=3", "HDA Intel PCH, HDMI 0\nDirect hardware device without any conversions", "", "" },
        { "hw:CARD=Device,DEV=0", "USB Audio Device, USB Audio\nDirect hardware device without any conversions", "", "" },
        { "front:CARD=Device,DEV=0", "USB Audio Device, USB Audio\nFront output / input", "", "" },
    };
}

const juce::StringArray kCardNames{ "HDA Intel PCH, ALC892 Analog; Direct hardware device without any conversions",
                                    "HDA Intel PCH, ALC892 Analog; Front output / input",
                                    "HDA Intel PCH, ALC892 Analog; 5.1 Surround output to Front, Center, Rear and Subwoofer speakers",
                                    "HDA Intel PCH, ALC892 Analog; Direct sample mixing device",
                                    "HDA Intel PCH, HDMI 0; HDMI Audio Output",
                                    "HDA Intel PCH, HDMI 0; Direct hardware device without any conversions",
                                    "USB Audio Device, USB Audio; Direct hardware device without any conversions",
                                    "USB Audio Device, USB Audio; Front output / input" };

const std::vector<std::pair<const char*, const char*>> kCards{ { "front:CARD=PCH,DEV=0", "HDA Intel PCH, ALC892 Analog" },
                                                               { "hdmi:CARD=PCH,DEV=0", "HDA Intel PCH, HDMI 0" },
                                                               { "front:CARD=Device,DEV=0", "USB Audio Device, USB Audio" } };

// The PCMs of ALSA's plug-in package, before the cards, as aplay lists them.
std::vector<KesAlsaPcm> pluginHints (const juce::String& pulseDescription)
{
    return { { "lavrate", "Rate Converter Plugin Using Libav/FFmpeg Library", "", "rate" },
             { "samplerate", "Rate Converter Plugin Using Samplerate Library", "", "rate" },
             { "jack", "JACK Audio Connection Kit", "", "jack" },
             { "oss", "Open Sound System", "", "oss" },
             { "pulse", pulseDescription, "", "pulse" },
             { "upmix", "Plugin for channel upmix (4,6,8)", "", "upmix" } };
}

const juce::StringArray kPluginNames{ "Rate Converter Plugin Using Libav/FFmpeg Library", "Rate Converter Plugin Using Samplerate Library",
                                      "JACK Audio Connection Kit", "Open Sound System", "Plugin for channel upmix (4,6,8)" };

struct Road
{
    const char* name;
    KesSoundRoad road;
    juce::StringArray openNames; // as JUCE's ALSA type lists them
    std::vector<std::pair<const char*, const char*>> expected; // id, shown name
    bool defaultThroughServer;
};

std::vector<Road> roads()
{
    std::vector<Road> cases;
    {
        // ALSA alone: no default hint, so JUCE finds the default device by opening it.
        Road alone{ "ALSA alone", { cardHints(), "", false, 2 }, {}, { { "default", "Default output" } }, false };
        alone.openNames.add ("Default ALSA Output");
        alone.openNames.addArray (kCardNames);
        alone.expected.insert (alone.expected.end(), kCards.begin(), kCards.end());
        cases.push_back (alone);
    }
    {
        // The PulseAudio plug-in with a server running: the default device goes to the server.
        Road pulse{ "PulseAudio", {}, {}, { { "default", "Default output (PulseAudio)" }, { "pulse", "PulseAudio sound server" }, { "jack", "JACK sound server" } }, true };
        pulse.road.pcms = pluginHints ("PulseAudio Sound Server");
        pulse.road.pcms.push_back ({ "default", "Playback/recording through the PulseAudio sound server", "", "pulse" });
        for (const auto& card : cardHints())
            pulse.road.pcms.push_back (card);
        pulse.road.soundCards = 2;
        pulse.openNames.addArray ({ "Playback/recording through the PulseAudio sound server", "PulseAudio Sound Server" });
        pulse.openNames.addArray (kPluginNames);
        pulse.openNames.addArray (kCardNames);
        pulse.expected.insert (pulse.expected.end(), kCards.begin(), kCards.end());
        cases.push_back (pulse);
    }
    {
        // An older plug-in set-up where both read alike: JUCE numbers them; the list tells them apart.
        Road alike{ "PulseAudio, both alike", {}, {}, { { "default", "Default output (PulseAudio)" }, { "pulse", "PulseAudio sound server" } }, true };
        alike.road.pcms = { { "pulse", "Playback/recording through the PulseAudio sound server", "", "" },
                            { "default", "Playback/recording through the PulseAudio sound server", "", "" } };
        alike.openNames.addArray (
            { "Playback/recording through the PulseAudio sound server (1)", "Playback/recording through the PulseAudio sound server (2)" });
        cases.push_back (alike);
    }
    {
        // A stock Debian 12 desktop: PipeWire with its ALSA device and its PulseAudio service.
        Road pipeWire{ "PipeWire", {}, {}, { { "default", "Default output (PipeWire)" }, { "pulse", "PipeWire sound server (PulseAudio plug-in)" }, { "pipewire", "PipeWire sound server" }, { "jack", "JACK sound server" } }, true };
        pipeWire.road.pcms = pluginHints ("PulseAudio Sound Server");
        pipeWire.road.pcms.insert (pipeWire.road.pcms.begin(), { "pipewire", "PipeWire Sound Server", "", "pipewire" });
        pipeWire.road.pcms.push_back ({ "default", "Default ALSA Output (currently PipeWire Media Server)", "", "pipewire" });
        for (const auto& card : cardHints())
            pipeWire.road.pcms.push_back (card);
        pipeWire.road.pipeWire = true;
        pipeWire.road.soundCards = 2;
        pipeWire.openNames.addArray ({ "Default ALSA Output (currently PipeWire Media Server)", "PulseAudio Sound Server", "PipeWire Sound Server" });
        pipeWire.openNames.addArray (kPluginNames);
        pipeWire.openNames.addArray (kCardNames);
        // The servers keep ALSA's order among themselves.
        pipeWire.expected = { { "default", "Default output (PipeWire)" }, { "pulse", "PipeWire sound server (PulseAudio plug-in)" }, { "pipewire", "PipeWire sound server" }, { "jack", "JACK sound server" } };
        pipeWire.expected.insert (pipeWire.expected.end(), kCards.begin(), kCards.end());
        cases.push_back (pipeWire);
    }
    {
        // PipeWire reached through the PulseAudio plug-in only (no PipeWire ALSA device).
        Road service{ "PipeWire through the plug-in", {}, {}, { { "default", "Default output (PipeWire)" }, { "pulse", "PipeWire sound server" }, { "jack", "JACK sound server" } }, true };
        service.road.pcms = pluginHints ("PulseAudio Sound Server");
        service.road.pcms.push_back ({ "default", "Playback/recording through the PulseAudio sound server", "", "pulse" });
        service.road.pipeWire = true;
        service.openNames.addArray ({ "Playback/recording through the PulseAudio sound server", "PulseAudio Sound Server" });
        service.openNames.addArray (kPluginNames);
        cases.push_back (service);
    }
    return cases;
}
} // namespace

TEST (KesOutputDevices, EachRoadListsTheDefaultTheServersAndTheCardsByName)
{
    for (const auto& c : roads())
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (static_cast<int> (kesAlsaOutputNames (c.road.pcms, c.openNames).size()), c.openNames.size());
        const auto devices = kesOutputDevices (c.road, c.openNames, {});
        ASSERT_EQ (devices.size(), c.expected.size());
        for (std::size_t i = 0; i < devices.size(); ++i)
        {
            EXPECT_EQ (devices[i].id, c.expected[i].first);
            EXPECT_EQ (devices[i].shownName, c.expected[i].second);
            // What opens it is the manager's own name for that PCM.
            EXPECT_TRUE (c.openNames.contains (devices[i].openName)) << devices[i].openName;
        }
        EXPECT_EQ (kesIsSoundServerDevice (c.road, "default"), c.defaultThroughServer);
    }
}

TEST (KesOutputDevicesEdges, TheCurrentVariantStaysListedAndOtherTypesShowTheirOwnNames)
{
    const auto alone = roads().front();
    // A card variant chosen in an earlier version stays the card's entry while it is current.
    const auto surround = kCardNames[2];
    const auto devices = kesOutputDevices (alone.road, alone.openNames, surround);
    ASSERT_EQ (devices.size(), 4u);
    EXPECT_EQ (devices[1].id, "surround51:CARD=PCH,DEV=0");
    EXPECT_EQ (devices[1].shownName, "HDA Intel PCH, ALC892 Analog");

    // Two cards of one make are numbered.
    KesSoundRoad twins;
    twins.pcms = { { "front:CARD=Device,DEV=0", "USB Audio Device, USB Audio\nFront output / input", "", "" },
                   { "front:CARD=Device_1,DEV=0", "USB Audio Device, USB Audio\nFront output / input", "", "" } };
    const auto pair = kesOutputDevices (twins, { "USB Audio Device, USB Audio; Front output / input (1)", "USB Audio Device, USB Audio; Front output / input (2)" }, {});
    ASSERT_EQ (pair.size(), 2u);
    EXPECT_EQ (pair[0].shownName, "USB Audio Device, USB Audio");
    EXPECT_EQ (pair[1].shownName, "USB Audio Device, USB Audio (2)");

    // A list that is not ALSA's (the silent device, or a scan that differs) is shown as it stands.
    const auto other = kesOutputDevices (alone.road, { "Null output" }, {});
    ASSERT_EQ (other.size(), 1u);
    EXPECT_EQ (other[0].id, "Null output");
    EXPECT_EQ (other[0].shownName, "Null output");
    EXPECT_TRUE (kesOutputDevices ({}, {}, {}).empty());
}

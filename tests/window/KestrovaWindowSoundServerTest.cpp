// The window on a producer's sound road, on PulseAudio and on PipeWire: ALSA's default device through
// the pulse plugin to a private server with a null sink. The sink's monitor is recorded: it carries
// the version's audio at the transport's level, a version switch is heard without a gap, a server
// killed for half a minute is reported once, stops the transport and plays again as soon as it is
// back, a device chosen in the settings after a loss plays at once, and a server that cannot be
// reached gives one box in a user's words. Every wait is for what the test needs (a log line, a
// stretch of recorded sound) within a generous deadline, so a busy machine only makes it slower.
// Skipped where a server is not installed.
#include "tests/support/PrivateSoundServer.h"
#include "tests/window/ChromeWindowFixture.h"
#include "tests/window/PlayingWindow.h"
#include "tests/window/WindowPress.h"
#include "ui/foundation/KesDropdown.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
using kestro::test::findRow;
using kestro::test::pressOnWindow;
using kestro::test::PrivateSoundServer;
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;
using Kind = PrivateSoundServer::Kind;

constexpr int kWindowSamples = PrivateSoundServer::kRate / 20; // 50 ms
constexpr float kSilence = 1.0e-3f; // RMS below this is nothing heard
constexpr int kDeviceMs = 15000;
constexpr int kHearMs = 30000; // for a stretch of sound to reach the recording on a loaded machine
constexpr int kAwaySeconds = 30;
constexpr double kBackWithinMs = 5000.0;

/** RMS of each 50 ms window of the recording. */
std::vector<float> windowLevels (const std::vector<float>& samples)
{
    std::vector<float> levels;
    for (std::size_t at = 0; at + kWindowSamples <= samples.size(); at += kWindowSamples)
    {
        double sum = 0.0;
        for (std::size_t i = at; i < at + kWindowSamples; ++i)
            sum += static_cast<double> (samples[i]) * samples[i];
        levels.push_back (static_cast<float> (std::sqrt (sum / kWindowSamples)));
    }
    return levels;
}

/** The windows from the first heard one to the last heard one. */
std::vector<float> heardStretch (const std::vector<float>& levels)
{
    std::size_t first = 0, last = levels.size();
    while (first < levels.size() && levels[first] < kSilence)
        ++first;
    while (last > first && levels[last - 1] < kSilence)
        --last;
    return { levels.begin() + static_cast<std::ptrdiff_t> (first), levels.begin() + static_cast<std::ptrdiff_t> (last) };
}

float meanOf (const std::vector<float>& levels)
{
    double sum = 0.0;
    for (auto l : levels)
        sum += l;
    return levels.empty() ? 0.0f : static_cast<float> (sum / static_cast<double> (levels.size()));
}

/** Boxes recorded instead of shown. */
class RecordedBoxes : public KesWindowBoxes
{
public:
    explicit RecordedBoxes (juce::StringArray& titlesToFill)
        : titles (titlesToFill)
    {
    }
    void warning (const juce::String& title, const juce::String& text) override
    {
        titles.add (title);
        logBox (title, text);
    }

private:
    juce::StringArray& titles;
};

class ScopedVariable
{
public:
    explicit ScopedVariable (const char* variableName)
        : name (variableName)
    {
        const char* old = std::getenv (name);
        had = old != nullptr;
        value = had ? old : "";
    }
    ~ScopedVariable() { restore(); }
    void restore() const
    {
        if (had)
            ::setenv (name, value.c_str(), 1);
        else
            ::unsetenv (name);
    }
    ScopedVariable (const ScopedVariable&) = delete;
    ScopedVariable& operator= (const ScopedVariable&) = delete;

private:
    const char* name;
    bool had = false;
    std::string value;
};

// The window is made with the host's sound road: the silent device the test main names is unnamed,
// HOME is the server's home, whose .asoundrc ALSA reads, and the runtime folder is the server's, as a
// desktop session's is.
class SoundServerWindow : public kestro::test::PlayingWindow, public testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        if (! PrivateSoundServer::isInstalled (GetParam()))
            GTEST_SKIP() << PrivateSoundServer::nameOf (GetParam()) << " is not installed (scripts/setup.sh installs it)";
        if (startsServer())
        {
            ASSERT_EQ (server.start(), "");
        }
        ::setenv ("HOME", server.home().getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_RUNTIME_DIR", server.runtime().getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("PIPEWIRE_RUNTIME_DIR");
        ::unsetenv ("KESTRO_AUDIO_DEVICE");
        if (const auto stored = storedDeviceState(); stored.isNotEmpty())
            KesSettings (folder.file ("data")).setAudioDeviceState (stored);
        LoadedWindow::SetUp();
        // The device plays once its callbacks flow: a busy machine may take a while to start the stream.
        if (! HasFatalFailure() && startsServer())
        {
            ASSERT_TRUE (deviceCallsBack()) << logText();
        }
    }

    /** Waits until the device calls back (a few times, so its stream runs). */
    [[nodiscard]] bool deviceCallsBack()
    {
        const auto from = window->audioCallbackCount();
        return pumpUntil ([&]
                          { return window->audioCallbackCount() > from + 4; },
                          kDeviceMs);
    }

    void TearDown() override
    {
        window.reset();
        home.restore();
        runtime.restore();
        pipeWireRuntime.restore();
        ::setenv ("KESTRO_AUDIO_DEVICE", "null", 1);
    }

    [[nodiscard]] virtual bool startsServer() const { return true; }
    /** The device state the settings hold before the window starts; empty: none. */
    [[nodiscard]] virtual juce::String storedDeviceState() const { return {}; }

    [[nodiscard]] bool logged (const juce::String& text) const { return log.lines().joinIntoString ("\n").contains (text); }
    [[nodiscard]] juce::String logText() const { return log.lines().joinIntoString ("\n"); }

    /** Waits until the recording holds at least this many heard 50 ms windows; the heard stretch. */
    std::vector<float> hearAtLeast (std::size_t windows)
    {
        std::vector<float> heard;
        (void) pumpUntil ([&]
                          {
                              heard = heardStretch (windowLevels (server.recorded()));
                              return heard.size() >= windows; },
                          kHearMs);
        return heard;
    }

    /** Records while playing from bar 9 until that many windows were heard (at least), then stops. */
    std::vector<float> recordPlaying (std::size_t windows, const std::function<void()>& halfway = {})
    {
        EXPECT_TRUE (server.startRecording());
        arrange().onSeekToBar (9.0);
        arrange().onPlayToggled (true);
        if (halfway)
        {
            (void) hearAtLeast (windows / 2);
            halfway();
        }
        auto heard = hearAtLeast (windows);
        arrange().onPlayToggled (false);
        (void) server.stopRecording();
        return heard;
    }

    void openSettings() { window->getMainView()->headerBar().onSettingsClicked(); }

    /** The entry the settings' output list shows chosen; empty without the row. */
    juce::String chosenDevice()
    {
        openSettings();
        const auto& overlay = window->getMainView()->settingsWindow();
        const auto place = findRow (overlay, "Output device");
        if (place.page < 0)
            return {};
        const auto row = overlay.getRow (place.page, place.group, place.row);
        return row.choices[row.chosen];
    }

    /** The settings' output list, as shown. */
    juce::StringArray shownDevices()
    {
        openSettings();
        const auto& overlay = window->getMainView()->settingsWindow();
        const auto place = findRow (overlay, "Output device");
        return place.page >= 0 ? overlay.getRow (place.page, place.group, place.row).choices : juce::StringArray();
    }

    PrivateSoundServer server{ GetParam() };
    ScopedVariable home{ "HOME" }, runtime{ "XDG_RUNTIME_DIR" }, pipeWireRuntime{ "PIPEWIRE_RUNTIME_DIR" };
};

std::string serverName (const testing::TestParamInfo<Kind>& info)
{
    return PrivateSoundServer::nameOf (info.param).toStdString();
}
} // namespace

TEST_P (SoundServerWindow, TheSinkHearsTheVersionAtItsLevelAndASwitchWithoutAGap)
{
    ASSERT_FALSE (logged ("Audio | no device")) << logText();
    ASSERT_EQ (chosenDevice(), "Default output (" + PrivateSoundServer::nameOf (GetParam()) + ")");
    ASSERT_GE (window->shelf().size(), 3u);
    arrange().onVersionChosen (1);
    settle();

    // Three seconds heard, the version switched after the first half.
    const auto heard = recordPlaying (60, [this]
                                      {
                                          arrange().onVersionChosen (2);
                                          settle(); });
    ASSERT_GE (heard.size(), 60u) << "less than three seconds were heard";
    // The fades at both ends aside, no 50 ms window falls silent: the switch left no gap.
    for (std::size_t i = 2; i + 2 < heard.size(); ++i)
        EXPECT_GT (heard[i], kSilence) << "gap at window " << i;

    // Twelve decibels less on the transport's slider come out of the sink twelve decibels lower.
    arrange().transport.levelSlider.setValue (-12.0, juce::sendNotificationSync);
    const auto quiet = recordPlaying (30);
    ASSERT_GE (quiet.size(), 30u);
    const auto drop = 20.0 * std::log10 (meanOf (quiet) / meanOf (heard));
    EXPECT_NEAR (drop, -12.0, 3.0);
}

TEST_P (SoundServerWindow, AServerAwayForHalfAMinuteStopsTheTransportAndPlaysAgainWithinSecondsOfItsReturn)
{
    juce::StringArray boxes;
    window->setBoxes (std::make_unique<RecordedBoxes> (boxes));
    settle();
    window->getMainView()->setScreen (0); // the arrangement, where the transport is
    pumpMessages (50);
    auto& play = arrange().transport.playButton;
    ASSERT_TRUE (server.startRecording());
    arrange().onSeekToBar (9.0);
    pressOnWindow (play);
    ASSERT_TRUE (arrange().transport.isPlaying()) << logText();
    ASSERT_GE (hearAtLeast (10).size(), 10u) << "nothing heard before the server went away";
    (void) server.stopRecording();
    server.kill();
    ASSERT_TRUE (pumpUntil ([this]
                            { return logged ("Audio | device lost | default | "); },
                            kDeviceMs))
        << logText();
    EXPECT_EQ (boxes, juce::StringArray ("Audio output unavailable"));
    // Playback stopped with the device, and the transport says so.
    pumpMessages (100);
    EXPECT_FALSE (arrange().transport.isPlaying());
    EXPECT_FALSE (window->getPlayer().isPlaying());
    EXPECT_TRUE (logged ("Playback | stopped | the audio device went away")) << logText();

    // Half a minute away, the program working on: asked to play, it refuses and shows stopped.
    const auto awayUntil = juce::Time::getMillisecondCounterHiRes() + kAwaySeconds * 1000.0;
    arrange().onVersionChosen (2);
    settle();
    EXPECT_EQ (window->shownCard(), 2);
    pressOnWindow (play);
    EXPECT_FALSE (arrange().transport.isPlaying());
    while (juce::Time::getMillisecondCounterHiRes() < awayUntil)
    {
        pumpMessages (250);
        ASSERT_FALSE (arrange().transport.isPlaying());
    }
    EXPECT_FALSE (logged ("Audio | device back")) << logText();

    ASSERT_EQ (server.start(), "");
    const double returned = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (pumpUntil ([this]
                            { return logged ("Audio | device back | default | "); },
                            kDeviceMs))
        << logText();
    const double backAfterMs = juce::Time::getMillisecondCounterHiRes() - returned;
    std::cout << "device back " << juce::roundToInt (backAfterMs) << " ms after the server's return\n";
    EXPECT_LE (backAfterMs, kBackWithinMs);
    EXPECT_FALSE (arrange().transport.isPlaying()) << "the device came back; the user starts playback";

    ASSERT_TRUE (server.startRecording());
    pressOnWindow (play);
    EXPECT_TRUE (arrange().transport.isPlaying());
    EXPECT_GE (hearAtLeast (20).size(), 20u) << "nothing heard after the server came back";
    pressOnWindow (play);
    EXPECT_FALSE (arrange().transport.isPlaying());
    EXPECT_EQ (boxes.size(), 2) << "the loss and the refused play are told; the retries say nothing";
}

TEST_P (SoundServerWindow, ADeviceChosenInTheSettingsAfterALossPlaysAtOnce)
{
    const auto devices = shownDevices();
    ASSERT_FALSE (devices.isEmpty());
    const auto expected = "Default output (" + PrivateSoundServer::nameOf (GetParam()) + ")";
    EXPECT_EQ (devices[0], expected) << devices.joinIntoString (" / ");
    EXPECT_FALSE (devices.joinIntoString ("/").contains ("Playback/recording through")) << devices.joinIntoString (" / ");

    juce::StringArray boxes;
    window->setBoxes (std::make_unique<RecordedBoxes> (boxes));
    server.kill();
    arrange().onSeekToBar (9.0);
    arrange().onPlayToggled (true);
    ASSERT_TRUE (pumpUntil ([this]
                            { return logged ("Audio | device lost | default | "); },
                            kDeviceMs))
        << logText();
    ASSERT_EQ (server.start(), "");
    // Chosen before any retry could run (the timer has not run since the server's start): the
    // sound server's own entry, which reaches the server through the runtime folder's socket.
    openSettings();
    const int before = log.lines().size();
    auto& overlay = window->getMainView()->settingsWindow();
    const auto place = findRow (overlay, "Output device");
    ASSERT_GE (place.page, 0);
    overlay.setCurrentPage (place.page);
    auto* row = overlay.getBody().rowAt (place.group, place.row);
    ASSERT_NE (row, nullptr);
    auto* list = dynamic_cast<KesDropdown*> (row->getControl());
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->getItems().indexOf (PrivateSoundServer::nameOf (GetParam()) + " sound server"), 1) << list->getItems().joinIntoString (" / ");
    list->setSelectedIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (log.linesStartingWith (before, "Audio | chosen | pulse | open").size(), 1) << logText();
    const auto heard = recordPlaying (20);
    EXPECT_GE (heard.size(), 20u) << "nothing heard from the chosen device";

    // The choice is remembered by ALSA's own name, not by the text the list once showed.
    const KesSettings stored (folder.file ("data"));
    const auto state = juce::parseXML (stored.getAudioDeviceState());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("outputDeviceId"), "pulse");
}

INSTANTIATE_TEST_SUITE_P (Servers, SoundServerWindow, testing::Values (Kind::pulseAudio, Kind::pipeWire), serverName);

namespace
{
// The pulse plugin pointed at a server that is not there: no sound until one starts.
class UnreachableServerWindow : public SoundServerWindow
{
protected:
    [[nodiscard]] bool startsServer() const override { return false; }
};

/** The texts of the boxes on the desktop with this title. */
juce::StringArray boxesTitled (const juce::String& title)
{
    juce::StringArray texts;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)); box != nullptr && box->getName() == title)
            texts.add (box->getDescription());
    return texts;
}
} // namespace

TEST_P (UnreachableServerWindow, NoServerGivesOneBoxInAUsersWordsAndPlaybackStartsWithTheServer)
{
    pumpMessages (2500); // long enough for any retry to have shown a second box
    const auto boxes = boxesTitled ("Audio output unavailable");
    ASSERT_EQ (boxes.size(), 1);
    EXPECT_TRUE (boxes[0].contains ("No sound output: no sound server is running.")) << boxes[0];
    EXPECT_FALSE (boxes[0].contains ("channels")) << boxes[0];
    EXPECT_TRUE (logged ("Audio | no device | ")) << logText();
    arrange().onVersionChosen (1);
    settle();
    EXPECT_EQ (window->shownCard(), 1);
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            alert->exitModalState (0);

    // The server the user starts is found without a restart.
    ASSERT_EQ (server.start(), "");
    ASSERT_TRUE (pumpUntil ([this]
                            { return logged ("Audio | device back | default | "); },
                            kDeviceMs))
        << logText();
    EXPECT_GE (recordPlaying (10).size(), 10u);
}

INSTANTIATE_TEST_SUITE_P (Servers, UnreachableServerWindow, testing::Values (Kind::pulseAudio, Kind::pipeWire), serverName);

namespace
{
// Settings of an earlier version name the device by the list's old text only.
class OldStoredNameWindow : public SoundServerWindow
{
protected:
    [[nodiscard]] juce::String storedDeviceState() const override
    {
        return R"xml(<DEVICESETUP deviceType="ALSA" audioOutputDeviceName="PulseAudio Sound Server" audioInputDeviceName=""/>)xml";
    }
};

// The stable id decides where the stored text is out of date (another device came or went).
class StoredIdWindow : public SoundServerWindow
{
protected:
    [[nodiscard]] juce::String storedDeviceState() const override
    {
        return R"xml(<DEVICESETUP deviceType="ALSA" audioOutputDeviceName="PulseAudio Sound Server (2)" audioInputDeviceName="" outputDeviceId="pulse"/>)xml";
    }
};
} // namespace

TEST_P (OldStoredNameWindow, ADeviceStoredUnderItsOldTextOpensAndPlays)
{
    EXPECT_EQ (chosenDevice(), "PulseAudio sound server") << logText();
    EXPECT_GE (recordPlaying (10).size(), 10u);
}

TEST_P (StoredIdWindow, ADeviceStoredByItsIdOpensWhateverItsTextIsNow)
{
    EXPECT_EQ (chosenDevice(), "PulseAudio sound server") << logText();
    EXPECT_GE (recordPlaying (10).size(), 10u);
}

INSTANTIATE_TEST_SUITE_P (Servers, OldStoredNameWindow, testing::Values (Kind::pulseAudio), serverName);
INSTANTIATE_TEST_SUITE_P (Servers, StoredIdWindow, testing::Values (Kind::pulseAudio), serverName);

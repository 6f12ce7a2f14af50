// The window on a producer's sound road: ALSA's default device through the pulse plugin to a private
// PulseAudio server with a null sink. The sink's monitor is recorded: it carries the version's audio,
// a version switch is heard without a gap, a killed server is reported once and the program plays
// again once a server is back; a server that cannot be reached gives its box once. Skipped where
// PulseAudio is not installed.
#include "tests/support/PrivateSoundServer.h"
#include "tests/window/PlayingWindow.h"

#include <cmath>
#include <cstdlib>

namespace
{
using kestro::test::PrivateSoundServer;
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;

constexpr int kWindowSamples = PrivateSoundServer::kRate / 20; // 50 ms
constexpr float kSilence = 1.0e-3f; // RMS below this is nothing heard
constexpr int kDeviceMs = 15000;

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

// The window is made with the host's sound road: the silent device the test main names is unnamed,
// and HOME is the server's home, whose .asoundrc ALSA reads.
class SoundServerWindow : public kestro::test::PlayingWindow
{
protected:
    void SetUp() override
    {
        // Kept first: TearDown puts it back also after a skip or a failed start.
        const char* oldHome = std::getenv ("HOME");
        savedHome = oldHome != nullptr ? oldHome : "";
        if (! PrivateSoundServer::isInstalled())
            GTEST_SKIP() << "PulseAudio is not installed (scripts/setup.sh installs it)";
        if (startsServer())
        {
            ASSERT_EQ (server.start(), "");
        }
        ::setenv ("HOME", server.home().getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("KESTRO_AUDIO_DEVICE");
        LoadedWindow::SetUp();
    }

    void TearDown() override
    {
        window.reset();
        ::setenv ("HOME", savedHome.c_str(), 1);
        ::setenv ("KESTRO_AUDIO_DEVICE", "null", 1);
    }

    [[nodiscard]] virtual bool startsServer() const { return true; }

    /** Plays from bar 9 while fn runs, recording the monitor; returns the recording. */
    std::vector<float> recordWhile (const std::function<void()>& fn)
    {
        EXPECT_TRUE (server.startRecording());
        arrange().onSeekToBar (9.0);
        arrange().onPlayToggled (true);
        fn();
        arrange().onPlayToggled (false);
        return server.stopRecording();
    }

    PrivateSoundServer server;
    std::string savedHome;
};
} // namespace

TEST_F (SoundServerWindow, TheSinkHearsTheVersionAtItsLevelAndASwitchWithoutAGap)
{
    ASSERT_TRUE (log.lines().joinIntoString ("\n").contains ("Audio | default | ")) << log.lines().joinIntoString ("\n");
    ASSERT_GE (window->shelf().size(), 3u);
    arrange().onVersionChosen (1);
    settle();

    const auto full = recordWhile ([this]
                                   {
                                       pumpMessages (1500);
                                       arrange().onVersionChosen (2);
                                       settle();
                                       pumpMessages (1500); });
    const auto heard = heardStretch (windowLevels (full));
    ASSERT_GT (heard.size(), 40u) << "less than two seconds were heard";
    // The fades at both ends aside, no 50 ms window falls silent: the switch left no gap.
    for (std::size_t i = 2; i + 2 < heard.size(); ++i)
        EXPECT_GT (heard[i], kSilence) << "gap at window " << i;

    // Twelve decibels less on the transport's slider come out of the sink twelve decibels lower.
    arrange().transport.levelSlider.setValue (-12.0, juce::sendNotificationSync);
    pumpMessages (300);
    const auto quiet = heardStretch (windowLevels (recordWhile ([]
                                                                { pumpMessages (1500); })));
    ASSERT_GT (quiet.size(), 10u);
    const auto drop = 20.0 * std::log10 (meanOf (quiet) / meanOf (heard));
    EXPECT_NEAR (drop, -12.0, 3.0);
}

TEST_F (SoundServerWindow, AKilledServerIsToldOnceAndPlaybackComesBackWithTheServer)
{
    juce::StringArray boxes;
    window->setBoxes (std::make_unique<RecordedBoxes> (boxes));
    arrange().onSeekToBar (9.0);
    arrange().onPlayToggled (true);
    pumpMessages (500);
    const int before = log.lines().size();
    server.kill();
    ASSERT_TRUE (pumpUntil ([this]
                            { return log.lines().joinIntoString ("\n").contains ("Audio | device lost | default | "); },
                            kDeviceMs))
        << log.lines().joinIntoString ("\n");
    EXPECT_EQ (boxes, juce::StringArray ("Audio output unavailable"));

    // The program works on without sound: another version is shown and built.
    arrange().onVersionChosen (2);
    settle();
    EXPECT_EQ (window->shownCard(), 2);

    ASSERT_EQ (server.start(), "");
    ASSERT_TRUE (pumpUntil ([this]
                            { return log.lines().joinIntoString ("\n").contains ("Audio | device back | default | "); },
                            kDeviceMs))
        << log.lines().joinIntoString ("\n");
    arrange().onPlayToggled (false);
    const auto heard = heardStretch (windowLevels (recordWhile ([]
                                                                { pumpMessages (1500); })));
    EXPECT_GT (heard.size(), 10u) << "nothing heard after the server came back";
    EXPECT_EQ (boxes.size(), 1) << "the loss is told once, the retries say nothing";
    EXPECT_GE (log.lines().size(), before);
}

namespace
{
// The pulse plugin pointed at a server that is not there: the device opens without outputs.
class UnreachableServerWindow : public SoundServerWindow
{
protected:
    [[nodiscard]] bool startsServer() const override { return false; }
};

int boxesTitled (const juce::String& title)
{
    int found = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)); box != nullptr && box->getName() == title)
            ++found;
    return found;
}
} // namespace

TEST_F (UnreachableServerWindow, ADeviceWithoutOutputsGivesTheBoxOnceAndTheProgramWorksOn)
{
    pumpMessages (3000); // long enough for any retry to have shown a second box
    EXPECT_EQ (boxesTitled ("Audio output unavailable"), 1);
    EXPECT_TRUE (log.lines().joinIntoString ("\n").contains ("Audio | no device | ")) << log.lines().joinIntoString ("\n");
    arrange().onVersionChosen (1);
    settle();
    EXPECT_EQ (window->shownCard(), 1);
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            box->exitModalState (0);
    pumpMessages (200);
}

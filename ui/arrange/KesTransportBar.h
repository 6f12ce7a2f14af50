// The 48 px band at the top of the arrange screen: To start and Play, the playhead time and bar,
// zoom out, the zoom label, zoom in, the metronome, the preview level, and at the right end the
// solo notice and Export. It shows state and reports clicks. Message thread; owned by the arrange view.
#pragma once

#include "ui/arrange/KesHotArea.h"
#include "ui/foundation/KesButton.h"
#include "ui/foundation/KesIconButton.h"
#include "ui/foundation/KesSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A view whose setters show state and do not call the callbacks; those fire from the controls. The
// text setters and the play and metronome setters ignore an unchanged value, so the owner can call
// them on every update.
class KesTransportBar : public juce::Component
{
public:
    KesTransportBar();
    ~KesTransportBar() override;

    // Fired by a double-click on the zoom label, which zoomHotArea covers.
    std::function<void()> onShowWholeSong;
    std::function<void()> onToStart;
    // Called after the bar has switched its own icon and isPlaying().
    std::function<void()> onPlayToggled;
    std::function<void()> onZoomIn;
    std::function<void()> onZoomOut;
    std::function<void()> onSoloCleared;
    std::function<void()> onExportClicked;
    // Receives the slider's value in dB, from -30 to 12.
    std::function<void (double)> onPreviewLevelChanged;
    // Receives the wanted state; isClickOn() still returns the old one during the call.
    std::function<void (bool)> onClickToggled;

    void setPlaying (bool playing);
    void setClickOn (bool on);
    // Takes finished texts and does no formatting of times. With an empty section the separator is
    // left out as well.
    void setPlayhead (const juce::String& time, const juce::String& bar, const juce::String& section);
    void setMixUpdating (bool updating);
    void setZoomLabel (const juce::String& text);
    // An empty name hides the solo notice.
    void setSoloTrack (const juce::String& name);
    // Returns the whole caption, such as "Kick solo" for "Kick", or an empty string while the
    // notice is hidden.
    [[nodiscard]] juce::String getSoloTrack() const;

    [[nodiscard]] bool isPlaying() const { return playing; }
    [[nodiscard]] bool isClickOn() const { return clickOn; }
    [[nodiscard]] bool isMixUpdating() const { return mixUpdating; }
    [[nodiscard]] const juce::String& getZoomLabel() const { return zoomLabel; }
    // The text as drawn, which is the mix notice while an update runs.
    [[nodiscard]] juce::String barText() const;
    /** The playhead's time as shown, "m:ss.t". */
    [[nodiscard]] const juce::String& timeText() const { return time; }
    // This and the two areas below come from the last resized() and are empty before it.
    [[nodiscard]] juce::Rectangle<int> timeArea() const { return timeRect; }
    [[nodiscard]] juce::Rectangle<int> barArea() const { return barRect; }
    [[nodiscard]] juce::Rectangle<int> zoomLabelArea() const { return zoomRect; }

    KesIconButton toStartButton{ "To start", KesIconButton::Icon::SkipBack, KesIconButton::Shape::Circle, KesIconButton::Tone::Outlined };
    KesIconButton playButton{ "Play", KesIconButton::Icon::Play, KesIconButton::Shape::Circle, KesIconButton::Tone::Accent };
    KesIconButton zoomOutButton{ "Zoom out", KesIconButton::Icon::Minus, KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised };
    KesIconButton zoomInButton{ "Zoom in", KesIconButton::Icon::Plus, KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised };
    KesIconButton metronomeButton{ "Metronome click", KesIconButton::Icon::Metronome, KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised };
    KesHotArea zoomHotArea{ "zoomLabelHotArea" };
    KesSlider levelSlider{ KesSlider::Grip::Round };
    KesButton soloButton{ "Kick solo", KesButton::Tier::Secondary };
    KesButton exportButton{ "Export", KesButton::Tier::Primary };

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // Runs from resized() and from setSoloTrack(), as showing the notice needs a place for it
    // without a new size.
    void layOutRightGroup();

    bool playing = false;
    bool clickOn = false;
    bool mixUpdating = false;
    juce::String time{ "0:00.0" }, bar{ "1.0" }, section;
    juce::String zoomLabel{ "all 128 bars" };
    // Written only by resized(). paint() draws into them, and setters use them to limit what is
    // repainted.
    juce::Rectangle<int> timeRect, barRect, zoomRect, speakerRect, levelRect;
    juce::Path speaker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesTransportBar)
};

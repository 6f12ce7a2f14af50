// The table of the assistant's roles step: one row per loaded stem with its role chip, mute and solo
// toggles, name, a small waveform in the role's colour and how sure the role guess is. At most one row
// is soloed. The assistant view holds it in a scrolling viewport. Message thread; owns its rows.
#pragma once

#include "ui/assistant/KesRoleChip.h"
#include "ui/foundation/KesMiniToggle.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KesRoleCheckList : public juce::Component
{
public:
    using Role = KestrovaLookAndFeel::Role;

    struct Track
    {
        juce::String name;
        Role role = Role::Kick;
        std::vector<float> waveform; // 0..1, an overview of the stem
        bool confident = true;
    };

    /** The column widths of a row at a list width. */
    struct Columns
    {
        int inner = 0, controls = 0, certainty = 0, nameX = 0, nameWidth = 0, waveX = 0, waveWidth = 0;
        juce::Rectangle<int> chip, mute, solo;
    };

    static constexpr int kRowHeight = 41;

    KesRoleCheckList();
    ~KesRoleCheckList() override;

    std::function<void (int, Role)> onRoleChanged;
    std::function<void (int, bool)> onMuteChanged;
    /** The row now soloed, or -1 when the click cleared the solo. */
    std::function<void (int)> onSoloClicked;

    void setTracks (std::vector<Track> tracks);
    void setMixControlsAvailable (bool available);
    [[nodiscard]] int preferredHeight() const { return kRowHeight * static_cast<int> (tracks.size()); }
    [[nodiscard]] int countUnsureRoles() const;
    [[nodiscard]] juce::String firstUnsureName() const;
    [[nodiscard]] const std::vector<Track>& getTracks() const noexcept { return tracks; }
    [[nodiscard]] int getSoloedRow() const noexcept { return soloed; }
    [[nodiscard]] bool areMixControlsAvailable() const noexcept { return mixControls; }
    [[nodiscard]] KesRoleChip* chip (int row) const { return chips[row]; }
    [[nodiscard]] KesMiniToggle* muteToggle (int row) const { return mutes[row]; }
    [[nodiscard]] KesMiniToggle* soloToggle (int row) const { return solos[row]; }

    [[nodiscard]] static Columns columnsFor (int width);
    /** Draws a waveform as vertical lines, one per pixel column; nothing under 2 px or 2 values. */
    static void paintWave (juce::Graphics& g, juce::Rectangle<int> area, const std::vector<float>& values, juce::Colour colour);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void rolePicked (int row, Role role);
    void soloClicked (int row);

    std::vector<Track> tracks;
    juce::OwnedArray<KesRoleChip> chips;
    juce::OwnedArray<KesMiniToggle> mutes, solos;
    bool mixControls = true;
    int soloed = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesRoleCheckList)
};

// The column of example songs on the assistant's drop page: each tile can be downloaded, resumed,
// loaded or cancelled, with the mouse or the keyboard. It only shows the records it is given and
// reports which tile was acted on; while one tile downloads, only that one acts. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KesExampleTiles : public juce::Component,
                        public juce::SettableTooltipClient
{
public:
    /** 0 not downloaded, 1 downloading, 2 paused, 3 connection lost, 4 no connection, 5 on disk, 6 unavailable. */
    enum class State
    {
        notDownloaded = 0,
        downloading = 1,
        paused = 2,
        connectionLost = 3,
        noConnection = 4,
        onDisk = 5,
        unavailable = 6
    };

    /** 0 stems, 1 loops, 2 full track. */
    enum class Icon
    {
        stems = 0,
        loops = 1,
        fullTrack = 2
    };

    /** 0 none, 1 download, 2 resume, 3 load, 4 cancel. */
    enum class Action
    {
        none = 0,
        download = 1,
        resume = 2,
        load = 3,
        cancel = 4
    };

    struct Tile
    {
        juce::String title;
        juce::String line;
        juce::String hoverLine;
        juce::String sizeText;
        State state = State::notDownloaded;
        Icon icon = Icon::stems;
        double progress = 0.0; // 0..1, clamped when drawn
    };

    static constexpr int kTileHeight = 44;
    static constexpr int kTilePitch = 50;

    KesExampleTiles();
    ~KesExampleTiles() override;

    std::function<void (int)> onExampleChosen;
    std::function<void (int)> onCancelDownload;

    void setTiles (std::vector<Tile> tiles);
    [[nodiscard]] const std::vector<Tile>& getTiles() const noexcept { return tiles; }
    [[nodiscard]] bool isBusy() const;
    /** The action of a tile under the busy rule; none for a bad index. */
    [[nodiscard]] Action actionAt (int tile) const;
    /** Acts on the tile as a click does, without moving the focus. */
    void trigger (int tile);

    /** 50 n - 6, 0 for none. */
    [[nodiscard]] static int heightForCount (int n);
    /** The action a state's tile takes when nothing downloads. */
    [[nodiscard]] static Action actionFor (State state);
    [[nodiscard]] static bool looksDisabled (State state, bool busy);
    [[nodiscard]] juce::Rectangle<int> cancelBounds (int tile) const;
    [[nodiscard]] int tileAt (juce::Point<int> p) const;
    [[nodiscard]] int getFocusedTile() const noexcept { return focused; }
    [[nodiscard]] int getHoveredTile() const noexcept { return hovered; }
    [[nodiscard]] bool isCancelHovered() const noexcept { return cancelHovered; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void paint (juce::Graphics&) override;

private:
    void updateTooltip();
    void paintTile (juce::Graphics&, int index, bool busy);
    [[nodiscard]] int downloadingTile() const;

    std::vector<Tile> tiles;
    int hovered = -1;
    bool cancelHovered = false;
    int focused = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesExampleTiles)
};

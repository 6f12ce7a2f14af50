// The shelf undo: a snapshot of the session state with the whole shelf, and the history of at most
// ten of them, oldest first. Templates over the state and shelf types so that they carry no window
// code; plain values owned by the window, message thread.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

template <typename State, typename Shelf>
struct KesVersionSnapshot
{
    State state;
    Shelf shelf;
    int shownCard = 0; // 0 "Original"
    int nextVersionNumber = 1;
};

template <typename Snapshot>
class KesVersionHistory
{
public:
    static constexpr std::size_t kDepth = 10;

    /** Appends the snapshot as the newest, first dropping the oldest when ten are held. */
    void push (Snapshot snapshot)
    {
        if (snapshots.size() >= kDepth)
            snapshots.pop_front();
        snapshots.push_back (std::move (snapshot));
    }

    /** Moves the newest snapshot into out and removes it; false (out untouched) when empty. */
    [[nodiscard]] bool undo (Snapshot& out)
    {
        if (snapshots.empty())
            return false;
        out = std::move (snapshots.back());
        snapshots.pop_back();
        return true;
    }

    /** The newest snapshot, or null when empty (inspected, not taken). */
    [[nodiscard]] const Snapshot* newest() const { return snapshots.empty() ? nullptr : &snapshots.back(); }

    void clear() { snapshots.clear(); }
    [[nodiscard]] std::size_t size() const { return snapshots.size(); }
    [[nodiscard]] bool empty() const { return snapshots.empty(); }

private:
    std::deque<Snapshot> snapshots;
};

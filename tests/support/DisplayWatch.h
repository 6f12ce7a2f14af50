// A stand-in X display that only counts who knocks: a loopback listener on the port of display N
// (6000 + N), named "127.0.0.1:N" for DISPLAY. Every connection is accepted, counted and closed at
// once, so a client that tries gives up quickly instead of waiting for a server's answer. Tests ask it
// whether a run opened any connection to a display. Any thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace kestro::test
{
class DisplayWatch
{
public:
    DisplayWatch();
    ~DisplayWatch();

    /** Whether a free display number was found and is listened on. */
    [[nodiscard]] bool isListening() const noexcept { return listener >= 0; }
    /** The value for DISPLAY, "127.0.0.1:N". */
    [[nodiscard]] std::string displayName() const { return "127.0.0.1:" + std::to_string (number); }
    /** The connections made so far. */
    [[nodiscard]] int connections() const noexcept { return count.load(); }

    DisplayWatch (const DisplayWatch&) = delete;
    DisplayWatch& operator= (const DisplayWatch&) = delete;

private:
    void serve();

    int listener = -1;
    int number = -1;
    std::atomic<int> count{ 0 };
    std::atomic<bool> stopping{ false };
    std::thread thread;
};
} // namespace kestro::test

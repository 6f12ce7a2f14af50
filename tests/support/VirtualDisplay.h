// Makes a bare virtual X server (no window manager) usable by the framework's windows: the window-manager
// atoms the framework only looks up are created, and one connection keeps the server from resetting them.
// Create one before the framework's GUI initialiser and keep it for the whole program. Main thread.
#pragma once

namespace kestro::test
{
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();

    /** Whether a display could be opened at all. */
    [[nodiscard]] bool isOpen() const noexcept { return display != nullptr; }

    VirtualDisplay (const VirtualDisplay&) = delete;
    VirtualDisplay& operator= (const VirtualDisplay&) = delete;

private:
    void* display = nullptr;
};
} // namespace kestro::test

// No framework include here: the X11 headers' macros clash with its names.
#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>

namespace kestro::test
{
namespace
{
// Atoms a window manager would create and the framework only looks up; without them it sends
// requests with atom 0 and the server ends the program with a BadAtom error.
const char* const kWindowManagerAtoms[] = {
    "WM_PROTOCOLS",
    "WM_TAKE_FOCUS",
    "WM_DELETE_WINDOW",
    "WM_CHANGE_STATE",
    "WM_STATE",
    "_NET_WM_PING",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_FRAME_EXTENTS",
    "_NET_WORKAREA",
    "_MOTIF_WM_HINTS",
    "_NET_WM_ALLOWED_ACTIONS",
};
} // namespace

VirtualDisplay::VirtualDisplay()
{
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;
    for (const auto* name : kWindowManagerAtoms)
        XInternAtom (d, name, False);
    XSync (d, False);
    display = d;
}

VirtualDisplay::~VirtualDisplay()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}
} // namespace kestro::test

// The framework's X declarations are wanted here only: this file includes nothing else, so the X
// headers' macros reach no other code.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "window/KesUtf8Title.h"

#include <cstring>

void kesSetUtf8Title (juce::Component& topLevel, const juce::String& title)
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = topLevel.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    // The instance is fetched without creating one, so a run without a display opens no X
    // connection here. A window without a native peer has no handle to write to.
    if (peer == nullptr || system == nullptr || system->getDisplay() == nullptr)
        return;
    auto* display = system->getDisplay();
    const auto window = reinterpret_cast<::Window> (peer->getNativeHandle());
    auto* x = juce::X11Symbols::getInstance();
    const auto* bytes = reinterpret_cast<const unsigned char*> (title.toRawUTF8());
    // Format 8 below makes this a count of bytes, not letters: "é" is one letter but counts 2.
    const auto length = static_cast<int> (std::strlen (title.toRawUTF8()));

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto utf8 = x->xInternAtom (display, "UTF8_STRING", False);
    for (const auto* property : { "_NET_WM_NAME", "WM_NAME", "_NET_WM_ICON_NAME", "WM_ICON_NAME" })
        x->xChangeProperty (display, window, x->xInternAtom (display, property, False), utf8, 8, PropModeReplace, bytes, length);
    // Xlib queues requests, so the flush sends the last ones now instead of with some later call.
    x->xFlush (display);
#else
    juce::ignoreUnused (topLevel, title);
#endif
}

// The arrange screen's stored layout and its exports reach the window here.
#include "window/KestrovaWindow.h"

void KestrovaWindow::wireLayoutCallbacks()
{
}

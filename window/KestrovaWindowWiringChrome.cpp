// The header bar, settings, about and help reach the window here.
#include "window/KestrovaWindow.h"

void KestrovaWindow::wireChromeCallbacks()
{
}

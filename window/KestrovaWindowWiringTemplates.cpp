// The template manager's callbacks reach the window here.
#include "window/KestrovaWindow.h"

void KestrovaWindow::wireTemplateCallbacks()
{
}

// The genre editor's callbacks reach the window here.
#include "window/KestrovaWindow.h"

void KestrovaWindow::wireGenreCallbacks()
{
}

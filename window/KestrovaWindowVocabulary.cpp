// The section vocabulary and the user's own genres: choosing, restoring and editing them.
#include "window/KestrovaWindow.h"

void KestrovaWindow::chooseVocabulary (int)
{
}

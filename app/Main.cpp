// The program's entry point: the framework's main routine runs the message loop around the
// application object's initialise and shutdown.
#include "app/KestrovaApplication.h"

START_JUCE_APPLICATION (KestrovaApplication)

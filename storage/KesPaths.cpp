/*
 * Asks the framework for the home folder on every call; nothing is cached.
 */
#include "storage/KesPaths.h"

KesPaths KesPaths::standard()
{
    return { juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                 .getChildFile ("Library/Application Support/Kestrova") };
}

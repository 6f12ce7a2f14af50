// The main view filled with long real-world texts: a 60-character song title, section names of all
// four vocabularies on 4- and 8-bar sections, long track, template and device names. For the checks and
// sheets that show how the screens cope with texts that do not fit. Message thread.
#pragma once

#include "ui/KesMainView.h"

namespace kestro::test
{
/** Fills the header, both screens and every overlay of the view through their setters. */
void fillWithLongTexts (KesMainView& view);
} // namespace kestro::test

// The gallery program: kes_gallery <folder> renders every sheet into PNG files in the folder.
#include "tests/gallery/KesGallery.h"
#include "tests/support/VirtualDisplay.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <iostream>

// Returns 0 when every sheet was written, 1 when at least one failed, and 2 for a wrong argument
// count.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kes_gallery <output folder>\n";
        return 2;
    }
    // Declared before the JUCE initialiser, so the display exists when JUCE starts and is
    // destroyed only after JUCE has shut down.
    const kestro::test::VirtualDisplay display;
    juce::ScopedJuceInitialiser_GUI gui;
    KestrovaLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    const kestro::gallery::ShotGroup groups[] = {
        kestro::gallery::addLookAndFeelShots,
        kestro::gallery::addWidgetShots,
        kestro::gallery::addArrangeShots,
        kestro::gallery::addAssistantShots,
        kestro::gallery::addOverlayShots,
        kestro::gallery::addMainViewShots,
        kestro::gallery::addMainViewGenreTourShots,
        kestro::gallery::addWindowSizeShots,
    };
    // getChildFile returns an absolute path unchanged, so both relative and absolute folders work.
    kestro::gallery::Gallery gallery (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    for (const auto group : groups)
        group (gallery);

    // JUCE keeps only a pointer to the default look, so it is cleared before lookAndFeel goes out
    // of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    std::cout << "kes_gallery: " << gallery.written() << " sheets written to " << argv[1] << "\n";
    return gallery.failed() == 0 ? 0 : 1;
}

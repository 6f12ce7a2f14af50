// The two bridge calls that drive the arrange view itself; they live with the main view because the
// bridge's own library sits below the screens' components.
#include "ui/foundation/KesCoreBridge.h"

void KesCoreBridge::applyTracks (KesArrangeView& view, const std::vector<kestro::Track>& tracks, const std::vector<kestro::sections::Feature>& features,
                                 const kestro::measure::Result* measurement, const std::vector<DisplayWave>* waves, const juce::StringArray* sourcePaths)
{
    view.setTracks (toAreaTracks (tracks, features, measurement, waves, sourcePaths));
}

void KesCoreBridge::applySections (KesArrangeView& view, const std::vector<kestro::sections::Section>& sections)
{
    auto axis = view.getAxis();
    axis.firstBar = 1.0;
    axis.visibleBars = std::max (1, wholeBars (sections));
    view.setAxis (axis);
    view.setSections (toRulerSections (sections));
}

// The measurement strip between the version bar and the section ruler: per bar the energy against
// the template's curve, the texture (how many roles sound) or the roles, over the time axis; a
// click in the well seeks, and the strip collapses to a thin bar. Message thread; owned by the
// arrange view, which pushes the curves and role bars the presentation bridge built.
#pragma once

#include "ui/arrange/KesPlayhead.h"
#include "ui/arrange/KesTimeAxis.h"
#include "ui/foundation/KesChevronButton.h"
#include "ui/foundation/KesSegmented.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

class KesEnergyStrip : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    using Mode = int; // 0 energy, 1 texture, 2 roles

    static constexpr int kRoleCount = 7; // bits 0..6 of a role byte; bit 7 is ignored

    /** A curve's value at a 1-based bar, clamped to its first and last entry; 0 for an empty curve. */
    [[nodiscard]] static float valueAt (const std::vector<float>& curve, int bar);
    /** The y of a value in an area: 0 lies 5 % above the bottom, 1 lies 10 % below the top. */
    [[nodiscard]] static float yForValue (float value, juce::Rectangle<int> area);
    /** The role byte of a 1-based bar (clamped like valueAt; 0 without role bars). */
    [[nodiscard]] static int maskIn (const std::vector<std::uint8_t>& roleBars, int bar);
    /** The number of roles (bits 0..6) set in a role byte. */
    [[nodiscard]] static int roleCountOf (int mask);

    static constexpr int kWellHeight = 66;

    KesEnergyStrip();
    ~KesEnergyStrip() override;

    std::function<void (bool)> onCollapsedChanged;
    std::function<void (double)> onSeekToBar;
    std::function<void (int)> onModeChanged;

    int headWidth = 340; // written by the arrange view, which then calls resized and repaint

    void setAxis (const KesTimeAxis& axis);
    void setMode (Mode mode, juce::NotificationType notification);
    void setCurve (std::vector<float> curve);
    void setTemplateCurve (std::vector<float> curve);
    void setRoleBars (std::vector<std::uint8_t> bars);
    void setMarkedRange (int first, int end);
    void setHasChangedBars (bool has);
    void setPlayheadBar (double bar) { playhead.setPositionBar (bar); }
    void setCollapsed (bool collapsed);

    [[nodiscard]] bool isCollapsed() const { return collapsed; }
    /** Whether the legend names the changed bars (energy mode). */
    [[nodiscard]] bool showsChangedBars() const { return hasChangedBars; }
    [[nodiscard]] Mode getMode() const { return mode; }
    [[nodiscard]] const std::vector<float>& getTemplateCurve() const { return templateCurve; }
    [[nodiscard]] int maskAt (int bar) const { return maskIn (roleBars, bar); }
    [[nodiscard]] int roleCountAt (int bar) const { return roleCountOf (maskAt (bar)); }
    [[nodiscard]] juce::String noteForMode() const;
    [[nodiscard]] juce::Rectangle<int> wellArea() const { return { headWidth, 0, std::max (getWidth() - headWidth, 0), kWellHeight }; }
    /** Where the energy curves are drawn: the well below the legend's band. */
    [[nodiscard]] juce::Rectangle<int> curveArea() const;
    [[nodiscard]] juce::Path buildCurve (const std::vector<float>& curve, juce::Rectangle<int> area, bool closed) const;
    [[nodiscard]] KesPlayhead& getPlayhead() { return playhead; }

    KesSegmented modeSelector{ { "Energy", "Texture", "Roles" } };
    KesChevronButton chevron{ "measurement strip", KesChevronButton::Direction::Up };

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    [[nodiscard]] float xOf (double bar, int width) const;
    /** Visits every bar of the view with its pixel columns x0 < x1 in a well of this width (clamped to it);
        a bar narrower than a pixel is passed over. */
    template <typename Visit>
    void forEachShownBar (int width, const Visit& visit) const;
    void paintHead (juce::Graphics& g) const;
    void paintWell (juce::Graphics& g) const;
    void paintTexture (juce::Graphics& g, juce::Rectangle<int> well) const;
    void paintRoles (juce::Graphics& g, juce::Rectangle<int> well) const;
    void paintMarkAndLegend (juce::Graphics& g, juce::Rectangle<int> well) const;
    void paintLegend (juce::Graphics& g, juce::Rectangle<int> well) const;

    std::vector<std::uint8_t> roleBars;
    KesTimeAxis axis;
    Mode mode = 0;
    bool collapsed = false;
    bool hasChangedBars = false;
    std::vector<float> curve, templateCurve;
    int markFirst = 0, markEnd = 0;
    KesPlayhead playhead;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesEnergyStrip)
};

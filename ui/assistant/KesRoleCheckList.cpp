/*
 * Runs a table of tracks whose rows mix child components with painted parts. setTracks rebuilds
 * the child arrays so that one index means the same row in tracks, chips, mutes and solos.
 * columnsFor supplies the column positions: resized uses them for the children, paint for name,
 * waveform and certainty. User actions arrive through callbacks carrying the row index; role and
 * solo changes are stored here before the owner is told, while a mute is just passed on.
 */
#include "ui/assistant/KesRoleCheckList.h"

#include "ui/foundation/KesFont.h"
#include "ui/foundation/KesTextFit.h"

namespace
{
constexpr int kSide = 13;
constexpr int kControls = 166;
constexpr int kChipWidth = 100;
constexpr int kChipHeight = 24;
constexpr int kToggleBox = 42;
constexpr int kToggleWidth = 20;
constexpr int kToggleHeight = 19;
constexpr int kCertainty = 76;
constexpr int kNameWidth = 168;
constexpr int kGap = 12;
constexpr int kWaveHeight = 18;
constexpr int kTop = 11;
} // namespace

KesRoleCheckList::KesRoleCheckList() = default;
KesRoleCheckList::~KesRoleCheckList() = default;

// Space is given out by priority: controls, certainty, name, and the waveform takes the rest. At
// 600 px, inner is 574 and the controls leave 408; certainty takes 76, a gap 12, the name 168 from
// x = 179, another gap 12, and the waveform gets 140 px from x = 359. Shares are capped by what
// remains, so they shrink to 0 and not below.
KesRoleCheckList::Columns KesRoleCheckList::columnsFor (int width)
{
    Columns c;
    c.inner = std::max (width - 2 * kSide, 0);
    c.controls = std::min (c.inner, kControls);
    // The chip is centred on the first min(inner, 100) px of the column, overhanging when narrower.
    const int chipRoom = std::min (c.inner, kChipWidth);
    c.chip = { kSide + (chipRoom - kChipWidth) / 2, 8, kChipWidth, kChipHeight };
    const int afterChip = std::max (c.controls - kChipWidth, 0);
    const int gap = std::min (afterChip, kGap);
    const int boxRoom = afterChip - gap;
    // The 42 px hold both toggles, 20 + 2 + 20, hence the offset of 22 for solo. At 600 px, boxX
    // is 13 + 100 + 12 + 6 = 131.
    const int box = std::min (boxRoom, kToggleBox);
    const int boxX = kSide + kChipWidth + gap + (boxRoom - box) / 2;
    c.mute = { boxX, kTop, kToggleWidth, kToggleHeight };
    c.solo = { boxX + 22, kTop, kToggleWidth, kToggleHeight };
    int remaining = c.inner - c.controls;
    c.certainty = std::min (remaining, kCertainty);
    remaining -= c.certainty;
    remaining -= std::min (remaining, kGap);
    c.nameX = kSide + c.controls;
    c.nameWidth = std::min (remaining, kNameWidth);
    remaining -= c.nameWidth;
    const int waveGap = std::min (remaining, kGap);
    c.waveX = c.nameX + c.nameWidth + waveGap;
    c.waveWidth = remaining - waveGap;
    return c;
}

// Rebuilds the rows from scratch, which keeps the indices captured by the callbacks right. A solo
// is dropped without calling onSoloClicked.
void KesRoleCheckList::setTracks (std::vector<Track> newTracks)
{
    tracks = std::move (newTracks);
    chips.clear();
    mutes.clear();
    solos.clear();
    soloed = -1;
    for (int i = 0; i < static_cast<int> (tracks.size()); ++i)
    {
        auto* chip = chips.add (new KesRoleChip (tracks[static_cast<size_t> (i)].role, mixControls));
        chip->setTooltip (TRANS ("Set the instrument role of NAME").replace ("NAME", tracks[static_cast<size_t> (i)].name));
        chip->onRoleChosen = [this, i] (Role r)
        { rolePicked (i, r); };
        auto* mute = mutes.add (new KesMiniToggle ("mute", KesMiniToggle::Glyph::Letter, "M"));
        mute->onToggle = [this, i]
        {
            if (onMuteChanged)
                onMuteChanged (i, mutes[i]->getToggleState());
        };
        auto* solo = solos.add (new KesMiniToggle ("solo", KesMiniToggle::Glyph::Letter, "S"));
        solo->onToggle = [this, i]
        { soloClicked (i); };
        for (juce::Component* c : { static_cast<juce::Component*> (chip), static_cast<juce::Component*> (mute), static_cast<juce::Component*> (solo) })
        {
            c->setWantsKeyboardFocus (false);
            c->setMouseClickGrabsKeyboardFocus (false);
        }
        addAndMakeVisible (chip);
        // The toggles start hidden and follow mixControls, whereas the chip stays visible and just
        // loses its picker.
        addChildComponent (mute);
        addChildComponent (solo);
        mute->setVisible (mixControls);
        solo->setVisible (mixControls);
    }
    // New tracks alone cause no resize, so the new children are placed by a direct call.
    resized();
    repaint();
}

// The flag is kept for rows that setTracks builds later. Hiding the toggles leaves their states
// and soloed as they are.
void KesRoleCheckList::setMixControlsAvailable (bool available)
{
    mixControls = available;
    for (auto* c : chips)
        c->editable = available;
    for (auto* t : mutes)
        t->setVisible (available);
    for (auto* t : solos)
        t->setVisible (available);
}

int KesRoleCheckList::countUnsureRoles() const
{
    return static_cast<int> (std::count_if (tracks.begin(), tracks.end(), [] (const Track& t)
                                            { return ! t.confident; }));
}

juce::String KesRoleCheckList::firstUnsureName() const
{
    for (const auto& t : tracks)
        if (! t.confident)
            return t.name;
    return {};
}

// The chip has already taken the new role when it calls this, so just the track record changes. A
// role picked by hand counts as confident, which takes the row out of countUnsureRoles and, on
// repaint, removes its warning mark.
void KesRoleCheckList::rolePicked (int row, Role role)
{
    if (row < 0 || row >= static_cast<int> (tracks.size()))
        return;
    tracks[static_cast<size_t> (row)].role = role;
    tracks[static_cast<size_t> (row)].confident = true;
    repaint();
    if (onRoleChanged)
        onRoleChanged (row, role);
}

void KesRoleCheckList::soloClicked (int row)
{
    // A click on the soloed row clears the solo, a click on another row moves it. Writing the
    // state of all toggles keeps at most one lit, and dontSendNotification keeps these writes from
    // being reported as clicks.
    soloed = soloed == row ? -1 : row;
    for (int i = 0; i < solos.size(); ++i)
        solos[i]->setToggleState (i == soloed, juce::dontSendNotification);
    if (onSoloClicked)
        onSoloClicked (soloed);
}

void KesRoleCheckList::resized()
{
    const auto c = columnsFor (getWidth());
    for (int i = 0; i < chips.size(); ++i)
    {
        const int y = kRowHeight * i;
        chips[i]->setBounds (c.chip.translated (0, y));
        mutes[i]->setBounds (c.mute.translated (0, y));
        solos[i]->setBounds (c.solo.translated (0, y));
    }
}

void KesRoleCheckList::paintWave (juce::Graphics& g, juce::Rectangle<int> area, const std::vector<float>& values, juce::Colour colour)
{
    const int count = static_cast<int> (values.size());
    // A width of 1 would divide by zero below.
    if (area.getWidth() < 2 || count < 2)
        return;
    g.setColour (colour);
    const int mid = area.getY() + area.getHeight() / 2;
    for (int i = 0; i < area.getWidth(); ++i)
    {
        // Interpolates linearly. For 5 px and 3 values, column 1 reads p = 1 / 4 * 2 = 0.5,
        // halfway between values 0 and 1. The last column reads p = 2, where f + 1 has to be held
        // at the last index.
        const double p = static_cast<double> (i) / (area.getWidth() - 1) * (count - 1);
        const int f = static_cast<int> (std::floor (p));
        const double v0 = values[static_cast<size_t> (f)];
        const double v1 = values[static_cast<size_t> (std::min (f + 1, count - 1))];
        const double v = v0 + (v1 - v0) * (p - f);
        // In an 18 px area a value of 0.5 reaches 4.5 px up and down; a value of 0 still reaches 1
        // px, so silence shows as a thin line.
        const float half = std::max (static_cast<float> (area.getHeight()) * 0.5f * static_cast<float> (juce::jlimit (0.0, 1.0, v)), 1.0f);
        g.drawVerticalLine (area.getX() + i, static_cast<float> (mid) - half, static_cast<float> (mid) + half);
    }
}

void KesRoleCheckList::paint (juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat().withSizeKeepingCentre (std::max (getWidth() - 1.0f, 0.0f), std::max (getHeight() - 1.0f, 0.0f)).withPosition (0.0f, 0.0f);
    g.setColour (juce::Colour (kesPalette::button));
    g.fillRoundedRectangle (box, 9.0f);
    g.setColour (juce::Colour (kesPalette::line));
    g.drawRoundedRectangle (box.reduced (0.5f), 9.0f, 1.0f);

    const auto c = columnsFor (getWidth());
    const auto nameFont = kesFont (12.0f, juce::Font::plain);
    const auto sureFont = kesFont (11.0f, juce::Font::plain);
    for (int i = 0; i < static_cast<int> (tracks.size()); ++i)
    {
        const auto& t = tracks[static_cast<size_t> (i)];
        const int y = kRowHeight * i;
        g.setFont (nameFont);
        g.setColour (juce::Colour (kesPalette::text));
        kesDrawText (g, t.name, c.nameX, y, c.nameWidth, kRowHeight, juce::Justification::centredLeft, true);
        paintWave (g, { c.waveX, y + kTop, c.waveWidth, kWaveHeight }, t.waveform, KestrovaLookAndFeel::roleColour (t.role));
        g.setFont (sureFont);
        g.setColour (juce::Colour (t.confident ? kesPalette::dimGlyph : kesPalette::warning));
        kesDrawText (g, t.confident ? TRANS ("confident") : TRANS ("uncertain"), kSide + c.inner - c.certainty, y, c.certainty, kRowHeight, juce::Justification::centredRight, false);
        if (! t.confident)
        {
            // Lies in the 13 px side margin, left of the inner columns.
            g.setColour (juce::Colour (kesPalette::warning));
            g.fillRect (4, y + 4, 3, 32);
        }
        g.setColour (juce::Colour (0xff23262c));
        g.fillRect (kSide, y + kRowHeight - 1, std::max (getWidth() - 2 * kSide, 0), 1);
    }
}

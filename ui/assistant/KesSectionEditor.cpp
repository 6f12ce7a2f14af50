/*
 * Holds the section list, the view axis and the save question, and keeps the ruler, labels and
 * buttons in step with them. Data enters through setters, which fire no callback; a new song
 * length or list is run through makeValid before the ruler gets it. Split, merge and rename change
 * the list and then call publish, which makes it valid again and reports it to the owner. Saving
 * is a short exchange: while the grid is unconfirmed, a save click swaps the save button for two
 * answers, and only the confirming one goes on to the template callback.
 */
#include "ui/assistant/KesSectionEditor.h"

#include <cmath>

KesSectionEditor::KesSectionEditor()
    : save (TRANS ("Save as template"), KesButton::Tier::Primary)
    , confirm (TRANS ("Yes, save it"), KesButton::Tier::Primary)
    , check (TRANS ("Let me check the grid"), KesButton::Tier::Secondary)
    , play (TRANS ("Play"), KesIconButton::Icon::Play, KesIconButton::Shape::Circle, KesIconButton::Tone::Accent)
    , zoomOut (TRANS ("Zoom out"), KesIconButton::Icon::Minus, KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised)
    , zoomIn (TRANS ("Zoom in"), KesIconButton::Icon::Plus, KesIconButton::Shape::Rounded, KesIconButton::Tone::Raised)
{
    save.setTooltip (TRANS ("Keep this section layout as a template for other songs"));
    confirm.setTooltip (TRANS ("Confirm and store the layout as a new template"));
    check.setTooltip (TRANS ("Go back and check where bar one sits"));
    ruler.setTooltip (TRANS ("Click to seek; drag a boundary to move it; drag freely to scroll or zoom; double-click to split or merge"));
    play.setTooltip (TRANS ("Play the mix from the playhead, or stop it"));
    zoomOut.setTooltip (TRANS ("Show more bars of the song at once. Double-click the range between the buttons for the whole song"));
    zoomIn.setTooltip (TRANS ("Show fewer bars, in more detail. Double-click the range between the buttons for the whole song"));

    // The ruler only draws here: every press over it reaches the editor.
    ruler.headWidth = 0;
    ruler.setTrackSortShown (false);
    ruler.setInterceptsMouseClicks (false, false);

    save.onClick = [this]
    { saveClicked(); };
    confirm.onClick = [this]
    { confirmClicked(); };
    check.onClick = [this]
    { checkClicked(); };
    play.onClick = [this]
    {
        // The click only reports the wished state; playing and the icon change when the owner
        // answers with setPlaying.
        if (onPlayToggled)
            onPlayToggled (! playing);
    };
    zoomOut.onClick = [this]
    { setVisibleBars (axis.visibleBars * 2); };
    zoomIn.onClick = [this]
    { setVisibleBars (axis.visibleBars / 2); };

    addAndMakeVisible (save);
    addChildComponent (confirm);
    addChildComponent (check);
    addAndMakeVisible (ruler);
    addAndMakeVisible (play);
    addAndMakeVisible (zoomOut);
    addAndMakeVisible (zoomIn);
    updateZoomLabel();
    updateRuler();
}

KesSectionEditor::~KesSectionEditor() = default;

void KesSectionEditor::setTimeline (int bars, double secondsPerBar)
{
    // Written first because the zoom label, makeValid and the ruler update below all read
    // totalBars.
    totalBars = std::max (bars, 0);
    timelineSet = bars != 0 || secondsPerBar != 0.0;
    axis.secondsPerBar = secondsPerBar;
    axis.firstBar = 1.0;
    // Each call returns the view to the whole song. The axis keeps at least one bar, so 0 bars
    // give visibleBars 1 and the label "all 0 bars".
    axis.visibleBars = bars < 2 ? 1 : bars;
    updateZoomLabel();
    KesSectionRows::makeValid (sections, totalBars);
    updateRuler();
    repaint();
}

void KesSectionEditor::setSections (std::vector<Section> newSections)
{
    sections = std::move (newSections);
    KesSectionRows::makeValid (sections, totalBars);
    updateRuler();
    repaint();
}

void KesSectionEditor::setEnvelope (std::vector<float> values)
{
    envelope = std::move (values);
    repaint();
}

void KesSectionEditor::setWaveColumns (std::vector<WaveColumn> newColumns)
{
    columns = std::move (newColumns);
    repaint();
}

void KesSectionEditor::setNameChoices (juce::StringArray newNames, juce::StringArray newKeys)
{
    // keys[i] belongs to names[i]. Lists of unequal length cannot be paired, so the keys are
    // dropped and renaming and ticking work by name alone.
    if (newKeys.size() != newNames.size())
        newKeys.clear();
    names = std::move (newNames);
    keys = std::move (newKeys);
    repaint();
}

void KesSectionEditor::setSourceLine (juce::String line)
{
    sourceLine = std::move (line);
    repaint();
}

void KesSectionEditor::setGridConfirmed (bool confirmed)
{
    gridConfirmed = confirmed;
    // Withdrawing the confirmation also closes an open question and brings the save button back.
    if (! confirmed && asking)
        setAsking (false);
    repaint();
}

void KesSectionEditor::setPlaying (bool isPlaying)
{
    if (isPlaying == playing)
        return;
    playing = isPlaying;
    play.setIcon (playing ? KesIconButton::Icon::Pause : KesIconButton::Icon::Play);
    repaint();
}

void KesSectionEditor::splitSectionAt (int section, int bar)
{
    if (bar <= 0 || section < 0 || section >= static_cast<int> (sections.size()))
        return;
    // The new section inherits name, key and picked from the one it is cut from: splitting a
    // section that starts at 5 at bar 9 gives two with the same name, starting at 5 and 9. The
    // copy is appended whatever its bar, so nothing may rely on the row order before publish has
    // run makeValid.
    auto copy = sections[static_cast<size_t> (section)];
    copy.startBar = bar;
    sections.push_back (std::move (copy));
    publish();
}

void KesSectionEditor::mergeWithPrevious (int section)
{
    if (section <= 0 || section >= static_cast<int> (sections.size()))
        return;
    // Erasing the row is the whole merge: rows carry a start, and updateRuler works out the ends
    // anew, so the section before takes over the bars. Section 0 has none before it and is refused
    // above.
    sections.erase (sections.begin() + section);
    publish();
}

void KesSectionEditor::renameSection (int section, int choice)
{
    if (section < 0 || section >= static_cast<int> (sections.size()) || choice < 0 || choice >= names.size())
        return;
    auto& s = sections[static_cast<size_t> (section)];
    s.name = names[choice];
    // Without keys the old key must be emptied too, or it would go on naming the former choice.
    s.key = keys.isEmpty() ? juce::String() : keys[choice];
    s.picked = true;
    publish();
}

bool KesSectionEditor::isChoiceTicked (int section, int choice) const
{
    if (section < 0 || section >= static_cast<int> (sections.size()) || choice < 0 || choice >= names.size())
        return false;
    const auto& s = sections[static_cast<size_t> (section)];
    // Keys decide when both sides have one, so a section stays ticked even if its name is worded
    // differently from the choice. Otherwise the names are compared.
    if (! keys.isEmpty() && s.key.isNotEmpty())
        return keys[choice] == s.key;
    return names[choice] == s.name;
}

void KesSectionEditor::publish()
{
    // Must come before the ruler update and the callback, since the edits above may leave the list
    // in a state that neither should see.
    KesSectionRows::makeValid (sections, totalBars);
    updateRuler();
    repaint();
    // The owner gets a reference to the live list, not a copy; calling setSections from inside the
    // callback changes the list it is reading.
    if (onSectionsChanged)
        onSectionsChanged (sections);
}

void KesSectionEditor::updateRuler()
{
    KesTimeAxis shown = axis;
    // Until a timeline is set, the ruler gets a copy of the axis with no bar length; axis itself
    // stays untouched.
    if (! timelineSet)
        shown.secondsPerBar = 0.0;
    ruler.setAxis (shown);
    std::vector<KesSectionRuler::Section> rows;
    rows.reserve (sections.size());
    for (int i = 0; i < static_cast<int> (sections.size()); ++i)
        rows.push_back ({ sections[static_cast<size_t> (i)].name, sections[static_cast<size_t> (i)].startBar, KesSectionRows::sectionEndBar (sections, totalBars, i) });
    ruler.setSections (std::move (rows));
    ruler.setPlayheadBar (playheadBar);
}

void KesSectionEditor::updateZoomLabel()
{
    // The upper number is the last bar that is at least partly visible: firstBar 5 with 8 bars
    // reads "bars 5-12", firstBar 5.5 reads "bars 5-13".
    if (axis.visibleBars >= totalBars)
        zoomLabel = TRANS ("all NUM bars").replace ("NUM", juce::String (totalBars));
    else
        zoomLabel = TRANS ("bars FROM-TO")
                        .replace ("FROM", juce::String (static_cast<int> (std::floor (axis.firstBar))))
                        .replace ("TO", juce::String (static_cast<int> (std::ceil (axis.firstBar + axis.visibleBars)) - 1));
    repaint (zoomLabelBounds);
}

void KesSectionEditor::setAsking (bool isAsking)
{
    asking = isAsking;
    // The save button and the two answers share the footer's right end, so only one side may be
    // visible.
    save.setVisible (! asking);
    confirm.setVisible (asking);
    check.setVisible (asking);
    resized();
    repaint();
}

void KesSectionEditor::saveClicked()
{
    if (gridConfirmed)
    {
        if (onSaveAsTemplate)
            onSaveAsTemplate();
        return;
    }
    setAsking (true);
}

void KesSectionEditor::confirmClicked()
{
    // Set before the callbacks, so an owner that asks isGridConfirmed from them sees true, and the
    // next save click skips the question. The owner hears of the confirmation before the save
    // request.
    gridConfirmed = true;
    repaint();
    if (onGridConfirmed)
        onGridConfirmed (true);
    setAsking (false);
    if (onSaveAsTemplate)
        onSaveAsTemplate();
}

void KesSectionEditor::checkClicked()
{
    // gridConfirmed stays false, so the next save click asks again.
    setAsking (false);
    if (onCheckGrid)
        onCheckGrid();
}

// Turns the measured song (sections, per-bar features, tracks, measurement, diagnosis) into the
// view records of the screens. Stateless; message thread (section words and translations are
// read from process-wide state). Optional inputs come by pointer, null meaning absent.
#pragma once

#include "core/DiagnoseTypes.h"
#include "core/Gestures.h"
#include "core/Measure.h"
#include "core/ProposalTypes.h"
#include "core/SectionAnalysis.h"
#include "core/Templates.h"
#include "core/Track.h"
#include "core/Vocabulary.h"
#include "pipeline/KesSwellRender.h"
#include "ui/arrange/KesArrangeView.h"
#include "ui/arrange/KesSectionRuler.h"
#include "ui/arrange/KesTrackArea.h"
#include "ui/assistant/KesPlanStrip.h"
#include "ui/assistant/KesSectionRows.h"
#include "ui/foundation/KestrovaLookAndFeel.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

struct KesCoreBridge
{
    /** The display waveform of one track: the largest absolute sample of each cell. */
    struct DisplayWave
    {
        std::vector<float> cells; // bars × columnsPerBar
        int columnsPerBar = 0;
        float peak = 0.0f; // largest cell

        [[nodiscard]] bool isPresent() const { return columnsPerBar > 0 && peak > 0.0f; }
    };

    [[nodiscard]] static KesSectionRuler::Section toRulerSection (const kestro::sections::Section& section);
    [[nodiscard]] static std::vector<KesSectionRuler::Section> toRulerSections (const std::vector<kestro::sections::Section>& sections);
    /** The largest last bar of the sections, 0 for none. */
    [[nodiscard]] static int wholeBars (const std::vector<kestro::sections::Section>& sections);

    /** Per-bar energy scaled to 0..1; 0.5 everywhere when it is flat. */
    [[nodiscard]] static std::vector<float> energyCurve (const std::vector<kestro::sections::Feature>& features);
    /** One byte per bar, bit r set when display role r's level is above the threshold. */
    [[nodiscard]] static std::vector<std::uint8_t> roleBars (const std::vector<kestro::sections::Feature>& features, double threshold);
    /** The role bars of a proposal as it plays, one byte per proposal bar: lane i plays used track i from its
        source bars at its gains; empty for a proposal that is not built or has no bars. */
    [[nodiscard]] static std::vector<std::uint8_t> proposalRoleBars (const std::vector<kestro::Track>& tracks, const kestro::measure::Result& measurement,
                                                                     const kestro::proposal::Result& proposal, double threshold);

    [[nodiscard]] static KestrovaLookAndFeel::Role toRole (const std::string& roleWord);
    [[nodiscard]] static std::string fromRole (KestrovaLookAndFeel::Role role);

    /** One row per used track of the measured song, in used-track order. */
    [[nodiscard]] static std::vector<KesTrackArea::Track> toAreaTracks (const std::vector<kestro::Track>& tracks,
                                                                        const std::vector<kestro::sections::Feature>& features,
                                                                        const kestro::measure::Result* measurement,
                                                                        const std::vector<DisplayWave>* waves,
                                                                        const juce::StringArray* sourcePaths);

    /** One row per lane of a built proposal (at most one per used track): the lane's gains as bar levels and the
        source's envelope laid out bar by bar as the lanes play it, tails included. */
    [[nodiscard]] static std::vector<KesTrackArea::Track> toAreaTracks (const std::vector<kestro::Track>& tracks,
                                                                        const kestro::proposal::Result& proposal,
                                                                        const kestro::measure::Result* measurement,
                                                                        const std::vector<DisplayWave>* waves,
                                                                        const juce::StringArray* sourcePaths);

    /** The tracks of the measured song into the arrange view (defined with the main view, which links the screens). */
    static void applyTracks (KesArrangeView& view, const std::vector<kestro::Track>& tracks, const std::vector<kestro::sections::Feature>& features,
                             const kestro::measure::Result* measurement, const std::vector<DisplayWave>* waves, const juce::StringArray* sourcePaths);
    /** The axis over the whole song (first bar 1, its seconds per bar kept), then the ruler's sections. */
    static void applySections (KesArrangeView& view, const std::vector<kestro::sections::Section>& sections);

    // Display waves (KesCoreBridgeWaves.cpp).

    /** One wave per used track at bpm with bar 1 at offsetSeconds, columnsPerBar cells a bar; empty for a tempo
        or a column count not above 0. A track without one whole bar gets an empty (not present) wave. */
    [[nodiscard]] static std::vector<DisplayWave> displayWaves (const std::vector<kestro::Track>& tracks, double bpm, double offsetSeconds,
                                                                int columnsPerBar);
    /** One wave per lane (for as many lanes as used tracks) of the proposal rendered in mono at 22050 Hz: the lanes'
        bars at their gains, the tails, the roll pieces, the finished swells and the sweeps; empty unless built with
        an end bar, columns and seconds per bar above 0. */
    [[nodiscard]] static std::vector<DisplayWave> proposalWaves (const std::vector<kestro::Track>& tracks, const kestro::proposal::Result& proposal,
                                                                 const kestro::gestures::Gestures& gestures,
                                                                 const std::vector<KesSwellRender::FinishedClip>& finishedSwells, int columnsPerBar,
                                                                 double secondsPerBar, double offsetSeconds);
    /** Row i takes wave i's cells, columns and peak, for i below both counts. */
    static void applyProposalWaves (std::vector<KesTrackArea::Track>& rows, const std::vector<DisplayWave>& waves);
    /** At most `columns` band columns over the cells of the used tracks' waves; empty without columns, without
        waves, when the used tracks and the waves differ in number, or when every band value is 0. */
    [[nodiscard]] static std::vector<KesSectionRows::WaveColumn> sectionWave (const std::vector<kestro::Track>& tracks,
                                                                              const std::vector<DisplayWave>& waves, int columns);

    /** One finding per item, in item order; none unless the diagnosis is valid and bars is above 0. */
    [[nodiscard]] static std::vector<KesArrangeView::Finding> toFindings (const kestro::diagnose::Analysis& analysis, int bars);

    // Changed bars and curves of a version card (KesCoreBridgeCurves.cpp). E is the proposal's end bar;
    // all are empty for a proposal that is not built or has no bars.

    /** Runs of bars (start, end exclusive, 1-based) where a clip plays from another bar or is moved; ascending, not touching. */
    [[nodiscard]] static std::vector<juce::Range<int>> changedBars (const kestro::proposal::Result& proposal);
    /** The changed bars as fractions 0..1 of the proposal's length. */
    [[nodiscard]] static std::vector<juce::Range<float>> changedFractions (const kestro::proposal::Result& proposal);
    /** Mean lane gain per proposal bar (gains below 0 and missing ones count 0); empty without lanes. */
    [[nodiscard]] static std::vector<float> proposalDensity (const kestro::proposal::Result& proposal);
    /** The density scaled to 0..1 by its smallest and largest value; 0.5 everywhere when it is flat. */
    [[nodiscard]] static std::vector<float> proposalEnergyCurve (const kestro::proposal::Result& proposal);
    /** Share of the used tracks sounding in each bar of the measured song; empty for an invalid measurement or no used track. */
    [[nodiscard]] static std::vector<float> originalDensity (const std::vector<kestro::Track>& tracks, const kestro::measure::Result& measurement);
    /** What a card's density is compared with: the song's density, or for a loop the share of lanes whose source bar
        sounds in each proposal bar (empty unless there is one lane per used track). */
    [[nodiscard]] static std::vector<float> cardReference (bool loop, const std::vector<kestro::Track>& tracks,
                                                           const kestro::measure::Result& measurement, const kestro::proposal::Result& proposal);

    // Templates and vocabularies (KesCoreBridgeWords.cpp). Vocabulary list index i is vocabulary value i.

    /** The names of the vocabulary's built-in templates, in menu order. */
    [[nodiscard]] static juce::StringArray templateNames (kestro::Vocabulary vocabulary);
    /** The id of the template at a menu position; empty outside the list. */
    [[nodiscard]] static std::string templateIdAt (int position, kestro::Vocabulary vocabulary);

    /** The template stretched to the target as a plan strip; empty when the stretch does not end exactly on the target. */
    [[nodiscard]] static KesPlanStrip::Plan templatePlan (const kestro::proposal::Template& tmpl, int targetBars);
    [[nodiscard]] static KesPlanStrip::Plan templatePlan (const std::string& templateId, int targetBars);
    /** Energy / 100 per bar of the stretched plan, or of the hand plan when handPlanFor takes the lengths; empty on failure. */
    [[nodiscard]] static std::vector<float> templateCurve (const kestro::proposal::Template& tmpl, int targetBars,
                                                           const std::vector<std::int32_t>* handLengths = nullptr);
    [[nodiscard]] static std::vector<float> templateCurve (const std::string& templateId, int targetBars);
    /** Like templateCurve without hand lengths, with rising and falling sections ramped by 0.125 either side. */
    [[nodiscard]] static std::vector<float> templateCurveShaped (const kestro::proposal::Template& tmpl, int targetBars);
    /** Which template the tempo suggests in the vocabulary, as one untranslated sentence. */
    [[nodiscard]] static juce::String guessSentence (double bpm, kestro::Vocabulary vocabulary);

    /** "Electronic", "Pop", "Hip-Hop", "Rock". */
    [[nodiscard]] static juce::StringArray vocabularyNames();
    /** Electronic for an index outside 0..3. */
    [[nodiscard]] static kestro::Vocabulary vocabularyAt (int index);
    /** 0 for a value outside 1..3. */
    [[nodiscard]] static int vocabularyIndex (kestro::Vocabulary vocabulary);
    [[nodiscard]] static juce::String vocabularyName (kestro::Vocabulary vocabulary);
    /** "electronic", "pop", "hiphop" or "rock"; "electronic" for a value outside 0..3. */
    [[nodiscard]] static juce::String vocabularyKey (kestro::Vocabulary vocabulary);
    /** Exact comparison; any other text gives Electronic. */
    [[nodiscard]] static kestro::Vocabulary vocabularyFromKey (const juce::String& key);
    /** The vocabulary's section words in entry order. */
    [[nodiscard]] static juce::StringArray vocabularyWords (kestro::Vocabulary vocabulary);
    /** The section words of all four vocabularies, each once, in order of first appearance. */
    [[nodiscard]] static juce::StringArray allVocabularyWords();
};

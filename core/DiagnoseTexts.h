// The English finding texts: phrase templates with numbered placeholders {0}, {1}, ... (the
// translation tables are keyed by these exact texts) and the fixed parts of the suggestions.
// Constant data only; any thread.
#pragma once

namespace kestro::diagnose::text
{
// Shared
inline constexpr const char* kNotAvailable = "not available";

// Empty tracks
inline constexpr const char* kEmptyTitle = "Empty tracks not used";
// The colon and the closing period belong to the template, so the inserted value should bring no
// end punctuation of its own.
inline constexpr const char* kEmptyObservation = "Detected as empty: {0}.";
// Singular and plural are two complete sentences because fill only replaces placeholders and knows
// no plural forms. The number stays a placeholder in the singular too, so both take the same
// argument.
inline constexpr const char* kEmptyEvidenceOne = "{0} track has a peak level below minus 60 decibels.";
inline constexpr const char* kEmptyEvidenceMany = "{0} tracks have a peak level below minus 60 decibels.";
inline constexpr const char* kEmptyReading = "The files could contain only silence or a very quiet remainder.";
// The 4 bars are part of the wording and not a value filled in by code.
inline constexpr const char* kEmptySuggestion = "Check the files over the first 4 bars and export them again if needed.";

// Weakest seam
inline constexpr const char* kSeamTitlePrepared = "Every measured transition is prepared";
inline constexpr const char* kSeamTitleUnprepared = "One transition has no measured preparation";
// The placeholders are the section left, the section entered and the bar, in that order. The next
// template takes the same three, so the two can share one argument list.
inline constexpr const char* kSeamObservationImportant = "The most important change without preparation is from {0} to {1} at bar {2}.";
inline constexpr const char* kSeamObservationWeakest = "The weakest change is from {0} to {1} at bar {2}.";
// {0} is the part and {1} the whole; swapped arguments would still form a sentence, but a false
// one.
inline constexpr const char* kSeamObservationCount = "{0} of {1} measured transitions have no preparation above this track's thresholds.";
// Six values in three pairs, the measured value first and its threshold second: {0} and {1} for
// the kick gap, {2} and {3} for the onset density, {4} and {5} for the effect rise. Keep the pairs
// together when the argument list changes.
inline constexpr const char* kSeamEvidenceValues = "At that change, kick gap is {0} against {1}, onset-density rise is {2} against {3}, and effect rise is {4} against {5}.";
// The upper tenth is stated in words, so a different way of setting the thresholds needs a new
// sentence here.
inline constexpr const char* kSeamEvidenceThresholds = "Each threshold is this track's upper tenth of non-boundary bars.";
inline constexpr const char* kSeamReadingPrepared = "This change has at least one preparation sign that is unusual within this track.";
inline constexpr const char* kSeamReadingUnprepared = "A change without preparation is normal, just less marked than the prepared changes in this track.";
// Suggestions in this header have no placeholders. Those that name a value are cut into pieces
// that go around it, and the spaces at the inner edges are part of the text: "Keep bar " and " as
// the lead-in to this change." around 32 read "Keep bar 32 as the lead-in to this change."
inline constexpr const char* kSeamSuggestionPreparedBefore = "Keep bar ";
inline constexpr const char* kSeamSuggestionPreparedAfter = " as the lead-in to this change.";
inline constexpr const char* kSeamSuggestionUnpreparedBefore = "At bar ";
// Begins with a comma instead of a space because it follows the bar number directly.
inline constexpr const char* kSeamSuggestionUnpreparedAfter = ", try removing one rhythmic element for a single bar before the change.";

// Rarest transition
inline constexpr const char* kTransitionTitleRare = "One transition is rare";
inline constexpr const char* kTransitionTitleCommon = "The transitions are common";
// Both section names come first and the bar last.
inline constexpr const char* kTransitionObservationRare = "After section {0}, section {1} starts at bar {2}.";
// Here each name is followed by its bar, so this template needs four arguments in another order
// than the rare one above.
inline constexpr const char* kTransitionObservationCommon = "The rarest transition goes from section {0} at bar {1} to section {2} at bar {3}.";
// {0} is a frequency per hundred and {1} the number of tracks measured.
inline constexpr const char* kTransitionEvidenceFound = "This transition occurs {0} out of 100 times in the {1} measured tracks.";
// With no frequency to print, the number of tracks moves to {0}; in the neighbouring evidence
// texts it is {1}.
inline constexpr const char* kTransitionEvidenceMissing = "There is no measurement for this transition in the {0} measured tracks.";
// The limit of 200 cases is written into the sentence, so it has to be edited here if the limit
// changes.
inline constexpr const char* kTransitionEvidenceThin = "The row for {0} is based on {1} cases. With fewer than 200 cases, the data is too thin here.";
// Unlike the 200 above, the limit for a rare transition arrives as a value, in {2}. {0} is the
// frequency compared with it, {1} the measured tracks and {3} the transitions checked.
inline constexpr const char* kTransitionEvidenceEnough = "It occurs {0} out of 100 times in the {1} measured tracks. Below {2} out of 100, a transition counts as rare here. {3} transitions were checked.";
inline constexpr const char* kTransitionReadingRareEnding = "The ending could arrive abruptly.";
inline constexpr const char* kTransitionReadingRare = "The change could arrive abruptly.";
inline constexpr const char* kTransitionReadingFamiliar = "The order of the sections could feel familiar.";
inline constexpr const char* kTransitionReadingThin = "The order cannot be assessed reliably from the few comparison cases.";
// Ends in "between bar " like the rare variant below, so the same joining piece fits behind either
// of them.
inline constexpr const char* kTransitionSuggestionEndingBefore = "Place a section with a beat between bar ";
inline constexpr const char* kTransitionSuggestionEndingAfter = " to prepare the ending.";
inline constexpr const char* kTransitionSuggestionRareBefore = "Try a preparatory section between bar ";
inline constexpr const char* kTransitionSuggestionRareAfter = ".";
// Stands between two bar numbers: "Try a preparatory section between bar ", 57, this piece, 65 and
// the closing "." give "Try a preparatory section between bar 57 and bar 65."
inline constexpr const char* kTransitionSuggestionAnd = " and bar ";
inline constexpr const char* kTransitionSuggestionKeep = "Keep the order.";
inline constexpr const char* kTransitionSuggestionListen = "Keep the order and check the change while listening.";

// First drop
inline constexpr const char* kDropTitleLate = "The first drop arrives late";
inline constexpr const char* kDropTitleEarly = "The first drop arrives early";
inline constexpr const char* kDropTitleUsual = "The first drop arrives in the usual range";
// {1} is a whole number without a sign because the word "percent" is in the template: bar 33 of
// 128 reads "starts at bar 33, that is 25 percent into the track".
inline constexpr const char* kDropObservation = "The first drop starts at bar {0}, that is {1} percent into the track.";
// The arguments are the song count, the lower quartile, the upper quartile and then the median, so
// the middle value comes last although it lies between the other two. "Half" is correct because
// the quartiles enclose the middle half of the corpus.
inline constexpr const char* kDropEvidence = "Half of the {0} measured tracks fall between {1} and {2} percent, with a middle value of {3} percent.";
// True because this text is chosen when the share lies above the upper quartile, which has three
// quarters of the corpus below it.
inline constexpr const char* kDropReadingLate = "Three out of four measured tracks reach their first drop sooner than this one.";
// The mirrored case: a share under the lower quartile has three quarters of the corpus above it.
inline constexpr const char* kDropReadingEarly = "This track reaches its first drop sooner than three out of four measured tracks.";
inline constexpr const char* kDropReadingUsual = "This is where a listener of this kind of music expects the first drop.";
// The bar of the drop follows this piece directly, hence the space at its end.
inline constexpr const char* kDropSuggestionLateBefore = "If the opening feels long while listening, what comes before bar ";
inline constexpr const char* kDropSuggestionLateAfter = " is where to shorten.";
inline constexpr const char* kDropSuggestionKeep = "Keep the opening as it is.";

// Repeated sections
inline constexpr const char* kRepeatTitleNone = "Two sections cannot be compared";
inline constexpr const char* kRepeatTitleSimilar = "Two sections have similar track activity";
inline constexpr const char* kRepeatTitleDifferent = "Two sections differ in track activity";
// {1} is the bar of the first section and {2} that of the later one. The name appears once because
// both sections share it.
inline constexpr const char* kRepeatObservationNone = "The sections {0} from bar {1} and bar {2} contain no comparable track activity.";
// Here the later section comes first: {1} is its bar and {3} the bar of the first occurrence. {0}
// and {2} receive the same name.
inline constexpr const char* kRepeatObservationSimilar = "Section {0} from bar {1} has similar activity to section {2} from bar {3}.";
inline constexpr const char* kRepeatObservationDifferent = "Section {0} from bar {1} has different activity from section {2} from bar {3}.";
// The 0,85 repeats kSimilarFrom from core/DiagnoseRepeats.cpp as plain text. A new threshold there
// has to be carried over here and into the next template.
inline constexpr const char* kRepeatEvidenceNone = "Over the first {0} shared bars, 0 tracks play in either block. The 0,85 threshold therefore cannot be applied.";
// {1} arrives with three decimals and a decimal comma, such as 0,912, to match the way the
// threshold is written.
inline constexpr const char* kRepeatEvidence = "Over the first {0} shared bars, track activity similarity is {1}. From 0,85, it counts as high here.";
inline constexpr const char* kRepeatReadingNone = "The two silent blocks do not allow a comparison of track activity.";
inline constexpr const char* kRepeatReadingSimilar = "The later section could feel like a repetition of the first.";
inline constexpr const char* kRepeatReadingDifferent = "The later section could show a distinct progression because of this.";
// First of four pieces for one sentence, filled with a track name and three bar numbers: "Remove
// track Bass from bar 65 to bar 72 and add it only from bar 73." The code appends the last period
// itself.
inline constexpr const char* kRepeatSuggestionRemove = "Remove track ";
inline constexpr const char* kRepeatSuggestionFromBar = " from bar ";
inline constexpr const char* kRepeatSuggestionToBar = " to bar ";
inline constexpr const char* kRepeatSuggestionAddFrom = " and add it only from bar ";
// Used when no shared track is available to name. The 8 is plain text and does not follow
// kEditBars.
inline constexpr const char* kRepeatSuggestionEnd = "End the later section 8 bars earlier.";
// The track name and a period are appended in code. It is chosen when the sections differ and
// share a track.
inline constexpr const char* kRepeatSuggestionKeepShared = "Keep the different activity and the shared track ";

// Adjacent contrast
inline constexpr const char* kContrastTitleLittle = "Two adjacent sections have little contrast";
inline constexpr const char* kContrastTitleContrast = "The adjacent sections have contrast";
// The later section is named first with its bar, followed by the one it comes after.
inline constexpr const char* kContrastObservationLittle = "Section {0} from bar {1} follows section {2} from bar {3} with almost the same energy.";
inline constexpr const char* kContrastObservationContrast = "The smallest difference is between section {0} from bar {1} and section {2} from bar {3}.";
// The limit of 0,10 is fixed in the sentence, while {1} and {2} count the pairs below it and the
// pairs in total.
inline constexpr const char* kContrastEvidenceGap = "The energy gap is {0}. Below 0,10, it counts as small here. {1} of {2} adjacent pairs are below it.";
inline constexpr const char* kContrastEvidenceSimilarity = "Over the first {0} shared bars, track activity similarity is {1}.";
// The added track is spelled out as 1, so {0} is the number of tracks that drop out. This also
// holds for the other text with one added track.
inline constexpr const char* kContrastOneAddedOneDrops = "In the later section, 1 track is added and {0} drops out.";
// With several added tracks {0} counts those added and {1} those that drop out, so the dropped
// count changes its index compared with the texts for one added track.
inline constexpr const char* kContrastManyAddedOneDrops = "In the later section, {0} tracks are added and {1} drops out.";
inline constexpr const char* kContrastOneAddedManyDrop = "In the later section, 1 track is added and {0} drop out.";
// The plural forms also read correctly for a count of 0.
inline constexpr const char* kContrastManyAddedManyDrop = "In the later section, {0} tracks are added and {1} drop out.";
inline constexpr const char* kContrastReadingLittle = "The change could be barely audible.";
inline constexpr const char* kContrastReadingContrast = "The changes could be audible throughout.";
// A track name goes behind this piece and a bar number behind the next one; the third closes the
// sentence with its own period.
inline constexpr const char* kContrastSuggestionRemove = "Remove track ";
inline constexpr const char* kContrastSuggestionFrom = " from the section starting at bar ";
inline constexpr const char* kContrastSuggestionAgain = " and add it again only after 8 bars.";
inline constexpr const char* kContrastSuggestionKeep = "Keep the difference between the sections.";

// Export check
inline constexpr const char* kExportTitle = "Possible track export error";
// {0} is the bar count of the shortest track and {1} that of the song.
inline constexpr const char* kExportObservation = "The used tracks end between bar {0} and bar {1}.";
// The plural always fits: the finding needs a gap above the slack of 2 bars, so the smallest
// number printed is 3.
inline constexpr const char* kExportEvidence = "The difference is {0} bars.";
inline constexpr const char* kExportReading = "The added silence could sound like an intentional pause.";
// The bar count of the song and a period are appended in code.
inline constexpr const char* kExportSuggestion = "Export all tracks again from bar 1 to bar ";

// Long runs
inline constexpr const char* kRunsTitle = "Tracks run for a long time without a pause";
// {0} is one text with all names, separated by commas; the period comes from this template.
inline constexpr const char* kRunsObservation = "Running without a pause: {0}.";
// Has no period because listPhrases joins the entries and closes the list: "Bass: 96 bars, Pad: 80
// bars."
inline constexpr const char* kRunsEntry = "{0}: {1} bars";
inline constexpr const char* kRunsReading = "The continuous tracks could become less noticeable over time.";
// Refers to the tracks named in the observation, so the suggestion needs no names of its own.
inline constexpr const char* kRunsSuggestion = "Try an 8-bar pause in the middle of each named track's longest run.";

// Barely used
inline constexpr const char* kRareTitle = "Tracks are barely used";
inline constexpr const char* kRareObservation = "Active in only a few places: {0}.";
// Track name, bars in which it sounds, and bars of the song: "Vox: 4 of 128 bars". The entries are
// joined in the same way as those of the long runs.
inline constexpr const char* kRareEntry = "{0}: {1} of {2} bars";
inline constexpr const char* kRareReading = "The short appearances could feel like isolated accents.";
inline constexpr const char* kRareSuggestion = "Try each named track over 4 consecutive bars as well.";

// Level
inline constexpr const char* kLevelTitleOver = "Reaches the digital maximum, possible level warning";
// The Mix texts are used when the inputs have a master, the Sum texts when the level was
// calculated from the tracks. Both need the same facts, so neither takes a value.
inline constexpr const char* kLevelObservationOverMix = "The unselected mix file reaches the digital maximum in the examined signal.";
inline constexpr const char* kLevelObservationOverSum = "The tracks added by calculation reach the digital maximum.";
// The value has one decimal with a point, unlike the similarities, which are printed with a comma.
inline constexpr const char* kLevelEvidenceOver = "The calculated peak level is about {0} decibels above zero.";
inline constexpr const char* kLevelReadingOverMix = "The export could be limited at individual peaks.";
inline constexpr const char* kLevelReadingOverSum = "A limiter on the mix channel could limit the actual export differently.";
inline constexpr const char* kLevelSuggestionOverBefore = "Lower the mix output by ";
// "About minus 1 decibel" belongs to the 1.0 that peakLevel adds to the overshoot; change the two
// together.
inline constexpr const char* kLevelSuggestionOverAfter = " decibels and check again for about minus 1 decibel.";
inline constexpr const char* kLevelTitleBelow = "Digital peak below zero decibels";
inline constexpr const char* kLevelObservationBelowMix = "The unselected mix file stays below the digital maximum in the examined signal.";
inline constexpr const char* kLevelObservationBelowSum = "The tracks added by calculation stay below the digital maximum.";
// A minus sign comes with the inserted number, so the sentence does not say "minus" itself.
inline constexpr const char* kLevelEvidenceBelow = "The calculated peak level is about {0} decibels.";
// Serves both the mix file and the calculated sum, whereas the reading for a peak above the
// maximum has two versions.
inline constexpr const char* kLevelReadingBelow = "The measured headroom could be enough for the current export.";
inline constexpr const char* kLevelSuggestionBelowBefore = "Keep the peak below zero decibels for all ";
inline constexpr const char* kLevelSuggestionBelowAfter = " bars.";

// Length
inline constexpr const char* kLengthTitle = "Track is long";
// {0} is a finished time such as 6:22, so no unit follows it.
inline constexpr const char* kLengthObservation = "The track lasts {0}.";
// {1} gives the unrounded counterpart to that time, in seconds with one decimal: 191 bars of 2
// seconds read "191 bars and 382.0 seconds".
inline constexpr const char* kLengthEvidence = "The measured length is {0} bars and {1} seconds.";
inline constexpr const char* kLengthReading = "The duration could require attention when listening all the way through.";
inline constexpr const char* kLengthSuggestionBefore = "Listen through all ";
inline constexpr const char* kLengthSuggestionAfter = " bars once and mark notable 16-bar blocks.";

// Kick pause
inline constexpr const char* kKickTitleUnchecked = "Kick pause cannot be checked";
// Also shown when the anchor index does not match a track view.
inline constexpr const char* kKickObservationUnchecked = "No used track is assigned as Kick or Drums.";
inline constexpr const char* kKickEvidenceUnchecked = "There are 0 reference tracks available for the measurement.";
inline constexpr const char* kKickReadingUnchecked = "A kick pause could therefore go unnoticed.";
// The 6 bars are plain text and have to agree with kLongPauseBars, which decides what counts as a
// long pause.
inline constexpr const char* kKickSuggestionUnchecked = "Set the appropriate role and check again for a pause of at least 6 bars.";
inline constexpr const char* kKickTitleLong = "Long kick pause measured";
inline constexpr const char* kKickObservationLong = "Track {0} pauses from bar {1}.";
// {0} is the length of the pause in bars; where it starts is already in the observation.
inline constexpr const char* kKickEvidenceLong = "The longest kick pause from the second part of the track is {0} bars long.";
inline constexpr const char* kKickReadingLong = "This pause could create a clear moment of rest.";
// Three pieces around the first and last bar of the pause, both inclusive: "Keep the pause from
// bar 65 to bar 72."
inline constexpr const char* kKickSuggestionLongBefore = "Keep the pause from bar ";
inline constexpr const char* kKickSuggestionLongMiddle = " to bar ";
inline constexpr const char* kKickSuggestionLongAfter = ".";
inline constexpr const char* kKickTitleNone = "No long kick pause measured";
// Chosen when the song has no section named Breakdown; otherwise the Breakdown count and the start
// of the measurement take its place.
inline constexpr const char* kKickObservationNever = "Track {0} never pauses for long in the second part.";
// {0} is always 1 here, yet it stays a placeholder so that the code can pass the same argument to
// the singular and the plural.
inline constexpr const char* kKickObservationBreakdownOne = "The section analysis names {0} Breakdown section.";
inline constexpr const char* kKickObservationBreakdownMany = "The section analysis names {0} Breakdown sections.";
// Follows the Breakdown sentence after a single space. It tells the reader that the kick is
// measured separately from the sections, so a Breakdown and a missing kick pause do not contradict
// each other.
inline constexpr const char* kKickObservationStart = "The separate kick measurement starts at bar {0}.";
// Used for a pause of exactly 1 bar; a value of 0 goes to the plural below.
inline constexpr const char* kKickEvidenceOne = "The longest measured kick pause is {0} bar.";
inline constexpr const char* kKickEvidenceMany = "The longest measured kick pause is {0} bars.";
inline constexpr const char* kKickReadingNone = "The second part could sound rhythmically uniform because of this.";
inline constexpr const char* kKickSuggestionNone = "Try an 8-bar kick pause in the second part.";
inline constexpr const char* kKickSuggestionBreakdownBefore = "Try an 8-bar kick pause in one of the ";
inline constexpr const char* kKickSuggestionBreakdownAfter = " Breakdown sections.";

// Ending density
inline constexpr const char* kEndingTitleThins = "The ending thins out";
inline constexpr const char* kEndingTitleDense = "The ending barely thins out";
// Names the final section for the sentence that follows it.
inline constexpr const char* kEndingObservationOutro = "The section analysis names the final section {0}.";
// "Its" needs a section named beforehand, so this text and the dense one below cannot stand alone.
// The two versions after them say "the" and can.
inline constexpr const char* kEndingObservationOutroThins = "Fewer tracks are active in its early ending window.";
inline constexpr const char* kEndingObservationOutroDense = "Many tracks remain active in its early ending window.";
inline constexpr const char* kEndingObservationThins = "Fewer tracks are active in the early ending window.";
inline constexpr const char* kEndingObservationDense = "Many tracks remain active in the early ending window.";
// {0} and {1} are bar numbers in the song. {3} is a median: half of all bars have at most that
// many tracks.
inline constexpr const char* kEndingEvidenceThins = "From bar {0} to bar {1}, an average of {2} tracks play. In half of all bars, at most {3} tracks play.";
// Here {0} and {1} are distances from the end in bars, not bar numbers, so the arguments of the
// previous template do not fit. {2} and {3} have the same meaning in both.
inline constexpr const char* kEndingEvidenceDense = "{0} to {1} bars before the end, an average of {2} tracks play. In half of all bars, at most {3} tracks play.";
inline constexpr const char* kEndingReadingThins = "The decreasing density could prepare the ending clearly.";
inline constexpr const char* kEndingReadingDense = "The transition to the ending could feel abrupt.";
// Ends in "from bar " like the dense variant, so both continue with the same middle and closing
// pieces: "Keep the thinning from bar 113 to bar 120."
inline constexpr const char* kEndingSuggestionThinsBefore = "Keep the thinning from bar ";
inline constexpr const char* kEndingSuggestionDenseBefore = "Try an additional 8-bar pause for several tracks in the window from bar ";
inline constexpr const char* kEndingSuggestionMiddle = " to bar ";
inline constexpr const char* kEndingSuggestionAfter = ".";
} // namespace kestro::diagnose::text

/*
 * Turns the fixed entry table into translated example records and derives sizes, addresses,
 * folders and tiles from them. The records are built on the first call of catalogue and shared
 * from then on; nothing else is kept between calls. missingFiles is the one test of what is on
 * disk: isOnDisk applies it to the final folder, and tiles applies it to the part folder to show
 * how far a paused download got.
 */
#include "services/KesExamples.h"

#include "services/KesExamplesCatalogue.h"

#include <cmath>

namespace KesExamples
{
namespace
{
constexpr juce::int64 kMegabyte = 1000000;
const juce::String kDot = juce::String (" ") + juce::String::fromUTF8 ("\xc2\xb7") + " ";

juce::String withNum (const juce::String& translated, int n)
{
    return translated.replace ("NUM", juce::String (n));
}

juce::String labelFor (const juce::String& kind)
{
    return kind == "loops" ? TRANS ("Example loops") : kind == "stems" ? TRANS ("Example stems")
                                                                       : TRANS ("Example full track");
}

/** The file names of an example: its id and a number for each audio file. */
juce::StringArray fileNames (const KesExamplesCatalogue::Entry& e)
{
    // Numbers start at 1 and have at least two digits: ten files of loops-quellbrook run from
    // loops-quellbrook-01.wav to loops-quellbrook-10.wav. These names must match the server's.
    juce::StringArray names;
    for (int i = 1; i <= e.files; ++i)
        names.add (juce::String (e.id) + "-" + juce::String (i).paddedLeft ('0', 2) + ".wav");
    return names;
}

Example build (const KesExamplesCatalogue::Entry& e)
{
    // Each kind adds just the fields its entries fill in, because an empty text would still get a
    // separator when joined. The loops entry gives Quellbrook, 10 loops, 120 BPM, 8 bars. The kind
    // is wrapped in a juce::String so that text is compared, not pointers.
    juce::StringArray facts{ e.name };
    if (juce::String (e.kind) == "loops")
        facts.addArray ({ withNum (TRANS ("NUM loops"), e.count), e.tempo, withNum (TRANS ("NUM bars"), e.bars) });
    else if (juce::String (e.kind) == "stems")
        facts.addArray ({ withNum (TRANS ("NUM tracks"), e.count), e.tempo, e.length });
    else
        facts.addArray ({ TRANS ("one file"), e.length });
    return { e.kind, labelFor (e.kind), facts.joinIntoString (kDot), e.id, fileNames (e), e.totalBytes, true };
}

int iconFor (const juce::String& kind)
{
    return kind == "loops" ? 1 : kind == "fulltrack" ? 2
                                                     : 0;
}
} // namespace

const std::vector<Example>& catalogue()
{
    // Translation happens during this one build, so the language must be set before the first
    // call. The returned reference stays valid until the program shuts down.
    static const std::vector<Example> examples = []
    {
        std::vector<Example> all;
        for (const auto& e : KesExamplesCatalogue::kEntries)
            all.push_back (build (e));
        return all;
    }();
    return examples;
}

std::optional<Example> byId (const juce::String& id)
{
    for (const auto& e : catalogue())
        if (e.id == id)
            return e;
    return std::nullopt;
}

juce::String sizeText (juce::int64 bytes)
{
    if (bytes < 1)
        return "-";
    if (bytes < kMegabyte)
        return "< 1 MB";
    // Rounds to the nearest megabyte of 1,000,000 bytes: 6423680 gives 6 MB and 289487724 gives
    // 289 MB.
    return juce::String (std::llround (static_cast<double> (bytes) / static_cast<double> (kMegabyte))) + " MB";
}

juce::String urlFor (const juce::String& base, const Example& example, const juce::String& file)
{
    // The id and the file name are escaped separately, so the slash between them stays a
    // separator.
    const auto root = base.endsWith ("/") ? base : base + "/";
    return root + juce::URL::addEscapeChars (example.id, false) + "/" + juce::URL::addEscapeChars (file, false);
}

juce::File folderFor (const juce::File& examplesFolder, const Example& example)
{
    return examplesFolder.getChildFile (example.id);
}

juce::File partFolderFor (const juce::File& examplesFolder, const Example& example)
{
    // A sibling of the final folder, so the finished download can be moved into place by a rename
    // on the same volume.
    return examplesFolder.getChildFile ("." + example.id + ".part");
}

juce::StringArray missingFiles (const juce::File& folder, const Example& example)
{
    juce::StringArray missing;
    // getSize gives 0 for an absent file, so one test covers both absent and empty files.
    for (const auto& name : example.files)
        if (folder.getChildFile (name).getSize() <= 0)
            missing.add (name);
    return missing;
}

bool isOnDisk (const juce::File& examplesFolder, const Example& example)
{
    return missingFiles (folderFor (examplesFolder, example), example).isEmpty();
}

std::vector<Tile> tiles (const juce::File& examplesFolder, const std::vector<int>& storedStates, const Running& running)
{
    std::vector<Tile> out;
    if (examplesFolder == juce::File())
        return out;
    const auto& all = catalogue();
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& e = all[i];
        Tile t{ e.label, e.facts, {}, sizeText (e.totalBytes), 0, iconFor (e.kind), 0.0 };
        // A list shorter than the catalogue is allowed; examples beyond its end count as not
        // downloaded.
        const int stored = i < storedStates.size() ? storedStates[i] : 0;
        const int count = e.files.size();
        const auto partFraction = [&]
        {
            // Counts whole files, not bytes: 7 of 21 files present gives 0.33. It is a lambda
            // because it reads the disk and only the paused and lost states need it.
            return count > 0 ? static_cast<double> (count - missingFiles (partFolderFor (examplesFolder, e), e).size()) / count : 0.0;
        };
        // The order of these branches is the priority: a running download hides what is on disk,
        // and files on disk override a stored pause or error.
        if (! e.available)
        {
            t.state = 6;
            t.sizeText = {};
        }
        else if (running.index == static_cast<int> (i))
        {
            t.state = 1;
            t.sizeText = sizeText (running.received).upToFirstOccurrenceOf (" ", false, false) + " " + TRANS ("of") + " " + sizeText (e.totalBytes);
            // fileNumber is still 0 before the worker reaches its first file, so the text starts
            // at 1.
            t.hoverLine = TRANS ("Downloading NUM of COUNT files").replace ("NUM", juce::String (std::max (1, running.fileNumber))).replace ("COUNT", juce::String (count));
            t.progress = e.totalBytes > 0 ? static_cast<double> (running.received) / static_cast<double> (e.totalBytes) : 0.0;
        }
        else if (isOnDisk (examplesFolder, e))
        {
            t.state = 5;
            t.sizeText = TRANS ("on disk");
            t.hoverLine = TRANS ("Load these NUM files").replace ("NUM", juce::String (count));
        }
        else if (stored == 2 || stored == 3)
        {
            t.state = stored;
            t.hoverLine = stored == 2 ? TRANS ("Paused. Click to resume.") : TRANS ("Connection lost. Click to resume.");
            t.progress = partFraction();
        }
        else if (stored == 4)
        {
            t.state = 4;
            t.hoverLine = TRANS ("No connection. Click to try again.");
        }
        out.push_back (t);
    }
    return out;
}
} // namespace KesExamples

/*
 * Turns per-bar energies or a section's word into one of three shapes: flat, rising or falling.
 * shapeForSection takes the word's shape when asked to and a word is there, and otherwise passes
 * on to measuredShape, which compares the mean levels of the section's two halves.
 */
#include "storage/KesTemplateItems.h"

#include "core/Templates.h"
#include "core/Vocabulary.h"

int KesTemplateItems::templateShapeForView (int shape)
{
    return shape == Rising || shape == Falling ? shape : Flat;
}

int KesTemplateItems::templateShapeFromView (int shape)
{
    return templateShapeForView (shape);
}

namespace
{
// Mean of the bars [from, to) that the list holds, times 100; -1 when it holds none of them.
double levelOf (const std::vector<float>& energies, int from, int to)
{
    double sum = 0.0;
    int count = 0;
    for (int bar = from; bar < to; ++bar)
    {
        if (bar < 1 || static_cast<std::size_t> (bar) > energies.size())
            continue;
        sum += static_cast<double> (energies[static_cast<std::size_t> (bar - 1)]);
        ++count;
    }
    return count == 0 ? -1.0 : sum / count * 100.0;
}
} // namespace

int KesTemplateItems::measuredShape (const std::vector<float>& energies, int firstBar, int endBar, bool& measured)
{
    measured = false;
    // Widened before the subtraction, so extreme bar numbers cannot overflow an int.
    const long long bars = static_cast<long long> (endBar) - firstBar;
    if (bars < 2 || energies.empty())
        return Flat;

    // With an odd count the second half gets the extra bar: bars 1 to 7 (endBar 8) split into 1..3
    // and 4..7.
    const int middle = static_cast<int> (firstBar + bars / 2);
    const double first = levelOf (energies, firstBar, middle);
    const double second = levelOf (energies, middle, endBar);
    if (first < 0.0 || second < 0.0)
        return Flat;

    measured = true;
    // Levels are on a 0 to 100 scale and a difference of exactly 10 counts: halves averaging 0.50
    // and 0.62 give 50 and 62, so rising.
    if (second - first >= 10.0)
        return Rising;
    if (first - second >= 10.0)
        return Falling;
    return Flat;
}

int KesTemplateItems::shapeForSection (bool useName, const std::string& word, const std::vector<float>& energies,
                                       int firstBar, int endBar, bool& measured)
{
    if (useName && ! word.empty())
    {
        measured = false;
        const char* key = kestro::vocabularyKeyForWord (word.c_str());
        return static_cast<int> (kestro::proposal::shapeFromName (key != nullptr ? std::string (key) : word));
    }
    return measuredShape (energies, firstBar, endBar, measured);
}

bool KesTemplateItems::shelfUsesEditedTemplate (const juce::StringArray& editedIds, const juce::StringArray& shelfIds)
{
    for (const auto& id : shelfIds)
        if (id.isNotEmpty() && editedIds.contains (id))
            return true;
    return false;
}

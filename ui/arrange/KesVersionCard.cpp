#include "ui/arrange/KesVersionCard.h"

#include <cmath>

float KesVersionCard::cellValue (const std::vector<float>& curve, int cell)
{
    if (curve.empty())
        return 0.0f;
    const auto size = static_cast<int> (curve.size());
    const auto index = juce::jlimit (0, size - 1, static_cast<int> (std::trunc (cell / static_cast<double> (kCells) * size)));
    return curve[static_cast<std::size_t> (index)];
}

bool KesVersionCard::isDifferenceMode (const Data& data)
{
    return ! data.original && ! data.curve.empty() && ! data.reference.empty();
}

float KesVersionCard::cellDifference (const Data& data, int cell)
{
    if (! isDifferenceMode (data))
        return 0.0f;
    return cellValue (data.curve, cell) - cellValue (data.reference, cell);
}

void KesVersionCard::scaleDifferences (std::vector<Data>& cards)
{
    float scale = 0.0f;
    for (const auto& card : cards)
        if (isDifferenceMode (card))
            for (int cell = 0; cell < kCells; ++cell)
                scale = std::max (scale, std::abs (cellDifference (card, cell)));
    for (auto& card : cards)
        card.differenceScale = isDifferenceMode (card) ? scale : 0.0f;
}

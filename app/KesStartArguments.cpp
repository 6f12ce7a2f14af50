/*
 * Turns the argument bytes into strict UTF-8 text and holds one decoded set in a function-local
 * static. A later keep replaces that set whole, and kept returns a reference to it rather than a
 * copy.
 */
#include "app/KesStartArguments.h"

#include "storage/KesUtf8.h"

#include <cstring>

namespace
{
KesStartArguments::Decoded& store()
{
    static KesStartArguments::Decoded decoded;
    return decoded;
}
} // namespace

namespace KesStartArguments
{
Decoded decode (int count, const char* const* bytes)
{
    Decoded decoded;
    for (int i = 0; bytes != nullptr && i < count; ++i)
    {
        const char* raw = bytes[i] != nullptr ? bytes[i] : "";
        const std::string_view given (raw, std::strlen (raw));
        const auto valid = KesUtf8::valid (given);
        const auto text = juce::String::fromUTF8 (valid.data(), static_cast<int> (valid.size()));
        if (i == 0)
        {
            decoded.program = text;
            continue;
        }
        decoded.arguments.add (text);
        // An argument counts as invalid when the check changed its bytes; the same changed text
        // then stands in both lists.
        if (valid != given)
            decoded.notUtf8.add (text);
    }
    return decoded;
}

void keep (Decoded decoded)
{
    store() = std::move (decoded);
}

const Decoded& kept()
{
    return store();
}
} // namespace KesStartArguments

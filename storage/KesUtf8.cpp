/*
 * Turns outside bytes into well-formed UTF-8 text through one scan that measures a character at a
 * time and substitutes what it cannot accept. A file's content and a C string both end in the
 * pointer-and-size conversion, which runs that scan before the framework decodes anything. No
 * state is kept between calls.
 */
#include "storage/KesUtf8.h"

namespace
{
constexpr std::string_view kReplacement{ "\xEF\xBF\xBD" };
constexpr std::string_view kByteOrderMark{ "\xEF\xBB\xBF" };

bool continuation (unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed character at p[0], 0 when none starts there (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF).
std::size_t characterLength (const unsigned char* p, std::size_t left)
{
    const unsigned char c = p[0];
    std::size_t len = 0;
    // E0 and F0 raise the lower bound, or E0 80 80 would pass as an overlong form; ED and F4 lower
    // the upper one, which shuts out surrogates and values past U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
    // NUL fails this range and all later ones, so it ends up with length 0 like a malformed byte.
    if (c >= 0x01 && c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF)
    {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    }
    // The length is tested before p[1] is read, so a character cut off at the end of the input
    // gives 0 without a read past it.
    if (len == 0 || len > left || p[1] < lo || p[1] > hi)
        return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (! continuation (p[k]))
            return 0;
    return len;
}
} // namespace

namespace KesUtf8
{
std::string valid (std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes.data());
    const std::size_t size = bytes.size();
    std::string out;
    out.reserve (size);
    for (std::size_t i = 0; i < size;)
    {
        if (const auto len = characterLength (p + i, size - i); len > 0)
        {
            out.append (bytes.data() + i, len);
            i += len;
        }
        else
        {
            out += kReplacement;
            // One byte only, so a good character right behind a broken one survives: E2 82 41
            // gives two replacements and then "A".
            ++i;
        }
    }
    return out;
}

juce::String toString (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    const auto text = valid ({ static_cast<const char*> (data), size });
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

juce::String toString (const char* nulTerminated)
{
    return nulTerminated == nullptr ? juce::String() : toString (nulTerminated, std::char_traits<char>::length (nulTerminated));
}

bool readFile (const juce::File& file, juce::int64 maxBytes, juce::String& out)
{
    out = {};
    const auto size = file.getSize();
    if (! file.existsAsFile() || size > maxBytes)
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    juce::MemoryBlock bytes;
    // Read at most one byte past the bound: the file may have grown since its size was taken.
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxBytes + 1));
    if (static_cast<juce::int64> (bytes.getSize()) > maxBytes)
        return false;
    std::string_view view (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // Only a mark at the very start is dropped; further in, the same three bytes are a well-formed
    // character and stay.
    if (view.starts_with (kByteOrderMark))
        view.remove_prefix (kByteOrderMark.size());
    out = toString (view.data(), view.size());
    return true;
}
} // namespace KesUtf8

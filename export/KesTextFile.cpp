/*
 * Encodes the text as UTF-8 into a temporary file and moves it over the target only after write
 * and flush report no error.
 */
#include "export/KesTextFile.h"

namespace KesTextFile
{
namespace
{
constexpr size_t kWriteBufferBytes = 16384;
}

Outcome replace (const juce::File& target, const juce::String& text)
{
    juce::TemporaryFile temporary (target); // removed by its destructor when it was not moved
    {
        // The block closes this stream before the move below.
        juce::FileOutputStream out (temporary.getFile(), kWriteBufferBytes);
        if (! out.openedOk())
            return Outcome::couldNotWrite;
        const auto utf8 = text.toUTF8();
        // sizeInBytes counts the terminating zero, which must stay out.
        if (! out.write (utf8.getAddress(), utf8.sizeInBytes() - 1))
            return Outcome::couldNotWrite;
        out.flush();
        if (out.getStatus().failed())
            return Outcome::couldNotWrite;
    }
    return temporary.overwriteTargetFileWithTemporary() ? Outcome::written : Outcome::couldNotReplace;
}
} // namespace KesTextFile

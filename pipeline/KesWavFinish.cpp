#include "pipeline/KesWavFinish.h"

namespace KesWavFinish
{
bool finish (std::unique_ptr<juce::AudioFormatWriter>& writer, juce::FileOutputStream& output)
{
    bool ok = writer != nullptr && writer->flush();
    if (ok)
    {
        output.flush();
        // A write cut short by a size limit or a full disk leaves no error on the stream, only a
        // file that ends before the stream's position.
        ok = output.getStatus().wasOk() && output.getFile().getSize() >= output.getPosition();
    }
    writer.reset(); // finishes the header in place
    return ok;
}
} // namespace KesWavFinish

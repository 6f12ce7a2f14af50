/*
 * Keeps the notes file beside an export in step with its warnings: an export with warnings
 * replaces the file, and one without removes it, so notes from an earlier export do not linger.
 */
#include "export/KesExportNotes.h"

#include "storage/KesCheckedWrite.h"
#include "storage/KesChildFile.h"

namespace KesExportNotes
{
juce::File fileForTarget (const juce::File& target)
{
    return KesChildFile::beside (target, target.getFileNameWithoutExtension() + " - export notes.txt");
}

juce::String makeText (const juce::String& project, const juce::String& date, const juce::String& format,
                       const juce::StringArray& warnings)
{
    juce::String text = "Project: " + project + "\nDate: " + date + "\nFormat: " + format + "\n\n";
    for (const auto& warning : warnings)
        text << "- " << warning << "\n";
    return text;
}

Result write (const juce::File& target, const juce::String& project, const juce::String& date,
              const juce::String& format, const juce::StringArray& warnings)
{
    Result result;
    result.file = fileForTarget (target);
    if (warnings.isEmpty())
    {
        // A file that is already absent counts as success. In this branch written stays false even
        // when ok is true, which tells a removal from a write.
        result.ok = ! result.file.exists() || result.file.deleteFile();
        if (! result.ok)
            result.message = "Could not remove the old export notes file.";
        return result;
    }

    // makeText uses bare LF, so this turns every line end into CR LF. A warning that already
    // contained CR LF would end up with a doubled CR.
    const auto text = makeText (project, date, format, warnings).replace ("\n", "\r\n");
    const auto written = KesCheckedWrite::replace (result.file, text);
    result.ok = written.ok;
    result.written = written.ok;
    if (! written.ok)
        result.message = KesCheckedWrite::explained (written.couldNotReplace ? "Could not replace the export notes file." : "Could not write the export notes file.", written);
    return result;
}
} // namespace KesExportNotes

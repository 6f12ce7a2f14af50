// What a write that is killed half-way leaves behind (the part files of the checked write, a
// scratch file) and its removal by the next start. While a write runs, a Watch keeps a record in
// the data folder's "unfinished" folder naming where the leftovers would lie, and holds a lock on
// it; a start removes the leftovers of every record whose lock is free, that is whose writer is
// gone. Only names the program makes itself are removed, so a record can never cost a user's file.
// Any thread; a Watch belongs to the thread that made it.
#pragma once

#include <juce_core/juce_core.h>

namespace KesLeftovers
{
/** The record of one running write; removed with its lock when the Watch goes. */
class Watch
{
public:
    /** Records the part files of each target (as the checked write names them, directly beside it)
        and each file of `files` that has a scratch file's name; any path is stored so that it reads
        back as itself. A Watch that cannot write its record watches nothing. */
    Watch (const juce::File& dataFolder, const juce::Array<juce::File>& targets, const juce::Array<juce::File>& files);
    ~Watch();

private:
    juce::File record;
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (Watch)
};

/** A fresh scratch file in folder (not created): "kestrova-scratch-<32 hex digits>" + extension, a name the sweep knows as its own. */
[[nodiscard]] juce::File scratchFile (const juce::File& folder, const juce::String& extension);

/** True for the name of a temporary file the framework makes beside `target` ("<stem>_temp<hex><extension>"). */
[[nodiscard]] bool isTemporaryNameOf (const juce::String& fileName, const juce::File& target);

/** Removes the folder a write killed half-way staged its files in beside target ("<name> (writing)"),
    when it is a folder and no link; logs it; the files and folder removed, 0 when there was none. */
int removeStagingOf (const juce::File& target);

/** Removes the leftovers of every record in the data folder whose writer is gone and the record
    (a record of an earlier form is removed unread); logs one line per removed file; the number of files removed. */
int sweep (const juce::File& dataFolder);
} // namespace KesLeftovers

/*
 * Runs a Loopcloud import in two halves: run does the work on the worker, and finish decides what
 * the window does with the result. run goes through parse, locate and render and stops at the
 * first step that fails. finish sends a result down one road: another folder, an error, a question
 * or the load. Button values are the contract between the box builders and the answer lambdas in
 * finish, so both must change together.
 */
#include "services/KesLcImport.h"

namespace KesLcImport
{
namespace
{
// finish recognises a cancel by comparing this text, and KesLcRender::render returns the same
// words, so the two must stay identical and untranslated.
const juce::String kCancelled = "Import cancelled.";

// Each item brings its own line break, so a list can directly follow a heading and an empty list
// adds nothing.
juce::String bullets (const juce::StringArray& items)
{
    juce::String text;
    for (const auto& item : items)
        text << "\n"
             << juce::String::fromUTF8 ("\xe2\x80\xa2") << " " << item;
    return text;
}
} // namespace

KesLcRender::Result run (const juce::File& sessionFile, const juce::File& loopFolder, const juce::File& dataFolder,
                         const std::atomic<bool>& cancel, std::atomic<int>& done, std::atomic<int>& total)
{
    KesLcRender::Result result;
    const auto session = KesLcSession::parse (sessionFile);
    if (session.error.isNotEmpty())
    {
        result.error = session.error;
        return result;
    }
    const auto located = KesLcLocate::locate (session, loopFolder);
    if (located.matches.empty())
    {
        // Both fields are set: finish looks at chooseAgain first and asks for a folder, while
        // finishWithoutAsking returns the error.
        result.chooseAgain = loopFolder;
        result.error = "No session loops were found in the selected folder.";
        return result;
    }
    if (cancel.load())
    {
        result.error = kCancelled;
        return result;
    }
    return KesLcRender::render (session, located, dataFolder, cancel, [&done, &total] (int d, int t)
                                {
        done = d;
        total = t; });
}

Progress progressFor (const juce::File& sessionFile, bool reopening, int done, int total)
{
    Progress p;
    p.title = reopening ? TRANS ("SESSION is being reopened").replace ("SESSION", sessionFile.getFileName()) : TRANS ("Rendering Loopcloud tracks");
    // No total has been reported yet. The render first reports when it has written a track, so
    // this text covers decoding and stretching too, and progress stays at -1. Later, 3 of 4 gives
    // 0.75.
    if (total < 1)
        p.detail = TRANS ("Preparing audio");
    else
    {
        p.detail = juce::String (done) + " / " + juce::String (total);
        p.progress = static_cast<double> (done) / total;
    }
    return p;
}

Box missingBox (const KesLcRender::Result& result)
{
    const auto message = juce::String (result.missing.size()) + TRANS (" of the session loops were not found:") + bullets (result.missing) + "\n\n"
                         + result.summary + bullets (result.notes);
    // replace swaps every capital N, so a translation may contain that letter only as the
    // placeholder.
    return { TRANS ("Some Loopcloud sounds are missing"), message, { { TRANS ("Choose loop folder"), 2 }, { TRANS ("Continue with N loops").replace ("N", juce::String (result.loopCount)), 1 }, { TRANS ("Cancel"), 0 } } };
}

Box notesBox (const KesLcRender::Result& result)
{
    return { TRANS ("Loopcloud rendering notes"), result.summary + "\n\n" + bullets (result.notes), { { TRANS ("Continue"), 1 } } };
}

Box otherFolderBox (const juce::File& folder)
{
    return { TRANS ("No Loopcloud sounds found"), TRANS ("None of the session's loops are in this folder:") + "\n" + folder.getFullPathName(), { { TRANS ("Choose loop folder"), 1 }, { TRANS ("Cancel"), 0 } } };
}

Box failedBox (const juce::String& error)
{
    return { TRANS ("Loopcloud import failed"), error, { { TRANS ("OK"), 1 } } };
}

void finish (const KesLcRender::Result& result, bool reopening, Host& host)
{
    // Must come before the error test, because run fills in error for this case as well.
    if (result.chooseAgain != juce::File())
    {
        host.ask (otherFolderBox (result.chooseAgain), [&host] (int value)
                  {
            if (value == 1)
                host.chooseLoopFolder(); });
        return;
    }
    if (result.error.isNotEmpty())
    {
        if (reopening)
            host.showAssistant();
        if (result.error != kCancelled)
            host.ask (failedBox (result.error), [] (int) {});
        return;
    }
    // Copied because the answer may arrive after result is gone. host is captured by reference and
    // must outlive the box.
    const auto folder = result.folder;
    if (! KesLcRender::requiresConfirmation (result))
    {
        host.loadRendered (folder);
        return;
    }
    // Asked before the notes; this box lists the notes too, so a second question is not needed.
    if (! result.missing.isEmpty())
    {
        host.ask (missingBox (result), [&host, folder] (int value)
                  {
            if (value == 2)
                host.chooseLoopFolder();
            else if (value == 1)
                host.loadRendered (folder); });
        return;
    }
    // Closing the notes box in any way loads the folder.
    host.ask (notesBox (result), [&host, folder] (int)
              { host.loadRendered (folder); });
}

juce::String finishWithoutAsking (const KesLcRender::Result& result, const std::function<void (const juce::File&)>& load)
{
    for (const auto& name : result.missing)
        juce::Logger::writeToLog ("Load | Loopcloud loop missing | " + name);
    // A folder without any session loops also ends here, since run sets an error for it.
    if (result.error.isNotEmpty())
        return result.error;
    load (result.folder);
    return {};
}
} // namespace KesLcImport

// libFuzzer target for opening the library database: each input is the file "db/Kestrova.db".
// Promise: a refused file is byte for byte what it was, no backup is left beside it and the
// reason is valid text; an accepted file is open at version 11 and its rows read as valid text.
#include "fuzz/FuzzSupport.h"
#include "storage/KesDatabase.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    kesfuzz::silenceLog();
    const auto folder = kesfuzz::freshFolder ("database");
    const auto file = KesDatabase::libraryFile (folder);
    if (! file.getParentDirectory().createDirectory().wasOk() || ! file.replaceWithData (data, size))
        return 0;

    KesDatabase db;
    const bool opened = db.open (file);
    // KES_FUZZ_VERBOSE=1 says what became of each input, to check the seeds.
    static const bool verbose = juce::SystemStats::getEnvironmentVariable ("KES_FUZZ_VERBOSE", {}) == "1";
    if (verbose)
        std::fprintf (stderr, "open: %s %s\n", opened ? "accepted" : "refused", db.getLastError().toRawUTF8());
    if (! opened)
    {
        KES_FUZZ_CHECK (! db.isOpen());
        KES_FUZZ_CHECK (db.getLastError().isNotEmpty() && kesfuzz::isValidText (db.getLastError()));
        KES_FUZZ_CHECK (kesfuzz::holds (file, data, size));
        KES_FUZZ_CHECK (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.backup").isEmpty());
        return 0;
    }

    KES_FUZZ_CHECK (db.schemaVersion() == KesDatabase::kSchemaVersion);
    for (const auto& folderRow : db.recentFolders (50))
        KES_FUZZ_CHECK (kesfuzz::isValidText (folderRow.folderPath) && kesfuzz::isValidText (folderRow.displayName)
                        && kesfuzz::isValidText (folderRow.sessionState));
    for (const auto& entry : db.oldestTrackCacheEntries (50))
        KES_FUZZ_CHECK (kesfuzz::isValidText (entry.fingerprint));
    KES_FUZZ_CHECK (kesfuzz::isValidText (db.getConfig ("windowState")));
    KES_FUZZ_CHECK (kesfuzz::isValidText (db.describe()));
    return 0;
}

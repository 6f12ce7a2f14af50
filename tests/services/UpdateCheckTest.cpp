/*
 * Tests version comparison, the reading and fetching of the version document, and the installer
 * download. Reading cases pass text straight to readAnswer, while fetch and download cases talk to
 * a LocalHttpServer whose canned Reply decides status code, body, claimed length and whether it
 * stalls. In a result, status 0 means no usable answer, 1 a readable version that is not newer
 * than the current one, and 2 a newer one. The download cases also look at the disk, since a
 * failed or stopped download must leave neither the target nor its .part file.
 */
#include "services/UpdateCheck.h"
#include "services/VersionCompare.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using kestro::test::LocalHttpServer;
using Clock = std::chrono::steady_clock;

TEST (VersionCompare, ReadableAndNewerFollowTheNumericFields)
{
    struct Case
    {
        const char* candidate;
        const char* current;
        bool newer;
    };
    // Fields compare as numbers, so 1.10 beats 1.9 because 10 > 9, although plain text order says
    // otherwise. A missing field counts as 0, which makes 2.0 equal to 2.0.0 and so not newer. An
    // unreadable candidate such as 1.2.x or 1..2 is not newer either, even where its leading
    // fields are larger.
    for (const auto& c : { Case{ "1.10", "1.9", true }, Case{ "2.0", "2.0.0", false }, Case{ "v1.2.1", "1.2", true }, Case{ "1.2.x", "1.0", false },
                           Case{ "1..2", "1.0", false }, Case{ " V3 ", "2.9.9.9", true }, Case{ "1.0", "1.0.1", false }, Case{ "2", "v10", false },
                           Case{ "1.0.0.0.1", "1.0", false }, Case{ "1234567", "1", false }, Case{ "999999", "1", true } })
    {
        SCOPED_TRACE (testing::Message() << c.candidate << " vs " << c.current);
        EXPECT_EQ (VersionCompare::isNewer (c.candidate, c.current), c.newer);
    }
    struct Readable
    {
        const char* text;
        bool ok;
    };
    // The limits sit between neighbouring cases: four fields pass and five fail, six digits in a
    // field pass and seven fail, one leading v passes and two fail. Empty fields at either end are
    // refused.
    for (const auto& c : { Readable{ "1", true }, Readable{ "v1.2.3.4", true }, Readable{ "1.2.3.4.5", false }, Readable{ "1.1234567", false },
                           Readable{ ".1", false }, Readable{ "1.", false }, Readable{ "", false }, Readable{ "v", false }, Readable{ "vv1", false },
                           Readable{ "1.-2", false }, Readable{ "123456.0", true } })
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (VersionCompare::readable (c.text), c.ok);
    }
}

TEST (UpdateCheck, ReadsTheVersionDocument)
{
    struct Case
    {
        const char* text;
        int status;
        const char* version;
    };
    // The first row is trimmed to 2.1, newer than 1.0, hence status 2. The second equals the
    // current version, hence 1, and shows that the scheme may be upper case and that extra members
    // are ignored. In the raw string a\nb the backslash reaches the JSON parser, which turns it
    // into a real line break inside the address. A version given as a number instead of a string
    // is refused.
    for (const auto& c : { Case{ R"({"version":" 2.1 ","download":" https://example.com/get "})", 2, "2.1" },
                           Case{ R"({"version":"1.0","download":"HTTPS://example.com","other":1})", 1, "1.0" },
                           Case{ R"({"version":"2.1","download":"http://example.com"})", 0, "" },
                           Case{ R"({"version":"2.1","download":"https://exa mple.com"})", 0, "" },
                           Case{ R"({"version":"2.1","download":"https://a\nb"})", 0, "" },
                           Case{ R"({"version":2.1,"download":"https://example.com"})", 0, "" },
                           Case{ R"({"version":"2.x","download":"https://example.com"})", 0, "" },
                           Case{ R"({"version":"2.1"})", 0, "" }, Case{ R"(["2.1"])", 0, "" }, Case{ "not json", 0, "" } })
    {
        SCOPED_TRACE (c.text);
        const auto r = UpdateCheck::readAnswer (c.text, "1.0");
        EXPECT_EQ (r.status, c.status);
        EXPECT_EQ (r.version, juce::String (c.version));
        // The address is filled exactly when the status is not 0, so an up-to-date answer carries
        // one too.
        EXPECT_EQ (r.download.isEmpty(), c.status == 0);
    }
    // An answer nested far deeper than the document ever is, or with a number beyond 64 bits, is no answer and no crash.
    const auto deep = juce::String::repeatedString ("[", 50000) + juce::String::repeatedString ("]", 50000);
    // The brackets balance, so the text is well-formed JSON and the refusal comes from its depth.
    // A parser that recurses per bracket could run out of stack here.
    EXPECT_EQ (UpdateCheck::readAnswer (R"({"version":"2.1","download":"https://example.com","x":)" + deep + "}", "1.0").status, 0);
    // The huge number sits in a member the reader does not need, and the answer still counts: 2.1
    // against 1.0 gives 2.
    EXPECT_EQ (UpdateCheck::readAnswer (R"({"version":"2.1","download":"https://example.com","x":99999999999999999999999999})", "1.0").status, 2);
}

TEST (UpdateCheck, FetchesFromTheServerAndRefusesOversizedOrCutAnswers)
{
    const std::string good = R"({"version":"9.0","download":"https://example.com/get"})";
    struct Case
    {
        const char* what;
        LocalHttpServer::Reply reply;
        int status;
    };
    // The other replies carry the same good document, so a skipped check would show up as status
    // 2. Leading spaces are valid JSON, which leaves size as the reason to refuse the second. The
    // third claims ten bytes more than it sends, and in the last the 404 alone decides.
    const std::vector<Case> cases = {
        { "good", { 200, good }, 2 },
        { "oversized", { 200, std::string (70000, ' ') + good }, 0 },
        { "cut short", { 200, good, static_cast<long long> (good.size() + 10) }, 0 },
        { "not found", { 404, good }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Declared before the server so that it outlives the handler, which writes to it by
        // reference.
        std::string askedPath;
        LocalHttpServer server ([&] (const std::string& path)
                                {
            askedPath = path;
            return c.reply; });
        ASSERT_FALSE (server.base().empty());
        KesWebFetch fetcher;
        const auto r = UpdateCheck::fetch (fetcher, server.base(), "1.0");
        EXPECT_EQ (r.status, c.status);
        // Searching with rfind from position 0 can match only at the start, so this is a prefix
        // test. The value after t= is left open.
        EXPECT_EQ (askedPath.rfind ("/downloads/kestrova/version.json?t=", 0), 0u) << askedPath;
    }
}

TEST (UpdateCheck, ACancelInterruptsAStalledServerWithinASecond)
{
    LocalHttpServer server ([] (const std::string&)
                            { return LocalHttpServer::Reply{ 200, std::string (1000, 'x'), -1, true }; });
    KesWebFetch fetcher;
    // Status 5 is not an expected outcome, so reading 0 at the end proves that fetch returned and
    // its result was stored.
    UpdateCheck::Result r{ 5, {}, {} };
    // The worker writes r, and the test reads it only after join, which orders the two accesses.
    // Keep fatal assertions out of the lines between here and join: returning with a joinable
    // std::thread ends the whole program.
    std::thread worker ([&]
                        { r = UpdateCheck::fetch (fetcher, server.base(), "1.0"); });
    // Gives the worker time to get into the stalled reply. The clock starts afterwards, so the
    // one-second limit covers just cancel and join.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    const auto start = Clock::now();
    fetcher.cancel();
    worker.join();
    EXPECT_LT (std::chrono::duration<double> (Clock::now() - start).count(), 1.0);
    EXPECT_EQ (r.status, 0);
}

TEST (UpdateDownload, NamesAndSiblingNames)
{
    // The version is trimmed and its own v dropped before the capital V is put in front, so " v2.1
    // " and "2.1" lead to the same number in the name. The flag picks the Windows name.
    EXPECT_EQ (UpdateDownload::fileName (" v2.1 ", false), "Kestrova_V2.1_macOS.dmg");
    EXPECT_EQ (UpdateDownload::fileName ("2.1", true), "Kestrova_V2.1_Windows.exe");
    EXPECT_EQ (UpdateDownload::fileName ("2.x", false), "");
    kestro::test::TempFolder temp;
    const auto first = temp.file ("Kestrova_V2.1_macOS.dmg");
    // A path that is still free comes back unchanged. Once it is taken, numbering starts at 2 and
    // goes before the extension; with (2) taken as well, the answer is (3).
    EXPECT_EQ (UpdateDownload::freeSibling (first), first);
    ASSERT_TRUE (first.replaceWithText ("old"));
    ASSERT_TRUE (temp.file ("Kestrova_V2.1_macOS (2).dmg").replaceWithText ("old"));
    EXPECT_EQ (UpdateDownload::freeSibling (first).getFileName(), "Kestrova_V2.1_macOS (3).dmg");
}

/** Waits (bounded) until the download thread has ended. */
void waitFor (const UpdateDownload& download)
{
    // On a timeout the function returns without a report, and the caller's own checks then meet an
    // unfinished download.
    const auto deadline = Clock::now() + std::chrono::seconds (10);
    while (download.running() && Clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
}

TEST (UpdateDownload, WritesTheInstallerOrLeavesNoFileAndNoPartFile)
{
    const std::string body (200000, 'i');
    struct Case
    {
        const char* what;
        LocalHttpServer::Reply reply;
        bool ok;
    };
    // One missing byte is enough to fail, and so is a successful reply with an empty body. The 500
    // reply sends the full body, so its status code has to be what stops it.
    const std::vector<Case> cases = {
        { "whole", { 200, body }, true },
        { "cut short", { 200, body, static_cast<long long> (body.size() + 1) }, false },
        { "empty", { 200, "" }, false },
        { "server error", { 500, body }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Declared before the download, so at the end of the round the download is destroyed while
        // the server still exists.
        LocalHttpServer server ([&] (const std::string&)
                                { return c.reply; });
        kestro::test::TempFolder temp;
        const auto target = temp.file ("Kestrova_V2.1_macOS.dmg");
        UpdateDownload download (juce::URL (server.base() + "/downloads/kestrova/Kestrova_V2.1_macOS.dmg"), target);
        waitFor (download);
        // Comparing with c.ok checks both directions: a failed download must not report the target
        // as finished.
        EXPECT_EQ (download.finishedFile() == target, c.ok);
        EXPECT_EQ (target.existsAsFile(), c.ok);
        if (c.ok)
        {
            EXPECT_EQ (target.getSize(), static_cast<juce::int64> (body.size()));
            EXPECT_DOUBLE_EQ (download.progress(), 1.0);
        }
        // Checked while the download object is still alive, so the clean-up may not wait for its
        // destructor.
        EXPECT_FALSE (temp.file ("Kestrova_V2.1_macOS.dmg.part").exists());
    }
}

TEST (UpdateDownload, DestroyingItStopsAStalledDownloadWithinASecondAndLeavesNoPartFile)
{
    LocalHttpServer server ([] (const std::string&)
                            { return LocalHttpServer::Reply{ 200, std::string (1000, 'x'), -1, true }; });
    kestro::test::TempFolder temp;
    const auto target = temp.file ("Kestrova_V2.1_macOS.dmg");
    // Held by pointer so that reset runs the destructor at a chosen moment and its duration can be
    // measured.
    auto download = std::make_unique<UpdateDownload> (juce::URL (server.base() + "/x"), target);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    const auto start = Clock::now();
    download.reset();
    EXPECT_LT (std::chrono::duration<double> (Clock::now() - start).count(), 1.0);
    EXPECT_FALSE (target.exists());
    EXPECT_FALSE (temp.file ("Kestrova_V2.1_macOS.dmg.part").exists());
}
} // namespace

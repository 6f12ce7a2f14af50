/*
 * Writes through KesLog into a temporary data folder and reads the file back from disk. The
 * expected layout is an empty line and a header before a run's first message, then one stamped
 * line per message. The header belongs to the log object: a new object writes its own, a file past
 * the size limit brings it back, and a deleted folder does not. Further tests let threads and
 * separate processes write at once, and check that an unwritable folder costs the lines but not
 * the header.
 */
#include "storage/KesLog.h"
#include "storage/KesAppVersion.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Twelve characters of time and one space, which is where the 13 in the helpers and tests comes
// from.
const std::regex kStamp{ R"(\d\d:\d\d:\d\d\.\d\d\d )" };

class KesLogTest : public ::testing::Test
{
protected:
    kestro::test::TempFolder temp;
    // Must stay below temp: members are built in declaration order, and this one needs the folder
    // to exist.
    KesPaths paths{ temp.folder() };

    // The location is spelled out here rather than asked of paths, so a moved log file makes the
    // tests fail.
    [[nodiscard]] juce::File logFile() const { return temp.folder().getChildFile ("logs").getChildFile ("kestrova.log"); }

    [[nodiscard]] juce::StringArray lines() const
    {
        // Every line ends in LF, so the token after the last one is empty and not a line.
        juce::StringArray result;
        result.addTokens (logFile().loadFileAsString(), "\n", {});
        // Just the last token is dropped. The empty line in front of a header is real content and
        // stays in the result as its own entry.
        if (! result.isEmpty() && result[result.size() - 1].isEmpty())
            result.remove (result.size() - 1);
        return result;
    }

    // Pads the log file with 'x' bytes up to exactly the given size.
    void growTo (juce::int64 size) const
    {
        // The stream opens an existing file at its end, so what the log wrote before is kept. An
        // ASSERT in this helper leaves the helper, not the test that called it.
        juce::FileOutputStream out (logFile());
        ASSERT_TRUE (out.openedOk());
        const juce::HeapBlock<char> block (65536);
        std::memset (block.get(), 'x', 65536);
        // Counts from the present file size, so the result is the total and not the amount added.
        // The last block is cut short: 65636 missing bytes are written as 65536 and then 100.
        for (auto left = size - logFile().getSize(); left > 0;)
        {
            const auto n = std::min<juce::int64> (left, 65536);
            ASSERT_TRUE (out.write (block.get(), (size_t) n));
            left -= n;
        }
        // The stream buffers, so without the flush the size on disk could still be too small.
        out.flush();
        ASSERT_EQ (logFile().getSize(), size);
    }

    static void expectStamped (const juce::String& line, const juce::String& message)
    {
        const auto text = line.toStdString();
        // Guards the cuts below: taking a substring past the end of a shorter line would throw or
        // compare nonsense.
        ASSERT_GE (text.size(), 13u) << text;
        EXPECT_TRUE (std::regex_match (text.substr (0, 13), kStamp)) << text;
        EXPECT_EQ (line.substring (13), message);
    }

    static void expectHeader (const juce::String& line)
    {
        // The start time in the middle changes from run to run, so only the text before and after
        // it is compared.
        EXPECT_TRUE (line.startsWith ("Kestrova " + juce::String (KesAppVersion::full()) + " | started ")) << line;
        EXPECT_TRUE (line.endsWith (" | " + juce::SystemStats::getOperatingSystemName())) << line;
    }
};

TEST (KesLogFormat, StampsLocalTimeWithMillisecondsAndKeepsTheMessage)
{
    struct Case
    {
        int hours, minutes, seconds, millis;
        const char* message;
        const char* expected;
    };
    // The first row shows the zero padding, with 7 milliseconds written as 007. A line break
    // inside a message stays as it is, and an empty message still keeps the space after the stamp.
    const Case cases[] = {
        { 9, 5, 3, 7, "Exit | shut down cleanly", "09:05:03.007 Exit | shut down cleanly\n" },
        { 23, 59, 59, 999, "two\nlines", "23:59:59.999 two\nlines\n" },
        { 0, 0, 0, 0, "", "00:00:00.000 \n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        // Months count from zero, so 11 is December. The last argument makes the values local
        // time, the same in which the stamp is written.
        const juce::Time when (2026, 11, 31, c.hours, c.minutes, c.seconds, c.millis, true);
        EXPECT_EQ (KesLog::stampedLine (when, c.message), juce::String (c.expected));
    }
}

TEST (KesLogFormat, VersionTextNamesVersionCommitAndBuildDate)
{
    const std::string full = KesAppVersion::full();
    // The whole text has to match, so raising the version number means changing this pattern too.
    EXPECT_TRUE (std::regex_match (full, std::regex (R"(1\.0\.3 \(.+, (\d{4}-\d\d-\d\d|unknown)\))"))) << full;
}

TEST_F (KesLogTest, FirstMessageWritesEmptyLineHeaderThenStampedLine)
{
    KesLog log (paths);
    log.logMessage ("Start | hello");
    log.logMessage ("Settings | read");

    const auto got = lines();
    ASSERT_EQ (got.size(), 4) << logFile().loadFileAsString();
    EXPECT_EQ (got[0], "");
    expectHeader (got[1]);
    expectStamped (got[2], "Start | hello");
    expectStamped (got[3], "Settings | read");
    EXPECT_TRUE (logFile().loadFileAsString().endsWith ("\n"));
}

TEST_F (KesLogTest, NewRunAppendsItsOwnHeader)
{
    // The temporary object is gone at the end of the statement, so these two lines act as two runs
    // of three lines each.
    KesLog (paths).logMessage ("one");
    KesLog (paths).logMessage ("two");

    const auto got = lines();
    ASSERT_EQ (got.size(), 6);
    expectHeader (got[1]);
    expectStamped (got[2], "one");
    EXPECT_EQ (got[3], "");
    expectHeader (got[4]);
    expectStamped (got[5], "two");
}

TEST_F (KesLogTest, FrameworkLoggerWritesThroughIt)
{
    KesLog log (paths);
    juce::Logger::setCurrentLogger (&log);
    juce::Logger::writeToLog ("Load | skipped | a.txt");
    // The framework keeps a plain pointer and doesn't own the logger, so it has to be taken back
    // before log goes out of scope.
    juce::Logger::setCurrentLogger (nullptr);

    const auto got = lines();
    ASSERT_EQ (got.size(), 3);
    expectStamped (got[2], "Load | skipped | a.txt");
}

TEST_F (KesLogTest, FileAtTheLimitStaysAndOneByteMoreStartsAfreshWithHeader)
{
    KesLog log (paths);
    log.logMessage ("first");

    // Exactly at the limit the file is still accepted, and the next message then carries it past
    // the limit.
    growTo (KesLog::kMaxBytes);
    log.logMessage ("second");
    EXPECT_GT (logFile().getSize(), KesLog::kMaxBytes);
    EXPECT_TRUE (logFile().loadFileAsString().contains ("first"));
    // Equal first and last positions mean there is a single header. The leading line break ties
    // the search to the start of a line.
    EXPECT_EQ (logFile().loadFileAsString().indexOf ("\nKestrova "), logFile().loadFileAsString().lastIndexOf ("\nKestrova "))
        << "no second header while the file stays";

    // The header of this run was written, so only the reset brings it back.
    ASSERT_TRUE (logFile().deleteFile());
    // The rebuilt file is nothing but filler, so the three lines found afterwards prove that it
    // was emptied and not appended to.
    growTo (KesLog::kMaxBytes + 1);
    log.logMessage ("third");
    const auto got = lines();
    ASSERT_EQ (got.size(), 3);
    EXPECT_EQ (got[0], "");
    expectHeader (got[1]);
    expectStamped (got[2], "third");
}

TEST_F (KesLogTest, ThreadsLoggingAtOnceWriteWholeLines)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    const juce::String payload = juce::String::repeatedString ("abcdefgh", 64);

    KesLog log (paths);
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it while the threads run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back ([&, t]
                              {
            for (int i = 0; i < kPerThread; ++i)
                log.logMessage ("T" + juce::String (t) + " | " + juce::String (i) + " | " + payload); });
    for (auto& thread : threads)
        thread.join();

    const auto got = lines();
    // The empty line and the header plus 4 times 250 messages make 1002 lines, so one header has
    // to serve all the threads.
    ASSERT_EQ (got.size(), 2 + kThreads * kPerThread);
    expectHeader (got[1]);

    std::set<juce::String> seen;
    for (int i = 2; i < got.size(); ++i)
    {
        const auto message = got[i].substring (13);
        ASSERT_TRUE (message.endsWith (" | " + payload)) << got[i];
        expectStamped (got[i], message);
        // Cutting off the payload leaves a mark such as "T1 | 17". With the line count fixed, 1000
        // different marks mean that no message was lost or written twice.
        seen.insert (message.upToLastOccurrenceOf (" | ", false, false));
    }
    EXPECT_EQ (seen.size(), (size_t) (kThreads * kPerThread));
}

TEST_F (KesLogTest, TwoRunsOnOneDataFolderWriteWholeLines)
{
    constexpr int kRuns = 2;
    constexpr int kPerRun = 400;
    // Longer than a pipe's atomic write; all of it well under the size that starts the log afresh.
    const juce::String payload = juce::String::repeatedString ("0123456789abcdef", 320);
    std::vector<pid_t> children;
    for (int run = 0; run < kRuns; ++run)
    {
        const pid_t child = ::fork();
        // Each child builds its own KesLog after the fork, so the processes share the file but no
        // log object. Leaving through _exit skips destructors and exit handlers, which keeps the
        // fixture's cleanup in the parent.
        if (child == 0)
        {
            KesLog log (paths);
            for (int i = 0; i < kPerRun; ++i)
                log.logMessage ("R" + juce::String (run) + " | " + juce::String (i) + " | " + payload);
            ::_exit (0);
        }
        ASSERT_GT (child, 0);
        children.push_back (child);
    }
    // Both children must have ended before the file is read, or lines could still be on their way.
    for (const auto child : children)
    {
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    }

    std::set<juce::String> seen;
    int headers = 0;
    // The runs may interleave in any order, so headers and empty lines are accepted anywhere and
    // counted instead of being looked up by position.
    for (const auto& line : lines())
    {
        if (line.isEmpty())
            continue;
        if (line.startsWith ("Kestrova "))
        {
            expectHeader (line);
            ++headers;
            continue;
        }
        const auto message = line.substring (13);
        ASSERT_TRUE (message.endsWith (" | " + payload)) << line.substring (0, 80);
        expectStamped (line, message);
        seen.insert (message.upToLastOccurrenceOf (" | ", false, false));
    }
    EXPECT_EQ (headers, kRuns);
    EXPECT_EQ (seen.size(), static_cast<std::size_t> (kRuns * kPerRun));
}

TEST_F (KesLogTest, DeletedLogsFolderIsCreatedAgainWithoutRepeatingTheHeader)
{
    KesLog log (paths);
    log.logMessage ("before");
    ASSERT_TRUE (temp.folder().getChildFile ("logs").deleteRecursively());

    log.logMessage ("after");
    const auto got = lines();
    // One line means that neither the header nor its empty line was written again: the log
    // remembers having written them, whatever became of the file.
    ASSERT_EQ (got.size(), 1) << logFile().loadFileAsString();
    expectStamped (got[0], "after");
}

TEST_F (KesLogTest, UnwritableFolderLosesLinesSilentlyAndRetriesTheHeader)
{
    // A plain file where the "logs" folder belongs: nothing below it can be created (even as root).
    const auto blocker = temp.folder().getChildFile ("logs");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    KesLog log (paths);
    log.logMessage ("lost");
    // logMessage reports nothing, so the failure is checked through writeText, which returns
    // whether the text was written.
    EXPECT_FALSE (log.writeText ("also lost\n"));
    EXPECT_FALSE (logFile().exists());
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");

    ASSERT_TRUE (blocker.deleteFile());
    log.logMessage ("kept");
    // The failed attempt must not count as a written header, so it comes with the first message
    // that gets through. The lost lines are not made up for.
    const auto got = lines();
    ASSERT_EQ (got.size(), 3) << logFile().loadFileAsString();
    EXPECT_EQ (got[0], "");
    expectHeader (got[1]);
    expectStamped (got[2], "kept");
}

TEST_F (KesLogTest, WriteTextAppendsUtf8UnchangedWithoutByteOrderMark)
{
    KesLog log (paths);
    const auto text = juce::String::fromUTF8 ("Grüße\r\nzwei\n");
    // Text passed this way gets neither header nor stamp, and its CRLF isn't turned into LF.
    ASSERT_TRUE (log.writeText (text));
    ASSERT_TRUE (log.writeText ("drei"));

    // Compared as raw bytes, since reading the file as a string could hide a byte-order mark.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (logFile().loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String::fromUTF8 ("Grüße\r\nzwei\ndrei"));
    // The literal is split because an "e" directly after \x9f would be read as another hex digit.
    const std::string expected = "Gr\xc3\xbc\xc3\x9f"
                                 "e\r\nzwei\ndrei";
    EXPECT_EQ (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()), expected);
}
} // namespace

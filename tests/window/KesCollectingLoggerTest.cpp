// The self-checks' log collector: it keeps the lines written while it is installed, counts them by
// prefix, and the logger that was current before comes back however the installing scope ends.
#include "window/KesCollectingLogger.h"

#include "tests/support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST (KesCollectingLogger, CollectsCountsByPrefixAndClears)
{
    kestro::test::CapturingLogger file;
    KesCollectingLogger collector;
    {
        const KesCollectingLogger::Installed installed (collector);
        juce::Logger::writeToLog ("Proposal | shelf | 3 cards");
        juce::Logger::writeToLog ("User | new version wild | seed 16");
        juce::Logger::writeToLog ("Proposal | dice | wild | template techno");
        EXPECT_EQ (collector.count ("Proposal | "), 2);
        EXPECT_EQ (collector.count ("Proposal | shelf"), 1);
        EXPECT_EQ (collector.count ("User | delete version"), 0);
        EXPECT_EQ (collector.count (""), 3);
        collector.clear();
        juce::Logger::writeToLog ("User | start over");
        EXPECT_EQ (collector.lines(), juce::StringArray ({ "User | start over" }));
    }
    juce::Logger::writeToLog ("Report | written | after");
    // The collected lines never reached the logger behind; the line after the scope did.
    EXPECT_EQ (file.lines(), juce::StringArray ({ "Report | written | after" }));
}

TEST (KesCollectingLogger, ThePreviousLoggerComesBackOnEveryWayOut)
{
    kestro::test::CapturingLogger file;
    KesCollectingLogger outer, inner;
    const auto early = [&] (bool stop)
    {
        const KesCollectingLogger::Installed installed (inner);
        if (stop)
            return;
        juce::Logger::writeToLog ("inner");
    };
    early (true);
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &file);
    try
    {
        const KesCollectingLogger::Installed installed (inner);
        throw std::runtime_error ("a check failed badly");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &file);
    {
        const KesCollectingLogger::Installed first (outer);
        early (false);
        EXPECT_EQ (juce::Logger::getCurrentLogger(), &outer);
    }
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &file);
    EXPECT_EQ (inner.lines(), juce::StringArray ({ "inner" }));
    EXPECT_TRUE (outer.lines().isEmpty());
}

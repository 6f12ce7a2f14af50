// The self-checks' log collector: it keeps the lines written while it is installed, counts them by
// prefix, and the logger that was current before comes back however the installing scope ends.
#include "window/Sammler.h"

#include "tests/support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST (Sammler, CollectsCountsByPrefixAndClears)
{
    kestro::test::CapturingLogger file;
    Sammler collector;
    {
        const Sammler::Installed installed (collector);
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

TEST (Sammler, ThePreviousLoggerComesBackOnEveryWayOut)
{
    kestro::test::CapturingLogger file;
    Sammler outer, inner;
    const auto early = [&] (bool stop)
    {
        const Sammler::Installed installed (inner);
        if (stop)
            return;
        juce::Logger::writeToLog ("inner");
    };
    early (true);
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &file);
    try
    {
        const Sammler::Installed installed (inner);
        throw std::runtime_error ("a check failed badly");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &file);
    {
        const Sammler::Installed first (outer);
        early (false);
        EXPECT_EQ (juce::Logger::getCurrentLogger(), &outer);
    }
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &file);
    EXPECT_EQ (inner.lines(), juce::StringArray ({ "inner" }));
    EXPECT_TRUE (outer.lines().isEmpty());
}

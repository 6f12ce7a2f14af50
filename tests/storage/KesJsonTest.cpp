#include "storage/KesJson.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST (KesJsonTest, MeasuresNestingAsTheParserWalksIt)
{
    struct Case
    {
        const char* text;
        int depth;
    };
    const std::vector<Case> cases{
        { "5", 0 },
        { "{\"a\": [1, {\"b\": []}]}", 4 },
        { "{\"a\": \"[[[[\"}", 1 },
        { "{\"a\": '[[[['}", 1 },
        { "{\"a\": ['\"', [[[", 5 }, // a double quote inside single quotes opens nothing
        { "{\"a\": \"'\", [[[", 4 }, // and the other way round
        { "{\"a\": '\\'[[', [[", 3 }, // an escaped quote does not close the string
        { "{\"a\": \"\\\\\", [[", 3 }, // an escaped backslash does not escape the quote
        { "]]]][[", 2 }, // stray closers never lower the count below zero
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (KesJson::nestingDepth (c.text), c.depth);
    }
}

TEST (KesJsonTest, AMinusSignMustPrecedeADigit)
{
    // The parser reads the character after a minus as a digit: "[-a]" would read as -49.
    for (const char* bad : { "[-a]", "[-.5]", "[-]", "[- ,1]", "[-\xef\xbf\xbd"
                                                               "2922337203647758]" })
    {
        SCOPED_TRACE (bad);
        juce::var out;
        EXPECT_TRUE (KesJson::parse (juce::String::fromUTF8 (bad), 4, out).failed());
    }
    for (const char* good : { "[-5]", "[- 5]", "[1e-5, -0.5E-2]", "[\"-a\", '-']" })
    {
        SCOPED_TRACE (good);
        juce::var out;
        EXPECT_TRUE (KesJson::parse (good, 4, out).wasOk());
    }
}

TEST (KesJsonTest, ParsesWithinTheBoundAndRefusesDeeperText)
{
    juce::var out;
    EXPECT_TRUE (KesJson::parse ("{\"a\": [[1]]}", 3, out).wasOk());
    EXPECT_EQ (static_cast<int> (out["a"][0][0]), 1);
    EXPECT_TRUE (KesJson::parse ("{\"a\": [[1]]}", 2, out).failed());
    EXPECT_TRUE (out.isVoid());
    // The framework's parser would recurse 60,000 times here.
    EXPECT_TRUE (KesJson::parse ("{\"a\": ['\"', " + juce::String::repeatedString ("[", 60000), 64, out).failed());
}

// The parser adds up whole digits in 64 bits and exponent digits in 32 bits: beyond that it overflows.
TEST (KesJsonTest, NumbersThatWouldOverflowTheParserReadAsTheirValue)
{
    struct Case
    {
        const char* text;
        bool isInt64;
        double value;
    };
    const std::vector<Case> cases{
        { "[9223372036854775807]", true, 9223372036854775807.0 },
        { "[-9223372036854775807]", true, -9223372036854775807.0 },
        { "[9223372036854775808]", false, 9223372036854775808.0 },
        { "[-9223372036854775808]", false, -9223372036854775808.0 },
        { "[99999999999999999999]", false, 1e20 },
        { "[1e99999999999999999999]", false, std::numeric_limits<double>::infinity() },
        { "[1e-99999999999999999999]", false, 0.0 },
        { "[99999999999999999999.5]", false, 1e20 },
        { "[-99999999999999999999e-3]", false, -1e17 },
        { "[12345678901234567890123E+2]", false, 1.2345678901234567890123e24 },
        { "[1.99999999999999999999]", false, 2.0 },
        { "[5, 18446744073709551616 ]", false, 18446744073709551616.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::var out;
        ASSERT_TRUE (KesJson::parse (c.text, 4, out).wasOk());
        const auto& v = out[out.size() - 1];
        EXPECT_EQ (v.isInt64(), c.isInt64);
        EXPECT_EQ (static_cast<double> (v), c.value);
    }
    // Leading zeros do not make a number large.
    juce::var zeros;
    ASSERT_TRUE (KesJson::parse ("[000000000000000000000000001]", 4, zeros).wasOk());
    EXPECT_TRUE (zeros[0].isInt());
    // Digits inside strings are left alone.
    EXPECT_EQ (KesJson::tameNumbers ("{\"k\": '99999999999999999999'}"), "{\"k\": '99999999999999999999'}");
    EXPECT_EQ (KesJson::tameNumbers ("[99999999999999999999, 5]"), "[9.9999999999999999999e19, 5]");
    EXPECT_EQ (KesJson::tameNumbers ("[1.5e0000000000001]"), "[1.5e0000000000001]");
}
} // namespace

// The translation tables against the sources: every text the program passes through the
// translation lookup has a line in each table, and no table holds a line nothing translates.
// The source tree is read at test time (KES_SOURCE_ROOT), so a new TRANS text fails here first.
#include "storage/KesLocalisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
// The folders that build into the program; tests, benchmarks and fuzz targets translate nothing.
const char* const kProgramFolders[] = { "app", "core", "export", "pipeline", "services", "storage", "ui", "window" };

// Calls whose arguments at these positions are texts the lookup receives. The translation calls
// themselves, and the functions that hand a text on to them: a finding phrase template (say) and a
// counted word (kesCount). The files that define a forwarder translate a variable: they are exempt
// from the rule that every translated argument names its text.
struct Call
{
    const char* name;
    std::vector<int> arguments;
    std::vector<const char*> definedIn;
};
const Call kCalls[] = {
    { "TRANS", { 0 }, {} },
    { "NEEDS_TRANS", { 0 }, {} },
    { "juce::translate", { 0 }, { "ui/foundation/KesCount.cpp", "ui/foundation/KesFindingText.cpp" } },
    { "say", { 0 }, { "core/DiagnosePhrases.h", "core/DiagnosePhrases.cpp" } },
    { "kesCount", { 1, 2 }, { "ui/foundation/KesCount.h", "ui/foundation/KesCount.cpp" } },
};

struct Found
{
    std::set<std::string> texts;
    std::vector<std::string> unreadable; // "file:line: call" whose text the scan cannot name
};

void appendUtf8 (std::string& out, std::uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char> (c);
    else if (c < 0x800)
    {
        out += static_cast<char> (0xC0 | (c >> 6));
        out += static_cast<char> (0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char> (0xE0 | (c >> 12));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char> (0x80 | (c & 0x3F));
    }
}

// The bytes a C++ string literal stands for; body is the text between its quotes.
std::string unescape (const std::string& body)
{
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i)
    {
        if (body[i] != '\\' || i + 1 >= body.size())
        {
            out += body[i];
            continue;
        }
        const char e = body[++i];
        const auto hexRun = [&] (std::size_t maxDigits)
        {
            std::uint32_t v = 0;
            for (std::size_t n = 0; n < maxDigits && i + 1 < body.size(); ++n)
            {
                const auto digit = std::string ("0123456789abcdef").find (static_cast<char> (body[i + 1] | 0x20));
                if (digit == std::string::npos)
                    break;
                v = v * 16 + static_cast<std::uint32_t> (digit);
                ++i;
            }
            return v;
        };
        switch (e)
        {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'x':
                out += static_cast<char> (hexRun (2));
                break;
            case 'u':
                appendUtf8 (out, hexRun (4));
                break;
            default:
                out += e;
                break; // \" \' \\ and the rest stand for themselves
        }
    }
    return out;
}

// The source with comments blanked out (line breaks kept, so positions keep their line numbers).
std::string withoutComments (const std::string& s)
{
    std::string out = s;
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '"' || s[i] == '\'')
        {
            const char quote = s[i];
            for (++i; i < s.size() && s[i] != quote; ++i)
                if (s[i] == '\\')
                    ++i;
        }
        else if (s.compare (i, 2, "//") == 0)
        {
            for (; i < s.size() && s[i] != '\n'; ++i)
                out[i] = ' ';
        }
        else if (s.compare (i, 2, "/*") == 0)
        {
            const auto end = s.find ("*/", i + 2);
            const auto stop = end == std::string::npos ? s.size() : end + 2;
            for (; i < stop; ++i)
                if (s[i] != '\n')
                    out[i] = ' ';
            --i;
        }
    }
    return out;
}

// The top-level arguments of the call whose "(" is at open, as source text; empty when unbalanced.
std::vector<std::string> argumentsAt (const std::string& s, std::size_t open)
{
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i)
    {
        const char c = s[i];
        if (c == '"' || c == '\'')
        {
            const auto start = i;
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\')
                    ++i;
            current += s.substr (start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
        {
            if (depth++ == 0)
                continue;
        }
        else if (c == ')' || c == ']' || c == '}')
        {
            if (--depth == 0)
            {
                args.push_back (current);
                return args;
            }
        }
        else if (c == ',' && depth == 1)
        {
            args.push_back (current);
            current.clear();
            continue;
        }
        current += c;
    }
    return {};
}

// The texts an argument can evaluate to: each run of adjacent string literals, and each named
// finding text (text::kName). Empty when the argument names none.
std::vector<std::string> textsOf (const std::string& argument, const std::map<std::string, std::string>& named)
{
    static const std::regex token{ R"re("((?:[^"\\]|\\.)*)"|text::(k\w+)|([^\s"]))re" };
    std::vector<std::string> texts;
    bool inRun = false;
    for (auto it = std::sregex_iterator (argument.begin(), argument.end(), token); it != std::sregex_iterator(); ++it)
    {
        const auto& m = *it;
        if (m[1].matched)
        {
            if (inRun)
                texts.back() += unescape (m[1].str());
            else
                texts.push_back (unescape (m[1].str()));
            inRun = true;
            continue;
        }
        inRun = false;
        if (m[2].matched)
        {
            const auto found = named.find (m[2].str());
            texts.push_back (found != named.end() ? found->second : "<unknown text::" + m[2].str() + ">");
        }
    }
    return texts;
}

std::string read (const juce::File& file)
{
    return file.loadFileAsString().toStdString();
}

// The finding texts by name: every "kName = "..."" constant of the core's finding-text header.
std::map<std::string, std::string> namedTexts (const juce::File& root)
{
    const auto source = withoutComments (read (root.getChildFile ("core/DiagnoseTexts.h")));
    static const std::regex constant{ R"re((k\w+)\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);)re" };
    std::map<std::string, std::string> named;
    for (auto it = std::sregex_iterator (source.begin(), source.end(), constant); it != std::sregex_iterator(); ++it)
    {
        const auto texts = textsOf ((*it)[2].str(), {});
        if (texts.size() == 1)
            named[(*it)[1].str()] = texts.front();
    }
    return named;
}

Found scanSources (const juce::File& root)
{
    Found found;
    const auto named = namedTexts (root);
    for (const char* folder : kProgramFolders)
    {
        const auto dir = root.getChildFile (folder);
        if (! dir.isDirectory())
            continue;
        for (const auto& file : dir.findChildFiles (juce::File::findFiles, true, "*.cpp;*.h"))
        {
            const auto relative = file.getRelativePathFrom (root).replaceCharacter ('\\', '/').toStdString();
            const auto source = withoutComments (read (file));
            for (const auto& call : kCalls)
            {
                const bool defines = std::any_of (call.definedIn.begin(), call.definedIn.end(), [&] (const char* f)
                                                  { return relative == f; });
                const std::regex site{ std::string (R"((^|[^\w:.>]))") + call.name + R"(\s*\()" };
                for (auto it = std::sregex_iterator (source.begin(), source.end(), site); it != std::sregex_iterator(); ++it)
                {
                    const auto open = static_cast<std::size_t> (it->position() + it->length() - 1);
                    const auto args = argumentsAt (source, open);
                    const auto line = std::count (source.begin(), source.begin() + static_cast<std::ptrdiff_t> (open), '\n') + 1;
                    for (const int index : call.arguments)
                    {
                        if (index >= static_cast<int> (args.size()))
                            continue;
                        const auto texts = textsOf (args[static_cast<std::size_t> (index)], named);
                        if (texts.empty() && ! defines)
                            found.unreadable.push_back (relative + ":" + std::to_string (line) + ": " + call.name + " (" + args[static_cast<std::size_t> (index)] + ")");
                        found.texts.insert (texts.begin(), texts.end());
                    }
                }
            }
        }
    }
    return found;
}

std::string listed (const std::vector<std::string>& texts)
{
    std::string out;
    for (const auto& t : texts)
        out += "\n  \"" + t + "\"";
    return out;
}

// Numbered placeholders of a finding template ({0}, {1}, ...), sorted: a translation may reorder them.
std::multiset<std::string> numberedPlaceholders (const std::string& text)
{
    static const std::regex placeholder{ R"(\{\d{1,2}\})" };
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator (text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.insert (it->str());
    return found;
}
} // namespace

TEST (KesTranslationCoverage, TheScanReadsEveryKindOfTranslatedText)
{
    // A fixture tree with one of each construct the scan must understand.
    const auto root = juce::File::createTempFile ("kes-scan");
    ASSERT_TRUE (root.createDirectory());
    ASSERT_TRUE (root.getChildFile ("core").createDirectory());
    ASSERT_TRUE (root.getChildFile ("ui").createDirectory());
    ASSERT_TRUE (root.getChildFile ("core/DiagnoseTexts.h").replaceWithText ("inline constexpr const char* kA = \"Alpha {0}\";\n"
                                                                             "inline constexpr const char* kB = \"Be\" \"ta\";\n"));
    ASSERT_TRUE (root.getChildFile ("core/Rule.cpp").replaceWithText ("put (x, y, { say (flag ? text::kA : text::kB, { literal (n) }) });\n"
                                                                      "// TRANS (\"commented out\")\n"
                                                                      "say (reading);\n"));
    ASSERT_TRUE (root.getChildFile ("ui/View.cpp").replaceWithText ("a = TRANS (\"Line\\none \\\"q\\\"\").replace (\"Q\", b);\n"
                                                                    "c = juce::translate (big ? \"Large\" : \"Small\");\n"
                                                                    "d = kesCount (n, \"section\", \"sections\");\n"
                                                                    "e = mappings->translate (\"not a lookup\");\n"
                                                                    "f = TRANS (\"caf\\u00e9 \" \"au lait\");\n"));

    const auto found = scanSources (root);
    root.deleteRecursively();

    EXPECT_EQ (found.texts, (std::set<std::string>{ "Alpha {0}", "Beta", "Line\none \"q\"", "Large", "Small", "section", "sections", "caf\xc3\xa9 au lait" }));
    ASSERT_EQ (found.unreadable.size(), 1u);
    EXPECT_EQ (found.unreadable[0], "core/Rule.cpp:3: say (reading)");
}

TEST (KesTranslationCoverage, EveryTableHoldsExactlyTheTextsTheProgramTranslates)
{
    const juce::File root (KES_SOURCE_ROOT);
    ASSERT_TRUE (root.getChildFile ("core/DiagnoseTexts.h").existsAsFile()) << root.getFullPathName();
    const auto found = scanSources (root);
    EXPECT_TRUE (found.unreadable.empty()) << "translated texts the scan cannot name (pass the literal or a text:: constant):" << listed (found.unreadable);
    ASSERT_FALSE (found.texts.empty());

    for (const char* code : { "en", "de", "fr", "es" })
    {
        SCOPED_TRACE (code);
        const auto mappings = KesLocalisation::mappingsFrom (KesLocalisation::translationFor (code));
        std::set<std::string> keys;
        for (const auto& key : mappings->getMappings().getAllKeys())
            keys.insert (key.toStdString());

        std::vector<std::string> missing, unused;
        std::set_difference (found.texts.begin(), found.texts.end(), keys.begin(), keys.end(), std::back_inserter (missing));
        std::set_difference (keys.begin(), keys.end(), found.texts.begin(), found.texts.end(), std::back_inserter (unused));
        EXPECT_TRUE (missing.empty()) << "translated in the code but missing from " << code << ".txt:" << listed (missing);
        EXPECT_TRUE (unused.empty()) << "in " << code << ".txt but translated nowhere:" << listed (unused);

        for (const auto& key : keys)
            EXPECT_EQ (numberedPlaceholders (mappings->translate (key).toStdString()), numberedPlaceholders (key)) << key;
    }
}

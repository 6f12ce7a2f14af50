#include "app/KesCommandLine.h"

#include <tuple>

namespace
{
bool isQuote (juce::juce_wchar c)
{
    return c == '"' || c == '\'';
}

juce::String tidy (const juce::String& text)
{
    return KesCommandLine::unquote (text.trim());
}

// An option that takes the whole rest of the line: its value is everything after the name.
juce::String cutRestOfLine (juce::String& line, const juce::String& name)
{
    const int at = line.indexOf (name);
    if (at < 0)
        return {};
    const auto value = tidy (line.substring (at + name.length()));
    line = tidy (line.substring (0, at));
    return value;
}

// An option that takes one token: the value runs to the first blank after the name.
juce::String cutToken (juce::String& line, const juce::String& name, bool& present)
{
    const int at = line.indexOf (name);
    present = at >= 0;
    if (! present)
        return {};
    const auto rest = line.substring (at + name.length()).trim();
    const int blank = rest.indexOfChar (' ');
    const auto token = blank < 0 ? rest : rest.substring (0, blank);
    const auto after = blank < 0 ? juce::String() : rest.substring (blank + 1);
    line = tidy (line.substring (0, at) + " " + after);
    return KesCommandLine::unquote (token);
}

juce::String cutToken (juce::String& line, const juce::String& name)
{
    bool present = false;
    return cutToken (line, name, present);
}

bool cutEveryFlag (juce::String& line, const juce::String& name)
{
    if (! line.contains (name))
        return false;
    line = tidy (line.replace (name, {}));
    return true;
}

bool cutFirstFlag (juce::String& line, const juce::String& name)
{
    const int at = line.indexOf (name);
    if (at < 0)
        return false;
    line = tidy (line.substring (0, at) + " " + line.substring (at + name.length()));
    return true;
}

// The override may be a quoted text with blanks; without its closing mark it stays empty and the
// rest of the line stays where it was.
juce::String cutGestureOverride (juce::String& line)
{
    const juce::String name ("--gesture-override");
    const int at = line.indexOf (name);
    if (at < 0)
        return {};
    const auto rest = line.substring (at + name.length()).trim();
    juce::String value, continuation;
    if (rest.startsWithChar ('"'))
    {
        const int closing = rest.indexOfChar (1, '"');
        if (closing > 0)
        {
            value = rest.substring (1, closing);
            continuation = rest.substring (closing + 1);
        }
        else
        {
            continuation = rest;
        }
    }
    else
    {
        const int blank = rest.indexOfChar (' ');
        value = blank < 0 ? rest : rest.substring (0, blank);
        continuation = blank < 0 ? juce::String() : rest.substring (blank);
    }
    line = tidy (line.substring (0, at) + " " + continuation);
    return value;
}

// The argument list, cut in the same order as the joined line. An option counts only as a whole
// argument; the values are taken as the system gives them, never unquoted.
class Arguments
{
public:
    explicit Arguments (const juce::StringArray& given)
        : items (given)
    {
    }

    int find (const juce::String& name) const { return items.indexOf (name); }

    // Everything after the option, joined by blanks; the option and the rest leave the list.
    juce::String cutRest (const juce::String& name)
    {
        const int at = find (name);
        if (at < 0)
            return {};
        juce::StringArray rest;
        for (int i = at + 1; i < items.size(); ++i)
            rest.add (items[i]);
        items.removeRange (at, items.size() - at);
        return rest.joinIntoString (" ");
    }

    // The argument after the option; both leave the list.
    juce::String cutToken (const juce::String& name, bool& present)
    {
        const int at = find (name);
        present = at >= 0;
        if (! present)
            return {};
        const auto value = at + 1 < items.size() ? items[at + 1] : juce::String();
        items.removeRange (at, 2);
        return value;
    }

    juce::String cutToken (const juce::String& name)
    {
        bool present = false;
        return cutToken (name, present);
    }

    bool cutEveryFlag (const juce::String& name)
    {
        const bool present = find (name) >= 0;
        items.removeString (name);
        return present;
    }

    bool cutFirstFlag (const juce::String& name)
    {
        const int at = find (name);
        if (at < 0)
            return false;
        items.remove (at);
        return true;
    }

    // One argument, blanks and quotation marks included, is the whole override.
    juce::String cutGestureOverride() { return cutToken ("--gesture-override"); }

    // What is left is one start input; several paths are not split.
    juce::String rest() const
    {
        auto left = items;
        left.removeEmptyStrings (false);
        return left.joinIntoString (" ");
    }

private:
    juce::StringArray items;
};

// The joined command line, where the framework gives no argument list: options are found anywhere
// in the text and their values unquoted.
class Line
{
public:
    explicit Line (const juce::String& commandLine)
        : text (KesCommandLine::unquote (commandLine).trim())
    {
    }

    int find (const juce::String& name) const { return text.indexOf (name); }
    juce::String cutRest (const juce::String& name) { return cutRestOfLine (text, name); }
    juce::String cutToken (const juce::String& name, bool& present) { return ::cutToken (text, name, present); }
    juce::String cutToken (const juce::String& name) { return ::cutToken (text, name); }
    bool cutEveryFlag (const juce::String& name) { return ::cutEveryFlag (text, name); }
    bool cutFirstFlag (const juce::String& name) { return ::cutFirstFlag (text, name); }
    juce::String cutGestureOverride() { return ::cutGestureOverride (text); }

    // The first unquoting took the opening mark of a quoted first path; when options followed it,
    // its closing mark is still there. Without this the path of any folder with a blank, followed
    // by an option, would not exist.
    juce::String rest() const
    {
        if (text.endsWithChar ('"') && text.indexOfChar ('"') == text.length() - 1)
            return text.dropLastCharacters (1).trimEnd();
        return text;
    }

private:
    juce::String text;
};

void noteFillsWithoutValue (KesCommandLine::Parsed& parsed, bool present)
{
    auto& fills = parsed.values.fills;
    if (present && (fills.isEmpty() || fills.startsWith ("--")))
    {
        parsed.logLines.add ("Report | ignored | --fills without a value, the default stays");
        fills = {};
    }
}
// Both forms of the command line are cut in one order: the options that take the rest of the line
// first, then the tokens and flags; what is left is the start input.
template <typename Cuts>
KesCommandLine::Parsed parseWith (Cuts list)
{
    KesCommandLine::Parsed parsed;
    auto& v = parsed.values;

    const bool reportGiven = list.find ("--report") >= 0;
    const bool renderGiven = list.find ("--render") >= 0;
    const bool secondGiven = list.find ("--then-full-mix") >= 0;
    // The option standing further right is cut first, so each keeps only its own path.
    if (list.find ("--render") > list.find ("--report"))
    {
        v.renderPath = list.cutRest ("--render");
        v.reportPath = list.cutRest ("--report");
    }
    else
    {
        v.reportPath = list.cutRest ("--report");
        v.renderPath = list.cutRest ("--render");
    }
    v.secondPiece = list.cutRest ("--then-full-mix");
    for (const auto& [given, value, name] : { std::tuple{ reportGiven, v.reportPath, "--report" }, std::tuple{ renderGiven, v.renderPath, "--render" },
                                              std::tuple{ secondGiven, v.secondPiece, "--then-full-mix" } })
        if (given && value.trim().isEmpty() && parsed.usageError.isEmpty())
            parsed.usageError = juce::String (name) + " needs a path after it.";

    v.vocabulary = list.cutToken ("--vocabulary");
    v.trackCache = list.cutToken ("--track-cache");
    v.templateId = list.cutToken ("--template");
    v.variableLengths = list.cutToken ("--variable-lengths");
    bool fillsPresent = false;
    v.fills = list.cutToken ("--fills", fillsPresent);
    noteFillsWithoutValue (parsed, fillsPresent);
    v.dragBoundary = list.cutToken ("--drag-boundary");
    v.editorClosed = list.cutToken ("--editor-closed");
    v.sectionThinning = list.cutToken ("--sections");
    v.gestures = list.cutToken ("--gestures");

    v.fullMix = list.cutEveryFlag ("--full-mix");
    v.noMove = list.cutEveryFlag ("--no-move");
    v.rebuild = list.cutEveryFlag ("--rebuild");

    v.breakdownThinning = list.cutToken ("--thin-breakdowns");
    v.restoreSession = list.cutToken ("--restore-session");
    v.gestureOverride = list.cutGestureOverride();
    v.playWhileOverride = list.cutFirstFlag ("--play-while-override");

    v.startInput = list.rest();
    return parsed;
}
} // namespace

KesCommandLine::Parsed KesCommandLine::parse (const juce::StringArray& arguments)
{
    return parseWith (Arguments (arguments));
}

juce::String KesCommandLine::unquote (const juce::String& text)
{
    if (text.isEmpty() || ! isQuote (text[0]))
        return text;
    auto inner = text.substring (1);
    if (inner.isNotEmpty() && isQuote (inner.getLastCharacter()))
        inner = inner.dropLastCharacters (1);
    return inner;
}

KesCommandLine::Parsed KesCommandLine::parse (const juce::String& commandLine)
{
    return parseWith (Line (commandLine));
}

juce::String KesCommandLine::usageLine()
{
    return "Usage: kestrova [FOLDER | AUDIO FILE | SESSION.lcsession] [--report REPORT.json [--render MIX.wav] [--full-mix] [--then-full-mix PATH]];"
           " a folder named like an option or \"~\" is given as ./--report, ./~ (a path relative to the working folder).";
}

juce::String KesCommandLine::absolutePath (const juce::String& path, const juce::File& folder)
{
    if (path.isEmpty() || path.startsWithChar ('/'))
        return path;
    // Joined by hand: the framework would take a leading "~" for the home folder.
    return juce::File (folder.getFullPathName() + "/" + path).getFullPathName();
}

void KesCommandLine::makePathsAbsolute (KesStartValues& values, const juce::File& folder)
{
    for (auto* path : { &values.startInput, &values.reportPath, &values.renderPath, &values.secondPiece, &values.restoreSession })
        *path = absolutePath (*path, folder);
}

juce::String KesCommandLine::refuseNotUtf8 (Parsed& parsed, const juce::StringArray& notUtf8)
{
    if (notUtf8.isEmpty())
        return {};
    const auto holdsOne = [&notUtf8] (const juce::String& value)
    {
        for (const auto& argument : notUtf8)
            if (argument.isNotEmpty() && value.contains (argument))
                return true;
        return false;
    };
    auto& v = parsed.values;
    for (const auto* value : { &v.reportPath, &v.renderPath, &v.secondPiece, &v.vocabulary, &v.templateId, &v.sectionThinning, &v.gestures,
                               &v.trackCache, &v.variableLengths, &v.fills, &v.dragBoundary, &v.editorClosed, &v.breakdownThinning,
                               &v.restoreSession, &v.gestureOverride })
        if (holdsOne (*value))
            return "the argument \"" + *value + "\" is not valid UTF-8; rename what it names and start again.";
    if (holdsOne (v.startInput))
        v.startInputRefusal = "The path " + v.startInput
                              + " is not valid UTF-8 (as names from old Latin-1 archives often are), so it names no folder the program can read."
                                " Rename the folder (or the folder it is in) and load it again.";
    return {};
}

#include "app/KesCommandLine.h"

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

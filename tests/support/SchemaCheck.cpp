/*
 * Runs xmllint as a child process, either to validate a text against a schema or to evaluate an
 * XPath, and turns its exit code and output into a string. Both functions start it, drain its
 * output, wait for its exit and only then read the exit code.
 */
#include "tests/support/SchemaCheck.h"

namespace kestro::test
{
namespace
{
constexpr int kLintTimeoutMs = 30000;
} // namespace

juce::File dawProjectSchemas()
{
    return juce::File (KES_DAWPROJECT_SCHEMAS);
}

juce::String schemaErrors (const juce::String& xml, const char* schema, const TempFolder& temp)
{
    // The schema's name is part of the file name, so checks against different schemas can share
    // one folder; a repeat against the same schema replaces the earlier text.
    const auto file = temp.file (juce::String ("check-") + schema + ".xml");
    if (! file.replaceWithText (xml, false, false, "\n"))
        return "could not write the checked file";
    juce::ChildProcess lint;
    const auto schemaPath = dawProjectSchemas().getChildFile (schema).getFullPathName();
    if (! lint.start (juce::StringArray{ "xmllint", "--noout", "--schema", schemaPath, file.getFullPathName() }))
        return "xmllint could not be started";
    const auto output = lint.readAllProcessOutput();
    // The exit code reads 0 until the process has been reaped, so wait for it first.
    if (! lint.waitForProcessToFinish (kLintTimeoutMs))
        return "xmllint did not finish";
    return lint.getExitCode() == 0 ? juce::String() : output;
}

juce::String xpathString (const juce::File& xml, const juce::String& xpath)
{
    // Brackets around the value keep its leading and trailing blanks apart from xmllint's own.
    juce::ChildProcess lint;
    if (! lint.start (juce::StringArray{ "xmllint", "--xpath", "concat('[', string(" + xpath + "), ']')", xml.getFullPathName() }))
        return "(xmllint failed) could not be started";
    const auto output = lint.readAllProcessOutput();
    if (! lint.waitForProcessToFinish (kLintTimeoutMs) || lint.getExitCode() != 0)
        return "(xmllint failed) " + output;
    // Taking the first '[' and the last ']' keeps brackets inside the value: "[a[0]]" gives
    // "a[0]". An empty value prints "[]" and gives an empty string, not the failure text.
    const auto open = output.indexOfChar ('[');
    const auto close = output.lastIndexOfChar (']');
    return open >= 0 && close > open ? output.substring (open + 1, close) : "(xmllint failed) " + output;
}
} // namespace kestro::test

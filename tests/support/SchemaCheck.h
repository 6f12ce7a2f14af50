// xmllint's verdict on an XML text against a schema file, for tests of the writers whose output
// has a published schema (the DAWproject archive's project.xml and metadata.xml), and xmllint's
// reading of a value, as an XML reader other than the framework's sees it. Test thread.
#pragma once

#include "tests/support/TempFolder.h"

#include <juce_core/juce_core.h>

namespace kestro::test
{
/** The folder of the DAWproject schemas (Project.xsd, MetaData.xsd). */
[[nodiscard]] juce::File dawProjectSchemas();

/** Empty when xml validates against schema (a file name inside dawProjectSchemas()), else xmllint's message. */
[[nodiscard]] juce::String schemaErrors (const juce::String& xml, const char* schema, const TempFolder& temp);

/** The string value of xpath in the XML file as xmllint evaluates it (attribute values normalised as the
    XML rules say); "(xmllint failed) " and its message when it cannot. */
[[nodiscard]] juce::String xpathString (const juce::File& xml, const juce::String& xpath);
} // namespace kestro::test

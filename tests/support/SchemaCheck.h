// xmllint's verdict on an XML text against a schema file, for tests of the writers whose output
// has a published schema (the DAWproject archive's project.xml and metadata.xml). Test thread.
#pragma once

#include "tests/support/TempFolder.h"

#include <juce_core/juce_core.h>

namespace kestro::test
{
/** The folder of the DAWproject schemas (Project.xsd, MetaData.xsd). */
[[nodiscard]] juce::File dawProjectSchemas();

/** Empty when xml validates against schema (a file name inside dawProjectSchemas()), else xmllint's message. */
[[nodiscard]] juce::String schemaErrors (const juce::String& xml, const char* schema, const TempFolder& temp);
} // namespace kestro::test

# Warning flags for the project's own targets (never for JUCE's sources).
add_library (kes_warnings INTERFACE)
target_compile_options (kes_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wreorder
    -Wuninitialized -Wunused-parameter -Wsign-compare -Wno-missing-field-initializers
    $<$<BOOL:${KES_WERROR}>:-Werror>)

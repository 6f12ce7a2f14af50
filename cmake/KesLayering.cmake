# The libraries depend one way: core <- storage <- readers <- pipeline <- export <- ui <- window <- app,
# with services beside export. kes_check_layer (target folder...) fails the build of target when a
# file in the calling folder includes a header of any folder not listed.
function (kes_check_layer target)
    list (JOIN ARGN "," allowed)
    add_custom_target (${target}_layer_check
        COMMAND ${CMAKE_COMMAND} -DLAYER_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DLAYER_NAME=${target} -DALLOWED=${allowed}
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
        COMMENT "Checking that ${target} includes no header of a higher library"
        VERBATIM)
    add_dependencies (${target} ${target}_layer_check)
endfunction()

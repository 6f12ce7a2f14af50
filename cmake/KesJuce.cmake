# The JUCE modules compile once, into kes_juce; every other library links it.
# All JUCE settings live in this one block.
find_package (JUCE 7.0.5 CONFIG REQUIRED)
find_package (PkgConfig REQUIRED)
pkg_check_modules (KES_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg zlib libpng libjpeg freetype2 fontconfig alsa libcurl)

add_library (kes_juce STATIC)

target_link_libraries (kes_juce
    PRIVATE
        juce::juce_core
        juce::juce_cryptography
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::KES_SYSTEM_LIBS
        ${CMAKE_DL_LIBS}
        pthread)

target_compile_definitions (kes_juce
    PUBLIC
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_USE_XRANDR=1
        JUCE_USE_XINERAMA=1)

# Re-export what the modules' users need: include paths and definitions.
target_include_directories (kes_juce INTERFACE $<TARGET_PROPERTY:kes_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions (kes_juce INTERFACE $<TARGET_PROPERTY:kes_juce,COMPILE_DEFINITIONS>)

# JUCE's own sources are not ours to warn about.
target_compile_options (kes_juce PRIVATE -w)

# korvan_core: the one static library that holds all of Korvan's code and the JUCE modules.
# It is the shared-code target of the plug-in, so the standalone app, the tests, the benchmarks
# and the tools all link the same compiled JUCE.

juce_add_plugin(korvan_core
    PRODUCT_NAME "Korvan"
    COMPANY_NAME "Tarnwick"
    VERSION "1.0.0"
    BUNDLE_ID "com.Tarnwick.Korvan"
    PLUGIN_MANUFACTURER_CODE Tarn
    PLUGIN_CODE Korv
    FORMATS Standalone
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE KORVAN_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/engine/*.cpp" "${PROJECT_SOURCE_DIR}/engine/*.h"
    "${PROJECT_SOURCE_DIR}/processor/*.cpp" "${PROJECT_SOURCE_DIR}/processor/*.h"
    "${PROJECT_SOURCE_DIR}/ui/*.cpp" "${PROJECT_SOURCE_DIR}/ui/*.h"
    "${PROJECT_SOURCE_DIR}/update/*.cpp" "${PROJECT_SOURCE_DIR}/update/*.h")
target_sources(korvan_core PRIVATE ${KORVAN_SOURCES})
set_source_files_properties(${KORVAN_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")
include(EmbedFile)

target_include_directories(korvan_core PUBLIC "${PROJECT_SOURCE_DIR}")

target_compile_definitions(korvan_core PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_LOG_ASSERTIONS=1
    KORVAN_UPDATE_SERVER="${KORVAN_UPDATE_SERVER}")

target_link_libraries(korvan_core
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_gui_extra)
# juce_recommended_config_flags is left out on purpose: it forces -O3 over the project's -O2.

# g++ 12 warns about ListenerList inside JUCE itself; keep that noise out of JUCE's own sources
# (clang knows neither warning).
file(GLOB_RECURSE KORVAN_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*.cpp" "/usr/share/juce/modules/*.cpp")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${KORVAN_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wno-dangling-pointer;-Wno-stringop-overflow;-Wno-deprecated-declarations")
else()
    set_source_files_properties(${KORVAN_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wno-deprecated-declarations")
endif()

# Everything that links korvan_core sees the JUCE headers and definitions it was built with.
function(korvan_link_core target)
    target_link_libraries(${target} PRIVATE korvan_core)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:korvan_core,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:korvan_core,COMPILE_DEFINITIONS>)
endfunction()

# The app needs the processor's factory function; until it exists only the library is built.
if(NOT EXISTS "${PROJECT_SOURCE_DIR}/processor/KorvanAudioProcessor.cpp")
    set_target_properties(korvan_core_Standalone PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()

include(Resources)

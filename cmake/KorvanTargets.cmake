# Functions every Korvan target uses; including this file defines them and nothing else.

# Release builds use -O2 on each target (the compiler's default Release flags ask for -O3; the
# last -O given wins).
function(korvan_optimise target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O2>)
endfunction()

# JUCE's recommended warnings, for Korvan's own sources only (JUCE's are compiled without them).
function(korvan_warnings)
    get_target_property(flags juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${flags})
endfunction()

# gcc spends most of the time of a Korvan source reading JUCE's headers, so with gcc each target
# reads them once into a precompiled header (extra headers, such as GoogleTest's, may follow the
# target). Clang is left without: its precompiled headers carry the build folder's path, and
# ccache would then no longer share results between checkouts.
# The header is compiled with the target's options, and -Wpedantic changes what gcc predefines: the
# target gets it too, as the sources that use the header have it (korvan_warnings).
function(korvan_precompile target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_precompile_headers(${target} PRIVATE <juce_audio_utils/juce_audio_utils.h> <juce_dsp/juce_dsp.h> ${ARGN})
        target_compile_options(${target} PRIVATE -Wpedantic)
    endif()
endfunction()

# A tool, test, benchmark or support library on korvan_core: it sees the JUCE headers and
# definitions the library was built with, its own sources get the warnings, it is optimised as
# the library is, and it gets the precompiled header (with the extra headers given after the target).
function(korvan_link_core target)
    target_link_libraries(${target} PRIVATE korvan_core)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:korvan_core,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:korvan_core,COMPILE_DEFINITIONS>)
    korvan_optimise(${target})
    korvan_precompile(${target} ${ARGN})
    get_target_property(sources ${target} SOURCES)
    if(sources)
        korvan_warnings(${sources})
    endif()
endfunction()

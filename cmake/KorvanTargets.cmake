# Functions every Korvan target uses; including this file defines them and nothing else.

# Release builds use -O2 on each target (the compiler's default Release flags ask for -O3; the
# last -O given wins).
function(korvan_optimise target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O2>)
endfunction()

# JUCE's recommended warnings, on a whole target, whose sources may then compile a few to a batch
# (unity): per-source options would keep a source out of the batches. JUCE's own sources in a
# target are compiled with -w (CMakeLists.txt), so the warnings reach Korvan's sources only.
function(korvan_target_warnings target)
    get_target_property(flags juce::juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
    target_compile_options(${target} PRIVATE ${flags})
endfunction()

# A tool, test, benchmark or support library on korvan_core: it sees the JUCE headers and
# definitions the library was built with, its own sources get the warnings, and it is optimised
# as the library is.
function(korvan_link_core target)
    target_link_libraries(${target} PRIVATE korvan_core)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:korvan_core,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:korvan_core,COMPILE_DEFINITIONS>)
    korvan_optimise(${target})
    # All of such a target's sources are Korvan's own.
    korvan_target_warnings(${target})
endfunction()

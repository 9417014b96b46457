# Sanitizer builds apply to every target, JUCE included, so reports cover the whole program.
# Each goes in a build folder of its own: the tests under ASan and UBSan and the fuzz targets
# share the KORVAN_FUZZ tree, ThreadSanitizer has build-tsan/ (tools/sanitizer-trees.sh);
# KORVAN_SANITIZE is the same checks without the fuzzer's hooks, for a gcc build by hand. Line
# tables keep the reports readable at little cost; float-to-int casts out of range are checked
# too, since that is how a stray NaN or infinity becomes undefined behaviour.
#
# korvan_use_sanitizers(): applies the one of KORVAN_SANITIZE, KORVAN_TSAN and KORVAN_FUZZ that
# is on to every target of the calling directory and below.
function(korvan_use_sanitizers)
set(korvan_sanitizer_modes 0)
foreach(mode KORVAN_SANITIZE KORVAN_TSAN KORVAN_FUZZ)
    if(${mode})
        math(EXPR korvan_sanitizer_modes "${korvan_sanitizer_modes} + 1")
    endif()
endforeach()
if(korvan_sanitizer_modes GREATER 1)
    message(FATAL_ERROR "KORVAN_SANITIZE, KORVAN_TSAN and KORVAN_FUZZ exclude each other: use a build folder for each")
endif()

set(korvan_asan_ubsan -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)

if(KORVAN_SANITIZE)
    add_compile_options(${korvan_asan_ubsan} -fno-omit-frame-pointer -g1)
    add_link_options(${korvan_asan_ubsan})
endif()

if(KORVAN_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
    add_link_options(-fsanitize=thread)
endif()

# Everything gets libFuzzer's coverage hooks, the tests too (they run with them, so one tree serves
# both); only the fuzz targets link libFuzzer's main. Tracing each comparison costs far more: the
# render and window tests ran two to three times slower with it. So it is left to the code that
# reads the fuzzers' inputs (korvan_trace_comparisons), where it finds the values a reader expects.
if(KORVAN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KORVAN_FUZZ needs clang (configure with CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp ${korvan_asan_ubsan}
        -fno-omit-frame-pointer -gline-tables-only)
    add_link_options(${korvan_asan_ubsan})
endif()
endfunction()

# korvan_trace_comparisons(<sources>): in the KORVAN_FUZZ tree, these sources report their
# comparisons to libFuzzer too. Call it after any other setting of their COMPILE_OPTIONS, from the
# directory that adds them.
function(korvan_trace_comparisons)
    if(KORVAN_FUZZ)
        set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -fsanitize-coverage=trace-cmp)
    endif()
endfunction()

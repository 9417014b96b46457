# Sourced by the scripts that build the sanitizer trees: where each is and how it is configured.
#
# One clang tree, build-asan/ (or $KORVAN_ASAN_BUILD_DIR), serves every test under AddressSanitizer
# and UBSan and both fuzz targets, so JUCE and Korvan are compiled once for all of them:
# everything in it carries libFuzzer's coverage hooks (comparison tracing only where inputs are
# read, see cmake/Sanitizers.cmake), and only the fuzz targets link libFuzzer's main. build-tsan/ (or $KORVAN_TSAN_BUILD_DIR) holds the ThreadSanitizer build of the tests that
# tools/test-tsan.sh runs. Both use clang, which compiles sanitized code about twice as fast as gcc.
asan_build_dir="${KORVAN_ASAN_BUILD_DIR:-${KORVAN_FUZZ_BUILD_DIR:-build-asan}}"
asan_cmake_args="-DKORVAN_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"
tsan_build_dir="${KORVAN_TSAN_BUILD_DIR:-build-tsan}"
tsan_cmake_args="-DKORVAN_TSAN=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"
tsan_targets=(korvan_processor_tests korvan_ui_tests korvan_update_tests)
# What the ASan tree's tests run with (tools/test-sanitized.sh, tools/test-under-load.sh --asan).
asan_test_environment() {
    export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:suppressions=$PWD/tools/asan-suppressions.txt:${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
}

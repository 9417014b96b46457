# Sourced by the scripts that build the AddressSanitizer + UBSan tree. One clang tree,
# build-asan/ (or $KORVAN_ASAN_BUILD_DIR), serves every test under the sanitizers and both fuzz
# targets, so JUCE and Korvan are compiled once for all of them: everything in it carries
# libFuzzer's coverage hooks, and only the fuzz targets link libFuzzer's main.
asan_build_dir="${KORVAN_ASAN_BUILD_DIR:-${KORVAN_FUZZ_BUILD_DIR:-build-asan}}"
asan_cmake_args="-DKORVAN_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"

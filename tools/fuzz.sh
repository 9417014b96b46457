#!/usr/bin/env bash
# Builds a libFuzzer target (clang, ASan, UBSan) in the sanitizer tree build-asan/ (or
# $KORVAN_ASAN_BUILD_DIR, see tools/sanitizer-trees.sh) and runs it for a bounded time:
#   tools/fuzz.sh <state|preset> <seconds> [libFuzzer options...]
# It starts from the committed seeds (fuzz/corpus/<target>/, and the factory presets for
# "preset") plus what earlier runs found in build-asan/corpus/<target>/. An input that breaks
# the target is written to build-asan/findings/<target>/ and the script fails; replay one with
#   build-asan/fuzz/korvan_fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
    echo "usage: $0 <state|preset> <seconds> [libFuzzer options...]" >&2
    exit 2
fi
target=$1
seconds=$2
shift 2

seeds=("fuzz/corpus/$target")
case "$target" in
    state) ;;
    preset) seeds+=("resources/presets") ;;
    *) echo "unknown fuzz target: $target (state or preset)" >&2; exit 2 ;;
esac

./tools/setup.sh

. tools/sanitizer-trees.sh
build_dir="$asan_build_dir"
KORVAN_BUILD_DIR="$build_dir" KORVAN_CMAKE_ARGS="$asan_cmake_args" ./tools/build.sh --target "korvan_fuzz_$target"

work="$build_dir/corpus/$target"
findings="$build_dir/findings/$target"
mkdir -p "$work" "$findings"

# Every input runs in a few milliseconds; one that takes seconds or eats memory is a finding.
# Inputs may be long: a few hundred kilobytes of nested elements once overflowed the reader.
"$build_dir/fuzz/korvan_fuzz_$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=524288 \
    -dict=fuzz/korvan.dict -print_final_stats=1 \
    -artifact_prefix="$findings/" "$@" \
    "$work" "${seeds[@]}"

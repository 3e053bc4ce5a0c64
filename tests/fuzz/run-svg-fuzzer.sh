#!/usr/bin/env bash
# Builds the SVG loading with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and fuzzes it for a bounded time.
#   tests/fuzz/run-svg-fuzzer.sh [seconds]   (default 300)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
seconds="${1:-300}"
build="$root/build-fuzz"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

command -v clang++ >/dev/null || { echo "clang++ is needed (Debian package clang)" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVELORIX_FUZZ=ON -DVELORIX_BUILD_TESTS=OFF -DVELORIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_svgload -j"${FUZZ_JOBS:-$(nproc)}"

# Seeds: the corpus kept here plus every SVG among the test data.
mkdir -p "$work/corpus"
cp "$root"/tests/fuzz/corpus/*.svg "$work/corpus/" 2>/dev/null || true
find "$root/tests/data" -name '*.svg' -exec cp {} "$work/corpus/" \; 2>/dev/null || true

# fontconfig (loaded by Qt's renderer) keeps one cache allocation to the end.
printf 'leak:libfontconfig.so\n' > "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
"$build/fuzz/fuzz_svgload" -max_total_time="$seconds" -max_len=131072 -timeout=10 \
  -dict="$root/tests/fuzz/svg.dict" -artifact_prefix="$work/" "$work/corpus" 2>&1 | tee "$work/log" | tail -25
if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* >/dev/null 2>&1; then
  mkdir -p "$root/build-fuzz/findings"
  cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$root/build-fuzz/findings/" 2>/dev/null || true
  echo "Findings kept in $root/build-fuzz/findings" >&2
  exit 1
fi

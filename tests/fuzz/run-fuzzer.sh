#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (float-cast-overflow included) in build-fuzz/
# and fuzzes one target, or each in turn, for a bounded time.
#   tests/fuzz/run-fuzzer.sh [TARGET|all] [seconds per target]   (default: all, 600)
# Targets: svgload picture calibration tracer writers settings settingsmodels
# cloudreply grblreply templates stitchingsettings. Findings are kept in
# build-fuzz/findings/<target>; add them to tests/fuzz/corpus/<target> once
# fixed, so CTest replays them.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
which="${1:-all}"
seconds="${2:-600}"
build="$root/build-fuzz"
targets=(svgload picture calibration tracer writers settings settingsmodels cloudreply grblreply templates stitchingsettings)
[ "$which" = all ] || targets=("$which")

command -v clang++ >/dev/null || { echo "clang++ is needed (Debian package clang)" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELORIX_FUZZ=ON -DVELORIX_BUILD_TESTS=OFF \
  -DVELORIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

declare -A maxlen=([svgload]=1048576 [picture]=262144 [calibration]=65536 [tracer]=65536 [writers]=16384 [settings]=65536 [settingsmodels]=65536 [cloudreply]=65536
                [grblreply]=4096 [templates]=65536 [stitchingsettings]=16384)
declare -A extra=([svgload]="-dict=$root/tests/fuzz/svg.dict")
status=0
for target in "${targets[@]}"; do
  work="$(mktemp -d)"
  mkdir -p "$work/corpus"
  cp "$root/tests/fuzz/corpus/$target/"* "$work/corpus/" 2>/dev/null || true
  [ "$target" = svgload ] && find "$root/tests/data" -name '*.svg' -exec cp {} "$work/corpus/" \; 2>/dev/null || true
  # fontconfig (loaded by Qt's renderer) keeps one cache allocation to the end.
  printf 'leak:libfontconfig.so\n' > "$work/lsan.supp"
  export LSAN_OPTIONS="suppressions=$work/lsan.supp"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export QT_QPA_PLATFORM=offscreen
  echo "== $target: $seconds s"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="${maxlen[$target]}" -timeout=20 \
    -rss_limit_mb=4096 ${extra[$target]:-} -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 || true
  grep -E "^#[0-9]+.*(DONE|pulse)|Done [0-9]+ runs" "$work/log" | tail -2 || true
  if ! grep -q "^Done [0-9]* runs" "$work/log"; then
    # Ended early without an artifact (killed, or the target exited): keep the log.
    mkdir -p "$build/findings/$target"
    tail -60 "$work/log" > "$build/findings/$target/log-tail.txt"
    echo "$target ended early; log kept in $build/findings/$target" >&2
    status=1
  fi
  if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* >/dev/null 2>&1; then
    mkdir -p "$build/findings/$target"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$build/findings/$target/" 2>/dev/null || true
    tail -40 "$work/log" > "$build/findings/$target/log-tail.txt"
    echo "Findings of $target kept in $build/findings/$target" >&2
    status=1
  fi
  rm -rf "$work"
done
exit $status

#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (float-cast-overflow included) in build-fuzz/
# and fuzzes one target, or each in turn, for a bounded time.
#   tests/fuzz/run-fuzzer.sh [TARGET|all] [seconds per target]   (default: all, 600)
# Targets: svgload picture calibration tracer writers settings settingsmodels
# cloudreply grblreply templates stitchingsettings. VX_JOBS sets the build's
# jobs (all cores by default), as for scripts/build.sh.
# Each target starts from its seeds (tests/fuzz/corpus/<target>, and the
# drawings and pictures make_seeds writes) and from what earlier runs grew,
# which is kept outside the work tree in ${XDG_CACHE_HOME:-~/.cache}/velorix-fuzz/<target>.
# Findings are kept in build-fuzz/findings/<target>; add them to
# tests/fuzz/corpus/<target> once fixed, so CTest replays them.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
which="${1:-all}"
seconds="${2:-600}"
build="$root/build-fuzz"
kept="${XDG_CACHE_HOME:-$HOME/.cache}/velorix-fuzz"
targets=(svgload picture calibration tracer writers settings settingsmodels cloudreply grblreply templates stitchingsettings)
[ "$which" = all ] || targets=("$which")
jobs="${VX_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "VX_JOBS must be a whole number of at least 1, not '$jobs'." >&2
  exit 2
fi

command -v clang++ >/dev/null || { echo "clang++ is needed (Debian package clang)" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELORIX_FUZZ=ON -DVELORIX_BUILD_TESTS=OFF \
  -DVELORIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz_seeds "${targets[@]/#/fuzz_}"

# The largest input of each target, as tests/fuzz/CMakeLists.txt sets it.
declare -A maxlen=()
while IFS='=' read -r name bytes; do
  [ -n "$name" ] && maxlen[$name]=$bytes
done < "$build/fuzz-max-len.txt"
declare -A extra=([svgload]="-dict=$root/tests/fuzz/svg.dict")
status=0
for target in "${targets[@]}"; do
  [ -n "${maxlen[$target]:-}" ] || { echo "no input limit known for $target" >&2; exit 2; }
  work="$(mktemp -d)"
  # The first folder is the one libFuzzer adds to: the kept corpus.
  mkdir -p "$kept/$target" "$work/seeds"
  cp "$root/tests/fuzz/corpus/$target/"* "$work/seeds/" 2>/dev/null || true
  [ -d "$build/fuzz-seeds/$target" ] && cp "$build/fuzz-seeds/$target/"* "$work/seeds/"
  [ "$target" = svgload ] && find "$root/tests/data" -name '*.svg' -exec cp {} "$work/seeds/" \; 2>/dev/null || true
  # A seed above the limit would only ever be seen cut short.
  too_long=$(find "$work/seeds" -type f -size +"${maxlen[$target]}"c -printf '%f ')
  if [ -n "$too_long" ]; then
    echo "Seeds of $target longer than its limit of ${maxlen[$target]} bytes: $too_long" >&2
    rm -rf "$work"
    exit 1
  fi
  # fontconfig (loaded by Qt's GUI library) keeps one cache allocation to the end.
  printf 'leak:libfontconfig.so\n' > "$work/lsan.supp"
  export LSAN_OPTIONS="suppressions=$work/lsan.supp"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export QT_QPA_PLATFORM=offscreen
  echo "== $target: $seconds s (corpus kept in $kept/$target)"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="${maxlen[$target]}" -timeout=20 \
    -rss_limit_mb=4096 ${extra[$target]:-} -artifact_prefix="$work/" "$kept/$target" "$work/seeds" \
    >"$work/log" 2>&1 || true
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

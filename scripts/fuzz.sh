#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer tree for the given number of seconds (default 60),
# one after the other, each from its seed corpus fuzz/corpus/<name>/ (left as it is: what the
# fuzzer finds goes to build/asan/fuzz/work/<name>/) with fuzz/dict/<name>.dict when there is
# one. A crash leaves its input in build/asan/fuzz/crashes/ and fails the run; turn each into a
# regression test. FUZZ_JOBS=N runs N targets at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${FUZZ_JOBS:-1}"
out=build/asan/fuzz
mkdir -p "$out/work" "$out/crashes" "$out/logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

targets=("$out"/fuzz_*)
[ -e "${targets[0]}" ] || { echo "fuzz: no targets in $out (build the asan preset)" >&2; exit 1; }

run_one() {
  local bin="$1" seconds="$2" out="$3"
  local name; name="$(basename "$bin")"; name="${name#fuzz_}"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$out/crashes/$name-")
  [ -f "fuzz/dict/$name.dict" ] && args+=(-dict="fuzz/dict/$name.dict")
  mkdir -p "$out/work/$name"
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  if "$bin" "${args[@]}" "$out/work/$name" "${seeds[@]}" > "$out/logs/$name.log" 2>&1; then
    echo "fuzz: $name: no crash in ${seconds} s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "fuzz: $name: FAILED; see $out/logs/$name.log and $out/crashes/" >&2
    tail -n 40 "$out/logs/$name.log" >&2
    return 1
  fi
}
export -f run_one

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$out"

#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks) on every engine source with the compile database of a
# build tree, one file per core, and fails on any finding. The engine's headers are checked
# through the sources that include them.
# Usage: scripts/check-tidy.sh [build-dir] [file...]   (default build/ci, every engine/**/*.cpp)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
shift || true
# The clang of the sanitizer tree: clang 14 cannot parse libstdc++ 12's <source_location>.
tidy="${CLANG_TIDY:-clang-tidy-16}"
command -v "$tidy" >/dev/null || { echo "check-tidy: $tidy is not installed (scripts/install-deps.sh)" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || {
  echo "check-tidy: no $build/compile_commands.json (configure that preset first)" >&2
  exit 2
}
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files 'engine/*.cpp'); fi

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# --warnings-as-errors makes a finding fail its file; the file list goes out in small batches
# so the cores stay busy to the end.
status=0
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 2 \
  "$tidy" -p "$build" --quiet --use-color=false --warnings-as-errors='*' >"$out" 2>"$err" || status=$?
if [ $status -ne 0 ]; then
  # A header's finding shows once for every source that includes it: each line once.
  { grep -E ': (warning|error): ' "$out" "$err" -h | sort -u; } >&2 || cat "$out" "$err" >&2
  echo "check-tidy: clang-tidy found the above (checks: .clang-tidy); for the full text run" >&2
  echo "  $tidy -p $build FILE.cpp" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} engine sources are clean"

#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy's checks) on every engine source with the compile database of a
# build tree, one file per core, and fails on any finding. The engine's headers are checked
# through the sources that include them.
# Usage: scripts/check-tidy.sh [build-dir] [file...]   (default build/ci, every engine/**/*.cpp)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
shift || true
# clang-tidy 22 no longer walks the system headers: half the time of 16 (the sanitizer tree's
# clang) for the same checks (.clang-tidy names them one by one). clang 14 cannot parse
# libstdc++ 12's <source_location>.
tidy="${CLANG_TIDY:-clang-tidy-22}"
command -v "$tidy" >/dev/null || { echo "check-tidy: $tidy is not installed (scripts/install-deps.sh)" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || {
  echo "check-tidy: no $build/compile_commands.json (configure that preset first)" >&2
  exit 2
}
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files 'engine/*.cpp'); fi

out=$(mktemp)
err=$(mktemp)
db=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$db"' EXIT
# A unity build (THROWLINE_UNITY) compiles generated files that include the real sources: each
# real source is checked on its own, with its unity file's command. Every file checked must have
# a command, so none is checked with guessed flags. gcc's -Wno-subobject-linkage is there for
# the unity files alone (and unknown to clang).
python3 - "$build/compile_commands.json" "$db/compile_commands.json" "${files[@]}" <<'PY'
import json, os, re, sys
src, dst, wanted = sys.argv[1], sys.argv[2], sys.argv[3:]
entries = []
for e in json.load(open(src)):
    if "/Unity/unity_" not in e["file"]:
        entries.append(e)
        continue
    text = open(os.path.join(e["directory"], e["file"])).read()
    for real in re.findall(r'^#include "(.+)"$', text, re.M):
        entry = dict(e, file=real)
        if "command" in entry:
            entry["command"] = entry["command"].replace(e["file"], real).replace(" -Wno-subobject-linkage", "")
        else:
            entry["arguments"] = [real if a == e["file"] else a for a in entry["arguments"]
                                  if a != "-Wno-subobject-linkage"]
        entries.append(entry)
known = {os.path.realpath(e["file"]) for e in entries}
missing = [f for f in wanted if os.path.realpath(f) not in known]
if missing:
    sys.exit("check-tidy: no compile command for " + ", ".join(missing))
json.dump(entries, open(dst, "w"))
PY
# --warnings-as-errors makes a finding fail its file; the file list goes out in small batches
# so the cores stay busy to the end. clang 22 reports libstdc++ 12's own use of the deprecated
# get_temporary_buffer (inside std::stable_sort) in a system header, and the build's -Werror
# made that an error: here it stays a warning, which the system header hides. A deprecated call
# in our code still fails the gcc build of the same tree.
status=0
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 2 \
  "$tidy" -p "$db" --quiet --use-color=false --warnings-as-errors='*' \
  --extra-arg=-Wno-error=deprecated-declarations >"$out" 2>"$err" || status=$?
if [ $status -ne 0 ]; then
  # A header's finding shows once for every source that includes it: each line once.
  { grep -E ': (warning|error): ' "$out" "$err" -h | sort -u; } >&2 || cat "$out" "$err" >&2
  echo "check-tidy: clang-tidy found the above (checks: .clang-tidy); for the full text run" >&2
  echo "  $tidy -p $build FILE.cpp (with a unity build: scripts/check-tidy.sh $build FILE.cpp)" >&2
  exit 1
fi
echo "check-tidy: ${#files[@]} engine sources are clean"

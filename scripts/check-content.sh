#!/usr/bin/env bash
# Rewrites content/ from the generators in tools/ into a scratch copy and fails when anything
# differs from what is committed: generated content is only ever changed through its generator.
# Usage: scripts/check-content.sh [build-dir]   (default build/dev; the tool_gen_* targets must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
tools="$build/tools"
for t in tables maps characters weapons effects sounds scenes showcase; do
  [ -x "$tools/tool_gen_$t" ] || { echo "check-content: $tools/tool_gen_$t is not built" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -a content "$scratch/content"
# The order matters: scenes read the tables, the showcase reads the maps and the icons.
for t in tables maps characters weapons effects scenes; do
  "$tools/tool_gen_$t" "$scratch/content" >/dev/null
done
"$tools/tool_gen_sounds" "$scratch/content/Sounds" >/dev/null
"$tools/tool_gen_showcase" "$scratch/content" >/dev/null
if ! diff -rq content "$scratch/content" >"$scratch/diff.txt"; then
  echo "check-content: the generators in tools/ write content/ differently from what is committed:" >&2
  head -n 40 "$scratch/diff.txt" >&2
  echo "Run the generators (see README, 'Content screenshots') and commit what they write." >&2
  exit 1
fi
echo "check-content: content/ matches its generators"

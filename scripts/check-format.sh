#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as clang-format (.clang-format) writes it.
# Usage: scripts/check-format.sh                 every tracked .cpp/.h (what CI runs)
#        scripts/check-format.sh --changed BASE  only the files that differ from where the
#                                                branch left BASE (committed or not), e.g. main
# Mend with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }

what="every C++ file"
if [ "${1:-}" = "--changed" ]; then
  base="${2:?usage: check-format.sh --changed BASE}"
  fork=$(git merge-base "$base" HEAD) || { echo "check-format: no common ancestor with $base" >&2; exit 2; }
  # Against the work tree, so a file changed but not yet committed is checked too; deleted
  # files have nothing left to format.
  files=$(git diff --name-only --diff-filter=d "$fork" -- '*.cpp' '*.h')
  what="every C++ file changed since $base"
  mend="clang-format -i \$(git diff --name-only --diff-filter=d \$(git merge-base $base HEAD) -- '*.cpp' '*.h')"
elif [ $# -eq 0 ]; then
  files=$(git ls-files '*.cpp' '*.h')
  mend="git ls-files '*.cpp' '*.h' | xargs clang-format -i"
else
  echo "usage: check-format.sh [--changed BASE]" >&2
  exit 2
fi

bad=""
if [ -n "$files" ]; then
  # One clang-format for every 40 files (starting one per file was most of the time); each
  # file it would change is named in its "file:line:col: error:" lines.
  status=0
  report=$(printf '%s\n' "$files" | xargs -P "$(nproc)" -n 40 clang-format --dry-run -Werror 2>&1) || status=$?
  bad=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
  if [ "$status" -ne 0 ] && [ -z "$bad" ]; then
    printf '%s\n' "$report" >&2
    echo "check-format: clang-format failed" >&2
    exit 2
  fi
fi
if [ -n "$bad" ]; then
  echo "check-format: clang-format would change these files:" >&2
  echo "$bad" >&2
  echo "Mend with: $mend" >&2
  exit 1
fi
echo "check-format: $what is formatted"

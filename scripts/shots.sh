#!/bin/sh
# The look-book of the game at phone sizes: scripts/shots.sh BINARY OUTDIR [options of shots.py]
# Exits non-zero when a shot could not be taken. See scripts/shots.py for the moments.
exec python3 "$(dirname "$0")/shots.py" "$@"

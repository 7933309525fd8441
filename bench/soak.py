#!/usr/bin/env python3
"""Headless soak: plays N levels (default 1000) in one process and checks that resident memory
stays within a margin (default 5 MB) of what it was after the first 10 levels.

    bench/soak.py build/release/app/throwline [--levels 1000] [--margin 5]
"""
import argparse
import subprocess
import sys
import tempfile


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("--levels", type=int, default=1000)
    ap.add_argument("--margin", type=float, default=5.0)
    a = ap.parse_args()
    data = tempfile.mkdtemp(prefix="throwline_soak_")
    proc = subprocess.Popen([a.exe, "--headless", "--autoplay", str(a.levels), "--seed", "1", "--data-dir", data],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    base = None
    worst = 0.0
    levels = 0
    for line in proc.stdout:
        if not line.startswith('{"level"'):
            continue
        levels += 1
        now = rss_mb(proc.pid)
        if levels == 10:
            base = now
        elif base is not None:
            worst = max(worst, now - base)
        if levels % 100 == 0:
            print(f"level {levels}: RSS {now:.1f} MB" + (f" ({now - base:+.1f} MB)" if base else ""), flush=True)
    proc.wait()
    if base is None:
        sys.exit(f"only {levels} levels played")
    ok = worst <= a.margin
    print(f"{'ok  ' if ok else 'MISS'} soak of {levels} levels: RSS after 10 levels {base:.1f} MB, "
          f"largest growth after that {worst:+.1f} MB (goal <= {a.margin:g} MB)")
    sys.exit(0 if ok and proc.returncode == 0 else 1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Headless soak: plays N levels (default 1000) in one process and checks that resident memory
stays within a margin (default 5 MB) of what it was after the first 10 levels.

    bench/soak.py build/release/app/throwline [--levels 1000] [--margin 5] [--log FILE] [--content DIR]

--log writes one line a level (level, RSS, anonymous and file-backed resident kB, the level's own
line) so a slow creep can be told from a single step, and heap from code pages.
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


def rollup_kb(pid):
    """Resident kB split into anonymous memory (heap, the allocator's maps) and file pages (code
    and data of the program and its libraries, touched as play first reaches them)."""
    anon = rss = 0
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Rss:"):
                    rss = int(line.split()[1])
                elif line.startswith("Anonymous:"):
                    anon = int(line.split()[1])
    except OSError:
        pass
    return anon, rss - anon


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("--levels", type=int, default=1000)
    ap.add_argument("--margin", type=float, default=5.0)
    ap.add_argument("--log", help="write the RSS after every level to this file")
    ap.add_argument("--content", help="the content folder (default: the one the game finds)")
    a = ap.parse_args()
    data = tempfile.mkdtemp(prefix="throwline_soak_")
    cmd = [a.exe, "--headless", "--autoplay", str(a.levels), "--seed", "1", "--data-dir", data]
    if a.content:
        cmd += ["--content", a.content]
    log = open(a.log, "w") if a.log else None
    proc = subprocess.Popen(cmd,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    base = None
    worst = 0.0
    levels = 0
    # The first ten levels are small (1-6 enemies); full-size levels (20+) come from about level
    # 40 and set the allocator's and the physics' high-water marks. Growth after level 50 is
    # printed beside the goal so that a slow leak is not hidden by that first step.
    late_base = None
    late_worst = 0.0
    for line in proc.stdout:
        if not line.startswith('{"level"'):
            continue
        levels += 1
        now = rss_mb(proc.pid)
        if log:
            anon, filed = rollup_kb(proc.pid)
            log.write(f"{levels} {now * 1024:.0f} {anon} {filed} {line.strip()}\n")
            log.flush()
        if levels == 10:
            base = now
        elif base is not None:
            worst = max(worst, now - base)
        if levels == 50:
            late_base = now
        elif late_base is not None:
            late_worst = max(late_worst, now - late_base)
        if levels % 100 == 0:
            print(f"level {levels}: RSS {now:.1f} MB" + (f" ({now - base:+.1f} MB)" if base else ""), flush=True)
    proc.wait()
    if base is None:
        sys.exit(f"only {levels} levels played")
    ok = worst <= a.margin
    print(f"{'ok  ' if ok else 'MISS'} soak of {levels} levels: RSS after 10 levels {base:.1f} MB, "
          f"largest growth after that {worst:+.1f} MB (goal <= {a.margin:g} MB)")
    if late_base is not None:
        print(f"     after level 50: RSS {late_base:.1f} MB, largest growth after that {late_worst:+.1f} MB")
    sys.exit(0 if ok and proc.returncode == 0 else 1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Whole-game figures: runs the throwline executable as a player would and prints each figure
with its goal and the ratio to it (below 1 meets the goal), as min/median of several runs.

    bench/game_bench.py build/release/app/throwline [--runs 5] [--soak 1000]

Figures: resident memory headless and rendered, start-up (exec to the first frame, and the work
until the first level is ready for a tap, with its longest frame), the heaviest level's frame
cost headless and rendered (default and 2 llvmpipe threads), and autoplay speed. Beside the
rendered figures run their bare baselines: an empty GL window (`--scene Empty`, one camera
clearing the screen) for the first frame and memory, and its bare clear and swap per frame.
`--only-frames` prints the rendered frame figures alone. The 3D scene is drawn at the game's
render scale (on llvmpipe below the window's size, then scaled up under the full-size UI);
each rendered frame row names the scale and the scene's size it was measured at, and
`--render-scale S` passes another scale to the game (1: every pixel of the window). The bare
baseline of those rows runs at the same scale, so it includes the upscale pass.

Headless update figures are the time of World::step as the autoplay measures it (nothing is
drawn, so the step is the whole frame). Rendered frame figures are what a player waits for:
the game runs with `--frame-stats`, unpaced, and each frame is timed from the start of
World::step to the end of glFinish after the swap. With a software rasteriser (llvmpipe) much
of a frame is rasterised on the driver's threads after the draw calls return, at the flush or
the swap, so the step alone would leave it out; glFinish also keeps the driver from queueing
frames. The bot's own look at the screen between step and swap is not counted, and only play
frames count (from the level ready for a tap to the end of the level). The bare baseline is
the same measure over 300 frames of the empty window: a bare clear, swap and finish, unpaced
(not the 60 Hz pacing an interactive run waits for).
"""
import argparse
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HEAVIEST_LEVEL = 61  # level index with the most scenery and enemies


def run(exe, args, env_extra=None, data_dir=None):
    """Runs the game; returns (wall seconds, max RSS in MB, stdout lines)."""
    env = dict(os.environ)
    env.update(env_extra or {})
    own_dir = data_dir is None
    data_dir = data_dir or tempfile.mkdtemp(prefix="throwline_bench_")
    start = time.perf_counter()
    proc = subprocess.Popen([exe, "--data-dir", data_dir] + args, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if own_dir:
        shutil.rmtree(data_dir, ignore_errors=True)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"throwline {' '.join(args)} failed with {os.waitstatus_to_exitcode(status)}")
    return wall, usage.ru_maxrss / 1024.0, out.splitlines()


def summary(lines, key="summary"):
    for line in reversed(lines):
        if line.startswith("{") and f'"{key}"' in line:
            return json.loads(line)
    sys.exit(f"no {key} line in the output")


def at_level(exe, level):
    """A data folder whose save record stands at `level` (one level played first, so the
    first-run steps are behind it)."""
    d = tempfile.mkdtemp(prefix="throwline_bench_")
    run(exe, ["--headless", "--autoplay", "1", "--seed", "1"], data_dir=d)
    db = sqlite3.connect(os.path.join(d, "preferences.sqlite"))
    (value,) = db.execute("SELECT value FROM prefs WHERE key='DataSave'").fetchone()
    record = json.loads(value)
    record["Level"] = level
    db.execute("UPDATE prefs SET value=? WHERE key='DataSave'", (json.dumps(record),))
    db.commit()
    db.close()
    return d


def with_level(exe, level, args, env_extra=None):
    d = at_level(exe, level)
    try:
        return run(exe, args, env_extra, data_dir=d)
    finally:
        shutil.rmtree(d, ignore_errors=True)


class Table:
    def __init__(self):
        self.rows = []

    def add(self, name, values, goal, unit, higher_is_better=False, baseline=None):
        lo, med = min(values), statistics.median(values)
        ratio = (goal / med if higher_is_better else med / goal) if goal else float("nan")
        self.rows.append((name, lo, med, goal, unit, ratio, higher_is_better, baseline))
        base = f"  (bare: {baseline:.1f})" if baseline is not None else ""
        cmp = ">=" if higher_is_better else "<="
        mark = "ok  " if ratio <= 1 else "MISS"
        print(f"{mark} {name:<58} min {lo:8.2f}  median {med:8.2f} {unit:<3} goal {cmp} {goal:<6g} "
              f"ratio {ratio:5.2f}{base}", flush=True)


def frame_rows(exe, n, t, scale_args=()):
    """The heaviest level's rendered frame, default and 2 llvmpipe threads, beside the bare one."""
    scale_args = list(scale_args)
    empty = ["--scene", "Empty", "--size", "540x960", "--frame-stats"] + scale_args
    for threads, goal in ((None, 8.0), ("2", 16.7)):
        env = {"SDL_VIDEODRIVER": "offscreen"}
        label = "default llvmpipe threads"
        if threads:
            env["LP_NUM_THREADS"] = threads
            label = f"{threads} llvmpipe threads"
        bare = min(summary(run(exe, empty + ["--frames", "301"], env)[2], "frame_stats")["frame_ms_median"]
                   for _ in range(n))
        runs = [summary(with_level(exe, HEAVIEST_LEVEL, ["--autoplay", "1", "--seed", "1", "--size", "540x960",
                                                         "--frame-stats"] + scale_args, env)[2], "frame_stats")
                for _ in range(n)]
        scene = runs[0].get("scene_size", "540x960")
        scale = f", scene {scene} (x{runs[0]['render_scale']:g})" if scene != "540x960" else ""
        t.add(f"level index {HEAVIEST_LEVEL} frame, 540x960{scale}, {label}, median",
              [s["frame_ms_median"] for s in runs], goal, "ms", baseline=bare)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--skip-render", action="store_true", help="headless figures only")
    ap.add_argument("--only-frames", action="store_true", help="the rendered frame figures only")
    ap.add_argument("--render-scale", help="the 3D scene's scale for the rendered frame rows (default: the game's)")
    a = ap.parse_args()
    exe, n = a.exe, a.runs
    offscreen = {"SDL_VIDEODRIVER": "offscreen"}
    print(f"throwline whole-game figures: {n} runs each, {os.cpu_count()} cores", flush=True)
    t = Table()
    if a.only_frames:
        frame_rows(exe, n, t, ["--render-scale", a.render_scale] if a.render_scale else [])
        return

    # Memory, headless.
    rss = [run(exe, ["--headless", "--autoplay", "5", "--seed", "1"])[1] for _ in range(n)]
    t.add("RSS headless, --autoplay 5", rss, 60, "MB")

    # Start-up, headless: exec to exit after the first frame, then the frames' own work until
    # the first level takes taps.
    first = [run(exe, ["--headless", "--frames", "1"])[0] * 1000 for _ in range(n)]
    t.add("exec to exit after the first frame, headless", first, 150, "ms")
    ready = [summary(run(exe, ["--headless", "--autoplay", "1", "--seed", "1"])[2]) for _ in range(n)]
    t.add("work from the first frame to the first tap, headless", [s["ready_work_ms"] for s in ready], 300, "ms")
    t.add("longest loading frame, headless", [s["ready_longest_frame_ms"] for s in ready], 50, "ms")
    # The two parts together: what a player waits for beside the scripted opening.
    t.add("work from exec to the first tap, headless", [f + s["ready_work_ms"] for f, s in zip(first, ready)], 300, "ms")

    # The heaviest level, headless.
    heavy = [summary(with_level(exe, HEAVIEST_LEVEL, ["--headless", "--autoplay", "1", "--seed", "1"])[2])
             for _ in range(n)]
    t.add(f"level index {HEAVIEST_LEVEL} update, headless, median", [s["update_ms_median"] for s in heavy], 0.8, "ms")
    t.add(f"level index {HEAVIEST_LEVEL} update, headless, p99", [s["update_ms_p99"] for s in heavy], 1.5, "ms")

    # Autoplay speed: game seconds (1/60 s a frame) per wall second, whole clock.
    speed = []
    for _ in range(n):
        wall, _, lines = run(exe, ["--headless", "--autoplay", "10", "--seed", "1"])
        speed.append(summary(lines)["frames"] / 60.0 / wall)
    t.add("autoplay speed, game s per wall s, 10 levels", speed, 80, "x", higher_is_better=True)

    if not a.skip_render:
        # The bare baselines: an empty GL window (one camera clearing it), in the same run.
        empty = ["--scene", "Empty", "--size", "540x960"]
        first = [run(exe, ["--frames", "1", "--size", "540x960"], offscreen)[0] * 1000 for _ in range(n)]
        bare_first = min(run(exe, empty + ["--frames", "1"], offscreen)[0] * 1000 for _ in range(n))
        t.add("exec to exit after the first frame drawn, 540x960", first, 150, "ms", baseline=bare_first)
        for size, goal in (("540x960", 180), ("1080x1920", 250)):
            bare_rss = min(run(exe, ["--frames", "1", "--size", size, "--scene", "Empty"], offscreen)[1]
                           for _ in range(n))
            rss = [run(exe, ["--autoplay", "1", "--seed", "1", "--size", size], offscreen)[1] for _ in range(n)]
            t.add(f"RSS rendering {size}, one level", rss, goal, "MB", baseline=bare_rss)
        frame_rows(exe, n, t, ["--render-scale", a.render_scale] if a.render_scale else [])
    missed = sum(1 for r in t.rows if r[5] > 1)
    print(f"{len(t.rows) - missed} of {len(t.rows)} figures meet their goal", flush=True)


if __name__ == "__main__":
    main()

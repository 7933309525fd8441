#!/usr/bin/env python3
"""Takes the game's look-book: the same moments of real play at phone sizes, so two builds can
be set side by side.

    scripts/shots.py BINARY OUTDIR [--sizes 540x960,1080x1920] [--only menu,boss,...] [--jobs 2]
    scripts/shots.py compare BEFORE_DIR AFTER_DIR OUT_DIR     (side by side, same file names)

Every moment is reached the way a player reaches it: a prepared save (played headless with
--autoplay or tapped through with --input), then the real game drawn offscreen with
--screenshot-at. Where a moment falls (the kill, the prank scene, the boss panel) is found
first by a headless run of the same save and seed that dumps the UI every few frames, so the
pictures follow the game even when its timing changes. A shot that cannot be taken is an error
on stderr and the script exits non-zero; the other shots are still taken.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

# Top colours of the sky themes, in theme order; a build whose UI dump does not say which theme
# it drew is classified by the sky's colour at the top of the picture.
SKY_TOPS = [(0x2F, 0x6F, 0xB0), (0x70, 0x40, 0xA0), (0x30, 0x70, 0x60), (0x40, 0x48, 0x70)]
LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"  # the game's own font family
SHOWCASES = [  # scene, size at 540 x 960 (the landscape ones are turned)
    ("Showcase_Map", False), ("Showcase_Enemies", True), ("Showcase_Hand", False),
    ("Showcase_HandRocket", False), ("Showcase_HandGlove", False), ("Showcase_HandTNT", False),
    ("Showcase_Icons", False)]


class ShotError(Exception):
    pass


class Shooter:
    def __init__(self, binary, out, sizes, work, verbose):
        self.binary = os.path.abspath(binary)
        self.out = out
        self.sizes = sizes
        self.work = work
        self.verbose = verbose
        self.env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.env.setdefault("LP_NUM_THREADS", "2")

    # ---- running the game
    def run(self, args, timeout=900):
        cmd = [self.binary] + [str(a) for a in args]
        if self.verbose:
            shown = " ".join(cmd)
            print("  $", shown if len(shown) < 400 else shown[:400] + " ...", file=sys.stderr)
        try:
            p = subprocess.run(cmd, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise ShotError(f"timed out after {timeout}s: {' '.join(cmd)}")
        if p.returncode != 0:
            raise ShotError(f"exit code {p.returncode}: {' '.join(cmd)}\n{p.stderr[-2000:]}")
        return p.stdout

    def fresh_dir(self, name, source=None):
        d = os.path.join(self.work, name)
        shutil.rmtree(d, ignore_errors=True)
        if source:
            shutil.copytree(source, d)
        else:
            os.makedirs(d)
            # The first-run consent question would stand in front of every picture.
            with open(os.path.join(d, "settings.json"), "w") as f:
                json.dump({"askAnalyticsConsent": False}, f)
        return d

    def probe(self, name, save, args, last_frame, step=2, first=150):
        """Plays headless from a copy of `save` and returns the UI dumps, one per `step` frames."""
        d = self.fresh_dir(name + "-probe", save)
        dump = os.path.join(self.work, name + "-probe.jsonl")
        if os.path.exists(dump):
            os.remove(dump)
        frames = [str(f) for f in range(first, last_frame + 1, step)]
        self.run(["--headless", "--data-dir", d, *args, "--frames", last_frame + 1, "--dump-ui", dump,
                  "--dump-at", *frames], timeout=300)
        with open(dump) as f:
            return [json.loads(line) for line in f if line.strip()]

    def input_file(self, name, events, scale):
        path = os.path.join(self.work, f"{name}-{scale}.input.jsonl")
        with open(path, "w") as f:
            for e in events:
                e = dict(e)
                for k in ("x", "y"):
                    if k in e:
                        e[k] = round(e[k] * scale)
                f.write(json.dumps(e) + "\n")
        return path

    def shoot(self, name, save, args, frames, labels, events=(), scene_size=None):
        """Draws the game offscreen at each size from a copy of `save`; writes
        OUT/<label>_<size>.png for the frame given for each label."""
        assert len(frames) == len(labels)
        for (w, h) in self.sizes:
            if scene_size:
                w, h = scene_size(w, h)
            scale = w / 540.0 if w < h else h / 540.0
            d = self.fresh_dir(f"{name}-{w}x{h}", save)
            base = os.path.join(self.work, f"{name}-{w}x{h}.png")
            extra = []
            if events:
                extra = ["--input", self.input_file(name, events, scale)]
            last = max(frames)
            self.run(["--data-dir", d, *args, *extra, "--size", f"{w}x{h}", "--frames", last + 1,
                      "--screenshot", base, "--screenshot-at", *[str(f) for f in sorted(set(frames))]])
            for f, label in zip(frames, labels):
                src = os.path.join(self.work, f"{name}-{w}x{h}_{f}.png")
                if not os.path.exists(src):
                    raise ShotError(f"{label}: frame {f} was not written ({src})")
                shutil.copy(src, os.path.join(self.out, f"{label}_{w}x{h}.png"))

    # ---- the saves
    def prepare_saves(self):
        """fresh: nothing saved. start: the birth year answered, still on the first level.
        lvl1, lvl2, lvl4: after playing 1, 2, 4 levels (a level with no offer in front, the
        prank level, the boss)."""
        self.saves = {"fresh": self.fresh_dir("save-fresh")}
        dumps = self.probe("birth", self.saves["fresh"], ["--seed", 1], 420, step=2)
        ok = self.stable_button(dumps, "BirthYearPanel/Body/Ok")
        self.birth_events = []
        if ok:
            f, (x, y, w, h) = ok
            f += 4
            self.birth_events = [{"frame": f, "event": "down", "x": x + w / 2, "y": y + h / 2},
                                 {"frame": f + 2, "event": "up", "x": x + w / 2, "y": y + h / 2}]
        start = self.fresh_dir("save-start")
        self.run(["--headless", "--data-dir", start, "--seed", 1, "--frames", 500,
                  *(["--input", self.input_file("birth", self.birth_events, 1.0)] if ok else [])])
        self.saves["start"] = start
        for n in (1, 2, 4):
            d = self.fresh_dir(f"save-lvl{n}")
            self.run(["--headless", "--data-dir", d, "--seed", 1, "--autoplay", n], timeout=300)
            self.saves[f"lvl{n}"] = d

    # ---- helpers over dumps
    @staticmethod
    def first(dumps, pred, after=0):
        for d in dumps:
            if d["frame"] >= after and pred(d):
                return d
        return None

    @staticmethod
    def stable_button(dumps, suffix):
        """(frame, rect) of the first dump where the button has stopped moving in and nothing
        covers the screen any more, or None."""
        prev = None
        for d in dumps:
            rect = next((b["rect"] for b in d["buttons"] if b["path"].endswith(suffix) and b["interactable"]), None)
            covered = any(p.endswith(("BlackBG", "LoadingPanel")) for p in d["panels"])
            if rect and rect == prev and not covered:
                return d["frame"], rect
            prev = rect
        return None

    @staticmethod
    def open_spot():
        """A tap that starts a level and throws high into the sky, clear of every button."""
        return (270, 300)

    def ready_frame(self, dumps):
        d = self.first(dumps, lambda d: d["state"]["isPlaying"] == -1 and not any(
            p.endswith(("BlackBG", "LoadingPanel")) for p in d["panels"]))
        if not d:
            raise ShotError("the level never became ready (isPlaying -1)")
        return d["frame"]

    # ---- the moments
    def menu(self):
        dumps = self.probe("menu", self.saves["start"], ["--seed", 1], 600)
        d = self.first(dumps, lambda d: any(p.endswith("MenuPanel") for p in d["panels"]) and
                       d["state"]["isPlaying"] == -1)
        if not d:
            raise ShotError("menu: the menu panel never showed")
        self.shoot("menu", self.saves["start"], ["--seed", 1], [d["frame"] + 20], ["menu"])

    def enemy_close(self):
        """The first level: the start tap throws over the enemy's head, then it walks up."""
        dumps = self.probe("close0", self.saves["start"], ["--seed", 1], 500)
        ready = self.ready_frame(dumps) + 20
        x, y = self.open_spot()
        events = [{"frame": ready, "event": "down", "x": x, "y": y},
                  {"frame": ready + 2, "event": "up", "x": x, "y": y}]
        ev = self.input_file("close", events, 1.0)
        dumps = self.probe("close", self.saves["start"], ["--seed", 1, "--input", ev], ready + 900)
        # the camera stands at the origin of the first chapter
        d = self.first(dumps, lambda d: d["state"]["enemies"] and
                       min(e[2] for e in d["state"]["enemies"]) < 18, after=ready)
        if not d:
            raise ShotError("enemy_close: no enemy came within 18 units")
        self.shoot("close", self.saves["start"], ["--seed", 1], [ready + 40, d["frame"]],
                   ["level1_start", "level1_enemy_close"], events=events)

    def headshot(self):
        """Autoplay's first throw on the first level is a head-shot; then the body falls."""
        args = ["--seed", 1, "--autoplay", 1]
        dumps = self.probe("headshot", self.saves["start"], args, 1000, step=1)
        thrown = self.first(dumps, lambda d: d["state"]["isPlaying"] == 0 and d["state"]["knivesThrown"] >= 1)
        if not thrown:
            raise ShotError("headshot: autoplay never threw")
        dead = self.first(dumps, lambda d: not d["state"]["enemies"], after=thrown["frame"])
        if not dead:
            raise ShotError("headshot: the enemy never fell")
        f = dead["frame"]
        self.shoot("headshot", self.saves["start"], args, [f - 8, f + 3, f + 12, f + 45, f + 90],
                   ["knife_flight", "headshot", "headshot_effects", "ragdoll", "ragdoll_rest"])

    def sky_themes(self):
        """Each theme on the second level, at the start of play."""
        save = self.saves["lvl1"]
        found = {}
        unknown = []
        for seed in range(1, 41):
            dumps = self.probe(f"sky{seed}", save, ["--seed", seed], 500, step=10)
            sky = dumps[-1]["state"].get("sky")
            if sky is None:
                unknown.append(seed)
                if len(unknown) >= 8:
                    break
                continue
            found.setdefault(sky, (seed, dumps))
            if len(found) == len(SKY_TOPS):
                break
        if unknown:  # an older build: draw a few seeds and tell the themes apart by colour
            for seed in unknown:
                dumps = self.probe(f"sky{seed}", save, ["--seed", seed], 500, step=10)
                ready = self.ready_frame(dumps)
                png = os.path.join(self.work, f"skyprobe{seed}.png")
                self.run(["--data-dir", self.fresh_dir(f"skyprobe{seed}", save), "--seed", seed, "--frames",
                          ready + 1, "--screenshot", png])
                theme = classify_sky(png)
                if theme is not None:
                    found.setdefault(theme, (seed, dumps))
        missing = [t for t in range(len(SKY_TOPS)) if t not in found]
        for theme, (seed, dumps) in sorted(found.items()):
            ready = self.ready_frame(dumps) + 20
            x, y = self.open_spot()
            events = [{"frame": ready, "event": "down", "x": x, "y": y},
                      {"frame": ready + 2, "event": "up", "x": x, "y": y}]
            self.shoot(f"sky{theme}", save, ["--seed", seed], [ready + 50], [f"sky_theme{theme}"], events=events)
        if missing:
            raise ShotError(f"sky themes: no seed in 1..40 drew theme(s) {missing}")

    def prank(self):
        args = ["--seed", 1, "--autoplay", 1]
        dumps = self.probe("prank", self.saves["lvl2"], args, 3000, step=4)
        d = self.first(dumps, lambda d: any("/TrollPanels/Troll" in b["path"] for b in d["buttons"]))
        if not d:
            raise ShotError("prank: no prank scene's options showed on the prank level")
        f = d["frame"]
        self.shoot("prank", self.saves["lvl2"], args, [f - 60, f + 10, f + 200],
                   ["prank_scene", "prank_options", "prank_after"])

    def boss(self):
        args = ["--seed", 1, "--autoplay", 1]
        dumps = self.probe("boss", self.saves["lvl4"], args, 2500, step=2)
        d = self.first(dumps, lambda d: any(p.endswith("ShootBossPanel") for p in d["panels"]))
        if not d:
            raise ShotError("boss: the fire-the-rocket panel never showed on the boss level")
        f = d["frame"]
        gone = self.first(dumps, lambda d: not any(p.endswith("ShootBossPanel") for p in d["panels"]), after=f)
        g = gone["frame"] if gone else f + 90
        playing = self.first(dumps, lambda d: d["state"]["isPlaying"] == 0)
        frames = [playing["frame"] + 60 if playing else f - 200, f - 40, f + 20, g + 10, g + 40]
        self.shoot("boss", self.saves["lvl4"], args, frames,
                   ["boss_fight", "boss_finale_camera", "boss_rocket_launcher", "boss_rocket_fired", "boss_hit"])

    def showcases(self):
        for scene, landscape in SHOWCASES:
            self.shoot(scene, self.saves["fresh"], ["--scene", scene], [30], [scene.lower()],
                       scene_size=(lambda w, h: (h, w)) if landscape else None)


def classify_sky(png):
    """The theme whose top colour is nearest the picture's sky, or None."""
    try:
        txt = subprocess.run(["convert", png, "-crop", "1x1+270+8", "-depth", "8", "txt:-"], check=True,
                             capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    import re
    m = re.search(r"\((\d+),(\d+),(\d+)", txt.splitlines()[-1])
    if not m:
        return None
    c = tuple(int(v) for v in m.groups())
    return min(range(len(SKY_TOPS)), key=lambda i: sum((a - b) ** 2 for a, b in zip(c, SKY_TOPS[i])))


def compare(before, after, out):
    """Each picture of `after` beside the one of the same name in `before`, labelled, into
    `out` (ImageMagick's montage). Returns the number of pairs that could not be made."""
    os.makedirs(out, exist_ok=True)
    names = sorted(f for f in os.listdir(after) if f.endswith(".png"))
    failed = 0
    for name in names:
        b = os.path.join(before, name)
        if not os.path.exists(b):
            print(f"shots compare: {name} has no 'before' picture; shown alone", file=sys.stderr)
        tiles = [b, os.path.join(after, name)] if os.path.exists(b) else [os.path.join(after, name)]
        labels = ["before", "after"] if len(tiles) == 2 else ["after"]
        cmd = ["montage"]
        for t, l in zip(tiles, labels):
            cmd += ["-label", f"{l}: {name[:-4]}", t]
        cmd += ["-tile", f"{len(tiles)}x1", "-geometry", "+8+8", "-pointsize", "22", "-background", "#202020",
                "-fill", "white"]
        if os.path.exists(LABEL_FONT):
            cmd += ["-font", LABEL_FONT]
        cmd.append(os.path.join(out, name))
        p = subprocess.run(cmd, capture_output=True, text=True)
        if p.returncode != 0:
            failed += 1
            print(f"shots compare: {name}: {p.stderr.strip()}", file=sys.stderr)
    print(f"shots compare: {len(names) - failed} pairs in {out}", file=sys.stderr)
    return failed


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "compare":
        return 1 if compare(sys.argv[2], sys.argv[3], sys.argv[4]) else 0
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("outdir")
    ap.add_argument("--sizes", default="540x960,1080x1920")
    ap.add_argument("--only", default="", help="comma list of: menu, close, headshot, sky, prank, boss, showcase")
    ap.add_argument("--jobs", type=int, default=2, help="moments drawn at once")
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    ap.add_argument("-v", "--verbose", action="store_true")
    a = ap.parse_args()
    if not os.access(a.binary, os.X_OK):
        print(f"shots: {a.binary} is not an executable game binary", file=sys.stderr)
        return 2
    try:
        sizes = [tuple(int(v) for v in s.split("x")) for s in a.sizes.split(",")]
    except ValueError:
        print(f"shots: --sizes wants WxH,WxH (got {a.sizes})", file=sys.stderr)
        return 2
    os.makedirs(a.outdir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="throwline-shots-")
    s = Shooter(a.binary, a.outdir, sizes, work, a.verbose)
    moments = {"menu": s.menu, "close": s.enemy_close, "headshot": s.headshot, "sky": s.sky_themes,
               "prank": s.prank, "boss": s.boss, "showcase": s.showcases}
    chosen = [m for m in a.only.split(",") if m] or list(moments)
    bad = [m for m in chosen if m not in moments]
    if bad:
        print(f"shots: unknown moment(s) {bad}; known: {list(moments)}", file=sys.stderr)
        return 2
    failures = 0
    try:
        s.prepare_saves()
    except ShotError as e:
        print(f"shots: preparing the saves failed: {e}", file=sys.stderr)
        return 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        futures = {pool.submit(moments[m]): m for m in chosen}
        for fut in concurrent.futures.as_completed(futures):
            m = futures[fut]
            try:
                fut.result()
                print(f"shots: {m} done", file=sys.stderr)
            except ShotError as e:
                failures += 1
                print(f"shots: {m} FAILED: {e}", file=sys.stderr)
    if not a.keep:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print(f"shots: work folder kept at {work}", file=sys.stderr)
    n = len([f for f in os.listdir(a.outdir) if f.endswith(".png")])
    print(f"shots: {n} pictures in {a.outdir}; {failures} moment(s) failed", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

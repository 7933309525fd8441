#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it plays, and checks the store after each
kill: it opens and passes SQLite's quick check, the saved level never goes back, and every level
stored as won since the last kill came with its coins and its bank increment.

    tests/tools/kill_loop.py [--game build/dev/app/throwline] [--kills 80] [--seed 1]

Not part of ctest: it takes a few minutes. Exits non-zero at the first broken invariant.
"""
import argparse
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

MIN_WIN_COINS = 10      # the smallest win pays 10 coins (level 0 pays 100)
MIN_WIN_BANK = 100      # every win adds 100..119 to the bank
MAX_BANK = 5000


def read_store(path):
    if not os.path.exists(path):  # killed before the game wrote anything
        return {"level": 0, "coins": 0, "bank": 0}
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        verdict = db.execute("PRAGMA quick_check").fetchone()[0]
        if verdict != "ok":
            raise RuntimeError(f"quick_check: {verdict}")
        rows = dict(db.execute("SELECT key, value FROM prefs").fetchall())
    finally:
        db.close()
    record = json.loads(rows.get("DataSave", "{}") or "{}")
    return {"level": int(record.get("Level", 0)), "coins": int(rows.get("Diamond", 0) or 0),
            "bank": int(record.get("BankProcess", 0))}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default=os.path.join(root, "build", "dev", "app", "throwline"))
    parser.add_argument("--kills", type=int, default=80)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-seconds", type=float, default=8.0, help="longest run before a kill")
    parser.add_argument("--content", help="the content folder, when the game does not find its own")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    extra = ["--content", args.content] if args.content else []
    folders = []

    def fresh_folder():
        folders.append(tempfile.mkdtemp(prefix="throwline-kill-"))
        return folders[-1], os.path.join(folders[-1], "preferences.sqlite")

    data, store = fresh_folder()
    before = {"level": 0, "coins": 0, "bank": 0}
    wins = 0
    still = 0  # kills in a row without a win: autoplay may lose one level over and over
    for kill in range(1, args.kills + 1):
        if still >= 4:
            print(f"kill {kill}: no win in {still} runs; going on from a fresh data folder")
            data, store = fresh_folder()
            before = {"level": 0, "coins": 0, "bank": 0}
            still = 0
        game = subprocess.Popen([args.game, "--headless", "--autoplay", "200", "--data-dir", data,
                                 "--seed", str(kill)] + extra,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        time.sleep(rng.uniform(0.3, args.max_seconds))
        game.send_signal(signal.SIGKILL)
        game.wait()
        try:
            after = read_store(store)
        except Exception as e:  # noqa: BLE001 - any failure to read is the fault we look for
            print(f"kill {kill}: the store cannot be opened: {e}")
            return 1
        won = after["level"] - before["level"]
        problems = []
        if won < 0:
            problems.append(f"the level went back from {before['level']} to {after['level']}")
        if won > 0 and after["coins"] - before["coins"] < MIN_WIN_COINS * won:
            problems.append(f"{won} win(s) stored but coins only went {before['coins']} -> {after['coins']}")
        if won > 0 and after["bank"] - before["bank"] < min(MIN_WIN_BANK * won, MAX_BANK - before["bank"]):
            problems.append(f"{won} win(s) stored but the bank only went {before['bank']} -> {after['bank']}")
        print(f"kill {kill}: level {after['level']}, coins {after['coins']}, bank {after['bank']}"
              + ("" if not problems else "  <-- " + "; ".join(problems)))
        if problems:
            print(f"the data folder is kept: {data}")
            return 1
        wins += max(won, 0)
        still = 0 if won > 0 else still + 1
        before = after
    print(f"{args.kills} kills, {wins} wins stored, every one whole; store always opened")
    subprocess.run(["rm", "-rf"] + folders)
    return 0


if __name__ == "__main__":
    sys.exit(main())

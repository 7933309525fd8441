#!/usr/bin/env python3
"""Fails when game code addresses content by a bare child position.

The game reaches into scenes, prefabs and maps by position ("the flag's child 1"). Those
positions live in one place, the headers of game/contracts/, next to the generators that write
the content; anywhere else a literal index is a second copy of the content's shape that nobody
will remember to change. This looks for childAt(x, 2), childAt(x, {0, 1}), child(3),
getChild(x, 1) and children()[0] with literal numbers in game/ outside game/contracts/.

Usage: check-child-indices.py [source root]   (default: the folder above this script)
"""
import pathlib
import re
import sys

CALL = re.compile(r"\b(childAt|child|getChild)\s*\(")
SUBSCRIPT = re.compile(r"\bchildren\(\)\s*\[\s*-?\d+\s*\]")
LITERAL = re.compile(r"^\s*(-?\d+|\{\s*-?\d+(\s*,\s*-?\d+)*\s*\})\s*$")


def last_argument(text, open_paren):
    """The last argument of the call whose '(' is at open_paren and where the call ends."""
    depth, start = 0, open_paren + 1
    for i in range(open_paren, len(text)):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                return text[start:i], i + 1
        elif ch == "," and depth == 1:
            start = i + 1
    return None, None


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    game = root / "game"
    found = []
    for path in sorted(game.rglob("*")):
        if path.suffix not in (".h", ".cpp") or (game / "contracts") in path.parents:
            continue
        text = strip_comments(path.read_text(encoding="utf-8"))
        for m in CALL.finditer(text):
            arg, end = last_argument(text, m.end() - 1)
            if arg is not None and LITERAL.match(arg):
                found.append((path, text.count("\n", 0, m.start()) + 1, " ".join(text[m.start():end].split())))
        for m in SUBSCRIPT.finditer(text):
            found.append((path, text.count("\n", 0, m.start()) + 1, m.group(0)))
    for path, line, what in found:
        print(f"{path.relative_to(root)}:{line}: {what}: name this position in a header of game/contracts/")
    if found:
        print(f"{len(found)} bare child positions in game/")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

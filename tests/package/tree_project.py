#!/usr/bin/env python3
"""A project of 301 files in nested folders, named with blanks and
punctuation, packaged by four [Files] lines with folders and patterns.

  tree_project.py make DIR    write DIR/setup.ini (the patterns) and its files,
                              and DIR/hand.ini: the same package written out
                              line by line, found here independently of mksetup
  tree_project.py list DIR    print "destination<TAB>source" for each file of
                              hand.ini, to compare an installed tree with

Names stay within ASCII: the setup reads the script in the Windows code page,
so a UTF-8 name would install under another name (see the script reference).
"""
import os
import sys

SETUP = """[Setup]
AppName=Tree
AppVersion=1.0
InstallationPath=<ProgramFiles>\\Tree
DisableUpdate=0
SilentInstall=1
DialogReady=1
Uninstall=1
ShowAddRemove=1
"""

# Destination folder, exist mode and flag, source as written; the rule of
# each source for the hand-written form.
LINES = [
    ("<InstallDir>\\readme.txt", "Overwrite", "Yes", "readme.txt"),
    ("<InstallDir>\\", "Overwrite only if newer", "Yes", "dist/|!*.pdb"),
    ("<InstallDir>\\help\\", "Overwrite", "No", "docs/*.html"),
    ("<InstallDir>\\plugins\\", "Skip", "Yes", "extras/**/*.dll"),
]

NAMES = ["a+b=c", "it's [here] & #1", "semi;colon, comma", "tilde~ @at $dollar",
         "(paren) {brace}", "UPPER lower", "dots.in.the.name", "x"]


def content(i):
    # Sizes from a few bytes to some tens of kB, no two files alike.
    n = (i * 7919) % 40000 + 3
    seed = f"file {i}\n".encode()
    return (seed * (n // len(seed) + 1))[:n]


def make(root):
    i = 0

    def put(rel, data=None):
        nonlocal i
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(content(i) if data is None else data)
        i += 1

    put("readme.txt")
    for k in range(62):
        put(f"dist/bin/lib {k:02}.dll")
        put(f"dist/bin/debug {k:02}.pdb")  # left out by !*.pdb
    for a in range(6):
        for b in range(4):
            for c, name in enumerate(NAMES):
                put(f"dist/My Data/Level {a}/Sub Folder {b}/{name} {c}.txt")
    for d in range(5):
        deep = "/".join(f"deep {x}" for x in range(d + 1))
        put(f"dist/nested/{deep}/file at depth {d + 1}.bin")
    put("dist/.hidden settings")  # hidden: left out
    put("dist/.git/config")
    put("dist/My Data/.cache/x.txt")
    put("dist/app.exe")
    put("dist/bin extra/tool.dll")  # sorted after bin/, name by name
    os.symlink("app.exe", os.path.join(root, "dist/app link.exe"))  # followed
    for k in range(30):
        put(f"docs/page {k}.html")
        put(f"docs/notes {k}.txt")  # not *.html
    for k in range(6):
        put(f"extras/set {k % 2}/plugin {k}.dll")
        put(f"extras/set {k % 2}/plugin {k}.txt")
    put("extras/top.dll")
    put("extras/zz last.dll")

    with open(os.path.join(root, "setup.ini"), "w", newline="\r\n") as f:
        f.write(SETUP + "\n[Files]\n")
        for n, (dest, mode, flag, _) in enumerate(LINES):
            f.write(f"{n}={dest}??{mode}?{flag}\n")
        f.write("\n[Sources]\n")
        for n, line in enumerate(LINES):
            f.write(f"{n}={line[3]}\n")
    files = hand(root)
    with open(os.path.join(root, "hand.ini"), "w", newline="\r\n") as f:
        f.write(SETUP + "\n[Files]\n")
        for n, (dest, mode, flag, _) in enumerate(files):
            f.write(f"{n}={dest}??{mode}?{flag}\n")
        f.write("\n[Sources]\n")
        for n, (_, _, _, source) in enumerate(files):
            f.write(f"{n}={source}\n")


def walk(root, base):
    """Files below base as name lists: hidden names and linked folders left out."""
    out = []
    for name in os.listdir(os.path.join(root, base)):
        rel = f"{base}/{name}"
        p = os.path.join(root, rel)
        if name.startswith("."):
            continue
        if os.path.isdir(p):
            if not os.path.islink(p):
                out += [[name] + sub for sub in walk(root, rel)]
        elif os.path.isfile(p):
            out.append([name])
    return out


def hand(root):
    files = []
    for dest, mode, flag, source in LINES:
        if not dest.endswith("\\"):
            files.append((dest, mode, flag, source))
            continue
        base = source.split("/")[0]
        found = walk(root, base)
        if source == "dist/|!*.pdb":
            found = [f for f in found if not f[-1].endswith(".pdb")]
        elif source == "docs/*.html":
            found = [f for f in found if len(f) == 1 and f[0].endswith(".html")]
        elif source == "extras/**/*.dll":
            found = [f for f in found if f[-1].endswith(".dll")]
        # Sorted name by name, byte by byte.
        for f in sorted(found, key=lambda names: [n.encode() for n in names]):
            files.append((dest + "\\".join(f), mode, flag, base + "/" + "/".join(f)))
    return files


def main():
    cmd, root = sys.argv[1], sys.argv[2]
    if cmd == "make":
        make(root)
    elif cmd == "list":
        for dest, _, _, source in hand(root):
            print(f"{dest}\t{source}")


main()

#!/usr/bin/env python3
"""`cmake --install` into a temporary prefix: the programs, the desktop
entry, the mime package, the thumbnailer, icons and man pages are there and
valid, the mime database refreshed; the installed program opens a game in a window; the installed
thumbnailer entry draws the game's final position."""

import os
import shutil
import subprocess

import e2e
from e2e import check

GAME = "sgf/filllib4.sgf"


def extra(parser):
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True, help="the configured and built build tree")


def test():
    args = e2e.arguments(extra)
    game = os.path.join(args.data, GAME)
    with e2e.Session(args.artifacts) as session:
        prefix = os.path.join(session.root, "prefix")
        result = subprocess.run([args.cmake, "--install", args.build, "--prefix", prefix],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        check(result.returncode == 0, "cmake --install failed:\n%s" % result.stdout.decode(errors="replace"))
        installed = sorted(os.path.relpath(os.path.join(d, f), prefix) for d, _, files in os.walk(prefix) for f in files)
        with open(os.path.join(session.artifacts, "installed.txt"), "w") as f:
            f.write("\n".join(installed) + "\n")
        # The drawing half of kalvano-tool lives where programs run by
        # programs go.
        places = ("bin/", "share/", "libexec/kalvano/")
        check(all(path.startswith(places) for path in installed),
              "files installed outside bin/, share/ and libexec/kalvano/: %s" % [p for p in installed if not p.startswith(places)])
        # A direct install refreshes the mime database, so *.sgf is known at once.
        if shutil.which("update-mime-database"):
            check("share/mime/mime.cache" in installed, "cmake --install did not refresh the mime database")
        e2e.check_installed_tree(session, prefix, game, "prefix")


if __name__ == "__main__":
    e2e.main(test)

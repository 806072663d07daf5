#!/usr/bin/env python3
"""The Debian package as apt-get installed it on this machine (run by
scripts/check-deb.sh, not by ctest: it needs the package installed under
/usr): dpkg knows its files, dpkg's triggers registered the file type and
the desktop entry for it, the installed program shows a real game in a
window under Xvfb and ends when the window is closed, and the installed
kalvano-tool reads the game."""

import os
import shutil
import subprocess

import e2e
from e2e import check

GAME = "sgf/handtalk6.sgf"  # 19 × 19, 158 moves


def test():
    args = e2e.arguments()
    game = os.path.join(args.data, GAME)
    check(os.path.isfile(game), "no game file %s" % game)
    listing = subprocess.run(["dpkg", "-L", "kalvano"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    check(listing.returncode == 0, "dpkg does not know the package: %s" % listing.stdout.decode(errors="replace"))
    files = listing.stdout.decode().split()
    for path in ("/usr/bin/kalvano", "/usr/bin/kalvano-tool", "/usr/share/applications/kalvano.desktop"):
        check(path in files, "%s is not among the package's files" % path)
    for program in ("kalvano", "kalvano-tool"):
        check(shutil.which(program) == "/usr/bin/" + program, "%s on PATH is %s" % (program, shutil.which(program)))

    # desktop-file-utils' trigger lists the entry for the file type.
    cache = "/usr/share/applications/mimeinfo.cache"
    if shutil.which("update-desktop-database") and os.path.exists(cache):
        with open(cache, encoding="utf-8") as f:
            check(any(line.startswith("application/x-go-sgf=") and "kalvano.desktop" in line for line in f),
                  "%s does not offer kalvano.desktop for application/x-go-sgf" % cache)

    with e2e.Session(args.artifacts) as session:
        e2e.check_installed_tree(session, "/usr", game, "system", system=True)

        # The installed tool on the game, as a user runs it: the final
        # position has stones of both colours on 19 rows.
        result = session.run(["kalvano-tool", "board", game, "--move", "9999"])
        check(result.returncode == 0, "kalvano-tool board failed: %s" % result.stderr.decode(errors="replace"))
        rows = [line.replace(" ", "") for line in result.stdout.decode().splitlines()
                if line and line[0] in "XO." and ":" not in line]
        check(len(rows) == 19 and any("X" in r for r in rows) and any("O" in r for r in rows),
              "kalvano-tool board printed:\n%s" % result.stdout.decode(errors="replace"))


if __name__ == "__main__":
    e2e.main(test)

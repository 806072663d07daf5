#!/usr/bin/env python3
"""The Debian package from CPack: its control fields (Depends on the Qt
runtime it links, Recommends gnugo and Qt's Russian texts), its files (all under /usr, programs
stripped), apt's verdict on installing it on an empty Debian 12 system,
and the unpacked tree checked and run as an installed one."""

import os
import re
import shutil
import subprocess

import e2e
from e2e import check

GAME = "sgf/filllib4.sgf"


def extra(parser):
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True, help="the configured and built build tree")


def run(command, timeout=120, **options):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, **options)
    check(result.returncode == 0, "%s failed:\n%s" % (" ".join(command), result.stdout.decode(errors="replace")))
    return result.stdout.decode(errors="replace")


def test():
    args = e2e.arguments(extra)
    game = os.path.join(args.data, GAME)
    with e2e.Session(args.artifacts) as session:
        out = os.path.join(session.root, "package")
        run([args.cpack, "-G", "DEB", "--config", os.path.join(args.build, "CPackConfig.cmake"), "-B", out])
        debs = [name for name in os.listdir(out) if name.endswith(".deb")]
        check(len(debs) == 1 and re.fullmatch(r"kalvano_[0-9][0-9.]*_amd64\.deb", debs[0]),
              "cpack made %s" % debs)
        deb = os.path.join(out, debs[0])
        shutil.copy(deb, session.artifacts)

        fields = {}
        for field in ("Package", "Version", "Architecture", "Section", "Depends", "Recommends", "Maintainer"):
            fields[field] = run(["dpkg-deb", "-f", deb, field]).strip()
        print("Depends: %s\nRecommends: %s" % (fields["Depends"], fields["Recommends"]))
        check(fields["Package"] == "kalvano" and fields["Section"] == "games", "control fields %s" % fields)
        depends = {re.sub(r"\s*\(.*\)", "", d).strip() for d in fields["Depends"].split(",")}
        for package in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libc6", "libstdc++6"):
            check(package in depends, "Depends lacks %s: %s" % (package, fields["Depends"]))
        for package in ("gnugo", "qt6-translations-l10n", "fonts-noto-cjk"):
            check(package in fields["Recommends"], "Recommends %r lacks %s" % (fields["Recommends"], package))
        check("gnugo" not in depends, "gnugo must stay optional")

        listing = run(["dpkg-deb", "-c", deb])
        with open(os.path.join(session.artifacts, "contents.txt"), "w") as f:
            f.write(listing)
        paths = [line.split()[-1] for line in listing.splitlines()]
        check(all(path.startswith("./usr/") or path == "./" for path in paths),
              "files outside /usr: %s" % [p for p in paths if not p.startswith("./usr/")])
        # Caches belong to the system's packages (dpkg triggers rebuild them);
        # shipping one would clash with shared-mime-info's own file.
        caches = [p for p in paths if p.endswith((".cache", "/globs", "/globs2", "/magic"))]
        check(not caches, "caches in the package: %s" % caches)
        for path in ("./usr/bin/kalvano", "./usr/bin/kalvano-tool", "./usr/share/applications/kalvano.desktop",
                     "./usr/share/mime/packages/kalvano.xml", "./usr/share/thumbnailers/kalvano.thumbnailer"):
            check(path in paths, "%s not in the package" % path)

        # apt on a system with nothing installed yet: every dependency must
        # come from the Debian 12 archive, gnugo and Qt's translations along as
        # recommendations.
        status = os.path.join(session.root, "empty-status")
        open(status, "w").close()
        verdict = run(["apt-get", "install", "--simulate", "-o", "Dir::State::status=" + status, deb])
        with open(os.path.join(session.artifacts, "apt-simulate.txt"), "w") as f:
            f.write(verdict)
        installs = set(re.findall(r"^Inst (\S+)", verdict, re.M))
        for package in ("kalvano", "libqt6widgets6", "gnugo", "qt6-translations-l10n", "fonts-noto-cjk"):
            check(package in installs, "apt would not install %s:\n%s" % (package, verdict[-2000:]))

        root = os.path.join(session.root, "unpacked")
        run(["dpkg-deb", "-x", deb, root])
        for program in ("kalvano", "kalvano-tool"):
            sections = run(["readelf", "-S", "-W", os.path.join(root, "usr", "bin", program)])
            check(".debug_info" not in sections, "%s is not stripped" % program)
        e2e.check_installed_tree(session, os.path.join(root, "usr"), game, "deb")


if __name__ == "__main__":
    e2e.main(test)

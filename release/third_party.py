"""The release's third-party list and the licence notes made from it.

  third_party.py list ENTRIES LIST
      ENTRIES has one line per library the build makes from a Debian source package:
      name|package|record|licence file|purpose|shipped file (empty: linked into dralvex.dll).
      Writes LIST (tab-separated, one header line) with the exact source version read from each
      record, which was written from the .dsc that was unpacked.
  third_party.py notes LIST PROJECT-LICENSE FOLDER
      Writes FOLDER afresh: LICENSE.txt, third-party.txt (what each library does here, its
      version, how to get its source) and one <library>.txt licence text each, CRLF throughout.
"""
from __future__ import annotations

import shutil
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "cmake"))
from pe_version import read_record  # noqa: E402  the record's one reader

COLUMNS = ["library", "package", "version", "licence", "purpose", "shipped"]
LINKED = "linked into dralvex.dll"


def crlf(data: bytes) -> bytes:
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def write_list(entries: Path, out: Path) -> None:
    rows = ["\t".join(COLUMNS)]
    for line in entries.read_text().splitlines():
        if not line.strip():
            continue
        name, package, record, licence, purpose, shipped = line.split("|")
        fields = read_record(Path(record))
        if fields["Source"] != package:
            raise SystemExit(f"third_party: {record} does not record the source of {package}")
        if not Path(licence).is_file():
            raise SystemExit(f"third_party: {name}: licence text {licence} is not in its source")
        rows.append("\t".join([name, package, fields["Version"], licence, purpose, shipped or LINKED]))
    text = "\n".join(rows) + "\n"
    if not out.exists() or out.read_text() != text:
        out.write_text(text)


def read_list(path: Path) -> list[dict[str, str]]:
    lines = path.read_text().splitlines()
    if not lines or lines[0].split("\t") != COLUMNS:
        raise SystemExit(f"third_party: {path} is not a third-party list")
    return [dict(zip(COLUMNS, line.split("\t"))) for line in lines[1:] if line]


def notes_text(libraries: list[dict[str, str]]) -> str:
    out = [
        "Third-party libraries",
        "=====================",
        "",
        "Zorvak3's own programs are under the licence in LICENSE.txt. The audio engine,",
        "player\\dralvex.dll, decodes with the libraries below. Each was built by this release's",
        "build, without changes of its own, from the Debian source package named, Debian's",
        "patches applied. Each stands under its own licence, whose text is in the file named.",
        "A library shipped as a DLL of its own may be replaced by your own build of it.",
        "",
    ]
    for lib in libraries:
        package, version = lib["package"], lib["version"]
        shipped = lib["shipped"] if lib["shipped"] == LINKED else "player\\" + lib["shipped"]
        out += [
            lib["library"],
            f"  What it does here: {lib['purpose']}",
            f"  Shipped as:        {shipped}",
            f"  Debian source:     {package} {version}",
            f"  Licence:           licenses\\{lib['library']}.txt",
            f"  Its source:        apt-get source {package}={version}  (on a Debian system with deb-src),",
            f"                     or https://snapshot.debian.org/package/{package}/{version}/",
            "",
        ]
    return "\n".join(out)


def write_notes(listing: Path, project_license: Path, folder: Path) -> None:
    libraries = read_list(listing)
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    (folder / "LICENSE.txt").write_bytes(crlf(project_license.read_bytes()))
    (folder / "third-party.txt").write_bytes(crlf(notes_text(libraries).encode("utf-8")))
    for lib in libraries:
        (folder / f"{lib['library']}.txt").write_bytes(crlf(Path(lib["licence"]).read_bytes()))


def main(argv: list[str]) -> int:
    if len(argv) == 3 and argv[0] == "list":
        write_list(Path(argv[1]), Path(argv[2]))
    elif len(argv) == 4 and argv[0] == "notes":
        write_notes(Path(argv[1]), Path(argv[2]), Path(argv[3]))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""Gives a built third-party DLL version information from the Debian source it was built from.

Usage: pe_version.py FILE.dll RECORD NAME SHIPPED-NAME PURPOSE...
RECORD is the "Source:/Version:" record written when the source was unpacked. A DLL that has a
resource section already is left as it is when it holds version information, and refused when
it does not (merging resource trees is not worth it for a library that never had one).
"""
from __future__ import annotations

import re
import struct
import sys
from pathlib import Path

RT_VERSION = 16
LANG_EN_US = 0x0409
CODE_PAGE_UNICODE = 1200


def align(n: int, to: int) -> int:
    return (n + to - 1) // to * to


def read_record(path: Path) -> dict[str, str]:
    fields = {}
    for line in path.read_text().splitlines():
        key, sep, value = line.partition(":")
        if sep:
            fields[key.strip()] = value.strip()
    if "Source" not in fields or "Version" not in fields:
        raise SystemExit(f"pe_version: {path} names no Source and Version")
    return fields


def version_numbers(debian_version: str) -> tuple[int, int, int, int]:
    """4.5.0-2 -> 4.5.0.0; 1:1.4.2+ds-2 -> 1.4.2.0: the upstream numbers, epoch and revision dropped."""
    upstream = debian_version.split(":", 1)[-1].rsplit("-", 1)[0]
    numbers = [min(int(n), 0xFFFF) for n in re.findall(r"\d+", re.match(r"[\d.]*", upstream).group(0))][:4]
    return tuple(numbers + [0] * (4 - len(numbers)))  # type: ignore[return-value]


def node(key: str, value: bytes = b"", text: bool = False, children: list[bytes] = ()) -> bytes:
    """One VS_VERSIONINFO-style block: length, value length, type, key, value, children, each
    started on a 32-bit boundary."""
    name = (key + "\0").encode("utf-16-le")
    head = 6 + len(name)
    body = b"\0" * (align(head, 4) - head) + value
    for child in children:
        body += b"\0" * (align(head + len(body), 4) - head - len(body)) + child
    value_length = len(value) // 2 if text else len(value)
    return struct.pack("<HHH", head + len(body), value_length, 1 if text else 0) + name + body


def string_entry(key: str, value: str) -> bytes:
    return node(key, (value + "\0").encode("utf-16-le"), text=True)


def version_info(numbers: tuple[int, ...], strings: dict[str, str]) -> bytes:
    ms, ls = numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0,
                        0x00040004,  # VOS_NT_WINDOWS32
                        2,  # VFT_DLL
                        0, 0, 0)
    table = node(f"{LANG_EN_US:04x}{CODE_PAGE_UNICODE:04x}", text=True,
                 children=[string_entry(k, v) for k, v in strings.items()])
    return node("VS_VERSION_INFO", fixed, children=[
        node("StringFileInfo", text=True, children=[table]),
        node("VarFileInfo", text=True, children=[node("Translation", struct.pack("<HH", LANG_EN_US, CODE_PAGE_UNICODE))]),
    ])


def resource_section(data: bytes, section_rva: int) -> bytes:
    """A resource tree holding one resource: type 16, name 1, language en-US."""
    def directory(entry_id: int, target: int, leaf: bool) -> bytes:
        return struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", entry_id, target | (0 if leaf else 0x80000000))
    entry_at, data_at = 72, 88
    tree = directory(RT_VERSION, 24, False) + directory(1, 48, False) + directory(LANG_EN_US, entry_at, True)
    tree += struct.pack("<IIII", section_rva + data_at, len(data), 0, 0)
    return tree + data


class Pe:
    def __init__(self, image: bytearray):
        self.image = image
        if image[:2] != b"MZ":
            raise SystemExit("pe_version: not a PE file")
        self.pe = struct.unpack_from("<I", image, 0x3C)[0]
        if image[self.pe:self.pe + 4] != b"PE\0\0":
            raise SystemExit("pe_version: not a PE file")
        self.coff = self.pe + 4
        self.sections, self.optional_size = struct.unpack_from("<H12xH", image, self.coff + 2)
        self.optional = self.coff + 20
        magic = struct.unpack_from("<H", image, self.optional)[0]
        self.directories = self.optional + (96 if magic == 0x10B else 112)
        self.section_table = self.optional + self.optional_size

    def field(self, offset: int, value: int | None = None) -> int:
        if value is not None:
            struct.pack_into("<I", self.image, self.optional + offset, value)
        return struct.unpack_from("<I", self.image, self.optional + offset)[0]

    def section_headers(self) -> list[tuple[bytes, int, int, int, int]]:
        out = []
        for i in range(self.sections):
            name, vsize, rva, raw_size, raw_at = struct.unpack_from("<8sIIII", self.image, self.section_table + 40 * i)
            out.append((name, vsize, rva, raw_size, raw_at))
        return out

    def has_version(self) -> bool:
        rva, size = struct.unpack_from("<II", self.image, self.directories + 8 * 2)
        if not size:
            return False
        for _, vsize, srva, _, raw_at in self.section_headers():
            if srva <= rva < srva + vsize:
                root = raw_at + rva - srva
                named, ids = struct.unpack_from("<HH", self.image, root + 12)
                return any(struct.unpack_from("<I", self.image, root + 16 + 8 * i)[0] == RT_VERSION
                           for i in range(named, named + ids))
        raise SystemExit("pe_version: the resource directory lies in no section")

    def has_resources(self) -> bool:
        return struct.unpack_from("<I", self.image, self.directories + 8 * 2 + 4)[0] != 0

    def add_section(self, name: bytes, payload_at_rva) -> None:
        section_align, file_align = self.field(32), self.field(36)
        headers_size = self.field(60)
        heads = self.section_headers()
        new_header = self.section_table + 40 * self.sections
        if new_header + 40 > min([headers_size] + [h[4] for h in heads if h[3]]):
            raise SystemExit("pe_version: no room for another section header")
        rva = align(max(h[2] + max(h[1], h[3]) for h in heads), section_align)
        payload = payload_at_rva(rva)
        raw_at = align(max([len(self.image)] + [h[4] + h[3] for h in heads]), file_align)
        raw_size = align(len(payload), file_align)
        self.image.extend(b"\0" * (raw_at - len(self.image)))
        self.image.extend(payload + b"\0" * (raw_size - len(payload)))
        struct.pack_into("<8sIIIIIIHHI", self.image, new_header, name, len(payload), rva, raw_size, raw_at,
                         0, 0, 0, 0, 0x40000040)  # initialised data, readable
        struct.pack_into("<H", self.image, self.coff + 2, self.sections + 1)
        self.sections += 1
        self.field(8, self.field(8) + raw_size)  # SizeOfInitializedData
        self.field(56, align(rva + len(payload), section_align))  # SizeOfImage
        self.field(64, 0)  # CheckSum: not checked for DLLs; a stale one would be wrong
        struct.pack_into("<II", self.image, self.directories + 8 * 2, rva, len(payload))


def main(argv: list[str]) -> int:
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    target, record, name, shipped, purpose = Path(argv[0]), read_record(Path(argv[1])), argv[2], argv[3], " ".join(argv[4:])
    pe = Pe(bytearray(target.read_bytes()))
    if pe.has_resources():
        if pe.has_version():
            return 0
        raise SystemExit(f"pe_version: {target} has resources but no version information")
    debian = record["Version"]
    strings = {
        "Comments": f"{purpose} Built for Zorvak3 from the Debian source package {record['Source']} {debian}.",
        "FileDescription": f"{name} {debian}",
        "FileVersion": debian,
        "InternalName": name,
        "LegalCopyright": f"See licenses\\{name}.txt",
        "OriginalFilename": shipped,
        "ProductName": name,
        "ProductVersion": debian,
    }
    info = version_info(version_numbers(debian), strings)
    pe.add_section(b".rsrc\0\0\0", lambda rva: resource_section(info, rva))
    target.write_bytes(pe.image)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""Reads what the package test judges in a PE file without running it: the machine, the section
names (long ones resolved through the COFF string table), debug information left in it, and
the fixed version numbers of its version resource."""
from __future__ import annotations

import struct

MACHINES = {0x014C: "i386", 0x8664: "amd64"}
RT_VERSION = 16
DEBUG_DIRECTORY = 6
IMAGE_DEBUG_TYPE_CODEVIEW = 2
SYMBOL_SIZE = 18


class PeError(ValueError):
    pass


class PeFile:
    def __init__(self, data: bytes):
        try:
            self._read(data)
        except struct.error as e:
            raise PeError(f"a truncated PE file ({e})") from None

    def _read(self, data: bytes) -> None:
        self.data = data
        if len(data) < 0x40 or data[:2] != b"MZ":
            raise PeError("not a PE file")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("not a PE file")
        (self.machine, count, self.symbols_at, self.symbols,
         optional_size) = struct.unpack_from("<HH4xIIH", data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        # PE32 and PE32+ differ in where the data directories start.
        directories = optional + (96 if magic == 0x10B else 112)
        directory_count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(directory_count)]
        table = optional + optional_size
        self.sections = []
        for i in range(count):
            raw_name, size, rva, raw_size, raw_at = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((self._name(raw_name), rva, max(size, raw_size), raw_at, raw_size))

    def _name(self, raw: bytes) -> str:
        """A section's name; "/N" stands for the name at offset N of the string table, which
        follows the symbol table (long names such as .eh_frame are kept there)."""
        name = raw.rstrip(b"\0").decode("latin-1")
        if not (name.startswith("/") and name[1:].isdigit()):
            return name
        strings = self.symbols_at + SYMBOL_SIZE * self.symbols
        if not self.symbols_at or strings + 4 > len(self.data):
            raise PeError(f"section {name} points into a string table the file lacks")
        size = struct.unpack_from("<I", self.data, strings)[0]
        offset = int(name[1:])
        if offset < 4 or offset >= size or strings + size > len(self.data):
            raise PeError(f"section {name} points past the string table")
        text = self.data[strings + offset:strings + size]
        return text.split(b"\0", 1)[0].decode("utf-8", "replace")

    @property
    def arch(self) -> str:
        return MACHINES.get(self.machine, hex(self.machine))

    def section_names(self) -> list[str]:
        return [s[0] for s in self.sections]

    def _at(self, rva: int) -> int | None:
        """The file offset of a virtual address, or None when no section holds it."""
        for _, start, size, raw_at, raw_size in self.sections:
            if start <= rva < start + size and rva - start < raw_size:
                return raw_at + rva - start
        return None

    def debug_faults(self) -> list[str]:
        """What keeps the file from counting as stripped: COFF symbols, debug sections, a
        CodeView record. A string table alone (symbol count 0) only holds long section names."""
        faults = [f"a symbol table of {self.symbols} symbols"] if self.symbols else []
        faults += [f"section {n}" for n in self.section_names() if n.startswith((".debug", ".zdebug"))]
        if len(self.directories) > DEBUG_DIRECTORY:
            rva, size = self.directories[DEBUG_DIRECTORY]
            at = self._at(rva) if rva and size else None
            for i in range(size // 28 if at is not None else 0):
                kind = struct.unpack_from("<12xI", self.data, at + 28 * i)[0]
                if kind == IMAGE_DEBUG_TYPE_CODEVIEW:
                    faults.append("a CodeView debug record")
        return faults

    def file_version(self) -> str | None:
        """The fixed file version of the first version resource, "a.b.c.d", or None."""
        rva, size = self.directories[2] if len(self.directories) > 2 else (0, 0)
        root = self._at(rva) if rva and size else None
        if root is None:
            return None

        def first_entry(directory: int, want: int | None) -> int | None:
            named, ids = struct.unpack_from("<12xHH", self.data, directory)
            for i in range(named + ids):
                key, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * i)
                if want is None or key == want:
                    return target
            return None

        target = first_entry(root, RT_VERSION)
        for _ in range(2):  # name, then language
            if target is None or not target & 0x80000000:
                return None
            target = first_entry(root + (target & 0x7FFFFFFF), None)
        if target is None:
            return None
        data_rva, data_size = struct.unpack_from("<II", self.data, root + target)
        at = self._at(data_rva)
        if at is None:
            return None
        block = self.data[at:at + data_size]
        signature = block.find(struct.pack("<I", 0xFEEF04BD))
        if signature < 0:
            return None
        ms, ls = struct.unpack_from("<II", block, signature + 8)
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

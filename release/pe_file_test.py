"""pe_file on hand-built PE headers: long section names resolved through the string table, and
only real debug information judged as such."""
import struct
import sys

from pe_file import PeError, PeFile

failures = []


def pe(sections: list[str], symbols: int = 0, strings: list[str] = (), debug_kinds: list[int] = (),
       pe32_plus: bool = False, string_table: bool = True) -> bytes:
    """A PE file of headers only: `sections` as stored ("/N" for a long name), `strings` as the
    string table's entries, `symbols` empty symbol records before it, a debug directory of the
    given entry kinds in the first section."""
    optional_size = (112 if pe32_plus else 96) + 16 * 8
    table_at = 0x40 + 24 + optional_size
    data_at = (table_at + 40 * len(sections) + 0x1FF) // 0x200 * 0x200
    directories = [(0, 0)] * 16
    if debug_kinds:
        directories[6] = (0x1000, 28 * len(debug_kinds))
    optional = struct.pack("<H", 0x20B if pe32_plus else 0x10B)
    optional += b"\0" * ((108 if pe32_plus else 92) - 2) + struct.pack("<I", 16)
    optional += b"".join(struct.pack("<II", *d) for d in directories)
    section_table = b"".join(struct.pack("<8sIIII16x", name.encode(), 0x200, 0x1000 + 0x1000 * i, 0x200,
                                         data_at + 0x200 * i) for i, name in enumerate(sections))
    body = bytearray(0x200 * len(sections))
    for i, kind in enumerate(debug_kinds):
        struct.pack_into("<12xI", body, 28 * i, kind)
    text = b"".join(s.encode() + b"\0" for s in strings)
    tail = bytes(18 * symbols) + (struct.pack("<I", 4 + len(text)) + text if string_table else b"")
    symbols_at = data_at + len(body) if string_table or symbols else 0
    coff = struct.pack("<HHIIIHH", 0x8664 if pe32_plus else 0x14C, len(sections), 0, symbols_at, symbols,
                       optional_size, 0x2102)
    head = bytearray(b"MZ" + b"\0" * 0x3A + struct.pack("<I", 0x40) + b"PE\0\0" + coff + optional + section_table)
    return bytes(head.ljust(data_at, b"\0")) + bytes(body) + tail


def check(ok: bool, what: str) -> None:
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


CASES = [
    # (what, file, names, faults)
    ("short names only", pe([".text", ".rdata"], string_table=False), [".text", ".rdata"], []),
    ("a long .eh_frame name through the string table; a table without symbols is no symbol table",
     pe([".text", "/4"], strings=[".eh_frame"]), [".text", ".eh_frame"], []),
    ("the second string table entry", pe(["/4", "/14"], strings=[".eh_frame", ".gnu_debuglink"]),
     [".eh_frame", ".gnu_debuglink"], []),
    ("a long debug section is debug information", pe([".text", "/4"], strings=[".debug_info"]),
     [".text", ".debug_info"], ["section .debug_info"]),
    ("compressed debug sections too", pe(["/4"], strings=[".zdebug_line"]), [".zdebug_line"], ["section .zdebug_line"]),
    ("a short debug name", pe([".debug$S"], string_table=False), [".debug$S"], ["section .debug$S"]),
    ("COFF symbols", pe([".text", "/4"], symbols=3, strings=[".eh_frame"]), [".text", ".eh_frame"],
     ["a symbol table of 3 symbols"]),
    ("a CodeView record in the debug directory", pe([".text"], debug_kinds=[2], string_table=False), [".text"],
     ["a CodeView debug record"]),
    ("other debug directory kinds (a build id, say) are no debug information",
     pe([".text"], debug_kinds=[16], string_table=False), [".text"], []),
    ("PE32+ reads the same", pe([".text", "/4"], strings=[".eh_frame"], pe32_plus=True, debug_kinds=[2]),
     [".text", ".eh_frame"], ["a CodeView debug record"]),
    ("a name such as /x is no string table reference", pe(["/x"], string_table=False), ["/x"], []),
]
for what, data, names, faults in CASES:
    f = PeFile(data)
    check(f.section_names() == names, f"{what}: names {f.section_names()}")
    check(f.debug_faults() == faults, f"{what}: faults {f.debug_faults()}")
check(PeFile(pe([".text"], pe32_plus=True)).arch == "amd64" and PeFile(pe([".text"])).arch == "i386", "the machine")

# Broken references are refused with a reason, not read from elsewhere in the file.
for what, data in [("no string table", pe(["/4"], string_table=False)),
                   ("an offset past the table", pe(["/40"], strings=[".eh_frame"])),
                   ("not a PE file", b"MZ" + bytes(100))]:
    try:
        PeFile(data).section_names()
        check(False, f"{what}: refused")
    except PeError as e:
        check(True, f"{what}: refused ({e})")

print(f"{len(failures)} failed" if failures else "all checks passed")
sys.exit(1 if failures else 0)

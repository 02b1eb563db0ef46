"""Sets the predeclared-instance flag on every coclass of a built type library (widl has no
attribute for it). Usage: typelib_flags.py IN.tlb OUT.tlb"""
import struct
import sys

TKIND_COCLASS = 5
TYPEFLAG_FPREDECLID = 0x8
HEADER_SIZE = 0x54
HELPDLL_FLAG = 0x100
TYPEINFO_SIZE = 0x64
FLAGS_AT = 0x30


def patch(data: bytearray) -> int:
    magic, _ = struct.unpack_from("<II", data, 0)
    if magic != 0x5446534D:  # "MSFT"
        raise SystemExit("not an MSFT type library")
    varflags = struct.unpack_from("<I", data, 0x14)[0]
    count = struct.unpack_from("<i", data, 0x20)[0]
    segdir = HEADER_SIZE + (4 if varflags & HELPDLL_FLAG else 0) + 4 * count
    table, length = struct.unpack_from("<ii", data, segdir)
    if length < count * TYPEINFO_SIZE:
        raise SystemExit("type info table shorter than its count")
    patched = 0
    for i in range(count):
        base = table + i * TYPEINFO_SIZE
        if struct.unpack_from("<i", data, base)[0] & 0xF == TKIND_COCLASS:
            flags = struct.unpack_from("<i", data, base + FLAGS_AT)[0]
            struct.pack_into("<i", data, base + FLAGS_AT, flags | TYPEFLAG_FPREDECLID)
            patched += 1
    return patched


def main() -> None:
    data = bytearray(open(sys.argv[1], "rb").read())
    if patch(data) == 0:
        raise SystemExit("no coclass found")
    with open(sys.argv[2], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()

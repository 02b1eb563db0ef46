"""finchplug.dll under Wine, as the engine uses it: registered by regsvr32, created by ProgID
from our engine stand-in, driven through IDispatch with a table of script command lines, then
unregistered without a trace."""
import os
import subprocess

from finch_e2e import export_classes, game_folder, ids, reg_values, regsvr32, run_engine
from wine_harness import Check, Wine

check = Check()
ID = ids()
AUTOMATION_MARSHALLER = "{00020424-0000-0000-C000-000000000046}"


def reg_block(lines: list[str], key: str) -> list[str]:
    """The value lines of one exported key below HKEY_CLASSES_ROOT."""
    return reg_values(lines, f"HKEY_CLASSES_ROOT\\{key}")


with Wine("plugin-com", display=False) as wine:
    game = game_folder(wine)
    dll = game / "plugin" / "finchplug.dll"
    data = game / "data"
    data.mkdir()
    for name in ["b.txt", "A.txt", "c.TXT", "notes.text", "noext", "archive.tar.gz", ".hidden.txt", "ñandú.txt"]:
        (data / name).write_text(name)
    (data / "sub").mkdir()
    # Wine keeps the system attribute in an extended attribute of the file.
    (data / "system.txt").write_text("system")
    os.setxattr(data / "system.txt", "user.DOSATTRIB", b"0x4")
    # Beyond MAX_PATH: a folder chain of about 300 characters holding one file.
    deep = data
    for i in range(6):
        deep = deep / (f"level{i}_" + "x" * 42)
    deep.mkdir(parents=True)
    (deep / "deep.txt").write_text("deep")
    deep_rel = str(deep.relative_to(game)).replace("/", "\\")
    gamew = wine.winpath(game)

    # -- registration --------------------------------------------------------------------
    before = export_classes(wine, "before")
    check.equal(regsvr32(wine, dll), 0, "regsvr32 registers")
    registered = export_classes(wine, "registered")
    clsid = f"CLSID\\{ID['CLSID']}"
    check.that(any(l == '"ThreadingModel"="Apartment"' for l in reg_block(registered, clsid + "\\InprocServer32")),
               "class registered with ThreadingModel Apartment")
    inproc = reg_block(registered, clsid + "\\InprocServer32")
    check.that(any(l.startswith("@=") and l.lower().endswith('plugin\\\\finchplug.dll"') for l in inproc),
               f"in-process server is the DLL itself: {inproc}")
    check.equal(reg_block(registered, "Pathfinch.clsPathfinch\\Clsid"), [f'@="{ID["CLSID"]}"'], "ProgID names the class")
    check.equal(reg_block(registered, clsid + "\\ProgID"), ['@="Pathfinch.clsPathfinch"'], "class names its ProgID")
    check.that(any(ID["LIBID"].lower() in l.lower() for l in reg_block(registered, clsid + "\\TypeLib")),
               "class names its type library")
    check.that(bool(reg_block(registered, f"TypeLib\\{ID['LIBID']}\\1.0\\409\\win64")
                    or reg_block(registered, f"TypeLib\\{ID['LIBID']}\\1.0\\409\\win32")),
               "type library 1.0 (0x409) registered from the DLL")
    check.equal(reg_block(registered, f"Interface\\{ID['IID']}\\ProxyStubClsid32"), [f'@="{AUTOMATION_MARSHALLER}"'],
                "interface goes through the automation marshaller")

    # -- the engine's session --------------------------------------------------------------
    table = [
        # (command line, result line after "=", debug messages, variables)
        ('fileexist("data\\b.txt")', "bool:-1 | dt=0 lit= num=1", [], []),
        ('fileexist("data\\system.txt")', "bool:-1 | dt=0 lit= num=1", [], []),
        ('fileexist("data\\.hidden.txt")', "bool:-1 | dt=0 lit= num=1", [], []),
        ('FileExist("data\\nope.txt")', "bool:-1 | dt=0 lit= num=0", [], []),
        ('fileexist("data\\sub")', "bool:-1 | dt=0 lit= num=0", [], []),
        ('direxist("data\\sub")', "bool:-1 | dt=0 lit= num=1", [], []),
        ('direxist("data\\b.txt")', "bool:-1 | dt=0 lit= num=0", [], []),
        (f'fileexist("{gamew}\\data\\A.txt")', "bool:-1 | dt=0 lit= num=1", [], []),
        ('fileexist("data\\ñandú.txt")', "bool:-1 | dt=0 lit= num=1", [], []),
        (f'fileexist("{deep_rel}\\deep.txt")', "bool:-1 | dt=0 lit= num=1", [], []),
        (f'direxist("{deep_rel}")', "bool:-1 | dt=0 lit= num=1", [], []),
        ("gamepath()", f"bool:-1 | dt=1 lit={gamew} num=0", [], []),
        ('getfilename("maps\\town.map")', "bool:-1 | dt=1 lit=town.map num=0", [], []),
        ('getfilename("..\\other\\x.txt")', "bool:-1 | dt=1 lit=x.txt num=0", [], []),
        ("getfilename(5)", "bool:-1 | dt=0 lit= num=0",
         ["[1] GetFilename() requires a literal data element-- getfilename(5)"], []),
        ("fileexist()", "bool:-1 | dt=0 lit= num=0", ["[1] FileExist() requires ONE data element-- fileexist()"], []),
        ('filelist("f", "data")', "bool:-1 | dt=0 lit= num=7", [],
         ["f[1]=A.txt", "f[2]=archive.tar.gz", "f[3]=b.txt", "f[4]=c.TXT", "f[5]=noext", "f[6]=notes.text",
          "f[7]=ñandú.txt"]),
        ('filelist("g", "data", "txt")', "bool:-1 | dt=0 lit= num=4", [],
         ["g[1]=A.txt", "g[2]=b.txt", "g[3]=c.TXT", "g[4]=ñandú.txt"]),
        (f'filelist("d", "{deep_rel}")', "bool:-1 | dt=0 lit= num=1", [], ["d[1]=deep.txt"]),
        ('filelist("h", "nope")', "bool:-1 | dt=0 lit= num=0",
         [f"[1] Directory: {gamew}\\nope does not exist! Program ending"], []),
        ('pathfinch("p", "maybe")', "bool:-1 | dt=0 lit= num=0",
         ['[1] Pathfinch() requires a Boolean data element-- pathfinch("p", "maybe")'], []),
        ("nothing(1)", "bool:-1 | dt=0 lit= num=0", [], []),
        # An engine error inside a callback fails the call with its number, text and source, as
        # the engine gave them (in EXCEPINFO, in the error information, or only the number); the
        # engine's three variables keep what they held.
        ("fileexist(!boom)",
         "error 0x80020009 scode=0x800A03E9 source=Engine desc=Engine cannot read element !boom | dt=99 lit=old num=9.5",
         [], []),
        ("fileexist(^info)",
         "error 0x80020009 scode=0x800A03EA source=Engine.Elements desc=No type for ^info | dt=99 lit=old num=9.5",
         [], []),
        ("fileexist(%bare)",
         "error 0x80020009 scode=0x800A03EB source=Pathfinch desc=Application-defined or object-defined error"
         " | dt=99 lit=old num=9.5", [], []),
        # A failing CBSetString skips that one variable; the listing goes on.
        ('filelist("k", "data", "txt")', "bool:-1 | dt=0 lit= num=4", [], ["k[1]=A.txt", "k[3]=c.TXT", "k[4]=ñandú.txt"]),
    ]
    script = [
        "new",
        "canunload",
        "version", "description",
        "plugtype 1", "plugtype 0", "plugtype 2", "plugtype 3", "plugtype 4", "plugtype -1",
        "query FiLeLiSt", "query filelist2", "query file list", "query ",
        "menu 5", "fight", "inform",
        'exec fileexist("data\\b.txt")',  # before setCallbacks
        "callbacks",
        "failset k[2]",
    ]
    for line, _, _, _ in table:
        script += [f"exec {line}", "debug", "vars"]
    script += [
        'vexec gamepath()',  # references passed as script clients pass them
        "terminate",
        'exec direxist("data")',
        "callbacks",  # the second object replaces the first
        "exec gamepath(1)", "debug",
        "thread none gamepath()",  # another thread starts with no callbacks
        "thread callbacks gamepath()",  # its own, released when that thread ends
        "exec gamepath(2)", "debug",  # this thread keeps the second object
        "nocallbacks",  # a null reference empties callbacks
        "exec gamepath()",
        "callbacks",
        "lookups",
        'exec fileexist("data\\b.txt")', 'exec fileexist("data\\b.txt")', "lookups",  # names looked up once
        "callbacks-ex", 'exec fileexist("data\\b.txt")', "lookups",  # found through IDispatchEx
        "callbacks-lacking CBGetElementType", 'exec fileexist("data\\b.txt")',
        "callbacks", 'exec fileexist("#many")',  # a count that is no number
        "init",
        "release",
        "lockserver 1", "canunload",  # a lock on the factory keeps the library
        "lockserver 0", "canunload",
    ]
    got, lines = run_engine(wine, script, "session", cwd=game)
    expect_simple = {
        "new": ["created"], "canunload": ["canunload S_FALSE"],
        "version": ["= text:1.0.0"], "description": ["= text:GetOpenFilename"],
        "plugtype 1": ["= bool:-1"], "plugtype 0": ["= bool:0"], "plugtype 2": ["= bool:0"], "plugtype 3": ["= bool:0"],
        "plugtype 4": ["= bool:0"], "plugtype -1": ["= bool:0"],
        "query FiLeLiSt": ["= bool:-1"], "query filelist2": ["= bool:0"], "query file list": ["= bool:0"],
        "query ": ["= bool:0"],
        "menu 5": ["= num:0"], "fight": ["= num:0 engine calls 0"], "inform": ["= num:0 engine calls 0"],
        'exec fileexist("data\\b.txt")': ["error 0x80020009 scode=0x800A005B source=Pathfinch desc=Object variable not set"
                                          " | dt=99 lit=old num=9.5"],
        "callbacks": ["callbacks 1"], "failset k[2]": ["ok"],
    }
    check.equal([a for a, _ in got[: len(expect_simple)]], list(expect_simple), "the session's first actions ran")
    for action, out in got[: len(expect_simple)]:
        if action.startswith("exec"):
            check.equal(out, expect_simple[action], "Kavlen_Execute before setCallbacks fails, references untouched")
        else:
            check.equal(out, expect_simple.get(action), action)
    rest = got[len(expect_simple):]
    for i, (line, result, debug, variables) in enumerate(table):
        (a1, exec_out), (_, debug_out), (_, vars_out) = rest[3 * i: 3 * i + 3]
        check.equal(exec_out, [f"= {result}"] if not result.startswith("error") else [result], line)
        check.equal([d[len("debug "):] for d in debug_out if d.startswith("debug ")], debug, f"{line}: debug output")
        check.equal([v[len("var "):] for v in vars_out if v.startswith("var ")], variables, f"{line}: variables")
    not_set = "error 0x80020009 scode=0x800A005B source=Pathfinch desc=Object variable not set | dt=99 lit=old num=9.5"
    tail_expected = [
        ("vexec gamepath()", [f"= bool:-1 | dt=1 lit={gamew} num=0"], "VT_BYREF|VT_VARIANT references are written back"),
        ("terminate", ["= empty"], "Plugin_Terminate"),
        ('exec direxist("data")', ["= bool:-1 | dt=0 lit= num=1"], "after Plugin_Terminate the stored callbacks still serve"),
        ("callbacks", ["engine object 1 freed", "callbacks 2"], "the second setCallbacks releases the first object"),
        ("exec gamepath(1)", ["= bool:-1 | dt=0 lit= num=0"], "gamepath with an element answers 0"),
        ("debug", ["debug [2] GamePath() requires no data elements-- gamepath(1)", "end"], "later commands use the second object"),
        ("thread none gamepath()", ["created", not_set, "released", "thread ended"],
         "on another thread callbacks start empty"),
        ("thread callbacks gamepath()",
         ["created", "callbacks 101", f"= bool:-1 | dt=1 lit={gamew} num=0", "released", "engine object 101 freed", "thread ended"],
         "another thread's own callbacks serve it and are released when that thread ends"),
        ("exec gamepath(2)", ["= bool:-1 | dt=0 lit= num=0"], "this thread's callbacks survive the other thread"),
        ("debug", ["debug [2] GamePath() requires no data elements-- gamepath(2)", "end"], "still the second object"),
        ("nocallbacks", ["engine object 2 freed", "callbacks 0"], "a null setCallbacks releases the held object"),
        ("exec gamepath()", [not_set], "after a null setCallbacks commands fail again"),
        ("callbacks", ["callbacks 3"], "a third object is taken"),
        ("lookups", None, "(the count so far is dropped)"),
        ('exec fileexist("data\\b.txt")', ["= bool:-1 | dt=0 lit= num=1"], "fileexist with the third object"),
        ('exec fileexist("data\\b.txt")', ["= bool:-1 | dt=0 lit= num=1"], "fileexist again"),
        ("lookups", ["lookups 6"], "each of the six members' names is looked up once per object, not per call"),
        ("callbacks-ex", ["engine object 3 freed", "callbacks 4"], "an object that names its members only through IDispatchEx"),
        ('exec fileexist("data\\b.txt")', ["= bool:-1 | dt=0 lit= num=1"], "the IDispatchEx fallback serves the command"),
        ("lookups", ["lookups 6"], "through IDispatchEx too, each name once"),
        ("callbacks-lacking CBGetElementType", ["engine object 4 freed", "callbacks 5"], "an engine lacking a member"),
        ('exec fileexist("data\\b.txt")',
         ["error 0x80020009 scode=0x800A01B6 source=Pathfinch desc=Object doesn't support this property or method"
          " | dt=99 lit=old num=9.5"], "a missing engine member fails the command with error 438"),
        ("callbacks", ["engine object 5 freed", "callbacks 6"], "a whole engine again"),
        ('exec fileexist("#many")',
         ["error 0x80020009 scode=0x800A000D source=Pathfinch desc=Type mismatch | dt=99 lit=old num=9.5"],
         "an engine answer that does not convert fails the command with error 13"),
        ("init", ["= empty"], "Plugin_Initialize"),
        ("release", ["released"], "the client releases the object"),
        ("lockserver 1", ["locked"], "the class factory is locked"),
        ("canunload", ["canunload S_FALSE"], "DllCanUnloadNow answers S_FALSE while the factory is locked"),
        ("lockserver 0", ["unlocked"], "the class factory is unlocked"),
        # The callbacks reference outlives the object; it goes when the library may be unloaded.
        ("canunload", ["engine object 6 freed", "canunload S_OK"],
         "DllCanUnloadNow answers S_OK after the release, and releases the thread's callbacks first"),
    ]
    tail = rest[3 * len(table):]
    check.equal([a for a, _ in tail], [a for a, _, _ in tail_expected], "the session's last actions ran")
    for (action, out), (_, want, what) in zip(tail, tail_expected):
        if want is not None:
            check.equal(out, want, what)
    check.that(not any(l.startswith("violation") for l in lines),
               "every callback invoked as a method with by-reference arguments: "
               + str([l for l in lines if l.startswith("violation")]))

    # -- the type library and the version resource as a client reads them ----------------------
    got, _ = run_engine(wine, [f"typelib {wine.winpath(dll)}", f"fileversion {wine.winpath(dll)}"], "identity")
    tlb = got[0][1]
    check.that(tlb[0].startswith(f"library Pathfinch {ID['LIBID']} 1.0 lcid=0x0409"), f"type library identity: {tlb[0]}")
    vtable = [l.strip() for l in tlb if l.startswith("  func") and "-> HRESULT" in l]
    check.equal([l.split()[1] for l in vtable],
                ["Plugin_Initialize", "Plugin_Terminate", "Plugin_Version", "Plugin_Description", "plugType",
                 "Kavlen_Query", "Kavlen_Execute", "Menu", "Fight", "fightInform", "setCallbacks"],
                "eleven members in slot order, each returning HRESULT")
    check.equal([l.split()[2] for l in vtable],
                [f"id=0x6003000{i}" for i in range(1, 10)] + ["id=0x6003000A", "id=0x68030000"], "dispatch identifiers")
    check.that(any("Kavlen_Execute" in l and "(in BSTR commandLine, inout long* retValDT, inout BSTR* retValLit, "
                   "inout double* retValNum, in VARIANT_BOOL usingReturnData, outretval VARIANT_BOOL* result)" in l
                   for l in vtable), "Kavlen_Execute's parameters")
    check.that(any(l.startswith("func setCallbacks") and "invkind=8" in l and "inout IDispatch**" in l for l in vtable),
               "setCallbacks is a put-ref of an IDispatch by reference")
    flags = {l.split()[1] + ":" + l.split()[2]: int(l.split()[3].split("=")[1], 16) for l in tlb if l.startswith("type ")}
    iface = flags.get("_clsPathfinch:kind=3", 0)
    check.equal(iface & 0x11D0, 0x11D0, "interface flags: hidden, dual, nonextensible, oleautomation, dispatchable")
    check.equal(flags.get("clsPathfinch:kind=5", 0) & 0xB, 0xB, "coclass flags: creatable, appobject, predeclid")
    ver = got[1][1]
    for want in ["fixed 1.0.0.0 product 1.0.0.0", "translation 0x0409 1200", "string Comments=An Zorvak3 plugin.",
                 "string FileDescription=An Zorvak3 plugin.", "string ProductName=An Zorvak3 plugin.",
                 "string FileVersion=1.00", "string ProductVersion=1.00", "string InternalName=finchplug",
                 "string OriginalFilename=finchplug.dll", "string OLESelfRegister="]:
        check.that(want in ver, f"version resource: {want}")

    # -- unregistration leaves nothing behind ---------------------------------------------
    check.equal(regsvr32(wine, dll, unregister=True), 0, "regsvr32 /u unregisters")
    after = export_classes(wine, "after")
    added = sorted(set(after) - set(before))
    removed = sorted(set(before) - set(after))
    check.equal((added, removed), ([], []), "HKEY_CLASSES_ROOT after unregistration equals the export before")
    check.that(len(set(registered) - set(before)) > 10, "registration did add keys (the export sees them)")
check.done()

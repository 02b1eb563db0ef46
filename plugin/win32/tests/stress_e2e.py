"""finchplug.dll under load under Wine: a thousand create/setCallbacks/execute/release cycles on
one thread, the same spread over four apartment threads, and a host that fails each callback in
turn; afterwards no callback object alive, DllCanUnloadNow S_OK, handles and heap as before. A
run whose host leaks on purpose shows that the measurement sees a leak."""
from finch_e2e import game_folder, regsvr32
from wine_harness import Check, Wine

check = Check()

with Wine("plugin-stress", display=False) as wine:
    game = game_folder(wine)
    dll = game / "plugin" / "finchplug.dll"
    (game / "data").mkdir()
    for name in ["a.txt", "b.txt", "c.dat"]:
        (game / "data" / name).write_text(name)
    (game / "maps").mkdir()
    check.equal(regsvr32(wine, dll), 0, "regsvr32 registers")

    run = wine.run(wine.exe("finch_stress.exe"), "1000", timeout=180, cwd=game)
    (wine.out / "stress.out").write_text(run.stdout + "\n--- stderr\n" + run.stderr)
    print(run.stdout, flush=True)
    lines = run.stdout.splitlines()
    check.equal([l for l in lines if l.startswith("FAIL")], [], "no finding under load")
    check.that("stress: 0 failures" in lines, "the stress run reached its end")
    check.that("DllCanUnloadNow 0x00000000" in lines, "DllCanUnloadNow answers S_OK at the end")
    check.that("live callback objects 0" in lines, "every callback object was released")
    check.equal(run.returncode, 0, "exit code")

    leaky = wine.run(wine.exe("finch_stress.exe"), "400", "leak", timeout=180, cwd=game)
    (wine.out / "leak.out").write_text(leaky.stdout + "\n--- stderr\n" + leaky.stderr)
    found = leaky.stdout.splitlines()
    check.that(any(l.startswith("FAIL heap grew by") for l in found), f"a host that leaks 256 bytes a cycle is seen: {found}")
    check.that(any(l.startswith("FAIL handles grew by") for l in found), f"a host that leaks a handle a cycle is seen: {found}")

    check.equal(regsvr32(wine, dll, unregister=True), 0, "regsvr32 /u unregisters")
check.done()

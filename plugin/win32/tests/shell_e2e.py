"""The shell's path and text rules, checked by a test program of ours under Wine."""
from wine_harness import Check, Wine

check = Check()
with Wine("plugin-shell", display=False) as wine:
    r = wine.run(wine.exe("finch_shell_test.exe"), timeout=120)
    print(r.stdout, flush=True)
    check.equal(r.returncode, 0, "every case of the shell test passes")
    check.that(" passed, 0 failed" in r.stdout, "the shell test ran to its end")
check.done()

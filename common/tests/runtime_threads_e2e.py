"""The .exe's own static guards and thread layer under Wine, through a probe linked with them:
statics made once however many threads meet them, a maker that throws tried again, exceptions
thrown and caught on many threads at once, and thread-local objects ended with their threads."""
from wine_harness import Check, Wine

EXPECTED = {
    "slow made": "1",
    "flaky tries": "2 made 1",
    "caught": "16000",
    "unwound": "64000",
    "locals made": "8 ended 8",
    "thread faults": "0",
}

check = Check()
with Wine("runtime-threads", display=False) as wine:
    r = wine.run(wine.exe("runtime_threads_probe.exe"), timeout=120)
    print(r.stdout, end="")
    counts = {}
    for line in r.stdout.splitlines():
        for key in EXPECTED:
            if line.startswith(key + " "):
                counts[key] = line[len(key) + 1:].strip()
    for key, want in EXPECTED.items():
        check.equal(counts.get(key), want, key)
    check.equal(r.returncode, 0, "the probe's exit code")
check.done()

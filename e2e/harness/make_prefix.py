"""Creates (or reuses) the Wine prefix of this build tree and says which build the e2e tests run."""
from wine_harness import Wine

with Wine("prefix", display=False) as wine:
    print(f"e2e: prefix {wine.prefix} ready; programs from {wine.bin}")

"""Runs the native player core benchmark (host build) and passes its ratios through."""
from native_bench import run_native

run_native("player", "bench_player_core")

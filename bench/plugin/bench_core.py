"""Runs the native plug-in core benchmark (host build) and passes its ratios through."""
from native_bench import run_native

run_native("plugin", "bench_plugin_core")

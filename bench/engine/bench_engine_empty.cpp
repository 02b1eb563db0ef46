// An exported function and nothing else: what any DLL of this toolchain weighs.
#include <cstdint>

extern "C" __declspec(dllexport) int32_t benchEmpty(int32_t x) { return x + 1; }

// Scoped holds on a slim reader/writer lock, released on every way out of the scope.
#pragma once

#include <windows.h>

namespace orvel::win32 {

enum class SrwMode { Exclusive, Shared };

// Held from construction to destruction. The mode is chosen at run time, so one reader path and
// one writer path can share a function.
class SrwGuard {
public:
    explicit SrwGuard(SRWLOCK& lock, SrwMode mode = SrwMode::Exclusive) noexcept : lock_(lock), mode_(mode) {
        mode_ == SrwMode::Exclusive ? ::AcquireSRWLockExclusive(&lock_) : ::AcquireSRWLockShared(&lock_);
    }
    ~SrwGuard() { mode_ == SrwMode::Exclusive ? ::ReleaseSRWLockExclusive(&lock_) : ::ReleaseSRWLockShared(&lock_); }
    SrwGuard(const SrwGuard&) = delete;
    SrwGuard& operator=(const SrwGuard&) = delete;

private:
    SRWLOCK& lock_;
    SrwMode mode_;
};

}  // namespace orvel::win32

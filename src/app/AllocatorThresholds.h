#pragma once

namespace zentrak {

// Fixes where the C library's allocator takes large blocks from and when it gives freed memory
// back to the system, once, first thing at the program's start (the benchmarks start the same
// way). Without the C library's allocator (no glibc) it does nothing.
void SetAllocatorThresholds();

} // namespace zentrak

#include "app/AllocatorThresholds.h"

#include <cstdlib> // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zentrak {

void SetAllocatorThresholds()
{
#if defined(__GLIBC__)
    // glibc slides both thresholds up as it frees large blocks, and whether the heap's top is
    // given back then hangs on where the blocks happen to lie. Qt's PDF writer takes two buffers
    // of 16 MiB for every page it compresses: given back and taken again page by page, each page
    // costs the system calls and the fresh pages of the memory it writes. Fixed at the ceilings
    // glibc slides them to itself, the buffers come from the heap and stay for the next page;
    // what is never written is never resident, so the peak hardly moves.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace zentrak

#include "common/large_blocks.h"

#include <cstdlib>  // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvel {

void returnLargeBlocksToSystem() {
#if defined(__GLIBC__)
    // A fixed threshold also turns off the library's raising of it. Blocks
    // below it (a column of 10^6 numbers is 8 MiB) are reused from the
    // pools without the system zeroing fresh pages for each; the pools give
    // back any free top beyond 4 MiB.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void returnFreePoolPages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace tarvel

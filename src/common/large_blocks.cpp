#include "common/large_blocks.h"

#include <cstdlib>  // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvel {

void returnLargeBlocksToSystem() {
#if defined(__GLIBC__)
    // A fixed threshold also turns off the library's raising of it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace tarvel

/*
 * Creates and removes a folder under /vsimem/, numbered by an atomic counter so that concurrent
 * owners get different paths.
 */
#include "engine/surface/memory_files.h"

#include <atomic>

#include <cpl_vsi.h>

namespace tarvel::surface {

MemoryFolder::MemoryFolder() {
    static std::atomic<unsigned long> serial{0};
    path_ = "/vsimem/tarvel_surface_" + std::to_string(++serial);
    VSIMkdir(path_.c_str(), 0755);
}

MemoryFolder::~MemoryFolder() { VSIRmdirRecursive(path_.c_str()); }

}  // namespace tarvel::surface

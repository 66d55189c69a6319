#include "platform/HugePages.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;

// Below this a load's records fit in the heap the program already has.
constexpr std::size_t WorthGrowing = std::size_t(8) << 20;
// Beyond this the heap grows as it would anyway: each block advised costs one page at once.
constexpr std::size_t MostGrown = std::size_t(1) << 30;

// glibc's defaults, put back once the load has its memory: the unused rest of the grown heap
// then goes back with the next block freed beside it.
constexpr int DefaultTrimThreshold = 128 * 1024;
constexpr int DefaultMmapThreshold = 128 * 1024;

} // namespace

void adviseHugePages(void* data, std::size_t size)
{
#ifdef Q_OS_LINUX
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(data) + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(HugePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

HeapForLoad::HeapForLoad(std::size_t bytes)
{
#ifdef __GLIBC__
    if (bytes < WorthGrowing)
        return;
    bytes = std::min(bytes, MostGrown);
    // The heap grows by blocks taken from its top and advised; freed again they join the top,
    // where the load's records are then carved from. Blocks must stay under the mapping
    // threshold, or they would be mapped apart from the heap.
    constexpr std::size_t Block = std::size_t(16) << 20;
    m_grown = ::mallopt(M_TRIM_THRESHOLD, int(bytes + Block)) == 1;
    if (!m_grown || ::mallopt(M_MMAP_THRESHOLD, int(2 * Block)) == 0)
        return;
    std::vector<void*> blocks;
    for (std::size_t done = 0; done < bytes; done += Block) {
        void* block = std::malloc(Block);
        if (!block)
            break;
        adviseHugePages(block, Block);
        blocks.push_back(block);
    }
    for (void* block : blocks)
        std::free(block);
#else
    Q_UNUSED(bytes);
#endif
}

HeapForLoad::~HeapForLoad()
{
#ifdef __GLIBC__
    if (!m_grown)
        return;
    ::mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
    ::mallopt(M_MMAP_THRESHOLD, DefaultMmapThreshold);
#endif
}

} // namespace platform

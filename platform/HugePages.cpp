#include "platform/HugePages.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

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
constexpr int DefaultMmapMax = 65536;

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
    // The heap grows by one block taken from its top and advised; freed again it joins the top,
    // where the load's records are then carved from. It is one block because the heap writes a
    // word just past each block it takes, which would fault in four kilobytes at every seam
    // before the advice. Mapping is off while it is taken, or it would be mapped apart from the
    // heap, and the threshold stays above the blocks the load itself takes.
    constexpr int LargestLoadBlock = 32 << 20;
    m_grown = ::mallopt(M_TRIM_THRESHOLD, int(bytes + LargestLoadBlock)) == 1;
    if (!m_grown || ::mallopt(M_MMAP_THRESHOLD, LargestLoadBlock) == 0 || ::mallopt(M_MMAP_MAX, 0) == 0)
        return;
    void* block = std::malloc(bytes);
    ::mallopt(M_MMAP_MAX, DefaultMmapMax);
    if (!block)
        return;
    adviseHugePages(block, bytes);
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

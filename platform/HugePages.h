#pragma once

#include <cstddef>

// Memory a large load fills at once, backed by 2 MiB pages where the system offers them, so
// that it is not faulted in four kilobytes at a time. Elsewhere these do nothing.
namespace platform {

// Advises the whole 2 MiB pages inside [data, data + size).
void adviseHugePages(void* data, std::size_t size);

// Readies the heap for about `bytes` of small blocks that a load is about to make. Call
// `HeapForLoad` around the load: when it ends, the part the load did not use goes back.
class HeapForLoad
{
public:
    explicit HeapForLoad(std::size_t bytes);
    ~HeapForLoad();
    HeapForLoad(const HeapForLoad&) = delete;
    HeapForLoad& operator=(const HeapForLoad&) = delete;

private:
    bool m_grown = false;
};

} // namespace platform

// Pools are parallel arrays with an active flag per slot; a spawn takes the
// lowest free slot or is dropped when there is none.
#pragma once

#include <cstring>

// The lowest free slot, or -1 when every slot is taken. memchr keeps a
// burst that fills a large pool cheap without changing which slot is chosen.
inline int LowestFreeSlot(const bool* active, int count)
{
    static_assert(sizeof(bool) == 1);
    const void* hit = std::memchr(active, 0, static_cast<size_t>(count));
    return hit ? static_cast<int>(static_cast<const bool*>(hit) - active) : -1;
}

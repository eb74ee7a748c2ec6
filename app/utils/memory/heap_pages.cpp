#include "utils/memory/heap_pages.h"

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#define VELMORA_GLIBC_HEAP 1
#endif

namespace heap_pages {

#ifdef VELMORA_GLIBC_HEAP
namespace {

// A list of bills takes megabytes (a year of bills tens of them). glibc
// serves a block above its mmap threshold (128 KiB, raised only by frees)
// with fresh pages from the kernel and gives the heap's freed top back at
// once, so every read faulted in and zeroed its list again, which cost more
// than reading the rows. Blocks up to the largest threshold it allows stay
// in the heap, and freed memory is kept for the next read.
constexpr int kLargestKeptBlock = 32 * 1024 * 1024;
constexpr int kKeptFreeTop = 256 * 1024 * 1024;
// Address space the heap takes at once, before the start: enough for the
// start and a month of a large ledger. Only what is touched takes memory;
// it stays below the mmap threshold, so the block comes from the heap.
constexpr std::size_t kStartHeap = 24 * 1024 * 1024;

// Kept where the compiler cannot drop the allocation made only to grow the
// heap.
void* volatile g_growth = nullptr;

// The [heap] mapping of this process: its start and end, or {0, 0}.
std::pair<std::uintptr_t, std::uintptr_t> heapMapping() {
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return {0, 0};
    char line[512];
    std::pair<std::uintptr_t, std::uintptr_t> found{0, 0};
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        char name[64] = {0};
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %63s", &from, &to, name) == 3 &&
            std::string_view(name) == "[heap]") {
            found = {from, to};
            break;
        }
    }
    std::fclose(maps);
    return found;
}

}  // namespace
#endif

bool keepFreedMemory() {
#ifdef VELMORA_GLIBC_HEAP
    // glibc answers 1 when it takes a setting; an allocator that replaces it
    // answers otherwise (the sanitizers' always 0).
    static const bool set =
        mallopt(M_MMAP_THRESHOLD, kLargestKeptBlock) == 1 && mallopt(M_TRIM_THRESHOLD, kKeptFreeTop) == 1;
    return set;
#else
    return false;
#endif
}

bool makeInKeptHeap(std::size_t bytes, const std::function<void()>& make) {
#ifdef VELMORA_GLIBC_HEAP
    const bool kept = keepFreedMemory();
    if (!kept || bytes <= std::size_t(kLargestKeptBlock) || bytes >= std::size_t(kKeptFreeTop)) {
        make();
        return kept;
    }
    // No mapping of its own for this block: the heap grows, or reuses the
    // free top it kept, instead. glibc's default allowance of mappings comes
    // back at once (a block another thread makes meanwhile still gets its
    // memory: its arena falls back to a mapping of its own).
    constexpr int kDefaultMmapMax = 65536;
    const bool asked = mallopt(M_MMAP_MAX, 0) == 1;
    make();
    if (asked) mallopt(M_MMAP_MAX, kDefaultMmapMax);
    return asked;
#else
    (void)bytes;
    make();
    return false;
#endif
}

bool glibcHeapInPlace() { return keepFreedMemory(); }

bool prepare() {
#ifdef VELMORA_GLIBC_HEAP
    static const bool advised = [] {
        if (!keepFreedMemory()) return false;
        // Grow the heap now, so the huge-page advice below covers the memory
        // the start will use. The block goes back to the heap's free top,
        // which is kept.
        g_growth = std::malloc(kStartHeap);
        std::free(g_growth);
        g_growth = nullptr;
        const auto [from, to] = heapMapping();
        // Advice only: where the kernel has no huge pages to give, or allows
        // none, the heap stays as it was.
        return to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
    }();
    return advised;
#else
    return false;
#endif
}

}  // namespace heap_pages

#include "utils/memory/heap_pages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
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

// MADV_COLLAPSE (Linux 6.1), which the C library's headers of this system
// do not name yet.
#ifdef MADV_COLLAPSE
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25;
#endif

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

// Whether glibc took the settings of prepare(), and where its heap begins.
bool g_inPlace = false;
std::uintptr_t g_heapStart = 0;

// The heap's free top is grown in pieces below the mmap threshold: glibc
// takes such a block from its free chunks or its top, growing the heap, and
// maps a block of its own only when none of them can hold it.
constexpr std::size_t kPiece = 16 * 1024 * 1024;
// Pieces that come from free chunks lower in the heap do not grow it; past
// this many the heap is left as it is.
constexpr std::size_t kMostPieces = 64;
// Room beyond the block for its header and the heap's own rounding.
constexpr std::size_t kSlack = 1024 * 1024;

std::uintptr_t heapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// Whether glibc would make a block of `bytes` in its heap now: one is asked
// for and given back at once (neither touches its pages).
bool heapHolds(std::size_t bytes) {
    void* probe = std::malloc(bytes);
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    const bool held = probe && at >= g_heapStart && at < heapEnd();
    std::free(probe);
    return held;
}

// Makes the heap's free top hold at least `bytes`: the pieces taken from the
// top lie there one after another and, freed from the last, join the top
// again; nothing else is allocated in between, so nothing is left standing
// between them and the top. Pieces that came from free chunks go back there.
void growFreeTop(std::size_t bytes) {
    const std::size_t top = mallinfo2().keepcost;
    if (top >= bytes) return;
    const std::uintptr_t end = heapEnd();
    std::array<void*, kMostPieces> pieces{};
    std::size_t count = 0;
    while (count < kMostPieces && heapEnd() - end < bytes - top) {
        pieces[count] = std::malloc(kPiece);
        if (!pieces[count]) break;
        ++count;
    }
    while (count > 0) std::free(pieces[--count]);
}

// Puts the room in place now, before any other thread runs: its pages
// written in at once (as huge pages where the kernel has them), and what
// came as small pages collapsed into huge ones. Left to the first touches,
// the room was faulted in 2 MiB at a time while the start read its month,
// and the kernel's collapsing thread (khugepaged) later merged the small
// pages of the room while it held the process's address space: a page fault
// of the UI thread waited for it, 17 ms once on a quiet machine and longer
// on a busy one, where that low-priority thread waits for a processor with
// the address space still held. Requests the kernel does not know (before
// Linux 5.14 and 6.1) leave the room as it was.
void settle(std::uintptr_t from, std::uintptr_t to) {
    void* room = reinterpret_cast<void*>(from);
    madvise(room, to - from, MADV_POPULATE_WRITE);
    madvise(room, to - from, kCollapse);
}

}  // namespace
#endif

bool makeInKeptHeap(std::size_t bytes, const std::function<void()>& make) {
#ifdef VELMORA_GLIBC_HEAP
    if (!g_inPlace || bytes <= std::size_t(kLargestKeptBlock) || bytes + kSlack >= std::size_t(kKeptFreeTop)) {
        make();
        return g_inPlace;
    }
    if (!heapHolds(bytes + kSlack)) growFreeTop(bytes + kSlack);
    make();
    return true;
#else
    (void)bytes;
    make();
    return false;
#endif
}

bool glibcHeapInPlace() {
#ifdef VELMORA_GLIBC_HEAP
    return g_inPlace;
#else
    return false;
#endif
}

bool prepare() {
#ifdef VELMORA_GLIBC_HEAP
    static const bool advised = [] {
        // glibc answers 1 when it takes a setting; an allocator that replaces
        // it answers otherwise (the sanitizers' always 0).
        g_inPlace = mallopt(M_MMAP_THRESHOLD, kLargestKeptBlock) == 1 && mallopt(M_TRIM_THRESHOLD, kKeptFreeTop) == 1;
        if (!g_inPlace) return false;
        // Grow the heap now, so the huge-page advice below covers the memory
        // the start will use. The block goes back to the heap's free top,
        // which is kept.
        g_growth = std::malloc(kStartHeap);
        std::free(g_growth);
        g_growth = nullptr;
        const auto [from, to] = heapMapping();
        g_heapStart = from;
        // Advice only: where the kernel has no huge pages to give, or allows
        // none, the heap stays as it was.
        if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) return false;
        settle(from, to);
        return true;
    }();
    return advised;
#else
    return false;
#endif
}

}  // namespace heap_pages

#pragma once

// How the process heap takes memory from the kernel.
//
// Reading a month of a large ledger takes some ten megabytes of memory the
// process never touched: its bills, the database's page cache, texts and the
// screens' items. Each fresh 4 KiB page costs a page fault, and in a virtual
// machine a fault costs 7 to 15 µs, so a month of 5,000 bills spent more time
// faulting memory in than reading rows. The heap is therefore made to grow in
// one large step that the kernel may back with 2 MiB pages (one fault each),
// where it allows transparent huge pages for regions that ask for them.
#include <cstddef>
#include <functional>

namespace heap_pages {

// Once, first thing in main: the heap keeps freed memory for the next read,
// takes the room the start needs at once, and asks for huge pages for it.
// True when the kernel took the advice (whether it has huge pages to give is
// its own affair). Calling it again only answers again; elsewhere than Linux
// with glibc it does nothing and answers false.
bool prepare();

// Only that freed memory is kept (blocks up to tens of megabytes stay in the
// heap instead of going back to the kernel at once). Cheap after its first
// call; prepare() includes it. True when glibc's allocator took the settings.
bool keepFreedMemory();

// Whether glibc's own allocator serves this process. Another allocator put in
// its place (the address sanitizer's, a preloaded one) accepts no heap
// settings and has no glibc heap to grow, so prepare() leaves it alone.
bool glibcHeapInPlace();

// Runs `make`, which allocates one block of about `bytes`, so that the block
// comes from the heap even above the largest mmap threshold glibc allows
// (32 MiB), as long as the heap would keep it free afterwards. glibc serves
// larger blocks with fresh pages from the kernel and returns them when they
// are freed, so a list of that size faulted in every page on every read;
// from the heap, the next read of that size finds its pages present. Blocks
// too large to be kept are made as before. False when this heap cannot be
// asked (not glibc's, e.g. under a sanitizer); the block is made anyway.
bool makeInKeptHeap(std::size_t bytes, const std::function<void()>& make);

}  // namespace heap_pages

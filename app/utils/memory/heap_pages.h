#pragma once

// How the process heap takes memory from the kernel.
//
// Reading a month of a large ledger takes some ten megabytes of memory the
// process never touched: its bills, the database's page cache, texts and the
// screens' items. Each fresh 4 KiB page costs a page fault, and in a virtual
// machine a fault costs 7 to 15 µs, so a month of 5,000 bills spent more time
// faulting memory in than reading rows. The heap is therefore made to grow in
// one large step that the kernel may back with 2 MiB pages (one fault each),
// where it allows transparent huge pages for regions that ask for them, and
// that step is written in before anything else runs.
#include <cstddef>
#include <functional>

namespace heap_pages {

// Once, first thing in main, before any other thread runs: the heap keeps
// freed memory for the next read, takes the room the start needs at once,
// asks for huge pages for it and puts its pages in place. These are the only
// settings of the allocator the program makes: glibc's settings are the
// whole process's, and changed later they would change how other threads'
// blocks are made too. True when the kernel took the advice (whether it has
// huge pages to give is its own affair). Calling it again only answers
// again; elsewhere than Linux with glibc it does nothing and answers false.
bool prepare();

// Whether prepare() set up glibc's own allocator for this process. Another
// allocator put in its place (the address sanitizer's, a preloaded one)
// accepts no heap settings and has no glibc heap to grow; a process that did
// not call prepare() keeps glibc's defaults.
bool glibcHeapInPlace();

// Runs `make`, which allocates one block of about `bytes`, so that the block
// comes from the heap even above the largest mmap threshold glibc allows
// (32 MiB), as long as the heap would keep it free afterwards. glibc serves
// larger blocks with fresh pages from the kernel and returns them when they
// are freed, so a list of that size faulted in every page on every read;
// from the heap, the next read of that size finds its pages present. Blocks
// too large to be kept are made as before. Changes no setting of the
// allocator. False when the heap was not set up (see glibcHeapInPlace); the
// block is made anyway.
bool makeInKeptHeap(std::size_t bytes, const std::function<void()>& make);

}  // namespace heap_pages

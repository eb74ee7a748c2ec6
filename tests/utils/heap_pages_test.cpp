#include "utils/memory/heap_pages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The first [heap] mapping of this process as /proc/self/smaps lists it:
// its size in KiB and its flags; size 0 when there is none.
struct HeapEntry {
    qint64 sizeKiB = 0;
    qint64 residentKiB = 0;
    QStringList flags;
};

HeapEntry heapEntry() {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    HeapEntry entry;
    if (!smaps.open(QIODevice::ReadOnly)) return entry;
    const QStringList lines = QString::fromLatin1(smaps.readAll()).split(QLatin1Char('\n'));
    bool inHeap = false;
    for (const QString& line : lines) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        if (words.first().contains(QLatin1Char('-')) && !words.first().endsWith(QLatin1Char(':'))) {
            if (inHeap) break;  // the next mapping
            inHeap = words.last() == QLatin1String("[heap]");
        } else if (inHeap && words.first() == QLatin1String("Size:")) {
            entry.sizeKiB = words.value(1).toLongLong();
        } else if (inHeap && words.first() == QLatin1String("Rss:")) {
            entry.residentKiB = words.value(1).toLongLong();
        } else if (inHeap && words.first() == QLatin1String("VmFlags:")) {
            entry.flags = words.mid(1);
        }
    }
    return entry;
}

}  // namespace

// The start's room is taken at once, kept free for the reads, asks the
// kernel for huge pages and is in place before the window: a dropped
// allocation or a missed mapping would leave the start faulting in 4 KiB
// pages one by one without anybody noticing. Left to the first touches, the
// start faulted the room in while it read its month, and the kernel's
// collapsing thread later merged the room's small pages into huge ones while
// it held the process's address space, which a page fault of the UI thread
// then waited for.
TEST(HeapPagesTest, TheStartsRoomIsOneHeapMappingThatAsksForHugePages) {
#if defined(__GLIBC__) && defined(__linux__)
    if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    if (!heap_pages::glibcHeapInPlace())
        GTEST_SKIP() << "another allocator (a sanitizer's) serves this process: there is no glibc heap to grow";
    ASSERT_TRUE(heap_pages::prepare());
    EXPECT_TRUE(heap_pages::prepare()) << "a second call answers the same";
    const HeapEntry heap = heapEntry();
    EXPECT_GE(heap.sizeKiB, 24 * 1024);
    EXPECT_TRUE(heap.flags.contains(QLatin1String("hg"))) << heap.flags.join(QLatin1Char(' ')).toStdString();
    EXPECT_GE(heap.residentKiB, 24 * 1024) << "the room's pages are not in place";
    // The room went back to the heap's free top, not to the kernel.
    EXPECT_GE(mallinfo2().keepcost, std::size_t(16) * 1024 * 1024);
#else
    EXPECT_FALSE(heap_pages::prepare());
#endif
}

#if defined(__GLIBC__) && defined(__linux__)
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Whether a block of that size that another thread makes gets a mapping of
// its own from glibc (large blocks do, and go back to the kernel when freed).
bool anotherThreadMapsItsBlock(std::size_t bytes) {
    bool mapped = false;
    std::thread other([&mapped, bytes] {
        const std::size_t before = mallinfo2().hblkhd;
        void* volatile block = std::malloc(bytes);
        mapped = block && mallinfo2().hblkhd >= before + bytes;
        std::free(block);
    });
    other.join();
    return mapped;
}

// Minor page faults of this thread so far.
long threadFaults() {
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return use.ru_minflt;
}

}  // namespace
#endif

// A block above the largest mmap threshold is made in the heap that keeps
// freed memory, so the next one of its size finds its pages present; and
// making it changes nothing for the other threads: a worker's large block
// made meanwhile (a picture's buffer) is made as glibc makes it at any time.
TEST(HeapPagesTest, ABlockMadeInTheKeptHeapIsReusedAndLeavesOtherThreadsAlone) {
#if defined(__GLIBC__) && defined(__linux__)
    if (!heap_pages::glibcHeapInPlace())
        GTEST_SKIP() << "another allocator (a sanitizer's) serves this process: there is no glibc heap to keep";
    constexpr std::size_t kBlock = 48 * kMiB;
    constexpr std::size_t kWorkers = 40 * kMiB;
    const bool usual = anotherThreadMapsItsBlock(kWorkers);
    std::optional<bool> meanwhile;
    const auto makeAndFill = [&meanwhile] {
        EXPECT_TRUE(heap_pages::makeInKeptHeap(kBlock, [&meanwhile] {
            char* block = static_cast<char*>(std::malloc(kBlock));
            ASSERT_NE(block, nullptr);
            meanwhile = anotherThreadMapsItsBlock(kWorkers);
            std::memset(block, 1, kBlock);
            std::free(block);
        }));
    };
    makeAndFill();
    ASSERT_TRUE(meanwhile.has_value());
    EXPECT_EQ(*meanwhile, usual) << "another thread's large block was made otherwise while the block was made";
    const long before = threadFaults();
    makeAndFill();
    // The block alone is over 12,000 pages.
    EXPECT_LT(threadFaults() - before, 1000) << "the second block faulted its pages in again";
#endif
}

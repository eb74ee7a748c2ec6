#include "utils/memory/heap_pages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The first [heap] mapping of this process as /proc/self/smaps lists it:
// its size in KiB and its flags; size 0 when there is none.
struct HeapEntry {
    qint64 sizeKiB = 0;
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
        } else if (inHeap && words.first() == QLatin1String("VmFlags:")) {
            entry.flags = words.mid(1);
        }
    }
    return entry;
}

}  // namespace

// The start's room is taken at once, kept free for the reads, and asks the
// kernel for huge pages: a dropped allocation or a missed mapping would leave
// the start faulting in 4 KiB pages one by one without anybody noticing.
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
    // The room went back to the heap's free top, not to the kernel.
    EXPECT_GE(mallinfo2().keepcost, std::size_t(16) * 1024 * 1024);
#else
    EXPECT_FALSE(heap_pages::prepare());
#endif
}

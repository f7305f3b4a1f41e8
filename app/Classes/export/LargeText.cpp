#include "app/Classes/export/LargeText.h"

#include <sys/mman.h>

#include <algorithm>

namespace {

// Blocks at least this large are mapped on their own by the C library, so that advice
// given for them goes with them when they are freed.
constexpr qsizetype kOwnMappingBytes = qsizetype(32) << 20;
constexpr quintptr kHugePageBytes = quintptr(2) << 20;

// Asks for huge pages under the block: the first write to a text of a hundred megabytes
// otherwise takes a page fault every 4 kB, which costs more than writing the text.
void adviseHugePages(const void* data, qsizetype bytes) {
    if (bytes < kOwnMappingBytes)
        return;
    const quintptr begin = (quintptr(data) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(kHugePageBytes - 1);
    // Only advice: without huge pages the block works as before.
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

template <class Text> void reserveText(Text& text, qsizetype needed) {
    if (needed <= text.capacity())
        return;
    Text larger;
    larger.reserve(std::max(needed, text.capacity() * 3 / 2));
    adviseHugePages(larger.constData(), larger.capacity() * qsizetype(sizeof(*larger.constData())));
    larger += text;
    text = std::move(larger);
}

} // namespace

void LargeText::reserve(QByteArray& text, qsizetype needed) {
    reserveText(text, needed);
}

void LargeText::reserve(QString& text, qsizetype needed) {
    reserveText(text, needed);
}

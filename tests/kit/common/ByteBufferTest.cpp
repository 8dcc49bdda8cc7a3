#include "common/ByteBuffer.h"

#include <gtest/gtest.h>

namespace tovalen {
namespace {

TEST(ByteBuffer, RoomAfterCountsOnlyTheBufferPastTheText)
{
    QByteArray reserved;
    reserved.reserve(1000);
    reserved.append("0123456789");

    // A removal at the front leaves its room before the text, where a reader running
    // past the end must not count on it.
    QByteArray trimmed(4096, 'a');
    trimmed.remove(0, 1000);
    ASSERT_EQ(trimmed.size(), 3096);

    const QByteArray raw = QByteArray::fromRawData("outside", 7);

    EXPECT_EQ(ByteBuffer::roomAfter(reserved), reserved.capacity() - reserved.size());
    EXPECT_GE(ByteBuffer::roomAfter(reserved), 990);
    EXPECT_LT(ByteBuffer::roomAfter(trimmed), 64);
    EXPECT_GE(trimmed.capacity() - trimmed.size(), 1000);
    EXPECT_EQ(ByteBuffer::roomAfter(raw), 0);
}

TEST(ByteBuffer, DiscardEmptiesTheArrayAndLeavesOtherReferencesWhole)
{
    const QByteArray pattern(1 << 20, 'z');
    struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        // Another array still reads the buffer: its pages must stay.
        {"shared", pattern},
        {"only reference", QByteArray(pattern.constData(), pattern.size())},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer::discard(c.bytes);
        EXPECT_TRUE(c.bytes.isEmpty());
        EXPECT_EQ(pattern.count('z'), pattern.size());
    }
}

} // namespace
} // namespace tovalen

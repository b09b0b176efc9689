/*
 * Checks who owns a ByteBuffer's memory and when that memory moves. Comparing data() pointers
 * shows whether a block was handed over, reallocated or reused, which the content alone could not
 * tell. The last test follows large blocks through a cache that all buffers share, so it empties
 * the cache first and accounts for each byte in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/base/ByteBuffer.h"

using Engine::ByteBuffer;

TEST(ByteBuffer, MovesHandTheSameBytesOverAndCopiesAreExplicit) {
    auto buffer = ByteBuffer::CopyOf(std::string_view("frame bytes"));
    const std::uint8_t* bytes = buffer.data();

    ByteBuffer moved(std::move(buffer));
    EXPECT_EQ(moved.data(), bytes) << "a move hands over the block itself";
    EXPECT_EQ(moved, "frame bytes");
    EXPECT_TRUE(buffer.empty()); // NOLINT(bugprone-use-after-move): the moved-from state is specified
    EXPECT_EQ(buffer.data(), nullptr);

    ByteBuffer assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.data(), bytes);

    std::vector<ByteBuffer> queue;
    queue.push_back(std::move(assigned));
    // Growing must move the elements too, so the pointer of the first one stays the same.
    queue.reserve(64); // the vector moves its elements when it grows
    EXPECT_EQ(queue[0].data(), bytes);

    ByteBuffer copy = queue[0].Clone();
    EXPECT_NE(copy.data(), bytes);
    EXPECT_EQ(copy, queue[0]);
    copy[0] = 'F';
    EXPECT_EQ(queue[0], "frame bytes") << "a clone is independent";
}

TEST(ByteBuffer, AppendGrowsGeometricallyAndResizeKeepsTheContent) {
    ByteBuffer body;
    std::string expected;
    int reallocations = 0;
    const std::uint8_t* last = nullptr;
    for (int i = 0; i < 10000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        body.Append(piece);
        expected += piece;
        // The first allocation counts as well, because last starts out null.
        if (body.data() != last) {
            ++reallocations;
            last = body.data();
        }
    }
    EXPECT_EQ(body, expected);
    // The digits take 10 + 180 + 2,700 + 36,000 bytes and the commas 10,000.
    EXPECT_LE(reallocations, 12) << "48,890 bytes in 10,000 pieces move a logarithmic number of times";

    body.Resize(5);
    EXPECT_EQ(body, "0,1,2");
    body.Clear();
    EXPECT_TRUE(body.empty());
    EXPECT_GE(body.capacity(), expected.size()) << "Clear keeps the memory for reuse";
    body.Reset();
    EXPECT_EQ(body.capacity(), 0u);

    auto zeroed = ByteBuffer::Zeroed(16);
    EXPECT_EQ(zeroed, std::string(16, '\0'));
    EXPECT_EQ(ByteBuffer::CopyOf(std::string_view("a\0b", 3)).size(), 3u) << "bytes, not C strings";
}

TEST(ByteBuffer, LargeBlocksAreRecycledForTheNextBufferOfAboutTheirSize) {
    // Blocks left behind by earlier tests would upset the byte counts below.
    ByteBuffer::TrimCache();
    constexpr std::size_t Frame = std::size_t{4} << 20;
    const std::uint8_t* first = nullptr;
    {
        ByteBuffer frame(Frame);
        first = frame.data();
    }
    EXPECT_EQ(ByteBuffer::CachedBytes(), Frame);
    {
        // The first block is still in the cache here, so this buffer cannot get its address by
        // chance. When the scope ends, this block of 8,388,609 bytes joins it there.
        ByteBuffer tooLarge(Frame * 2 + 1);
        EXPECT_NE(tooLarge.data(), first) << "a block is not stretched past twice its size";
    }
    ByteBuffer next(Frame - 100);
    EXPECT_EQ(next.data(), first) << "the next frame of about that size reuses the block";
    EXPECT_EQ(next.size(), Frame - 100);
    // The capacity is that of the reused block, 100 bytes more than was asked for.
    EXPECT_EQ(next.capacity(), Frame);

    ByteBuffer small(1000);
    small.Reset();
    // Only the larger block is left, since next took the first one out of the cache.
    EXPECT_EQ(ByteBuffer::CachedBytes(), Frame * 2 + 1) << "small blocks go straight back to the allocator";
    EXPECT_EQ(ByteBuffer::TrimCache(), Frame * 2 + 1);
    EXPECT_EQ(ByteBuffer::CachedBytes(), 0u);
}

/*
 * Implements a growable byte buffer with a single owner, and the process-wide cache its large
 * blocks pass through. Growth goes through Reallocate, which asks the cache for a large block
 * before it turns to the heap. When the owning pointer lets a block go, BlockDeleter offers it
 * back to the cache and frees it only if it is refused. The cache has its own mutex because
 * buffers on different threads share it, while a buffer itself has no lock.
 */
#include "platform/engine/base/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <ostream>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CORVANE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CORVANE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CORVANE_POISON(p, n) ((void)(p), (void)(n))
#define CORVANE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Engine {
namespace {

constexpr std::size_t SmallestCachedBlock = std::size_t{1} << 20;
constexpr std::size_t CacheLimit = std::size_t{96} << 20;

struct Block {
    std::uint8_t* memory;
    std::size_t capacity;
};

// Freed large blocks, newest last. Cached memory stays poisoned for the
// address sanitizer, so a use after free is still reported.
class BlockCache {
public:
    // A cached block of at least size bytes and not twice as large, if any.
    Block Take(std::size_t size) {
        std::lock_guard lock(mutex);
        auto best = blocks.end();
        // Picks the tightest fit. For 3 MiB it accepts blocks from 3 MiB up to just under 6 MiB,
        // so a small request does not tie up a huge block.
        for (auto it = blocks.begin(); it != blocks.end(); ++it)
            if (it->capacity >= size && it->capacity / 2 < size &&
                (best == blocks.end() || it->capacity < best->capacity))
                best = it;
        if (best == blocks.end())
            return {nullptr, 0};
        Block block = *best;
        blocks.erase(best);
        total -= block.capacity;
        CORVANE_UNPOISON(block.memory, block.capacity);
        return block;
    }

    // False when the block is not worth keeping; the caller frees it.
    bool Keep(Block block) {
        // A block above the whole limit would push out everything else and still not fit.
        if (block.capacity < SmallestCachedBlock || block.capacity > CacheLimit)
            return false;
        // Collected here and freed after the lock is released, so other threads do not wait on the
        // heap.
        std::vector<Block> evicted;
        {
            std::lock_guard lock(mutex);
            // Oldest blocks go first: with three of 32 MiB cached, an 8 MiB block evicts one and
            // leaves 72 MiB.
            while (total + block.capacity > CacheLimit && !blocks.empty()) {
                evicted.push_back(blocks.front());
                total -= blocks.front().capacity;
                blocks.erase(blocks.begin());
            }
            CORVANE_POISON(block.memory, block.capacity);
            blocks.push_back(block);
            total += block.capacity;
        }
        for (auto& b : evicted) {
            // The poison has to be lifted before the memory goes back to the allocator.
            CORVANE_UNPOISON(b.memory, b.capacity);
            delete[] b.memory;
        }
        return true;
    }

    std::size_t Trim() {
        std::vector<Block> all;
        std::size_t freed = 0;
        {
            std::lock_guard lock(mutex);
            all.swap(blocks);
            freed = std::exchange(total, 0);
        }
        for (auto& b : all) {
            CORVANE_UNPOISON(b.memory, b.capacity);
            delete[] b.memory;
        }
        return freed;
    }

    std::size_t Bytes() const {
        std::lock_guard lock(mutex);
        return total;
    }

private:
    mutable std::mutex mutex;
    std::vector<Block> blocks;
    std::size_t total = 0;
};

BlockCache& Cache() {
    // Never destroyed: buffers freed during static destruction may still return blocks.
    static auto* cache = new BlockCache();
    return *cache;
}

} // namespace

void detail::BlockDeleter::operator()(std::uint8_t* block) const noexcept {
    if (!block)
        return;
    if (!Cache().Keep({block, capacity}))
        delete[] block;
}

std::size_t ByteBuffer::TrimCache() {
    return Cache().Trim();
}

std::size_t ByteBuffer::CachedBytes() {
    return Cache().Bytes();
}

ByteBuffer::ByteBuffer(std::size_t size) {
    // length is still 0 here, so nothing is copied; it is set afterwards because Reallocate never
    // raises it.
    Reallocate(size);
    length = size;
}

ByteBuffer ByteBuffer::Zeroed(std::size_t size) {
    ByteBuffer buffer(size);
    if (size)
        std::memset(buffer.data(), 0, size);
    return buffer;
}

ByteBuffer ByteBuffer::CopyOf(std::span<const std::uint8_t> bytes) {
    ByteBuffer buffer(bytes.size());
    if (!bytes.empty())
        std::memcpy(buffer.data(), bytes.data(), bytes.size());
    return buffer;
}

ByteBuffer ByteBuffer::CopyOf(std::string_view text) {
    return CopyOf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : storage(std::move(other.storage)), length(std::exchange(other.length, 0)),
      allocated(std::exchange(other.allocated, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        storage = std::move(other.storage);
        // Zeroing the source's sizes along with its pointer leaves it a valid empty buffer that
        // can be filled again.
        length = std::exchange(other.length, 0);
        allocated = std::exchange(other.allocated, 0);
    }
    return *this;
}

void ByteBuffer::Reallocate(std::size_t capacity) {
    if (capacity == 0) {
        Reset();
        return;
    }
    // The new block is obtained before any member changes, so a failed allocation leaves the
    // buffer as it was.
    Block block{nullptr, capacity};
    if (capacity >= SmallestCachedBlock)
        block = Cache().Take(capacity);
    if (!block.memory)
        block = {new std::uint8_t[capacity], capacity};
    // The deleter carries the block's real capacity, which may exceed the request when it came
    // from the cache; the cache's totals depend on that figure.
    std::unique_ptr<std::uint8_t[], detail::BlockDeleter> fresh(block.memory,
                                                                detail::BlockDeleter{block.capacity});
    if (length)
        std::memcpy(fresh.get(), storage.get(), std::min(length, capacity));
    storage = std::move(fresh);
    allocated = block.capacity;
    length = std::min(length, capacity);
}

void ByteBuffer::Reserve(std::size_t capacity) {
    if (capacity > allocated)
        Reallocate(capacity);
}

void ByteBuffer::Resize(std::size_t size) {
    // Grows to exactly size, without the headroom Append adds; shrinking keeps the block and its
    // capacity.
    if (size > allocated)
        Reallocate(size);
    length = size;
}

void ByteBuffer::Append(const void* bytes, std::size_t count) {
    if (count == 0)
        return;
    // length never exceeds allocated, so the subtraction cannot wrap as length + count could. With
    // 200 of 256 bytes used, 100 more reallocate to 512, the largest of 300, 512 and 256.
    if (count > allocated - length)
        Reallocate(std::max({length + count, allocated * 2, std::size_t{256}}));
    // When the buffer had to grow, the old block is already gone, so bytes must not point into
    // this buffer.
    std::memcpy(storage.get() + length, bytes, count);
    length += count;
}

void ByteBuffer::Reset() noexcept {
    storage.reset();
    length = 0;
    allocated = 0;
}

std::ostream& operator<<(std::ostream& out, const ByteBuffer& buffer) {
    return out << buffer.view();
}

} // namespace Engine

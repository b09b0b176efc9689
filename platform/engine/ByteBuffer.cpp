#include "platform/engine/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <utility>

namespace Engine {

ByteBuffer::ByteBuffer(std::size_t size) {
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
    auto fresh = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (length)
        std::memcpy(fresh.get(), storage.get(), std::min(length, capacity));
    storage = std::move(fresh);
    allocated = capacity;
    length = std::min(length, capacity);
}

void ByteBuffer::Reserve(std::size_t capacity) {
    if (capacity > allocated)
        Reallocate(capacity);
}

void ByteBuffer::Resize(std::size_t size) {
    if (size > allocated)
        Reallocate(size);
    length = size;
}

void ByteBuffer::Append(const void* bytes, std::size_t count) {
    if (count == 0)
        return;
    if (count > allocated - length)
        Reallocate(std::max({length + count, allocated * 2, std::size_t{256}}));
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

#pragma once
// A block of bytes with one owner: HTTP bodies, socket payloads, file contents
// and the pixels of decoded frames travel in it from the thread that fills it
// to the one that uses it. It moves and never copies behind anyone's back (a
// moved buffer keeps its data pointer; copies are Clone() calls), so a frame
// decoded on the pool becomes a texture's storage without touching its bytes.
//
// Not thread-safe: one thread at a time owns it, and handing it over (a move
// through a queue or a task's result) is the synchronisation.
//
// Large blocks (pictures, frames) are recycled: a freed block of 1 MiB or more
// is kept in a small process-wide cache (at most 96 MiB in all) and handed to
// the next buffer of about its size, so a stream of same-sized frames does not
// pay the first touch of fresh pages each time. TrimCache gives it all back.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

namespace detail {
// Frees a block of a ByteBuffer, or keeps it in the cache of large blocks.
struct BlockDeleter {
    std::size_t capacity = 0;
    void operator()(std::uint8_t* block) const noexcept;
};
} // namespace detail

class ByteBuffer {
public:
    ByteBuffer() noexcept = default;
    // size bytes left uninitialised, for writers that fill every one (decoders,
    // readers); throws std::bad_alloc when the memory is not there.
    explicit ByteBuffer(std::size_t size);
    static ByteBuffer Zeroed(std::size_t size);
    static ByteBuffer CopyOf(std::span<const std::uint8_t> bytes);
    static ByteBuffer CopyOf(std::string_view text);

    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() = default;

    // An independent copy of the bytes.
    ByteBuffer Clone() const { return CopyOf(bytes()); }

    std::uint8_t* data() noexcept { return storage.get(); }
    const std::uint8_t* data() const noexcept { return storage.get(); }
    std::size_t size() const noexcept { return length; }
    std::size_t capacity() const noexcept { return allocated; }
    bool empty() const noexcept { return length == 0; }

    std::uint8_t* begin() noexcept { return data(); }
    std::uint8_t* end() noexcept { return data() + length; }
    const std::uint8_t* begin() const noexcept { return data(); }
    const std::uint8_t* end() const noexcept { return data() + length; }
    std::uint8_t& operator[](std::size_t i) noexcept { return storage[i]; }
    std::uint8_t operator[](std::size_t i) const noexcept { return storage[i]; }

    std::span<std::uint8_t> bytes() noexcept { return {data(), length}; }
    std::span<const std::uint8_t> bytes() const noexcept { return {data(), length}; }
    // The bytes as text (no encoding check), valid while the buffer is unchanged.
    std::string_view view() const noexcept { return {reinterpret_cast<const char*>(data()), length}; }
    std::string ToString() const { return std::string(view()); }

    // Appends, growing the capacity geometrically so a body that arrives in many
    // pieces is moved a logarithmic number of times.
    void Append(const void* bytes, std::size_t count);
    void Append(std::span<const std::uint8_t> bytes) { Append(bytes.data(), bytes.size()); }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    // Changes the size; bytes added at the end are uninitialised.
    void Resize(std::size_t size);
    void Reserve(std::size_t capacity);
    // Size 0; the memory is kept for reuse.
    void Clear() noexcept { length = 0; }
    // Size 0 and the memory given back.
    void Reset() noexcept;

    friend bool operator==(const ByteBuffer& a, const ByteBuffer& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const ByteBuffer& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const ByteBuffer& buffer);

    // Frees every cached block; the number of bytes given back.
    static std::size_t TrimCache();
    static std::size_t CachedBytes();

private:
    void Reallocate(std::size_t capacity);

    std::unique_ptr<std::uint8_t[], detail::BlockDeleter> storage;
    std::size_t length = 0;
    std::size_t allocated = 0;
};

} // namespace Engine

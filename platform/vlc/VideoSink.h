#pragma once
// Decoded video in memory: libVLC writes each picture into one of three frame
// buffers laid out as an engine texture of the same format holds its pixels
// (planar I420 or NV12 as the decoder gives them, or RGBA where a consumer
// asks for it), and an atomic index names the newest finished one. The reader
// takes the newest buffer whole (by move, no copy) and leaves a fresh one in
// its place, so the decoder never waits for the reader and never writes into
// a buffer the reader holds; pictures the reader did not take in time are
// dropped, newest wins.
//
// Threads: the library's video output thread writes (through the callbacks
// Attach installs); one reader thread (the main thread) calls TakeNewest.
// The owner keeps the sink alive until the MediaPlayer it is attached to has
// been released.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/engine/base/ByteBuffer.h"
#include "platform/engine/images/Texture.h"

namespace Vlc {

class MediaPlayer;

class VideoSink {
public:
    // The format the library is asked to deliver a picture of a given size
    // in, given the chroma (a four-letter code) that the decoder offers.
    using FormatFunction =
        std::function<Engine::TextureFormat(std::string_view offered, unsigned width, unsigned height)>;
    // The decoder's own planes where a texture takes them (NV12 stays NV12),
    // else I420, which the library converts to at the least cost.
    static Engine::TextureFormat DecoderPlanes(std::string_view offered, unsigned width, unsigned height);

    struct Frame {
        Engine::ByteBuffer pixels; // as Engine::TextureLayout::Of(format, width, height), top row first
        int width = 0;
        int height = 0;
        Engine::TextureFormat format = Engine::TextureFormat::I420;
        std::uint64_t sequence = 0; // counts pictures delivered since the format was set
    };

    // format is called on the library's thread whenever the picture size is
    // set or changes.
    explicit VideoSink(FormatFunction format = &DecoderPlanes);
    ~VideoSink();
    VideoSink(const VideoSink&) = delete;
    VideoSink& operator=(const VideoSink&) = delete;

    // Installs the memory output on player; call before playing.
    void Attach(MediaPlayer& player);

    // The newest picture finished since the last call, or nothing.
    std::optional<Frame> TakeNewest();

    // Any thread: pictures the library delivered in all.
    std::uint64_t FramesDelivered() const { return delivered.load(std::memory_order_relaxed); }

private:
    friend struct VideoSinkCallbacks;
    struct Slot {
        Engine::ByteBuffer buffer;
        std::uint64_t sequence = 0;
    };
    static constexpr unsigned kFresh = 4;

    unsigned Setup(char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines);
    void Cleanup();
    void* Lock(void** planes);
    void Display();

    FormatFunction format;
    // Guards the format and the buffers' sizes against a format change while
    // the reader takes a buffer; the per-picture path does not take it.
    std::mutex formatMutex;
    Engine::TextureFormat frameFormat = Engine::TextureFormat::I420;
    int planeCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::size_t frameBytes = 0;
    std::array<std::size_t, 3> planeOffsets{};
    std::array<Slot, 3> slots;
    unsigned back = 0;              // the writer's slot
    unsigned front = 2;             // the reader's slot
    std::atomic<unsigned> ready{1}; // the newest slot, with kFresh while not yet taken
    std::uint64_t nextSequence = 0;
    std::atomic<std::uint64_t> delivered{0};
};

} // namespace Vlc

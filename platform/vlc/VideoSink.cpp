#include "platform/vlc/VideoSink.h"

#include <cstring>

#include <vlc/vlc.h>

#include "platform/vlc/Vlc.h"

namespace Vlc {

struct VideoSinkCallbacks {
    static unsigned Format(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                           unsigned* lines) {
        return static_cast<VideoSink*>(*opaque)->Setup(chroma, width, height, pitches, lines);
    }
    static void Cleanup(void* opaque) { static_cast<VideoSink*>(opaque)->Cleanup(); }
    static void* Lock(void* opaque, void** planes) { return static_cast<VideoSink*>(opaque)->Lock(planes); }
    static void Unlock(void*, void*, void* const*) {}
    static void Display(void* opaque, void*) { static_cast<VideoSink*>(opaque)->Display(); }
};

VideoSink::VideoSink(FormatFunction format) : format(std::move(format)) {}
VideoSink::~VideoSink() = default;

void VideoSink::Attach(MediaPlayer& player) {
    auto* mp = static_cast<libvlc_media_player_t*>(player.native());
    libvlc_video_set_callbacks(mp, &VideoSinkCallbacks::Lock, &VideoSinkCallbacks::Unlock,
                               &VideoSinkCallbacks::Display, this);
    libvlc_video_set_format_callbacks(mp, &VideoSinkCallbacks::Format, &VideoSinkCallbacks::Cleanup);
}

unsigned VideoSink::Setup(char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                          unsigned* lines) {
    Layout next = format(*width, *height);
    std::size_t total = 0;
    std::array<std::size_t, 3> offsets{};
    for (int i = 0; i < next.planeCount && i < 3; ++i) {
        offsets[static_cast<std::size_t>(i)] = total;
        total +=
            std::size_t{next.pitches[static_cast<std::size_t>(i)]} * next.lines[static_cast<std::size_t>(i)];
    }
    if (total == 0)
        return 0; // refuses the format: the library shows nothing
    std::lock_guard lock(formatMutex);
    layout = next;
    frameWidth = static_cast<int>(*width);
    frameHeight = static_cast<int>(*height);
    frameBytes = total;
    planeOffsets = offsets;
    for (auto& slot : slots) {
        if (slot.buffer.size() != total)
            slot.buffer = Engine::ByteBuffer(total);
        slot.sequence = 0;
    }
    back = 0;
    front = 2;
    ready.store(1, std::memory_order_release);
    nextSequence = 0;
    std::memcpy(chroma, layout.chroma.data(), 4);
    for (int i = 0; i < next.planeCount && i < 3; ++i) {
        pitches[i] = next.pitches[static_cast<std::size_t>(i)];
        lines[i] = next.lines[static_cast<std::size_t>(i)];
    }
    return 1;
}

void VideoSink::Cleanup() {
    std::lock_guard lock(formatMutex);
    frameBytes = 0;
    frameWidth = frameHeight = 0;
    ready.fetch_and(~kFresh, std::memory_order_acq_rel);
}

void* VideoSink::Lock(void** planes) {
    Slot& slot = slots[back];
    for (int i = 0; i < layout.planeCount && i < 3; ++i)
        planes[i] = slot.buffer.data() + planeOffsets[static_cast<std::size_t>(i)];
    return nullptr;
}

void VideoSink::Display() {
    slots[back].sequence = ++nextSequence;
    back = ready.exchange(back | kFresh, std::memory_order_acq_rel) & ~kFresh;
    delivered.fetch_add(1, std::memory_order_relaxed);
}

std::optional<VideoSink::Frame> VideoSink::TakeNewest() {
    if (!(ready.load(std::memory_order_acquire) & kFresh))
        return std::nullopt;
    std::lock_guard lock(formatMutex);
    // Only a format change clears the mark, and it takes the lock; the writer
    // only ever sets it. So once seen under the lock, the exchange below
    // hands over a finished picture.
    if (frameBytes == 0 || !(ready.load(std::memory_order_acquire) & kFresh))
        return std::nullopt;
    unsigned previous = ready.exchange(front, std::memory_order_acq_rel);
    front = previous & ~kFresh;
    Slot& slot = slots[front];
    Frame frame{std::move(slot.buffer), frameWidth, frameHeight, slot.sequence};
    // Large blocks come from the engine's recycled cache, so this costs no
    // fresh pages in the steady state.
    slot.buffer = Engine::ByteBuffer(frameBytes);
    return frame;
}

} // namespace Vlc

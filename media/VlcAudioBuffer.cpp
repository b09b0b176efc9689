/*
 * Keeps a window of PCM bytes in which an index stands for a time: index 0 is m_initialPts, and
 * GetIndexInBuffer and its inverse convert between the two. Play copies each block to the index of
 * its time stamp, and GetPCMData reads from the index of the present moment, so the two sides meet
 * through the clock and not through a queue. Whatever empties or shifts the bytes also raises
 * generation, which makes the reader give up its old index.
 */
#include "media/VlcAudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/vlc/Vlc.h"

namespace Nuvok::VirtualTour {

namespace {
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Saturates instead of wrapping, so a far-off time stamp still compares as very early or very
// late.
std::int64_t Clamp(__int128 v) {
    if (v > kMax)
        return kMax;
    if (v < kMin)
        return kMin;
    return static_cast<std::int64_t>(v);
}
} // namespace

Engine::Connection VlcAudioBuffer::ResetEvent::Subscribe(std::function<void()> handler) {
    std::lock_guard lock(state->mutex);
    const auto id = ++state->nextId;
    state->handlers.emplace_back(id, std::move(handler));
    // The connection holds the handler list weakly, so disconnecting after the buffer is gone does
    // nothing.
    std::weak_ptr<State> weak = state;
    return Engine::Connection([weak, id] {
        if (auto s = weak.lock()) {
            std::lock_guard lock(s->mutex);
            std::erase_if(s->handlers, [id](const auto& h) { return h.first == id; });
        }
    });
}

void VlcAudioBuffer::ResetEvent::Invoke() const {
    std::vector<std::function<void()>> snapshot;
    {
        // Handlers are copied under the lock and called without it, so one may subscribe or
        // disconnect from inside its call. A handler disconnected meanwhile can still be called
        // once from the copy.
        std::lock_guard lock(state->mutex);
        for (const auto& h : state->handlers)
            snapshot.push_back(h.second);
    }
    for (const auto& h : snapshot) {
        try {
            h();
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
}

VlcAudioBuffer::VlcAudioBuffer(Clock clock) : clock(std::move(clock)) {}

std::int64_t VlcAudioBuffer::Now() const {
    return clock ? clock() : Vlc::Clock();
}

std::int64_t VlcAudioBuffer::GetIndexInBuffer(std::int64_t pts) const {
    // (pts - start) x byte rate overflows 64 bits for far-off time stamps.
    const __int128 product = (__int128{pts} - m_initialPts) * ByteRate();
    // At 48000 Hz the byte rate is 192000: a time stamp 10000 µs after the base gives index 1920,
    // and one 5 µs after it gives 0.96, rounded to 1 and then raised to 4.
    const long double rounded = std::nearbyint(static_cast<long double>(product) / 1000000.0L);
    __int128 index = rounded >= 9.2e18L    ? __int128{kMax}
                     : rounded <= -9.2e18L ? __int128{kMin}
                                           : static_cast<__int128>(rounded);
    // Up to the next whole frame.
    const __int128 rest = index % m_sampleByteSize;
    // A remainder takes the sign of the index: -6 leaves -2 and becomes -4, so negative indices
    // round up too.
    if (rest > 0)
        index += m_sampleByteSize - rest;
    else if (rest < 0)
        index -= rest;
    return Clamp(index);
}

std::int64_t VlcAudioBuffer::GetInverseIndexInBuffer(std::int64_t index) const {
    const std::int64_t rate = ByteRate();
    if (rate <= 0)
        return m_initialPts;
    // The inverse: at 48000 Hz, index 192000 lies 1000000 µs after the base.
    return Clamp(__int128{m_initialPts} + __int128{index} * 1000000 / rate);
}

std::size_t VlcAudioBuffer::Length() const {
    std::lock_guard lock(m_audioBufferLockMutex);
    return m_audioSamples.size();
}

int VlcAudioBuffer::Setup(char* format, unsigned* rate, unsigned* channels) {
    std::memcpy(format, "S16N", 4);
    *rate = static_cast<unsigned>(std::max(1, m_outputRate.load()));
    // The buffer holds 4 bytes a frame: whatever the source has, the library
    // mixes it to stereo for us.
    *channels = 2;
    {
        std::lock_guard lock(m_audioBufferLockMutex);
        m_audioSamples.clear();
        // Index 0 becomes the present moment, so blocks stamped for later land at positive
        // indices.
        m_initialPts = Now();
        ++generation;
    }
    m_audioPaused.store(false);
    setUp.store(true);
    return 0;
}

void VlcAudioBuffer::Play(const void* samples, unsigned count, std::int64_t pts) {
    bool rolled = false;
    try {
        std::lock_guard lock(m_audioBufferLockMutex);
        if (!setUp.load() || !samples)
            return; // a late callback after clean-up writes nothing
        const std::size_t blockBytes = std::size_t{count} * m_sampleByteSize;
        const auto* bytes = static_cast<const std::uint8_t*>(samples);
        const std::int64_t offset = GetIndexInBuffer(pts);
        const __int128 end = __int128{offset} + static_cast<__int128>(blockBytes);
        // A block that ends at or before index 0 is already past and is dropped whole.
        if (end > 0) {
            if (static_cast<__int128>(m_audioSamples.size()) < end) {
                // Growing to ten blocks past the offset spares a resize on each call: a 4096-byte
                // block at 0 makes the buffer 40960 bytes long. Gaps and slack are zero, which
                // plays as silence.
                const __int128 grown = __int128{offset} + 10 * static_cast<__int128>(blockBytes);
                if (grown > static_cast<__int128>(4 * kRollBytes)) {
                    Engine::Debug::LogError(
                        fmt::format("[VLC] audio block far ahead of the clock: {0}", offset));
                    return;
                }
                m_audioSamples.resize(static_cast<std::size_t>(grown), 0);
            }
            // A block that straddles index 0 loses its past part: at offset -400, a 4096-byte
            // block gives its last 3696 bytes.
            if (offset < 0) {
                const std::size_t skip = static_cast<std::size_t>(-offset);
                std::memcpy(m_audioSamples.data(), bytes + skip, blockBytes - skip);
            } else {
                std::memcpy(m_audioSamples.data() + offset, bytes, blockBytes);
            }
        }
        if (m_audioSamples.size() > kRollBytes) {
            // Drops what lies before "now", or everything when "now" is past the end. The base
            // then moves by the same amount, so the bytes that stay keep their time.
            const std::int64_t cut = std::clamp<std::int64_t>(
                GetIndexInBuffer(Now()), 0, static_cast<std::int64_t>(m_audioSamples.size()));
            m_audioSamples.erase(m_audioSamples.begin(), m_audioSamples.begin() + cut);
            m_initialPts = GetInverseIndexInBuffer(cut);
            ++generation;
            rolled = true;
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    // Raised after the lock is released, because a handler that calls Length or GetPCMData takes
    // the same mutex.
    if (rolled)
        onResetLastAudioIndex.Invoke();
}

void VlcAudioBuffer::Flush() {
    {
        std::lock_guard lock(m_audioBufferLockMutex);
        // The time base stays, so later blocks are still placed by the same clock.
        m_audioSamples.clear();
        ++generation;
    }
    onResetLastAudioIndex.Invoke();
}

void VlcAudioBuffer::Cleanup() {
    std::lock_guard lock(m_audioBufferLockMutex);
    // Cleared under the lock: a Play that was waiting for the mutex then finds it false and writes
    // nothing. Readers get no notification here, only the new generation.
    setUp.store(false);
    m_audioSamples.clear();
    m_audioSamples.shrink_to_fit();
    ++generation;
}

std::int64_t VlcAudioBuffer::GetPCMData(std::span<float> data, std::int64_t lastIndex,
                                        TAudioChannels channels) {
    if (!setUp.load() || m_audioPaused.load())
        return 0;
    try {
        std::lock_guard lock(m_audioBufferLockMutex);
        // Checked again under the lock, since Cleanup may have run after the first check.
        if (!setUp.load() || m_audioSamples.empty())
            return lastIndex;
        if (readerGeneration != generation) {
            readerGeneration = generation;
            // The lowest value loses against both "now" and 0 below, so the old index has no say
            // in the start.
            lastIndex = kMin;
        }
        const auto length = static_cast<std::int64_t>(m_audioSamples.size());
        const std::int64_t start = std::max<std::int64_t>(std::max(GetIndexInBuffer(Now()), lastIndex), 0);
        // A sample takes 4 bytes in data but 2 in the buffer. For 1024 floats with enough sound
        // left, bytes is 4096, n is 1024 and the position moves on by 2048. Entries of data past n
        // are left untouched.
        const std::int64_t bytes =
            std::min<std::int64_t>(4 * static_cast<std::int64_t>(data.size()), length - start);
        if (bytes < 4)
            return lastIndex;
        // Whole stereo frames only, so the next read starts on a left sample.
        const std::int64_t n = (bytes / 4) & ~std::int64_t{1};
        std::int64_t position = start;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t at = start + 2 * i;
            float value = 0;
            if (at + 2 > length) {
                Engine::Debug::LogError(fmt::format("ArgumentOutOfRangeException: {0}< {1}", length, at));
            } else {
                const auto lo = m_audioSamples[static_cast<std::size_t>(at)];
                const auto hi = m_audioSamples[static_cast<std::size_t>(at) + 1];
                const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
                value = static_cast<float>(sample) / 32767.0f;
                position = at + 2;
            }
            const bool odd = (i & 1) != 0;
            // Even entries are left and odd ones right. The unwanted side is silenced, not
            // removed, so the output stays interleaved stereo.
            if ((channels == TAudioChannels::Left && odd) || (channels == TAudioChannels::Right && !odd))
                value = 0;
            data[static_cast<std::size_t>(i)] = value;
        }
        return position;
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        return lastIndex;
    }
}

} // namespace Nuvok::VirtualTour

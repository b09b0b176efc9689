#pragma once
// The VLC player's decoded sound: 16-bit PCM, interleaved stereo, kept in a
// byte buffer indexed by the library's clock, so that a reader that starts
// at "now" in the buffer plays in step with the picture. The library's audio
// thread fills it through the player's PCM callbacks; the engine's audio
// thread pulls blocks of float samples out of it with GetPCMData.
//
// Threads: Setup, Play, Pause, Resume, Flush and Cleanup on the library's
// audio thread, GetPCMData on one reader thread; a mutex serialises every
// access to the bytes and the time base. Owned by its VlcPlayer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/engine/base/Event.h"

namespace Nuvok::VirtualTour {

enum class TAudioChannels { Both = 0, Left = 1, Right = 2 };

class VlcAudioBuffer {
public:
    using Clock = std::function<std::int64_t()>; // microseconds
    static constexpr int m_sampleByteSize = 4;
    // Beyond this the buffer drops what lies before "now".
    static constexpr std::size_t kRollBytes = 10485760;

    // clock: the library's clock unless a test gives its own.
    explicit VlcAudioBuffer(Clock clock = {});

    // The engine's output rate; read when the library sets the format up.
    void SetOutputRate(int rate) { m_outputRate.store(rate); }
    int OutputRate() const { return m_outputRate.load(); }

    // Library audio thread. Setup asks for 16-bit native stereo at the output
    // rate and returns 0 (accepted).
    int Setup(char* format, unsigned* rate, unsigned* channels);
    void Play(const void* samples, unsigned count, std::int64_t pts);
    void Pause() { m_audioPaused.store(true); }
    void Resume() { m_audioPaused.store(false); }
    void Flush();
    void Cleanup();

    // Reader thread: fills data from the buffer, starting at the later of
    // "now" and lastIndex, and returns the read position after the last
    // sample read. 0 before set-up and while paused; lastIndex when there is
    // nothing to read. After a reset (flush, roll, new set-up) a lastIndex
    // from before it counts as the start, so a reader that missed the reset
    // notification cannot read from a stale position.
    std::int64_t GetPCMData(std::span<float> data, std::int64_t lastIndex, TAudioChannels channels);

    // Raised on the library's audio thread when the buffer was emptied or
    // rolled: readers restart their read index. Any thread may subscribe.
    class ResetEvent {
    public:
        [[nodiscard]] Engine::Connection Subscribe(std::function<void()> handler);
        void Invoke() const;

    private:
        struct State {
            std::mutex mutex;
            std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers;
            std::uint64_t nextId = 0;
        };
        std::shared_ptr<State> state = std::make_shared<State>();
    };
    ResetEvent onResetLastAudioIndex;

    // The time base and index arithmetic (under the caller's knowledge of the lock).
    std::int64_t GetIndexInBuffer(std::int64_t pts) const;
    std::int64_t GetInverseIndexInBuffer(std::int64_t index) const;
    // Bytes held; any thread (takes the lock).
    std::size_t Length() const;
    bool IsSetUp() const { return setUp.load(); }

private:
    std::int64_t Now() const;
    std::int64_t ByteRate() const { return std::int64_t{m_outputRate.load()} * m_sampleByteSize; }

    Clock clock;
    std::atomic<int> m_outputRate{48000};
    mutable std::mutex m_audioBufferLockMutex;
    std::vector<std::uint8_t> m_audioSamples; // its size is the stream's length
    std::int64_t m_initialPts = 0;
    std::uint64_t generation = 0;       // moves on every reset of the buffer
    std::uint64_t readerGeneration = 0; // the generation the reader last read in
    std::atomic<bool> setUp{false};
    std::atomic<bool> m_audioPaused{false};
};

} // namespace Nuvok::VirtualTour

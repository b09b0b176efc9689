#pragma once
// The engine's audio: a mixer that pulls float blocks from every playing voice
// (one per enabled AudioSource) and an output that asks for those blocks on
// the engine's audio thread at the output sample rate.
//
// No sound device is used on this machine: the null output is a thread that
// renders a block whenever its clock says one is due, as a device would ask
// for it, and drops the samples. A real device output would call Render from
// its own callback thread the same way.
//
// Threads: Render runs on the audio thread (or on a test's thread, by hand);
// Add, Remove, StartNullOutput and StopOutput on the main thread. Remove waits
// for a block in progress, so once it returns the voice is never read again.
// The runtime owns its AudioEngine (Runtime::Audio()); voices are shared by
// their source and the mixer.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace Engine {

class IClock;

// Called on the audio thread with one block of interleaved samples (frames x
// channels) that it may change in place. It must not call back into the
// AudioEngine.
using AudioReader = std::function<void(std::span<float> block, int channels)>;

// The audio thread's side of one AudioSource. The source writes its state
// under the voice's lock; the mixer reads it once a block.
class AudioVoice {
public:
    struct Samples {
        std::shared_ptr<const std::vector<float>> data; // interleaved; null for a silent clip
        int channels = 1;
        int frequency = 44100;
        std::int64_t frames = 0;
    };

    // Main thread.
    void Play(Samples clip, bool loop);
    void PlayOneShot(Samples clip, float volumeScale);
    void Stop();
    void SetPaused(bool paused);
    void SetVolume(float volume, bool mute);
    void SetPitch(float pitch);
    void SetLoop(bool loop);
    // A reader makes the source a stream: it is pulled while playing, with or without a clip.
    void SetReader(std::shared_ptr<const AudioReader> reader);
    void PlayStream();

    // Audio thread: adds this voice's block to out.
    void MixInto(std::span<float> out, std::span<float> scratch, int channels, int sampleRate);

private:
    struct OneShot {
        Samples clip;
        float volumeScale = 1;
        double position = 0;
    };

    std::mutex mutex;
    // Written on the main thread under the mutex.
    Samples main;
    bool playing = false;
    bool streaming = false;
    bool paused = false;
    bool loop = false;
    float volume = 1;
    bool mute = false;
    float pitch = 1;
    std::uint64_t generation = 0; // moves on every Play: the mixer restarts the clip
    std::shared_ptr<const AudioReader> reader;
    std::vector<OneShot> newOneShots;

    // The mixer's own state (audio thread only).
    std::uint64_t seenGeneration = 0;
    double position = 0;
    std::vector<OneShot> oneShots;
};

class AudioEngine {
public:
    static constexpr int DefaultSampleRate = 48000;
    static constexpr int DefaultBlockFrames = 1024;

    explicit AudioEngine(int sampleRate = DefaultSampleRate, int channels = 2,
                         int blockFrames = DefaultBlockFrames);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The current runtime's engine; null without a runtime.
    static AudioEngine* Current();

    int outputSampleRate() const { return rate; }
    int channels() const { return outputChannels; }
    int blockFrames() const { return block; }

    void Add(std::shared_ptr<AudioVoice> voice);
    void Remove(const std::shared_ptr<AudioVoice>& voice);

    // Mixes every voice into out (frames x channels() floats): the audio
    // thread's work, callable by hand where no thread runs.
    void Render(std::span<float> out);
    std::uint64_t FramesRendered() const { return rendered.load(); }

    // Starts the audio thread with the null output, which renders a block
    // whenever clock has moved by one block's time since the start; a manual
    // clock makes it render exactly what the test advances, after Wake().
    void StartNullOutput(const IClock& clock);
    // Asks the null output to look at its clock now.
    void Wake();
    // Stops and joins the audio thread; idempotent.
    void StopOutput();
    bool IsOutputRunning() const { return output.joinable(); }
    // Blocks until at least frames have been rendered or the timeout ran out
    // (a bound for tests over the real audio thread); false on timeout.
    bool WaitForFrames(std::uint64_t frames, std::chrono::milliseconds timeout);

private:
    void NullOutputLoop(const IClock* clock, double start);

    const int rate;
    const int outputChannels;
    const int block;

    std::mutex renderMutex; // one block at a time; guards voices and scratch
    std::vector<std::shared_ptr<AudioVoice>> voices;
    std::vector<float> scratch;
    std::atomic<std::uint64_t> rendered{0};

    std::mutex outputMutex;
    std::condition_variable outputWake;
    std::condition_variable framesWake;
    bool stopping = false;
    std::thread output;
};

// The engine's output format, as audio code reads it.
struct AudioSettings {
    static int outputSampleRate();
};

} // namespace Engine

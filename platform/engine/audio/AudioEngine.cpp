/*
 * Mixes the sound of the added voices into one interleaved float block and paces that work against
 * a clock. Control calls change a voice's fields under the voice's own mutex; MixInto copies them
 * once a block, then mixes without that lock and learns of starts and stops from the generation
 * count. Render walks the voices under renderMutex, and NullOutputLoop calls it on the output
 * thread whenever enough clock time has passed. That thread lets go of outputMutex while a block
 * is mixed, since Render takes the same mutex to signal waiters.
 */
#include "platform/engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/runtime/Runtime.h"

namespace Engine {
namespace {

// Adds a clip's samples from position on, resampled by step (clip frames per
// output frame) with linear interpolation, into block. True when a clip that
// does not loop has ended.
bool AddClip(const AudioVoice::Samples& clip, double& position, double step, bool loop,
             std::span<float> block, int channels, float scale) {
    // An empty clip counts as ended even when looping, which also keeps the fmod below from
    // dividing by zero.
    if (clip.frames <= 0)
        return true;
    // Without data the loop still moves position, so a silent clip ends after its proper length.
    const float* data = clip.data ? clip.data->data() : nullptr;
    const auto length = static_cast<double>(clip.frames);
    const std::size_t frames = block.size() / static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        if (position >= length) {
            if (!loop)
                return true;
            // Keeps the overshoot so the loop stays in time: with 100 frames, position 100.5
            // becomes 0.5.
            position = std::fmod(position, length);
        }
        if (data) {
            const auto i0 = static_cast<std::int64_t>(position);
            // The last frame blends toward frame 0 in a loop and toward itself otherwise, so the
            // second sample is not read past the end.
            const std::int64_t i1 = i0 + 1 < clip.frames ? i0 + 1 : (loop ? 0 : i0);
            const auto frac = static_cast<float>(position - static_cast<double>(i0));
            for (int c = 0; c < channels; ++c) {
                const int from = std::min(c, clip.channels - 1); // mono plays on every channel
                const float a = data[i0 * clip.channels + from];
                const float b = data[i1 * clip.channels + from];
                block[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] +=
                    scale * (a + (b - a) * frac);
            }
        }
        position += step;
    }
    // Reports an end reached on this block's last step now, not one block later.
    return !loop && position >= length;
}

} // namespace

// ---- AudioVoice ----

void AudioVoice::Play(Samples clip, bool looping) {
    std::lock_guard lock(mutex);
    main = std::move(clip);
    playing = true;
    streaming = false;
    paused = false;
    loop = looping;
    // The audio thread owns position and uses it outside this lock, so the count asks the mixer to
    // rewind it.
    ++generation;
}

void AudioVoice::PlayStream() {
    std::lock_guard lock(mutex);
    main = {};
    playing = true;
    streaming = true;
    paused = false;
    ++generation;
}

void AudioVoice::PlayOneShot(Samples clip, float volumeScale) {
    std::lock_guard lock(mutex);
    // The mixer walks oneShots without the lock, so new shots wait in this list until its next
    // block.
    newOneShots.push_back({std::move(clip), volumeScale, 0});
}

void AudioVoice::Stop() {
    std::lock_guard lock(mutex);
    playing = false;
    streaming = false;
    paused = false;
    newOneShots.clear();
    ++generation; // drops the one-shots the mixer holds too
}

void AudioVoice::SetPaused(bool value) {
    std::lock_guard lock(mutex);
    paused = value;
}

void AudioVoice::SetVolume(float value, bool muted) {
    std::lock_guard lock(mutex);
    volume = value;
    mute = muted;
}

void AudioVoice::SetPitch(float value) {
    std::lock_guard lock(mutex);
    pitch = value;
}

void AudioVoice::SetLoop(bool value) {
    std::lock_guard lock(mutex);
    loop = value;
}

void AudioVoice::SetReader(std::shared_ptr<const AudioReader> value) {
    std::lock_guard lock(mutex);
    reader = std::move(value);
}

void AudioVoice::MixInto(std::span<float> out, std::span<float> block, int channels, int sampleRate) {
    Samples clip;
    bool isPlaying = false, isStreaming = false, looping = false;
    float gain = 0, speed = 1;
    std::shared_ptr<const AudioReader> read;
    std::uint64_t startedAs = 0;
    {
        std::lock_guard lock(mutex);
        if (seenGeneration != generation) {
            seenGeneration = generation;
            position = 0;
            if (!playing)
                oneShots.clear();
        }
        // Taken over after the clear above, so a shot queued after Stop still plays, and before
        // the pause check, so shots queued during a pause are ready when it ends.
        for (auto& shot : newOneShots)
            oneShots.push_back(std::move(shot));
        newOneShots.clear();
        if (paused)
            return; // nothing advances while paused
        // Copies, with shared ownership of the samples and the reader, let the mixing run unlocked
        // while the main thread replaces them.
        clip = main;
        isPlaying = playing;
        isStreaming = streaming;
        looping = loop;
        // Muting only zeroes the gain; the clip and the one-shots keep advancing.
        gain = mute ? 0.0f : volume;
        speed = pitch;
        read = reader;
        startedAs = generation;
    }
    if (!isPlaying && oneShots.empty())
        return;

    std::fill(block.begin(), block.end(), 0.0f);
    const double outRate = static_cast<double>(sampleRate);
    if (isPlaying && !isStreaming) {
        // The step is clip frames per output frame: 44100 Hz at pitch 1 into 48000 Hz gives
        // 0.91875.
        if (AddClip(clip, position, clip.frequency * static_cast<double>(speed) / outRate, looping, block,
                    channels, 1.0f)) {
            std::lock_guard lock(mutex);
            if (generation == startedAs) // not restarted meanwhile
                playing = false;
        }
    }
    for (auto it = oneShots.begin(); it != oneShots.end();) {
        const double step = it->clip.frequency * static_cast<double>(speed) / outRate;
        if (AddClip(it->clip, it->position, step, false, block, channels, it->volumeScale))
            it = oneShots.erase(it);
        else
            ++it;
    }
    // Runs after the clip and the one-shots but before the gain, so the reader sees the same
    // levels whatever the volume or mute.
    if (read && *read && isPlaying)
        (*read)(block, channels);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += block[i] * gain;
}

// ---- AudioEngine ----

AudioEngine::AudioEngine(int sampleRate, int channelCount, int blockFrameCount)
    : rate(std::max(sampleRate, 1)), outputChannels(std::max(channelCount, 1)),
      block(std::max(blockFrameCount, 1)) {}

AudioEngine::~AudioEngine() {
    // Destroying a std::thread that is still joinable ends the program, so the join has to come
    // first.
    StopOutput();
}

AudioEngine* AudioEngine::Current() {
    auto* runtime = Runtime::Current();
    return runtime ? &runtime->Audio() : nullptr;
}

void AudioEngine::Add(std::shared_ptr<AudioVoice> voice) {
    std::lock_guard lock(renderMutex);
    // A voice listed twice would be mixed and advanced twice in each block.
    if (std::find(voices.begin(), voices.end(), voice) == voices.end())
        voices.push_back(std::move(voice));
}

void AudioEngine::Remove(const std::shared_ptr<AudioVoice>& voice) {
    std::lock_guard lock(renderMutex); // waits for a block in progress
    voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
}

void AudioEngine::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    {
        std::lock_guard lock(renderMutex);
        scratch.resize(out.size());
        for (auto& voice : voices)
            voice->MixInto(out, scratch, outputChannels, rate);
        rendered += out.size() / static_cast<std::size_t>(outputChannels);
    }
    { std::lock_guard lock(outputMutex); }
    // rendered changes outside outputMutex. Taking and dropping that mutex first means a waiter
    // has either seen the new count or is already asleep, so this wake-up cannot fall between its
    // check and its sleep.
    framesWake.notify_all();
}

void AudioEngine::StartNullOutput(const IClock& clock) {
    // Assigning over a running std::thread would end the program, so an earlier output is joined
    // first. The clock is kept by pointer and must outlive the new thread.
    StopOutput();
    {
        std::lock_guard lock(outputMutex);
        stopping = false;
    }
    // The start is read here, not on the new thread, so time that passes while
    // the thread starts up is owed to the output too.
    output = std::thread([this, c = &clock, start = clock.Now()] { NullOutputLoop(c, start); });
}

void AudioEngine::Wake() {
    { std::lock_guard lock(outputMutex); }
    outputWake.notify_all();
}

void AudioEngine::StopOutput() {
    if (!output.joinable())
        return;
    {
        std::lock_guard lock(outputMutex);
        stopping = true;
    }
    outputWake.notify_all();
    output.join();
}

bool AudioEngine::WaitForFrames(std::uint64_t frames, std::chrono::milliseconds timeout) {
    std::unique_lock lock(outputMutex);
    // Compares with the total since construction, including blocks rendered by hand, not with
    // frames counted from this call.
    return framesWake.wait_for(lock, timeout, [&] { return rendered.load() >= frames; });
}

void AudioEngine::NullOutputLoop(const IClock* clock, double start) {
    std::uint64_t framesDone = 0;
    std::vector<float> buffer(static_cast<std::size_t>(block) * static_cast<std::size_t>(outputChannels));
    std::unique_lock lock(outputMutex);
    while (!stopping) {
        // Frames owed since the start. At 48000 Hz with blocks of 1024, a clock that jumps one
        // second owes 48000 frames: 46 blocks (47104) are rendered back to back, and the remaining
        // 896 frames count toward the next.
        const double due = (clock->Now() - start) * rate;
        const double next = static_cast<double>(framesDone + static_cast<std::uint64_t>(block));
        if (next <= due) {
            // Render locks outputMutex itself, so holding it here would deadlock.
            lock.unlock();
            Render(buffer);
            lock.lock();
            framesDone += static_cast<std::uint64_t>(block);
            continue;
        }
        // A device asks again when its next block is due; a clock that only
        // moves by hand is looked at again on Wake() or after a short while.
        const double seconds = std::min((next - due) / rate, 0.05);
        outputWake.wait_for(lock, std::chrono::duration<double>(seconds));
    }
}

int AudioSettings::outputSampleRate() {
    auto* engine = AudioEngine::Current();
    return engine ? engine->outputSampleRate() : AudioEngine::DefaultSampleRate;
}

} // namespace Engine

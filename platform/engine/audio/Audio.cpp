#include "platform/engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Transform.h"

namespace Engine {
namespace {
std::vector<AudioPlayRecord>& GlobalLog() {
    static std::vector<AudioPlayRecord> log;
    return log;
}
} // namespace

AudioClip::AudioClip(std::string name, float lengthSeconds, int frequency, int channels)
    : clipName(std::move(name)), clipLength(lengthSeconds > 0 ? lengthSeconds : 0), clipFrequency(frequency),
      clipChannels(channels),
      frameCount(static_cast<std::int64_t>(clipLength * static_cast<float>(clipFrequency))) {}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : clipName(std::move(name)), clipFrequency(std::max(frequency, 1)), clipChannels(std::max(channels, 1)) {
    frameCount = static_cast<std::int64_t>(samples.size()) / clipChannels;
    samples.resize(static_cast<std::size_t>(frameCount * clipChannels));
    clipLength = static_cast<float>(static_cast<double>(frameCount) / clipFrequency);
    data = std::make_shared<const std::vector<float>>(std::move(samples));
}

bool AudioClip::GetData(std::span<float> samples, int offsetSamples) const {
    if (!data || offsetSamples < 0 || offsetSamples >= frameCount)
        return false;
    const std::size_t total = data->size();
    std::size_t from = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(clipChannels);
    for (float& sample : samples) {
        sample = (*data)[from];
        from = (from + 1) % total;
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> samples, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples >= frameCount)
        return false;
    auto copy = data ? std::vector<float>(*data)
                     : std::vector<float>(static_cast<std::size_t>(frameCount * clipChannels), 0.0f);
    std::size_t to = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(clipChannels);
    for (float sample : samples) {
        copy[to] = sample;
        to = (to + 1) % copy.size();
    }
    data = std::make_shared<const std::vector<float>>(std::move(copy));
    return true;
}

AudioVoice::Samples AudioClip::VoiceSamples() const {
    return {data, clipChannels, clipFrequency, frameCount};
}

void AudioSource::VoiceSlot::Attach(AudioEngine* engine) {
    if (mixer == engine)
        return;
    Detach();
    mixer = engine;
    if (mixer)
        mixer->Add(voice);
}

void AudioSource::VoiceSlot::Detach() {
    if (mixer)
        mixer->Remove(voice); // after this the audio thread never reads the voice again
    mixer = nullptr;
}

void AudioSource::SyncVoice() {
    auto& voice = *slot.voice;
    voice.SetVolume(sourceVolume, muted);
    voice.SetPitch(sourcePitch);
    voice.SetLoop(looping);
    voice.SetReader(reader);
}

void AudioSource::SetReader(AudioReader value) {
    reader = value ? std::make_shared<const AudioReader>(std::move(value)) : nullptr;
    slot.voice->SetReader(reader);
}

double AudioSource::Now() const {
    return Time::unscaledTime();
}

bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled())
        return true;
    Debug::LogWarning("Can not play a disabled audio source");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay())
        return;
    if (!mainClip) {
        if (reader) {
            streaming = true;
            paused = false;
            slot.voice->PlayStream();
        }
        return;
    }
    streaming = false;
    slot.voice->Play(mainClip->VoiceSamples(), looping);
    playingMain = true;
    paused = false;
    mainStart = Now();
    AudioPlayRecord r{mainClip, transform()->position(), muted ? 0.0f : sourceVolume, mainStart, false, this};
    played.push_back(r);
    GlobalLog().push_back(r);
}

void AudioSource::Stop() {
    playingMain = false;
    streaming = false;
    paused = false;
    oneShotEnd = -1;
    slot.voice->Stop();
}

void AudioSource::Pause() {
    if ((playingMain || streaming) && !paused) {
        paused = true;
        pausedAt = Now();
        slot.voice->SetPaused(true);
    }
}

void AudioSource::UnPause() {
    if (paused) {
        mainStart += Now() - pausedAt;
        paused = false;
        slot.voice->SetPaused(false);
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Debug::LogWarning("PlayOneShot was called with a null AudioClip.");
        return;
    }
    if (!CanPlay())
        return;
    double now = Now();
    oneShotEnd = std::max(oneShotEnd, now + clip->length() / sourcePitch);
    slot.voice->PlayOneShot(clip->VoiceSamples(), volumeScale);
    AudioPlayRecord r{clip, transform()->position(), muted ? 0.0f : sourceVolume * volumeScale, now, true,
                      this};
    played.push_back(r);
    GlobalLog().push_back(std::move(r));
}

bool AudioSource::isPlaying() const {
    if (!isActiveAndEnabled())
        return false;
    double now = Now();
    if (now < oneShotEnd)
        return true;
    if (streaming && !paused)
        return true;
    if (!playingMain || paused || !mainClip)
        return false;
    return looping || now < mainStart + mainClip->length() / sourcePitch;
}

float AudioSource::time() const {
    if (!playingMain || !mainClip || mainClip->length() <= 0)
        return 0;
    double elapsed = ((paused ? pausedAt : Now()) - mainStart) * sourcePitch;
    if (looping)
        return static_cast<float>(std::fmod(elapsed, static_cast<double>(mainClip->length())));
    return static_cast<float>(std::min(elapsed, static_cast<double>(mainClip->length())));
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume) {
    if (!clip)
        return;
    GlobalLog().push_back({std::move(clip), position, volume, Time::unscaledTime(), true, nullptr});
}

const std::vector<AudioPlayRecord>& AudioSource::AllPlayed() {
    return GlobalLog();
}
void AudioSource::ClearAllPlayed() {
    GlobalLog().clear();
}

void AudioSource::OnEnable() {
    SyncVoice();
    slot.Attach(AudioEngine::Current());
    if (playWhenEnabled && (mainClip || reader))
        Play();
}

void AudioSource::OnDisable() {
    // A disabled source goes silent; its clip does not resume when enabled again
    // unless it plays on enable.
    playingMain = false;
    streaming = false;
    paused = false;
    oneShotEnd = -1;
    slot.voice->Stop();
    slot.Detach();
}

} // namespace Engine

#include "platform/engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace Engine {
namespace {
std::vector<AudioPlayRecord>& GlobalLog() {
    static std::vector<AudioPlayRecord> log;
    return log;
}
} // namespace

AudioClip::AudioClip(std::string name, float lengthSeconds, int frequency, int channels)
    : clipName(std::move(name)), clipLength(lengthSeconds > 0 ? lengthSeconds : 0), clipFrequency(frequency),
      clipChannels(channels) {}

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
    if (!CanPlay() || !mainClip)
        return;
    playingMain = true;
    paused = false;
    mainStart = Now();
    AudioPlayRecord r{mainClip, transform()->position(), muted ? 0.0f : sourceVolume, mainStart, false, this};
    played.push_back(r);
    GlobalLog().push_back(r);
}

void AudioSource::Stop() {
    playingMain = false;
    paused = false;
    oneShotEnd = -1;
}

void AudioSource::Pause() {
    if (playingMain && !paused) {
        paused = true;
        pausedAt = Now();
    }
}

void AudioSource::UnPause() {
    if (paused) {
        mainStart += Now() - pausedAt;
        paused = false;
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
    if (playWhenEnabled && mainClip)
        Play();
}

void AudioSource::OnDisable() {
    // A disabled source goes silent; its clip does not resume when enabled again
    // unless it plays on enable.
    playingMain = false;
    paused = false;
    oneShotEnd = -1;
}

} // namespace Engine

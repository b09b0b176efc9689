#pragma once
// Audio stand-ins. Nothing is heard: every play is recorded (clip, position,
// volume, start time) so tests can see what would have sounded, and a clip
// "plays" for its length on the engine's unscaled clock, which makes
// isPlaying() meaningful to code that waits for a sound to end.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

class AudioClip {
public:
    AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 2);
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                             int channels = 2) {
        return std::make_shared<AudioClip>(std::move(name), lengthSeconds, frequency, channels);
    }

    const std::string& name() const { return clipName; }
    float length() const { return clipLength; }
    int frequency() const { return clipFrequency; }
    int channels() const { return clipChannels; }
    int samples() const { return static_cast<int>(clipLength * static_cast<float>(clipFrequency)); }

private:
    std::string clipName;
    float clipLength;
    int clipFrequency;
    int clipChannels;
};

class AudioSource;

struct AudioPlayRecord {
    std::shared_ptr<AudioClip> clip;
    Vector3 position;
    float volume = 1.0f;
    double startTime = 0;
    bool oneShot = false;
    // The source that played it; null for PlayClipAtPoint. Only for comparing:
    // the source may be gone by the time a test reads the record.
    const AudioSource* source = nullptr;
};

class AudioSource : public ComponentT<AudioSource> {
public:
    std::string_view TypeName() const override { return "AudioSource"; }

    std::shared_ptr<AudioClip> clip() const { return mainClip; }
    void SetClip(std::shared_ptr<AudioClip> value) { mainClip = std::move(value); }
    float volume() const { return sourceVolume; }
    void SetVolume(float value) { sourceVolume = Mathf::Clamp01(value); }
    float pitch() const { return sourcePitch; }
    // Speeds the clip up or down; values at or below zero are kept at a small positive pitch.
    void SetPitch(float value) { sourcePitch = value > 0.01f ? value : 0.01f; }
    bool loop() const { return looping; }
    void SetLoop(bool value) { looping = value; }
    bool mute() const { return muted; }
    void SetMute(bool value) { muted = value; }
    // Play() when enabled, as a scene-placed source does; on by default.
    bool playOnAwake() const { return playWhenEnabled; }
    void SetPlayOnAwake(bool value) { playWhenEnabled = value; }

    // Starts the clip from the beginning (a playing clip restarts). A source
    // that is not active and enabled logs a warning and plays nothing.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays clip once beside the main clip, at volume() x volumeScale; it does
    // not stop or replace the main clip.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // The main clip (until its end, or until Stop when looping) or a one-shot is sounding.
    bool isPlaying() const;
    // Seconds into the main clip.
    float time() const;

    const std::vector<AudioPlayRecord>& Played() const { return played; }

    // A one-shot at a world position without a source of its own.
    static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1.0f);
    // Every play of every source and every PlayClipAtPoint, in order, since the last Clear.
    static const std::vector<AudioPlayRecord>& AllPlayed();
    static void ClearAllPlayed();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay() const;
    double Now() const;

    std::shared_ptr<AudioClip> mainClip;
    float sourceVolume = 1.0f;
    float sourcePitch = 1.0f;
    bool looping = false;
    bool muted = false;
    bool playWhenEnabled = true;

    bool playingMain = false;
    bool paused = false;
    double mainStart = 0;
    double pausedAt = 0;
    double oneShotEnd = -1;
    std::vector<AudioPlayRecord> played;
};

} // namespace Engine

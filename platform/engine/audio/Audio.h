#pragma once
// Audio clips and sources. A clip carries its samples (or only a length, for
// a silent stand-in); an enabled source hands what it plays to the engine's
// mixer (AudioEngine), which pulls float blocks from it on the audio thread,
// and a reader set on the source (SetReader) may fill or change every block
// there, the way decoded video sound is streamed into a source.
//
// Every play is also recorded (clip, position, volume, start time) so tests
// can see what would have sounded, and a clip "plays" for its length on the
// engine's unscaled clock, which makes isPlaying() meaningful to code that
// waits for a sound to end.
//
// Clips and sources are main-thread objects; a clip is shared by the sources
// that play it (std::shared_ptr), a source belongs to its game object. Only
// the reader runs on the audio thread.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"

namespace Engine {

class AudioClip {
public:
    // A silent clip of that length: it plays, and sounds like nothing.
    AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 2);
    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                             int channels = 2) {
        return std::make_shared<AudioClip>(std::move(name), lengthSeconds, frequency, channels);
    }
    // A clip of these interleaved samples (channels a frame), taken by move;
    // a partial last frame is dropped.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
        return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
    }

    const std::string& name() const { return clipName; }
    float length() const { return clipLength; }
    int frequency() const { return clipFrequency; }
    int channels() const { return clipChannels; }
    // Frames (one sample of every channel).
    int samples() const { return static_cast<int>(frameCount); }
    bool hasSamples() const { return data != nullptr; }

    // Interleaved samples from frame offsetSamples on, wrapping at the end as
    // the engine does; false (nothing copied) for a silent clip or an offset
    // outside it.
    bool GetData(std::span<float> samples, int offsetSamples) const;
    // Writes interleaved samples from frame offsetSamples on, wrapping at the
    // end; a silent clip gets samples first. Sources that play the clip hear
    // the change when they next Play it.
    bool SetData(std::span<const float> samples, int offsetSamples);

    // What a voice plays: the samples as they are now.
    AudioVoice::Samples VoiceSamples() const;

private:
    std::string clipName;
    float clipLength;
    int clipFrequency;
    int clipChannels;
    std::int64_t frameCount;
    // Replaced, never changed in place, so a voice's snapshot stays as it was.
    std::shared_ptr<const std::vector<float>> data;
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
    void SetVolume(float value) {
        sourceVolume = Mathf::Clamp01(value);
        slot.voice->SetVolume(sourceVolume, muted);
    }
    float pitch() const { return sourcePitch; }
    // Speeds the clip up or down; values at or below zero are kept at a small positive pitch.
    void SetPitch(float value) {
        sourcePitch = value > 0.01f ? value : 0.01f;
        slot.voice->SetPitch(sourcePitch);
    }
    bool loop() const { return looping; }
    void SetLoop(bool value) {
        looping = value;
        slot.voice->SetLoop(looping);
    }
    bool mute() const { return muted; }
    void SetMute(bool value) {
        muted = value;
        slot.voice->SetVolume(sourceVolume, muted);
    }
    // Play() when enabled, as a scene-placed source does; on by default.
    bool playOnAwake() const { return playWhenEnabled; }
    void SetPlayOnAwake(bool value) { playWhenEnabled = value; }

    // Called on the audio thread with every block while the source plays
    // (after the clip's samples are in it, before the volume applies). A source
    // with a reader and no clip plays as a stream until stopped. Null removes it.
    void SetReader(AudioReader reader);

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
    // The mixer's side of this source; a copy of the source gets a voice of its own.
    struct VoiceSlot {
        VoiceSlot() = default;
        VoiceSlot(const VoiceSlot&) {}
        VoiceSlot& operator=(const VoiceSlot&) { return *this; }
        ~VoiceSlot() { Detach(); }
        void Attach(AudioEngine* engine);
        void Detach();
        std::shared_ptr<AudioVoice> voice = std::make_shared<AudioVoice>();
        AudioEngine* mixer = nullptr; // the runtime's engine, which outlives every scene
    };

    bool CanPlay() const;
    double Now() const;
    void SyncVoice();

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
    bool streaming = false;
    std::vector<AudioPlayRecord> played;
    std::shared_ptr<const AudioReader> reader;
    VoiceSlot slot;
};

} // namespace Engine

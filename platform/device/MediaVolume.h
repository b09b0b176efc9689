#pragma once
// The device's media (music stream) volume and audio mode, as the headset's
// audio manager exposes them: whole volume steps from 0 to GetMaxVolume().
// Thread-safe.
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Device {

// The audio manager's modes; InCall routes sound as a phone call does.
enum class AudioMode { Normal = 0, Ringtone = 1, InCall = 2, InCommunication = 3 };

// Flags of SetVolume.
inline constexpr int kVolumeFlagShowUi = 1;

class IMediaVolume {
public:
    virtual ~IMediaVolume() = default;
    virtual int GetMaxVolume() const = 0;
    virtual int GetVolume() const = 0;
    // Clamped to 0..GetMaxVolume().
    virtual void SetVolume(int index, int flags = 0) = 0;
    virtual AudioMode GetAudioMode() const = 0;
    // May throw when the platform refuses.
    virtual void SetAudioMode(AudioMode mode) = 0;
};

// Linux keeps the volume in memory, with the headsets' usual 15 steps,
// starting at the maximum.
class LinuxMediaVolume final : public IMediaVolume {
public:
    static constexpr int kMaxVolume = 15;

    int GetMaxVolume() const override;
    int GetVolume() const override;
    void SetVolume(int index, int flags = 0) override;
    AudioMode GetAudioMode() const override;
    void SetAudioMode(AudioMode mode) override;

private:
    mutable std::mutex mutex;
    int volume = kMaxVolume;
    AudioMode mode = AudioMode::Normal;
};

// Test double: settable steps, and a record of every SetVolume call.
class FakeMediaVolume final : public IMediaVolume {
public:
    explicit FakeMediaVolume(int maxVolume = 15, int volume = 15);

    int GetMaxVolume() const override;
    int GetVolume() const override;
    void SetVolume(int index, int flags = 0) override;
    AudioMode GetAudioMode() const override;
    void SetAudioMode(AudioMode mode) override;

    void SetMaxVolume(int maxVolume);
    // Makes SetAudioMode throw std::runtime_error, as a refusing platform does.
    void SetFailAudioMode(bool fail);
    // (index asked for, flags) of each SetVolume call, in order.
    std::vector<std::pair<int, int>> VolumeCalls() const;

private:
    mutable std::mutex mutex;
    int maxVolume;
    int volume;
    AudioMode mode = AudioMode::Normal;
    bool failAudioMode = false;
    std::vector<std::pair<int, int>> calls;
};

} // namespace Device

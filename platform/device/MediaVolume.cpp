#include "platform/device/MediaVolume.h"

#include <algorithm>

namespace Device {

int LinuxMediaVolume::GetMaxVolume() const {
    return kMaxVolume;
}

int LinuxMediaVolume::GetVolume() const {
    std::lock_guard lock(mutex);
    return volume;
}

void LinuxMediaVolume::SetVolume(int index, int) {
    std::lock_guard lock(mutex);
    volume = std::clamp(index, 0, kMaxVolume);
}

AudioMode LinuxMediaVolume::GetAudioMode() const {
    std::lock_guard lock(mutex);
    return mode;
}

void LinuxMediaVolume::SetAudioMode(AudioMode value) {
    std::lock_guard lock(mutex);
    mode = value;
}

FakeMediaVolume::FakeMediaVolume(int maxVolume, int volume)
    : maxVolume(std::max(maxVolume, 0)), volume(std::clamp(volume, 0, std::max(maxVolume, 0))) {}

int FakeMediaVolume::GetMaxVolume() const {
    std::lock_guard lock(mutex);
    return maxVolume;
}

int FakeMediaVolume::GetVolume() const {
    std::lock_guard lock(mutex);
    return volume;
}

void FakeMediaVolume::SetVolume(int index, int flags) {
    std::lock_guard lock(mutex);
    calls.emplace_back(index, flags);
    volume = std::clamp(index, 0, maxVolume);
}

AudioMode FakeMediaVolume::GetAudioMode() const {
    std::lock_guard lock(mutex);
    return mode;
}

void FakeMediaVolume::SetAudioMode(AudioMode value) {
    std::lock_guard lock(mutex);
    if (failAudioMode)
        throw std::runtime_error("the audio service refused the mode change");
    mode = value;
}

void FakeMediaVolume::SetMaxVolume(int value) {
    std::lock_guard lock(mutex);
    maxVolume = std::max(value, 0);
    volume = std::min(volume, maxVolume);
}

void FakeMediaVolume::SetFailAudioMode(bool fail) {
    std::lock_guard lock(mutex);
    failAudioMode = fail;
}

std::vector<std::pair<int, int>> FakeMediaVolume::VolumeCalls() const {
    std::lock_guard lock(mutex);
    return calls;
}

} // namespace Device

#include "platform/device/Headset.h"

#include <algorithm>
#include <cmath>

namespace Device {
namespace {

// Reported rates are floats (72.0, 90.0, 120.0); a request within a hundredth
// of one means that one.
bool Offers(const std::vector<float>& frequencies, float hz) {
    return std::any_of(frequencies.begin(), frequencies.end(),
                       [hz](float f) { return std::fabs(f - hz) < 0.01f; });
}

} // namespace

HeadsetType LinuxHeadset::GetHeadsetType() const {
    return HeadsetType::Unknown;
}
std::string LinuxHeadset::DeviceName() const {
    return "Linux";
}
bool LinuxHeadset::IsMounted() const {
    return true;
}
std::vector<float> LinuxHeadset::DisplayFrequenciesAvailable() const {
    return {72.0f, 90.0f};
}
float LinuxHeadset::DisplayFrequency() const {
    std::lock_guard lock(mutex);
    return frequency;
}
bool LinuxHeadset::SetDisplayFrequency(float hz) {
    auto offered = DisplayFrequenciesAvailable();
    if (!Offers(offered, hz))
        return false;
    std::lock_guard lock(mutex);
    for (float rate : offered)
        if (Offers({rate}, hz))
            frequency = rate;
    return true;
}

HeadsetColorSpace LinuxHeadset::ClientColorSpace() const {
    std::lock_guard lock(mutex);
    return colorSpace;
}

void LinuxHeadset::SetClientColorSpace(HeadsetColorSpace value) {
    std::lock_guard lock(mutex);
    colorSpace = value;
}

FakeHeadset::FakeHeadset(HeadsetType type, std::vector<float> frequencies, float current)
    : type(type), frequencies(std::move(frequencies)), current(current) {}

HeadsetType FakeHeadset::GetHeadsetType() const {
    std::lock_guard lock(mutex);
    return type;
}

std::string FakeHeadset::DeviceName() const {
    std::lock_guard lock(mutex);
    return deviceName;
}

bool FakeHeadset::IsMounted() const {
    std::lock_guard lock(mutex);
    return mounted;
}

std::vector<float> FakeHeadset::DisplayFrequenciesAvailable() const {
    std::lock_guard lock(mutex);
    return frequencies;
}

float FakeHeadset::DisplayFrequency() const {
    std::lock_guard lock(mutex);
    return current;
}

bool FakeHeadset::SetDisplayFrequency(float hz) {
    std::lock_guard lock(mutex);
    requests.push_back(hz);
    if (!Offers(frequencies, hz))
        return false;
    current = hz;
    return true;
}

HeadsetColorSpace FakeHeadset::ClientColorSpace() const {
    std::lock_guard lock(mutex);
    return colorSpace;
}

void FakeHeadset::SetClientColorSpace(HeadsetColorSpace value) {
    std::lock_guard lock(mutex);
    colorSpace = value;
}

void FakeHeadset::SetHeadsetType(HeadsetType value) {
    std::lock_guard lock(mutex);
    type = value;
}

void FakeHeadset::SetDeviceName(std::string name) {
    std::lock_guard lock(mutex);
    deviceName = std::move(name);
}

void FakeHeadset::SetDisplayFrequenciesAvailable(std::vector<float> value) {
    std::lock_guard lock(mutex);
    frequencies = std::move(value);
}

void FakeHeadset::SetMounted(bool value) {
    {
        std::lock_guard lock(mutex);
        if (mounted == value)
            return;
        mounted = value;
    }
    // Raised outside the lock: handlers read the headset.
    if (value)
        Mounted.Invoke();
    else
        Unmounted.Invoke();
}

std::vector<float> FakeHeadset::FrequencyRequests() const {
    std::lock_guard lock(mutex);
    return requests;
}

} // namespace Device

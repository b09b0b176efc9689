#pragma once
// The headset the application runs on, as its vendor plug-in reports it:
// model, device name, whether it is worn, display refresh rates and the
// colour space the application renders for. Mounted and Unmounted are raised
// on the main thread when the user puts the headset on or takes it off.
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/base/Event.h"

namespace Device {

// The headset models the application tells apart. The Meta models keep the
// numbers the Meta plug-in reports (the Link entries are the same headsets
// tethered to a computer); the Pico models, which that plug-in does not
// know, have numbers of our own.
enum class HeadsetType {
    Unknown = 0,
    Quest = 8,
    Quest2 = 9,
    QuestPro = 10,
    Quest3 = 11,
    LinkQuest = 4101,
    LinkQuest2 = 4102,
    PicoG24K = 20001,
    PicoNeo3 = 20002,
    Pico4 = 20003,
};

enum class HeadsetColorSpace { Unknown, Unmanaged, Rec709, Rec2020, P3, Quest };

class IHeadset {
public:
    virtual ~IHeadset() = default;

    virtual HeadsetType GetHeadsetType() const = 0;
    // The model name the device gives, e.g. "G2 4K".
    virtual std::string DeviceName() const = 0;
    virtual bool IsMounted() const = 0;

    // Refresh rates in Hz the display offers, and the one in use.
    virtual std::vector<float> DisplayFrequenciesAvailable() const = 0;
    virtual float DisplayFrequency() const = 0;
    // False (and no change) for a rate the display does not offer.
    virtual bool SetDisplayFrequency(float hz) = 0;

    virtual HeadsetColorSpace ClientColorSpace() const = 0;
    virtual void SetClientColorSpace(HeadsetColorSpace colorSpace) = 0;

    Engine::Event<> Mounted;
    Engine::Event<> Unmounted;
};

// The headset's stand-in on a Linux desktop: the type is Unknown, it counts as
// worn, and its display offers the headset's rates (72 and 90 Hz), starting
// at 72 Hz; the frame loop of the program follows the rate set here.
class LinuxHeadset final : public IHeadset {
public:
    HeadsetType GetHeadsetType() const override;
    std::string DeviceName() const override;
    bool IsMounted() const override;
    std::vector<float> DisplayFrequenciesAvailable() const override;
    float DisplayFrequency() const override;
    bool SetDisplayFrequency(float hz) override;
    HeadsetColorSpace ClientColorSpace() const override;
    void SetClientColorSpace(HeadsetColorSpace colorSpace) override;

private:
    mutable std::mutex mutex;
    HeadsetColorSpace colorSpace = HeadsetColorSpace::Unknown;
    float frequency = 72.0f;
};

// Test double: every fact is settable; SetMounted raises the matching event
// when the state changes.
class FakeHeadset final : public IHeadset {
public:
    FakeHeadset(HeadsetType type = HeadsetType::Quest2, std::vector<float> frequencies = {72.0f, 90.0f},
                float current = 72.0f);

    HeadsetType GetHeadsetType() const override;
    std::string DeviceName() const override;
    bool IsMounted() const override;
    std::vector<float> DisplayFrequenciesAvailable() const override;
    float DisplayFrequency() const override;
    bool SetDisplayFrequency(float hz) override;
    HeadsetColorSpace ClientColorSpace() const override;
    void SetClientColorSpace(HeadsetColorSpace colorSpace) override;

    void SetHeadsetType(HeadsetType type);
    void SetDeviceName(std::string name);
    void SetDisplayFrequenciesAvailable(std::vector<float> frequencies);
    void SetMounted(bool mounted);
    // Rates passed to SetDisplayFrequency, accepted or not, in order.
    std::vector<float> FrequencyRequests() const;

private:
    mutable std::mutex mutex;
    HeadsetType type;
    std::string deviceName = "Fake headset";
    bool mounted = true;
    std::vector<float> frequencies;
    float current;
    HeadsetColorSpace colorSpace = HeadsetColorSpace::Unknown;
    std::vector<float> requests;
};

} // namespace Device

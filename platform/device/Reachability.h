#pragma once
// Whether the internet can be reached and how, as the device's network
// service reports it; a quick local answer, not a probe of any server.
// Thread-safe.
#include <atomic>

namespace Device {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class IReachability {
public:
    virtual ~IReachability() = default;
    virtual NetworkReachability InternetReachability() const = 0;
};

// Linux reports a local network unless told otherwise (SetReachability),
// e.g. by a run that wants to see the offline screens.
class LinuxReachability final : public IReachability {
public:
    NetworkReachability InternetReachability() const override { return reachability.load(); }
    void SetReachability(NetworkReachability value) { reachability = value; }

private:
    std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
};

// Test double: reachable over the local network until set otherwise; counts
// how often it was asked.
class FakeReachability final : public IReachability {
public:
    explicit FakeReachability(NetworkReachability value = NetworkReachability::ReachableViaLocalAreaNetwork)
        : reachability(value) {}

    NetworkReachability InternetReachability() const override {
        ++queries;
        return reachability.load();
    }
    void SetReachability(NetworkReachability value) { reachability = value; }
    int Queries() const { return queries.load(); }

private:
    std::atomic<NetworkReachability> reachability;
    mutable std::atomic<int> queries{0};
};

} // namespace Device

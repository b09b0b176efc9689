#pragma once
// The call factory over a media engine: each call gets an engine of its own
// from the given maker (its send mute is that call's); the first call takes
// the one Initialize made to see that engines can be made, so a join does not
// make two. Neither that engine nor the last call's stays alive with the
// factory once its call is gone: a finished call's microphone is let go.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/call/ICallFactory.h"
#include "platform/call/IMediaEngine.h"

namespace Call {

class CallFactory final : public ICallFactory {
public:
    using EngineMaker = std::function<std::shared_ptr<IMediaEngine>()>;

    explicit CallFactory(EngineMaker makeEngine);
    // The application's: calls with real media (see GstMediaEngine.h). Initialize reports
    // a failure when GStreamer or one of its elements is missing.
    static std::unique_ptr<CallFactory> Default();
    // Calls over loopback media engines (see LoopbackMediaEngine.h), for tests of the call logic.
    static std::unique_ptr<CallFactory> Loopback();

    bool IsInitialized() const override { return initialized; }
    void Initialize(std::function<void()> onSuccess,
                    std::function<void(const std::string&)> onFailure) override;
    void SetLogLevel(CallLogLevel level) override { logLevel = level; }
    CallLogLevel LogLevel() const override { return logLevel; }
    std::string DefaultVideoDevice() const override;
    std::unique_ptr<ICall> CreateCall(const NetworkConfig& config,
                                      std::shared_ptr<INetwork> network) override;

    // The engine of the last call made, while something holds it (tests reach
    // the loopback engine through it).
    std::shared_ptr<IMediaEngine> LastEngine() const { return lastEngine.lock(); }

private:
    EngineMaker makeEngine;
    std::shared_ptr<IMediaEngine> probe; // until the first call takes it
    std::string defaultVideoDevice;
    std::weak_ptr<IMediaEngine> lastEngine;
    CallLogLevel logLevel = CallLogLevel::Warning;
    bool initialized = false;
};

} // namespace Call

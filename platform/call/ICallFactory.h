#pragma once
// Makes calls over one media engine. Main thread only; owned by the
// application, and it outlives the calls it made.
#include <functional>
#include <memory>
#include <string>

#include "platform/call/ICall.h"
#include "platform/call/INetwork.h"
#include "platform/call/NetworkConfig.h"

namespace Call {

enum class CallLogLevel { Info, Warning, Error, None };

class ICallFactory {
public:
    virtual ~ICallFactory() = default;

    virtual bool IsInitialized() const = 0;
    // Answers with one of the callbacks, possibly before returning.
    virtual void Initialize(std::function<void()> onSuccess,
                            std::function<void(const std::string&)> onFailure) = 0;
    virtual void SetLogLevel(CallLogLevel level) = 0;
    virtual CallLogLevel LogLevel() const = 0;
    virtual std::string DefaultVideoDevice() const = 0;
    // None before Initialize succeeded, or without a network.
    virtual std::unique_ptr<ICall> CreateCall(const NetworkConfig& config,
                                              std::shared_ptr<INetwork> network) = 0;
};

} // namespace Call

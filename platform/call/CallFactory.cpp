/*
 * Makes conference calls, each around a media engine from a maker function. Initialize tries the
 * maker once and reads the default video device from the result; until that has succeeded,
 * CreateCall returns null.
 */
#include "platform/call/CallFactory.h"

#include "platform/call/ConferenceCall.h"
#include "platform/call/GstMediaEngine.h"
#include "platform/call/LoopbackMediaEngine.h"

#include <utility>

namespace Call {

CallFactory::CallFactory(EngineMaker makeEngine) : makeEngine(std::move(makeEngine)) {}

std::unique_ptr<CallFactory> CallFactory::Default() {
    return std::make_unique<CallFactory>([] { return GstMediaEngine::Create(); });
}

std::unique_ptr<CallFactory> CallFactory::Loopback() {
    return std::make_unique<CallFactory>([] { return LoopbackMediaEngine::Create(); });
}

void CallFactory::Initialize(std::function<void()> onSuccess,
                             std::function<void(const std::string&)> onFailure) {
    // After a success, a repeated call makes no engine and only reports success again. After a
    // failure the flag is still false, so the next call tries the maker anew.
    if (!initialized) {
        try {
            probe = makeEngine ? makeEngine() : nullptr;
        } catch (const std::exception& e) {
            if (onFailure)
                onFailure(e.what());
            return;
        }
        if (!probe) {
            if (onFailure)
                onFailure("No media engine is available.");
            return;
        }
        defaultVideoDevice = probe->DefaultVideoDevice();
        initialized = true;
    }
    if (onSuccess)
        onSuccess();
}

std::string CallFactory::DefaultVideoDevice() const {
    return defaultVideoDevice;
}

std::unique_ptr<ICall> CallFactory::CreateCall(const NetworkConfig& config,
                                               std::shared_ptr<INetwork> network) {
    if (!initialized || !network)
        return nullptr;
    auto engine = probe ? std::exchange(probe, nullptr) : makeEngine();
    if (!engine)
        return nullptr;
    // Must come before the return, which moves the engine into the call and leaves this local
    // pointer empty.
    lastEngine = engine;
    return std::make_unique<ConferenceCall>(config, std::move(network), std::move(engine));
}

} // namespace Call

#pragma once
// A test's call and every event it raised but the configuration's, with the questions the
// call tests ask of them. The test's thread only; the call is pumped by the test.
#include <memory>
#include <string>
#include <vector>

#include "platform/call/ICall.h"

namespace SignalServerTests {

struct RecordedCall {
    std::unique_ptr<Call::ICall> call;
    std::vector<Call::CallEventArgs> events;
    Engine::Connection subscription;

    // Starts recording the call's events.
    void Record() {
        subscription = call->CallEvent.Subscribe([this](const Call::CallEventArgs& e) {
            if (e.Type != Call::CallEventType::ConfigurationComplete)
                events.push_back(e);
        });
    }

    std::vector<Call::ConnectionId> Accepted() const {
        std::vector<Call::ConnectionId> out;
        for (auto& e : events)
            if (e.Type == Call::CallEventType::CallAccepted)
                out.push_back(e.ConnectionId);
        return out;
    }
    int Count(Call::CallEventType type) const {
        int n = 0;
        for (auto& e : events)
            n += e.Type == type;
        return n;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.Type == Call::CallEventType::Message)
                out.push_back(e.Text);
        return out;
    }
    // The newest frame of a remote peer, or null.
    std::shared_ptr<const Call::VideoFrame> LastFrame() const {
        for (auto e = events.rbegin(); e != events.rend(); ++e)
            if (e->Type == Call::CallEventType::FrameUpdate && !e->IsLocalFrame)
                return e->Frame;
        return nullptr;
    }
};

} // namespace SignalServerTests

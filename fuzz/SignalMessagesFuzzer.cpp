// The signalling messages peers send: the ten message and data classes, read from
// JSON text as it arrives (UTF-8, or UTF-16LE behind one blank). The first byte
// picks the class and the encoding. What a class reads it must write so that it
// reads back the same.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/webrtc/ClientBroadcastSignalMessageData.h"
#include "data/webrtc/ClientJoinSignalMessage.h"
#include "data/webrtc/ClientJoinSignalMessageData.h"
#include "data/webrtc/MaxParticipantsSignalMessage.h"
#include "data/webrtc/UserSynchronizationSignalMessage.h"
#include "data/webrtc/UserSynchronizationSignalMessageData.h"
#include "data/webrtc/guest/GuestBroadcastSignalMessageData.h"
#include "data/webrtc/guest/GuestJoinSignalMessageData.h"
#include "data/webrtc/host/HostBroadcastSignalMessageData.h"
#include "data/webrtc/host/HostJoinSignalMessageData.h"
#include "fuzz/FuzzSupport.h"
#include "platform/engine/base/Utf8.h"

using namespace Corvane::Core::WebRTC;

namespace {

template <typename T> void Read(std::string_view text) {
    const auto message = T::FromJson(text);
    if (!message)
        return;
    const std::string written = message->ToJson();
    const auto again = T::FromJson(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->ToJson() == written);
}

const std::vector<std::function<void(std::string_view)>> Classes = {
    Read<ClientBroadcastSignalMessageData>,
    Read<ClientJoinSignalMessage>,
    Read<ClientJoinSignalMessageData>,
    Read<MaxParticipantsSignalMessage>,
    Read<UserSynchronizationSignalMessage>,
    Read<UserSynchronizationSignalMessageData>,
    Read<Guest::GuestBroadcastSignalMessageData>,
    Read<Guest::GuestJoinSignalMessageData>,
    Read<Host::HostBroadcastSignalMessageData>,
    Read<Host::HostJoinSignalMessageData>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const std::uint8_t selector = input.Byte();
    const auto& read = Classes[(selector & 0x7F) % Classes.size()];
    std::string text(input.Rest());
    if (selector & 0x80) {
        // As the signalling connection delivers it: UTF-16LE, one blank in front.
        text = Engine::Utf8::FromUtf16LE(text);
        if (!text.empty() && text.front() == ' ')
            text.erase(0, 1);
    }
    read(text);
    return 0;
}

// What arrives on the signalling link: frames from the server, UTF-16LE text
// from peers, and the call's own offer, answer and candidate messages. The first
// byte picks the reader; every reader must take any bytes, and what it accepts
// must encode back to the same bytes or meaning.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "fuzz/FuzzSupport.h"
#include "platform/call/CallSignal.h"
#include "platform/call/SignalingFrame.h"
#include "platform/call/Utf16.h"
#include "platform/engine/base/Utf8.h"

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void Utf16Text(std::span<const std::uint8_t> bytes) {
    const auto text = Call::Utf16LE::Decode(bytes);
    bool loneSurrogate = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = bytes[i] | (bytes[i + 1] << 8);
        const bool high = unit >= 0xD800 && unit <= 0xDBFF, low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 3 < bytes.size()) {
            const unsigned next = bytes[i + 2] | (bytes[i + 3] << 8);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                i += 2;
                continue;
            }
        }
        loneSurrogate = loneSurrogate || high || low;
    }
    FUZZ_CHECK(text.has_value() == (bytes.size() % 2 == 0 && !loneSurrogate));
    if (text) {
        FUZZ_CHECK(Engine::Utf8::IsValid(*text));
        const auto again = Call::Utf16LE::Encode(*text);
        FUZZ_CHECK(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
        FUZZ_CHECK(Call::Utf16LE::StartsWith(bytes, " ") == text->starts_with(" "));
    }
    FUZZ_CHECK(Engine::Utf8::IsValid(Call::Utf16LE::DecodeLenient(bytes)));
}

void Frame(std::span<const std::uint8_t> bytes) {
    const auto event = Call::SignalingFrame::Decode(bytes);
    const bool known = bytes.size() >= Call::SignalingFrame::HeaderSize && bytes[0] >= 1 && bytes[0] <= 8;
    FUZZ_CHECK(event.has_value() == known);
    if (event) {
        const auto again = Call::SignalingFrame::Encode(*event);
        FUZZ_CHECK(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
        FUZZ_CHECK(!event->ToString().empty());
    }
}

void Signal(std::span<const std::uint8_t> bytes) {
    const auto signal = Call::CallSignal::Decode(bytes);
    if (!signal)
        return;
    const auto again = Call::CallSignal::Decode(Call::CallSignal::Encode(*signal));
    FUZZ_CHECK(again && again->index() == signal->index());
    if (auto* d = std::get_if<Call::SessionDescription>(&*signal)) {
        const auto& back = std::get<Call::SessionDescription>(*again);
        FUZZ_CHECK(back.Type == d->Type && back.Sdp == d->Sdp);
    } else {
        const auto& c = std::get<Call::IceCandidate>(*signal);
        const auto& back = std::get<Call::IceCandidate>(*again);
        FUZZ_CHECK(back.Candidate == c.Candidate && back.SdpMid == c.SdpMid &&
                   back.SdpMLineIndex == c.SdpMLineIndex);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const std::uint8_t which = input.Byte();
    const auto bytes = Bytes(input.Rest());
    switch (which % 3) {
    case 0:
        Utf16Text(bytes);
        break;
    case 1:
        Frame(bytes);
        break;
    default:
        Signal(bytes);
        break;
    }
    return 0;
}

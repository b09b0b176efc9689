#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/call/CallSignal.h"
#include "platform/call/Utf16.h"

namespace {

using namespace Call;

TEST(CallSignal, DescriptionsAndCandidatesRoundTripAsJsonWithoutATypeMember) {
    const std::vector<CallSignal::Signal> signals = {
        SessionDescription{SessionDescription::Kind::Offer, "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\n"},
        SessionDescription{SessionDescription::Kind::Answer, "v=0\r\n"},
        IceCandidate{"candidate:1 1 udp 2122260223 127.0.0.1 9 typ host", "audio", 2},
    };
    for (const auto& signal : signals) {
        const auto bytes = CallSignal::Encode(signal);
        const auto text = Utf16LE::Decode(bytes);
        ASSERT_TRUE(text);
        // The application reads every such message: it must neither look like one of its
        // own messages nor carry a "type" for its dispatcher.
        EXPECT_FALSE(text->starts_with(" "));
        EXPECT_FALSE(text->starts_with("{\"info"));
        auto json = nlohmann::json::parse(*text);
        EXPECT_FALSE(json.contains("type"));

        auto back = CallSignal::Decode(bytes);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->index(), signal.index());
        if (auto* d = std::get_if<SessionDescription>(&signal)) {
            EXPECT_EQ(std::get<SessionDescription>(*back).Type, d->Type);
            EXPECT_EQ(std::get<SessionDescription>(*back).Sdp, d->Sdp);
        } else {
            const auto& c = std::get<IceCandidate>(signal);
            const auto& b = std::get<IceCandidate>(*back);
            EXPECT_EQ(b.Candidate, c.Candidate);
            EXPECT_EQ(b.SdpMid, c.SdpMid);
            EXPECT_EQ(b.SdpMLineIndex, c.SdpMLineIndex);
        }
    }
}

TEST(CallSignal, AnythingElseIsNotASignal) {
    const std::vector<std::string> texts = {
        " {\"type\":\"JOIN\"}",
        "{\"type\":\"GET_PHOTON_ID\",\"photonId\":\"3\"}",
        "{\"signal\":\"offer\"}",
        "{\"signal\":\"bogus\",\"sdp\":\"x\"}",
        "{\"signal\":\"candidate\",\"candidate\":\"c\",\"sdpMid\":\"0\",\"sdpMLineIndex\":\"0\"}",
        "{\"signal\":\"offer\",\"sdp\":",
        "not json",
    };
    for (const auto& text : texts)
        EXPECT_FALSE(CallSignal::Decode(Utf16LE::Encode(text))) << text;
    const std::vector<std::uint8_t> odd = {'{', 0, '"'};
    EXPECT_FALSE(CallSignal::Decode(odd));
}

} // namespace

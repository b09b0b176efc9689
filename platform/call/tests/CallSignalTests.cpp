/*
 * Checks the JSON text that carries call signals between peers, in both directions. The first test
 * encodes offers, answers and candidates and decodes them again. The second decodes texts in other
 * layouts that must give the same signals. The third feeds texts that must be refused and checks
 * the reason, which is empty when the text belongs to the application. The texts pass through
 * Utf16LE, as signals travel in that encoding.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/call/CallSignal.h"
#include "platform/call/Utf16.h"

namespace {

using namespace Call;

TEST(CallSignal, DescriptionsAndCandidatesRoundTripAsJsonWithoutATypeMember) {
    // One signal of each kind. The candidate's line index is 2, so a value lost on the way and
    // read back as 0 would show.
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
        // Parsed rather than searched, since the candidate's own text holds the letters "typ" and
        // could mislead a text search.
        EXPECT_FALSE(json.contains("type"));

        auto back = CallSignal::Decode(bytes);
        ASSERT_TRUE(back);
        // An ASSERT, as std::get below throws when the decoded signal holds the other alternative.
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

TEST(CallSignal, AnyJsonWriterMayHaveWrittenTheSignal) {
    struct Case {
        const char* text;
        // Compared by index with the decoded variant, so this type must list its alternatives in
        // the order CallSignal::Signal does: a description is 0, a candidate 1.
        std::variant<SessionDescription, IceCandidate> expected;
    };
    // The cases vary member order, blanks, a leading line break and extra members such as
    // usernameFragment. A null sdpMid and a missing one both give an empty text, and an empty
    // candidate is still a valid signal.
    const std::vector<Case> cases = {
        // "signal" after the other members, as a browser's JSON.stringify of its own objects gives.
        {R"({"sdp":"v=0\r\n","signal":"offer"})",
         SessionDescription{SessionDescription::Kind::Offer, "v=0\r\n"}},
        // Blanks and line breaks between the members.
        {"{ \"signal\" : \"answer\",\n  \"sdp\": \"v=0\" }",
         SessionDescription{SessionDescription::Kind::Answer, "v=0"}},
        {"\n{\"signal\":\"answer\",\"sdp\":\"v=0\"}",
         SessionDescription{SessionDescription::Kind::Answer, "v=0"}},
        // A candidate as RTCIceCandidate.toJSON() writes it, and with no sdpMid at all: placed by
        // its line index.
        {R"({"candidate":"candidate:1 1 udp 1 127.0.0.1 9 typ host","sdpMid":null,"sdpMLineIndex":1,)"
         R"("usernameFragment":"ab","signal":"candidate"})",
         IceCandidate{"candidate:1 1 udp 1 127.0.0.1 9 typ host", "", 1}},
        {R"({"signal":"candidate","candidate":"c","sdpMLineIndex":0})", IceCandidate{"c", "", 0}},
        // The end of the candidates, as a browser may send it.
        {R"({"candidate":"","sdpMid":"0","sdpMLineIndex":0,"signal":"candidate"})", IceCandidate{"", "0", 0}},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so the check for an empty text below proves that a successful Decode
        // clears an old reason.
        std::string problem = "untouched";
        auto signal = CallSignal::Decode(Utf16LE::Encode(c.text), &problem);
        ASSERT_TRUE(signal) << c.text << ": " << problem;
        EXPECT_EQ(problem, "") << c.text;
        ASSERT_EQ(signal->index(), c.expected.index()) << c.text;
        if (auto* d = std::get_if<SessionDescription>(&c.expected)) {
            EXPECT_EQ(std::get<SessionDescription>(*signal).Type, d->Type) << c.text;
            EXPECT_EQ(std::get<SessionDescription>(*signal).Sdp, d->Sdp) << c.text;
        } else {
            const auto& want = std::get<IceCandidate>(c.expected);
            const auto& got = std::get<IceCandidate>(*signal);
            EXPECT_EQ(got.Candidate, want.Candidate) << c.text;
            EXPECT_EQ(got.SdpMid, want.SdpMid) << c.text;
            EXPECT_EQ(got.SdpMLineIndex, want.SdpMLineIndex) << c.text;
        }
    }
}

TEST(CallSignal, TheApplicationsMessagesAreNotSignalsAndUnreadableSignalsSayWhy) {
    struct Case {
        std::string text;
        // Empty: not the call's at all, so nothing to tell.
        std::string problem;
    };
    // The order of the checks shows here: a leading blank or a missing "signal" member ends
    // quietly, even with a complete offer behind the blank. A text cut short is "not JSON", while
    // an array that parses is "not a JSON object". A line index of "0" as text, null or -1 gives
    // the same reason, because none can place the candidate.
    const std::vector<Case> cases = {
        {" {\"type\":\"JOIN\"}", ""},
        {" {\"signal\":\"offer\",\"sdp\":\"v=0\"}", ""}, // behind the blank it is the application's
        {"{\"info\":{\"userName\":\"a\"}}", ""},
        {"{\"type\":\"GET_PHOTON_ID\",\"photonId\":\"3\"}", ""},
        {"{\"signal\":\"offer\"}", "the offer has no \"sdp\" text"},
        {"{\"signal\":\"answer\",\"sdp\":7}", "the answer has no \"sdp\" text"},
        {"{\"signal\":\"bogus\",\"sdp\":\"x\"}", "unknown signal"},
        {"{\"signal\":3}", "its \"signal\" is not a text"},
        {"{\"signal\":\"candidate\",\"candidate\":\"c\",\"sdpMid\":\"0\",\"sdpMLineIndex\":\"0\"}",
         "the candidate has no \"sdpMLineIndex\" to place it by"},
        {"{\"signal\":\"candidate\",\"candidate\":\"c\",\"sdpMid\":\"0\",\"sdpMLineIndex\":null}",
         "the candidate has no \"sdpMLineIndex\" to place it by"},
        {"{\"signal\":\"candidate\",\"candidate\":\"c\",\"sdpMLineIndex\":-1}",
         "the candidate has no \"sdpMLineIndex\" to place it by"},
        {"{\"signal\":\"candidate\",\"candidate\":\"c\",\"sdpMid\":4,\"sdpMLineIndex\":0}",
         "the candidate's \"sdpMid\" is neither a text nor null"},
        {"{\"signal\":\"candidate\",\"sdpMid\":\"0\",\"sdpMLineIndex\":0}",
         "the candidate has no \"candidate\" text"},
        {"{\"signal\":\"offer\",\"sdp\":", "not JSON"},
        {"not json", "not JSON"},
        {"[\"signal\",\"offer\"]", "not a JSON object"},
    };
    for (const auto& c : cases) {
        // Filled beforehand here too: a quiet refusal must empty the reason, not leave the
        // caller's old text to be logged.
        std::string problem = "untouched";
        EXPECT_FALSE(CallSignal::Decode(Utf16LE::Encode(c.text), &problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
    // Three bytes: UTF-16 units take two each, so the quote has no second half and the text fails
    // before any JSON is read.
    const std::vector<std::uint8_t> odd = {'{', 0, '"'};
    std::string problem;
    EXPECT_FALSE(CallSignal::Decode(odd, &problem));
    EXPECT_EQ(problem, "not UTF-16LE text");
    EXPECT_FALSE(CallSignal::Decode(odd)); // the reason is optional
}

} // namespace

// The conference's small readers: message types and members, the ICE server
// list, active speakers, session information, seat maps, and what log lines
// show of signalling texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "live/interfaces/IPlayerPositionController.h"
#include "live/webrtc/ActiveSpeakerController.h"
#include "live/webrtc/SessionInformationSignalMessageData.h"
#include "live/webrtc/SignalLogText.h"
#include "live/webrtc/WebRTCJson.h"
#include "testing/LogCapture.h"

namespace {

using Corvane::WebRTC::ActiveSpeakerController;
using Corvane::WebRTC::MaskSignalText;
using Corvane::WebRTC::WebRTCJson;

// Only text that does not parse gives nullopt; JSON that parses but holds no usable type gives an
// empty string. A numeric type counts as none, so {"type":7} yields "" and not "7", whereas
// GetPhotonId in the next test does turn the number 7 into text.
TEST(WebRTCJsonTest, MessageTypeIsEmptyForBlankNoneForUnreadableAndTheTypeOtherwise) {
    struct Case {
        std::string text;
        std::optional<std::string> type;
    } cases[] = {
        {"", std::string()},
        {"   ", std::string()},
        {"{\"type\":\"GET_PHOTON_ID\"}", std::string("GET_PHOTON_ID")},
        {"{\"photonId\":\"3\"}", std::string()},
        {"{\"type\":7}", std::string()},
        {"[1,2]", std::string()},
        {"{\"type\":\"SEAT", std::nullopt},
        {"not json", std::nullopt},
    };
    // The cases share one expectation line, so the streamed text is what tells which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(WebRTCJson::GetMessageType(c.text), c.type) << c.text;
}

TEST(WebRTCJsonTest, MembersAndFlagsAsText) {
    // The id is a bare number and the flag a real boolean, so the expected "7" and "true" show
    // both being converted to text.
    const std::string text = R"({"type":"GET_PHOTON_ID","photonId":7,"KEY_QUILL_CLIENT":true,"x":"maybe"})";
    EXPECT_EQ(WebRTCJson::GetPhotonId(text), "7");
    // A missing id is nullopt, while a missing flag below falls back to the word "false".
    EXPECT_EQ(WebRTCJson::GetPhotonId(R"({"type":"GET_PHOTON_ID"})"), std::nullopt);
    EXPECT_EQ(WebRTCJson::GetMessageKeyValueBool(text, "KEY_QUILL_CLIENT"), "true");
    EXPECT_EQ(WebRTCJson::GetMessageKeyValueBool(text, "absent"), "false");
    // A string value passes through as it stands, so callers of GetMessageKeyValueBool can receive
    // words other than "true" and "false".
    EXPECT_EQ(WebRTCJson::GetMessageKeyValueBool(text, "x"), "maybe");
    EXPECT_EQ(WebRTCJson::GetMessageKeyValueBool("broken{", "x"), "false");
    EXPECT_TRUE(WebRTCJson::GetFieldExist(text, "photonId"));
    // Member names are matched by exact case here, unlike in SessionInformationSignalMessageData
    // below.
    EXPECT_FALSE(WebRTCJson::GetFieldExist(text, "PhotonId"));
    EXPECT_FALSE(WebRTCJson::GetFieldExist("broken{", "photonId"));
    EXPECT_EQ(WebRTCJson::ParseBoolText("TRUE"), true);
    EXPECT_EQ(WebRTCJson::ParseBoolText("False"), false);
    // Letter case is ignored for the two known words; another word gives nullopt, which lets a
    // caller tell it from a real false.
    EXPECT_EQ(WebRTCJson::ParseBoolText("yes"), std::nullopt);
}

TEST(WebRTCJsonTest, IceServersInOrderWithMissingMembersEmpty) {
    auto servers = WebRTCJson::ReadIceServers(
        R"({"servers":[{"URL":"stun:127.0.0.1:3478"},{"URL":"turn:127.0.0.1:3478","userName":"u","password":"p"}]})");
    // These two are ASSERTs because the lines after them dereference the optional and index two
    // entries.
    ASSERT_TRUE(servers);
    ASSERT_EQ(servers->size(), 2u);
    EXPECT_EQ((*servers)[0].Url, "stun:127.0.0.1:3478");
    EXPECT_EQ((*servers)[0].UserName, "");
    EXPECT_EQ((*servers)[0].Password, "");
    EXPECT_EQ((*servers)[1].Url, "turn:127.0.0.1:3478");
    EXPECT_EQ((*servers)[1].UserName, "u");
    EXPECT_EQ((*servers)[1].Password, "p");
    // Empty or cut-off text gives nullopt, but a readable object without a servers member gives an
    // empty list.
    EXPECT_EQ(WebRTCJson::ReadIceServers(""), std::nullopt);
    EXPECT_EQ(WebRTCJson::ReadIceServers("{\"servers\":["), std::nullopt);
    EXPECT_EQ(WebRTCJson::ReadIceServers("{}")->size(), 0u);
}

// Builds a message whose data member is itself JSON held in a string, hence the doubled escaping
// of the inner quotes. For {"a"} it returns
// {"type":"ACTIVE_SPEAKERS","data":"[{\"id\":\"a\",\"volumes\":[1,2]}]"}, and for no ids the data
// is "[]". Ids are pasted in unescaped, so they must not contain quotes or backslashes.
std::string Speakers(const std::vector<std::string>& ids) {
    std::string list = "[";
    for (std::size_t i = 0; i < ids.size(); ++i)
        list += (i ? "," : "") + std::string("{\\\"id\\\":\\\"") + ids[i] + "\\\",\\\"volumes\\\":[1,2]}";
    list += "]";
    return "{\"type\":\"ACTIVE_SPEAKERS\",\"data\":\"" + list + "\"}";
}

TEST(ActiveSpeakerControllerTest, NewSetsRaiseTheFirstSpeakerAReorderOnlyMovesTheActiveOne) {
    ActiveSpeakerController controller;
    // Declared before the subscription, so it outlives the handler that refers to it.
    std::vector<std::optional<std::string>> raised;
    auto sub = controller.ActiveSpeakerChanged.Subscribe(
        [&raised](const std::optional<std::string>& id) { raised.push_back(id); });

    controller.HandleActiveSpeakersSignalingMessage(Speakers({"a", "b"}));
    EXPECT_EQ(controller.ActiveSpeakerUserId(), "a");
    controller.HandleActiveSpeakersSignalingMessage(Speakers({"b", "a"}));
    EXPECT_EQ(controller.ActiveSpeakerUserId(), "b");
    controller.HandleActiveSpeakersSignalingMessage(Speakers({"a"}));
    EXPECT_EQ(controller.ActiveSpeakerUserId(), "a");
    controller.HandleActiveSpeakersSignalingMessage(Speakers({}));
    EXPECT_EQ(controller.ActiveSpeakerUserId(), std::nullopt);
    // Four messages give three events. {a,b} raises a; {b,a} has the same members, so the active
    // speaker moves to b silently; {a} is a different set and raises a; the empty list raises
    // nullopt.
    EXPECT_EQ(raised, (std::vector<std::optional<std::string>>{"a", "a", std::nullopt}));

    // The list was emptied above, so a speaker is put back to give the reset something to clear.
    // The events were compared before this point, so the test does not fix whether a reset raises
    // one.
    controller.HandleActiveSpeakersSignalingMessage(Speakers({"c"}));
    controller.ResetActiveSpeaker();
    EXPECT_EQ(controller.ActiveSpeakerUserId(), std::nullopt);
    EXPECT_TRUE(controller.ActiveSpeakers().empty());
}

TEST(ActiveSpeakerControllerTest, UnreadableListsAreLoggedAndChangeNothing) {
    ActiveSpeakerController controller;
    // Seeded before the log capture and the subscription start, so this valid message adds to
    // neither count, and the later checks have a speaker that could be lost.
    controller.HandleActiveSpeakersSignalingMessage(Speakers({"a"}));
    Testing::LogCapture logs;
    int raised = 0;
    auto sub =
        controller.ActiveSpeakerChanged.Subscribe([&raised](const std::optional<std::string>&) { ++raised; });
    // In order: a list cut off inside the data text, data as a real array instead of text, no data
    // at all, data text holding an object instead of a list, and an outer message that does not
    // parse.
    for (const std::string text :
         {R"({"type":"ACTIVE_SPEAKERS","data":"[{\"id\":"})", R"({"type":"ACTIVE_SPEAKERS","data":[]})",
          R"({"type":"ACTIVE_SPEAKERS"})", R"({"type":"ACTIVE_SPEAKERS","data":"{}"})", "{broken"})
        controller.HandleActiveSpeakersSignalingMessage(text);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(controller.ActiveSpeakerUserId(), "a");
    // One Exception line for each of the five messages; a second line for the same failure would
    // break this count.
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Exception).size(), 5u);
}

// The lower-case sessionid and upper-case USERID must still fill their members, and a JSON array
// in place of an object is refused.
TEST(SignalMessageShapesTest, SessionInformationMembersIgnoreCase) {
    auto data = Corvane::WebRTC::SessionInformationSignalMessageData::FromJson(
        R"({"type":"SESSION_INFORMATION","sessionid":"run-7","USERID":"guide"})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Type, "SESSION_INFORMATION");
    EXPECT_EQ(data->SessionId, "run-7");
    EXPECT_EQ(data->UserId, "guide");
    EXPECT_FALSE(Corvane::WebRTC::SessionInformationSignalMessageData::FromJson("[]"));
}

TEST(SignalMessageShapesTest, SeatMapAndSeatRequest) {
    auto map = Corvane::Seats::PlayerPositionMapData::FromJson(
        R"({"type":"SEAT_BROADCAST","data":["3","-1",5,null]})");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Type, "SEAT_BROADCAST");
    // The number 5 becomes text and null becomes an empty string that keeps its place, so entries
    // after a null would not shift to another index.
    EXPECT_EQ(map->Data, (std::vector<std::string>{"3", "-1", "5", ""}));
    // Data given as a single string instead of an array is refused rather than read as a list of
    // one.
    EXPECT_FALSE(Corvane::Seats::PlayerPositionMapData::FromJson(R"({"Type":"SEAT_BROADCAST","Data":"3"})"));
    EXPECT_FALSE(Corvane::Seats::PlayerPositionMapData::FromJson("{"));
    Corvane::Seats::PlayerPositionRequestData request;
    request.UserId = "4";
    request.PositionId = "2";
    // The type is filled in without the caller setting it. The whole text is compared, so member
    // order and the capitalised names are part of what is checked.
    EXPECT_EQ(request.ToJson(), R"({"Type":"SEAT_REQUEST","UserId":"4","PositionId":"2"})");
}

// Masking depends on where a member stands, not on its name alone: userName is hidden inside a
// servers entry but kept as "Ada" in a broadcast. The leading space in the second case must
// survive too. An ice-pwd value ends at the line break, which is a written-out \r\n inside JSON
// and real control characters in plain SDP, or at the end of the text; ice-ufrag stays visible.
TEST(SignalLogTextTest, IceCredentialsAndSdpPasswordsAreMaskedTheRestKept) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {R"({"type":"GET_PHOTON_ID","photonId":"3"})", R"({"type":"GET_PHOTON_ID","photonId":"3"})"},
        {R"( {"servers":[{"URL":"turn:h","userName":"u","password":"p"}]})",
         R"( {"servers":[{"URL":"turn:h","userName":"***","password":"***"}]})"},
        {R"({"type":"QUILL_BROADCAST_Guest","userName":"Ada","photonId":"2"})",
         R"({"type":"QUILL_BROADCAST_Guest","userName":"Ada","photonId":"2"})"},
        {R"({"signal":"offer","sdp":"v=0\r\na=ice-ufrag:F\r\na=ice-pwd:s3cr3t\r\na=x"})",
         R"({"signal":"offer","sdp":"v=0\r\na=ice-ufrag:F\r\na=ice-pwd:***\r\na=x"})"},
        {"v=0\r\na=ice-pwd:abc\r\n", "v=0\r\na=ice-pwd:***\r\n"},
        {"a=ice-pwd:tail", "a=ice-pwd:***"},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSignalText(c.text), c.shown) << c.text;
}

} // namespace

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "data/webrtc/ClientJoinSignalMessage.h"
#include "data/webrtc/MaxParticipantsSignalMessage.h"
#include "data/webrtc/UserSynchronizationSignalMessage.h"
#include "data/webrtc/guest/GuestBroadcastSignalMessageData.h"
#include "data/webrtc/guest/GuestJoinSignalMessageData.h"
#include "data/webrtc/host/HostBroadcastSignalMessageData.h"
#include "data/webrtc/host/HostJoinSignalMessageData.h"

using namespace Corvane::Core::WebRTC;
using Guest::GuestBroadcastSignalMessageData;
using Guest::GuestJoinSignalMessageData;
using Host::HostBroadcastSignalMessageData;
using Host::HostJoinSignalMessageData;

TEST(SignalMessages, NewInstancesHoldTheirConstants) {
    EXPECT_EQ(ClientJoinSignalMessage().Type(), "JOIN");
    EXPECT_EQ(ClientJoinSignalMessage().Data, nullptr);
    EXPECT_EQ(GuestJoinSignalMessageData().Type(), "guest");
    EXPECT_EQ(HostJoinSignalMessageData().Type(), "host");
    EXPECT_EQ(GuestBroadcastSignalMessageData().Type(), "QUILL_BROADCAST_Guest");
    EXPECT_EQ(GuestBroadcastSignalMessageData::QUILL_BROADCAST_Guest, "QUILL_BROADCAST_Guest");
    EXPECT_EQ(HostBroadcastSignalMessageData().Type(), "QUILL_BROADCAST_HOST");
    EXPECT_EQ(HostBroadcastSignalMessageData::QUILL_BROADCAST_HOST, "QUILL_BROADCAST_HOST");
    EXPECT_TRUE(GuestBroadcastSignalMessageData().IsQuillClient());
    EXPECT_EQ(MaxParticipantsSignalMessage().Type(), "disconnect");
    EXPECT_EQ(UserSynchronizationSignalMessage().Type, "USER_SYNCHRONIZATION");
    EXPECT_EQ(UserSynchronizationSignalMessage::USER_SYNCHRONIZATION, "USER_SYNCHRONIZATION");
    EXPECT_FALSE(UserSynchronizationSignalMessage().Info.has_value());
}

TEST(SignalMessages, GuestBroadcastWritesEveryMemberCompactly) {
    GuestBroadcastSignalMessageData message;
    message.UserId = "12";
    EXPECT_EQ(
        message.ToJson(),
        R"({"type":"QUILL_BROADCAST_Guest","userName":null,"isSpectator":false,"photonId":"12","KEY_QUILL_CLIENT":true})");
    message.Username = "Ann";
    message.IsSpectator = true;
    message.UserId.reset();
    EXPECT_EQ(
        message.ToJson(),
        R"({"type":"QUILL_BROADCAST_Guest","userName":"Ann","isSpectator":true,"photonId":null,"KEY_QUILL_CLIENT":true})");
    EXPECT_EQ(HostBroadcastSignalMessageData().ToJson(),
              R"({"type":"QUILL_BROADCAST_HOST","photonId":null,"KEY_QUILL_CLIENT":true})");
}

TEST(SignalMessages, ReadOnlyMembersKeepTheirConstants) {
    const auto read = GuestBroadcastSignalMessageData::FromJson(
        R"({"type":"SOMETHING_ELSE","KEY_QUILL_CLIENT":false,"userName":"Bo","photonId":"4","isSpectator":true,"extra":[1,2]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Type(), "QUILL_BROADCAST_Guest");
    EXPECT_TRUE(read->IsQuillClient());
    EXPECT_EQ(read->Username, "Bo");
    EXPECT_EQ(read->UserId, "4");
    EXPECT_TRUE(read->IsSpectator);

    const auto refusal = MaxParticipantsSignalMessage::FromJson(
        R"({"type":"DISCONNECT","reason":"MAX_PARTICIPANTS_REACHED"})");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Type(), "disconnect");
    EXPECT_EQ(refusal->Reason, "MAX_PARTICIPANTS_REACHED");
    EXPECT_EQ(MaxParticipantsSignalMessage().ToJson(), R"({"type":"disconnect","reason":null})");
}

TEST(SignalMessages, GuestBroadcastRoundTrips) {
    GuestBroadcastSignalMessageData message;
    message.UserId = "7";
    message.Username = "Zoë \"Z\"";
    const auto back = GuestBroadcastSignalMessageData::FromJson(message.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Username, message.Username);
    EXPECT_EQ(back->UserId, "7");
    EXPECT_FALSE(back->IsSpectator);
    // A null written is read back as null, not as "".
    GuestBroadcastSignalMessageData unnamed;
    const auto unnamedBack = GuestBroadcastSignalMessageData::FromJson(unnamed.ToJson());
    ASSERT_TRUE(unnamedBack);
    EXPECT_FALSE(unnamedBack->Username.has_value());
}

TEST(SignalMessages, SpectatorJoinCarriesTheFlagInsideData) {
    ClientJoinSignalMessage join;
    auto data = std::make_shared<GuestJoinSignalMessageData>();
    data->UserId = "3";
    data->SessionUserId = "device-1";
    data->Username = "Ann";
    data->IsSpectator = true;
    join.Data = data;
    const std::string text = join.ToJson();
    EXPECT_EQ(
        text,
        R"({"type":"JOIN","data":{"type":"guest","userName":"Ann","id":"3","uuid":"device-1","isSpectator":true}})");
    const auto parsed = nlohmann::json::parse(text);
    EXPECT_FALSE(parsed.contains("isSpectator"));

    const auto back = ClientJoinSignalMessage::FromJson(text);
    ASSERT_TRUE(back);
    auto guest = std::dynamic_pointer_cast<GuestJoinSignalMessageData>(back->Data);
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->Username, "Ann");
    EXPECT_EQ(guest->UserId, "3");
    EXPECT_EQ(guest->SessionUserId, "device-1");
    EXPECT_TRUE(guest->IsSpectator);

    EXPECT_EQ(ClientJoinSignalMessage().ToJson(), R"({"type":"JOIN","data":null})");
}

TEST(SignalMessages, JoinDataFormFollowsItsType) {
    const auto host = ClientJoinSignalMessage::FromJson(
        R"({"type":"JOIN","data":{"type":"host","hostVersion":"2.1","hostDeviceModel":"Cam","id":1,"uuid":"u"}})");
    ASSERT_TRUE(host);
    auto hostData = std::dynamic_pointer_cast<HostJoinSignalMessageData>(host->Data);
    ASSERT_NE(hostData, nullptr);
    EXPECT_EQ(hostData->HostVersion, "2.1");
    EXPECT_EQ(hostData->HostDeviceModel, "Cam");
    EXPECT_EQ(hostData->UserId, "1");
    EXPECT_EQ(
        hostData->ToJson(),
        R"({"type":"host","hostVersion":"2.1","hostDeviceModel":"Cam","id":"1","uuid":"u","isSpectator":false})");

    const auto plain = ClientJoinSignalMessage::FromJson(R"({"data":{"type":"web","id":"9"}})");
    ASSERT_TRUE(plain);
    ASSERT_NE(plain->Data, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<GuestJoinSignalMessageData>(plain->Data), nullptr);
    EXPECT_EQ(plain->Data->UserId, "9");

    const auto noData = ClientJoinSignalMessage::FromJson(R"({"type":"JOIN","data":"oops"})");
    ASSERT_TRUE(noData);
    EXPECT_EQ(noData->Data, nullptr);
}

TEST(SignalMessages, UserSynchronizationReadsLeniently) {
    const auto message = UserSynchronizationSignalMessage::FromJson(
        R"({"type":"USER_SYNCHRONIZATION","info":{"userName":"Cy","actorId":7,"isMuted":"true","isVideoDisable":1,)"
        R"("isWebUser":true,"type":"web","location":"Oslo","is360Source":false,"unknown":{"x":[1]}}})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Type, "USER_SYNCHRONIZATION");
    ASSERT_TRUE(message->Info);
    const auto& info = *message->Info;
    EXPECT_EQ(info.Username, "Cy");
    EXPECT_EQ(info.UserId, "7"); // a number sent by a peer reads as its text
    EXPECT_TRUE(info.IsMuted);
    EXPECT_TRUE(info.IsVideoDisabled);
    EXPECT_TRUE(info.IsWebUser);
    EXPECT_EQ(info.Type, "web");
    EXPECT_EQ(info.Location, "Oslo");
    EXPECT_FALSE(info.IsSpectator); // missing: default
    EXPECT_FALSE(info.RemoteUserId.has_value());
    EXPECT_FALSE(info.IsMediaSupported);

    // Only the spelling without a final d is read.
    const auto misspelt = UserSynchronizationSignalMessageData::FromJson(R"({"isVideoDisabled":true})");
    ASSERT_TRUE(misspelt);
    EXPECT_FALSE(misspelt->IsVideoDisabled);

    // The type is settable and read; without one the default stays.
    const auto other = UserSynchronizationSignalMessage::FromJson(R"({"type":"CUSTOM"})");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Type, "CUSTOM");
    EXPECT_FALSE(other->Info.has_value());
    const auto untyped = UserSynchronizationSignalMessage::FromJson(R"({"info":null})");
    ASSERT_TRUE(untyped);
    EXPECT_EQ(untyped->Type, "USER_SYNCHRONIZATION");
}

TEST(SignalMessages, UserSynchronizationWritesEveryMemberInOrder) {
    UserSynchronizationSignalMessage message;
    EXPECT_EQ(message.ToJson(), R"({"type":"USER_SYNCHRONIZATION","info":null})");
    message.Info.emplace();
    message.Info->UserId = "7";
    message.Info->IsVideoDisabled = true;
    EXPECT_EQ(
        message.ToJson(),
        R"({"type":"USER_SYNCHRONIZATION","info":{"userName":null,"isSpectator":false,"actorId":"7",)"
        R"("remoteUserID":null,"isInTourRoom":false,"isMuted":false,"isVideoDisable":true,)"
        R"("isMediaSupported":false,"type":null,"isWebUser":false,"location":null,"is360Source":false}})");
}

TEST(SignalMessages, WrongTypedMembersKeepTheirDefaults) {
    const auto read = GuestBroadcastSignalMessageData::FromJson(
        R"({"userName":["x"],"isSpectator":{"a":1},"photonId":5.0})");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Username.has_value());
    EXPECT_FALSE(read->IsSpectator);
    EXPECT_EQ(read->UserId, "5");
}

TEST(SignalMessages, UnreadableInputGivesAnEmptyResult) {
    const char* inputs[] = {
        "",
        " ",
        "{",
        R"({"type":)",
        R"({"type":"QUILL_BROADCAST_Guest","userName":"Ann")",
        R"({"info":{"actorId":)",
        R"({"type":"JOIN","data":{"type":"guest","id":"3")",
        "[1,2]",
        "42",
        "null",
        R"("just text")",
        "{\"userName\":\"\xC3\x28\"}", // invalid UTF-8
        "{\"a\":1}garbage",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        EXPECT_FALSE(ClientJoinSignalMessage::FromJson(input).has_value());
        EXPECT_FALSE(ClientJoinSignalMessageData::FromJson(input).has_value());
        EXPECT_FALSE(GuestJoinSignalMessageData::FromJson(input).has_value());
        EXPECT_FALSE(HostJoinSignalMessageData::FromJson(input).has_value());
        EXPECT_FALSE(ClientBroadcastSignalMessageData::FromJson(input).has_value());
        EXPECT_FALSE(GuestBroadcastSignalMessageData::FromJson(input).has_value());
        EXPECT_FALSE(HostBroadcastSignalMessageData::FromJson(input).has_value());
        EXPECT_FALSE(MaxParticipantsSignalMessage::FromJson(input).has_value());
        EXPECT_FALSE(UserSynchronizationSignalMessage::FromJson(input).has_value());
        EXPECT_FALSE(UserSynchronizationSignalMessageData::FromJson(input).has_value());
    }
    // An empty object is readable and holds the defaults.
    const auto empty = UserSynchronizationSignalMessage::FromJson("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Type, "USER_SYNCHRONIZATION");
}

TEST(SignalMessages, DeeplyNestedMembersDoNotCrash) {
    const std::string nested = std::string(50000, '[') + std::string(50000, ']');
    const auto read = UserSynchronizationSignalMessage::FromJson(R"({"info":)" + nested + "}");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Info.has_value());
}

TEST(SignalMessages, WritingInvalidUtf8DoesNotThrow) {
    GuestBroadcastSignalMessageData message;
    message.Username = std::string("A\xFF", 2);
    std::string text;
    EXPECT_NO_THROW(text = message.ToJson());
    EXPECT_TRUE(GuestBroadcastSignalMessageData::FromJson(text).has_value());
}

TEST(SignalMessages, ReadsFromAnAlreadyParsedObject) {
    const auto value = nlohmann::json::parse(R"({"type":"DISCONNECT","reason":"MAX_PARTICIPANTS_REACHED"})");
    const auto refusal = MaxParticipantsSignalMessage::FromJsonObject(value);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Reason, "MAX_PARTICIPANTS_REACHED");
    EXPECT_FALSE(MaxParticipantsSignalMessage::FromJsonObject(nlohmann::json::array()).has_value());
}

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "data/schema/KnackRecords.h"
#include "data/schema/KnackResponses.h"
#include "testing/LogCapture.h"

using namespace Corvane::Core::Data;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

json Row(const char* text) {
    return json::parse(text);
}

// Every record class, for the checks that hold for all of them.
template <typename T> class SchemaEveryRecord : public ::testing::Test {};
using RecordClasses = ::testing::Types<
    Record, TourProviderRecord, TourRecord, TourSessionRecord, TourGuideRecord, TourVisitorRecord,
    VisitorAssignmentRecord, TourRecordingRecord, SessionLogRecord, TourConfigRecord, TourSessionAssetRecord,
    StreamingSettingsRecord, AssetRecord, AssetViewRecord, SessionAssetRecord, SessionRatingRecord,
    CustomizationSettingsRecord, TourRecordingVisitorAssignmentRecord, IconRecord, EulaRecord,
    ConnectivityDiagnosticsReportRecord, Credentials, Account, LoginResponse, FileUploadResponse>;
TYPED_TEST_SUITE(SchemaEveryRecord, RecordClasses);

} // namespace

TYPED_TEST(SchemaEveryRecord, NewRecordWritesEveryMemberUnsetAndReadsBackTheSame) {
    const ordered_json written = TypeParam{}.ToJson();
    ASSERT_TRUE(written.is_object());
    ASSERT_FALSE(written.empty());
    for (const auto& [key, value] : written.items()) {
        SCOPED_TRACE(key);
        const bool unset = value.is_null() || value == false || value == 0;
        EXPECT_TRUE(unset) << value.dump();
    }
    const json reread = json::parse(written.dump());
    EXPECT_EQ(TypeParam::FromJson(reread).ToJson(), written);
}

TYPED_TEST(SchemaEveryRecord, OnlyARowThatIsNoObjectCannotBeRead) {
    for (const char* text : {"[]", "\"row\"", "7", "null", "true"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TypeParam::FromJson(Row(text)), std::invalid_argument);
    }
    EXPECT_NO_THROW(TypeParam::FromJson(Row("{}")));
    EXPECT_NO_THROW(TypeParam::FromJson(Row(R"({"unknown":[1,{"x":2}],"id":{"nested":true}})")));
}

TEST(SchemaRecords, CreationBodiesCarryNullsZerosFalseAndTheIdFirst) {
    VisitorAssignmentRecord assignment;
    assignment.TourSession = ConnectionField::ListOf("5f1a00000000000000000001");
    assignment.Guest = ConnectionField::ListOf(std::nullopt);
    assignment.isValid = true;
    EXPECT_EQ(assignment.ToJson().dump(),
              R"({"id":null,"field_55":[{"id":"5f1a00000000000000000001","identifier":null}],)"
              R"("field_56":[{"id":null,"identifier":null}],"field_57":null,"field_272":true})");

    EXPECT_EQ(TourConfigRecord{}.ToJson().dump(),
              R"({"id":null,"field_142":null,"field_143":null,"field_145":null,"field_211":null,)"
              R"("field_212":null,"field_213":null,"field_214":0,"field_215":0})");

    EXPECT_EQ(SessionRatingRecord{}.ToJson().dump(),
              R"({"id":null,"field_302":false,"field_305":false,"field_306":false,"field_307":false,)"
              R"("field_308":false,"field_309":false,"field_310":false,"field_311":false,"field_312":false,)"
              R"("field_313":false,"field_314":false,"field_304":null,"field_315":null,"field_316":null,)"
              R"("field_352":null,"field_353":null,"field_354":null})");

    // The derived view row writes the asset members first, then its own link.
    const ordered_json view = AssetViewRecord{}.ToJson();
    EXPECT_EQ(view.begin().key(), "id");
    EXPECT_EQ((--view.end()).key(), "field_298");
    EXPECT_EQ(view.size(), AssetRecord{}.ToJson().size() + 1);
}

TEST(SchemaRecords, FullSessionRecordIsWrittenAndReadBack) {
    TourSessionRecord record;
    record.id = "64b000000000000000000003";
    record.Tour = ConnectionField::ListOf("64b000000000000000000002");
    record.TourGuide = std::vector<ConnectionField>{{"g1", "Mika Guide"}, {"g2", std::nullopt}};
    DateTimeField start;
    start.date = "05/01/2024";
    start.hours = "10";
    start.minutes = "00";
    start.am_pm = "AM";
    start.timestamp = "05/01/2024 10:00 AM";
    start.iso_timestamp = "2024-05-01T10:00:00.0000000Z";
    TimeRangeField range;
    range.from = start;
    record.session = SessionField{std::vector<TimeRangeField>{range}};
    record.PrimaryIngestUrl = LinkField{"rtmp://ingest.example/live"};
    record.StartsAt = start;
    record.EndsAt = start;
    record.photonregion = "eu";
    record.AttendeeEmails = "a@example.com,b@example.com";
    record.Duration = "45.5";
    record.MeetingTitle = "Harbour \"night\" walk";
    record.MeetingDescription = "Line one\nline two \xE2\x9C\x93";
    record.iconIndex = "3";
    record.sessionCode = "482913";
    record.sessionType = "Live";
    record.sharedAssetAllowed = true;
    record.enableCollab = true;
    record.isRecordingSession = true;
    record.AllowSpectators = true;
    record.SpectatorCode = "777111";

    const ordered_json written = record.ToJson();
    EXPECT_EQ(written["field_61"][1], (ordered_json{{"id", "g2"}, {"identifier", nullptr}}));
    EXPECT_EQ(written["field_75"], nullptr);
    EXPECT_EQ(written["field_28"]["times"][0]["to"], nullptr);

    const TourSessionRecord reread = TourSessionRecord::FromJson(json::parse(written.dump()));
    EXPECT_EQ(reread.ToJson(), written);
    EXPECT_EQ(reread.id, record.id);
    ASSERT_TRUE(reread.TourGuide && reread.TourGuide->size() == 2);
    EXPECT_EQ((*reread.TourGuide)[0].Name, "Mika Guide");
    ASSERT_TRUE(reread.StartsAt);
    EXPECT_EQ(reread.StartsAt->iso_timestamp, "2024-05-01T10:00:00.0000000Z");
    EXPECT_EQ(reread.MeetingTitle, record.MeetingTitle);
    EXPECT_EQ(reread.MeetingDescription, record.MeetingDescription);
    EXPECT_TRUE(reread.isRecordingSession);
    EXPECT_FALSE(reread.SecondaryIngestUrl.has_value());
}

TEST(SchemaRecords, NestedResponsesAreWrittenAndReadBack) {
    LoginResponse response;
    Account account;
    account.id = "u1";
    account.token = "secret-token";
    account.profile_objects = std::vector<AccountProfile>{{"object_7", "v1"}, {"object_6", "g1"}};
    TourGuideRecord guide;
    guide.Name = Name{"Guide", "Mika"};
    guide.Email = EmailField{"mika@example.com"};
    guide.Account = ConnectionField::ListOf("acc1");
    account.values = guide;
    account.approval_status = "approved";
    response.Session = Session{account};

    const ordered_json written = response.ToJson();
    EXPECT_EQ(written["session"]["user"]["values"]["name"].dump(), R"({"last":"Guide","first":"Mika"})");
    const LoginResponse reread = LoginResponse::FromJson(json::parse(written.dump()));
    EXPECT_EQ(reread.ToJson(), written);
    ASSERT_TRUE(reread.Session && reread.Session->Account && reread.Session->Account->values);
    EXPECT_EQ(reread.Session->Account->token, "secret-token");
    EXPECT_EQ(FirstConnectionId(reread.Session->Account->values->Account), "acc1");

    EXPECT_EQ((Credentials{"a@example.com", "pw"}.ToJson().dump()),
              R"({"email":"a@example.com","password":"pw"})");
    const FileUploadResponse upload = FileUploadResponse::FromJson(Row(
        R"({"id":"up1","type":"file","filename":"photo.jpg","public_url":"https://files.example/p.jpg"})"));
    EXPECT_EQ(upload.id, "up1");
    EXPECT_EQ(upload.FileName, "photo.jpg");
    EXPECT_EQ(upload.PublicUrl, "https://files.example/p.jpg");
}

TEST(SchemaRecords, UnexpectedTypesReadAsUnsetWithoutLosingTheRow) {
    // field_28, field_74 and field_100 are of the wrong kind and unused by any
    // read; the row must still give its other members.
    const TourSessionRecord record = TourSessionRecord::FromJson(Row(R"({
        "id": "s1",
        "field_28": "Mon 10:00",
        "field_74": 42,
        "field_100": ["05/01/2024"],
        "field_27": {"id": "t1", "identifier": "not a list"},
        "field_61": [{"id": "g1", "identifier": "Mika"}, "stray", 7],
        "field_88": 45,
        "field_92": 7,
        "field_98": 482913,
        "field_262": "true",
        "field_270": 1,
        "field_299": "no",
        "field_372": null,
        "field_90": {"text": "object where text was expected"}
    })"));
    EXPECT_EQ(record.id, "s1");
    EXPECT_FALSE(record.session.has_value());
    EXPECT_FALSE(record.PrimaryIngestUrl.has_value());
    EXPECT_FALSE(record.EndsAt.has_value());
    EXPECT_FALSE(record.Tour.has_value());
    ASSERT_TRUE(record.TourGuide.has_value());
    // Elements of the wrong kind keep their places as empty links.
    ASSERT_EQ(record.TourGuide->size(), 3u);
    EXPECT_EQ((*record.TourGuide)[0].Id, "g1");
    EXPECT_FALSE((*record.TourGuide)[1].Id.has_value());
    EXPECT_EQ(record.Duration, "45");
    EXPECT_EQ(record.iconIndex, "7");
    EXPECT_EQ(record.sessionCode, "482913");
    EXPECT_TRUE(record.sharedAssetAllowed);
    EXPECT_TRUE(record.enableCollab);
    EXPECT_FALSE(record.isRecordingSession);
    EXPECT_FALSE(record.AllowSpectators);
    EXPECT_FALSE(record.MeetingTitle.has_value());

    // Numbers sent as text are read; texts that hold no number give 0.
    const TourConfigRecord config =
        TourConfigRecord::FromJson(Row(R"({"field_214":"5055","field_215":"","field_143":null})"));
    EXPECT_EQ(config.photonUdpPort, 5055);
    EXPECT_EQ(config.photonWssPort, 0);
    EXPECT_FALSE(config.ICE_Servers.has_value());
    const StreamingSettingsRecord stream = StreamingSettingsRecord::FromJson(Row(
        R"({"field_186":"1920","field_187":1080.0,"field_188":"fast","field_217":"TRUE","field_226":"0"})"));
    EXPECT_EQ(stream.VideoWidth, 1920);
    EXPECT_EQ(stream.VideoHeight, 1080);
    EXPECT_EQ(stream.bitRate, 0);
    EXPECT_TRUE(stream.disableRosultionOverride);
    EXPECT_FALSE(stream.enableWebRTC);
}

TEST(SchemaRecords, ThumbnailObjectWithoutTextUrlReadsAsNoAddress) {
    // The response pre-pass flattens {"url": text}; anything else reaches the record.
    for (const char* text : {R"({"field_287":{"thumb_url":"t.jpg"}})", R"({"field_287":{"url":null}})",
                             R"({"field_287":{"url":{"deep":1}}})", R"({"field_287":[]})"}) {
        SCOPED_TRACE(text);
        const AssetRecord record = AssetRecord::FromJson(Row(text));
        EXPECT_FALSE(record.ThumbnailUrl.has_value());
    }
    EXPECT_EQ(AssetRecord::FromJson(Row(R"({"field_287":"public/h/ab12cd-photo.jpg"})")).ThumbnailUrl,
              "public/h/ab12cd-photo.jpg");
}

TEST(SchemaRecords, RecordsResponseSkipsOnlyUnreadableRows) {
    Testing::LogCapture logs;
    const auto response = RecordsResponse<VisitorAssignmentRecord>::FromJson(
        Row(R"({"records":[{"id":"a1"},"broken",{"id":"a3","field_57":12}],"total_pages":1})"));
    ASSERT_EQ(response.records.size(), 2u);
    EXPECT_EQ(response.records[0].id, "a1");
    EXPECT_EQ(response.records[1].id, "a3");
    EXPECT_EQ(response.records[1].SeatAssignment, "12");
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "Skipped row 1 of a records response: VisitorAssignmentRecord cannot be read from a "
                         "JSON string; an object is required."));

    EXPECT_TRUE(RecordsResponse<TourRecord>::FromJson(Row(R"({"total_pages":0})")).records.empty());
    EXPECT_TRUE(RecordsResponse<TourRecord>::FromJson(Row(R"({"records":null})")).records.empty());
    EXPECT_THROW(RecordsResponse<TourRecord>::FromJson(Row(R"([{"id":"t1"}])")), std::invalid_argument);
    EXPECT_THROW(RecordsResponse<TourRecord>::FromJson(Row(R"({"records":"t1"})")), std::invalid_argument);
    EXPECT_EQ(response.ToJson()["records"][1]["field_57"], "12");
}

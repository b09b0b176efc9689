#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/schema/KnackMapping.h"
#include "data/schema/KnackRecords.h"
#include "testing/LogCapture.h"

using namespace Corvane::Core;
using namespace Corvane::Core::Data;
namespace Map = Corvane::Core::Data::KnackMapping;
using nlohmann::json;

namespace {

json Row(const char* text) {
    return json::parse(text);
}

std::string Text(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "null";
}

std::string Texts(const std::vector<std::optional<std::string>>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i)
        out += (i ? "," : "") + Text(list[i]);
    return out + "]";
}

auto Session(const json& row) {
    return Map::ToSession(TourSessionRecord::FromJson(row));
}

// Pins the process time zone for one test and puts the previous one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous;
};

} // namespace

TEST(SchemaMapping, RowQuirksOfTheReads) {
    struct Case {
        const char* name;
        const char* row;
        std::function<std::string(const json&)> observe;
        std::string expected;
    };
    auto icon = [](const json& row) { return std::to_string(Session(row)->IconIndex); };
    auto emails = [](const json& row) { return Texts(Session(row)->AttendeeEmails); };
    auto guide = [](const json& row) {
        auto session = Session(row);
        return Text(session->TourGuideId) + " " + Text(session->TourGuideIdentifier);
    };
    auto flags = [](const json& row) {
        auto session = Session(row);
        return std::string(session->SessionAsssetAllowed ? "assets " : "") +
               (session->SessionCollab ? "collab " : "") + (session->AllowSpectators ? "spectators " : "") +
               (session->IsRecordingSession ? "recording" : "");
    };
    auto isPublic = [](const json& row) {
        return Map::ToTour(TourRecord::FromJson(row))->IsPublic ? "public" : "private";
    };
    auto deviceSessionId = [](const json& row) {
        return Text(Map::ToDeviceVisitorAssignment(VisitorAssignmentRecord::FromJson(row))->TourSessionId);
    };
    auto viewAssetId = [](const json& row) {
        return Text(Map::ToViewAsset(AssetViewRecord::FromJson(row))->Id);
    };
    auto linkedAssetId = [](const json& row) {
        return Text(Map::ToLinkedAssetId(SessionAssetRecord::FromJson(row)));
    };

    const Case cases[] = {
        {"icon: no field", R"({})", icon, "-1"},
        {"icon: null", R"({"field_92":null})", icon, "-1"},
        {"icon: empty text", R"({"field_92":""})", icon, "-1"},
        {"icon: a letter", R"({"field_92":"x"})", icon, "0"},
        {"icon: a blank", R"({"field_92":" "})", icon, "0"},
        {"icon: a decimal", R"({"field_92":"7.5"})", icon, "0"},
        {"icon: a digit", R"({"field_92":"7"})", icon, "7"},
        {"icon: a number", R"({"field_92":12})", icon, "12"},
        {"icon: negative with blanks", R"({"field_92":" -1 "})", icon, "-1"},
        {"emails: comma and blank, trailing comma", R"({"field_87":"a@example.com, b@example.com,"})", emails,
         R"(["a@example.com"," b@example.com",""])"},
        {"emails: empty text", R"({"field_87":""})", emails, R"([""])"},
        {"emails: only commas", R"({"field_87":",,"})", emails, R"(["","",""])"},
        {"emails: no field", R"({})", emails, "[]"},
        {"emails: null", R"({"field_87":null})", emails, "[]"},
        {"guide: empty connection list", R"({"field_61":[]})", guide, "null null"},
        {"guide: no field", R"({})", guide, "null null"},
        {"guide: first connection", R"({"field_61":[{"id":"g1","identifier":"Mika"},{"id":"g2"}]})", guide,
         R"("g1" "Mika")"},
        {"flags: missing flags are false despite the defaults", R"({})", flags, ""},
        {"flags: all set", R"({"field_262":true,"field_270":true,"field_372":true,"field_299":true})", flags,
         "assets collab spectators recording"},
        {"flags: sent as text", R"({"field_262":"true","field_270":"false"})", flags, "assets "},
        {"tour: PUBLIC in capitals", R"({"field_20":"PUBLIC"})", isPublic, "public"},
        {"tour: public", R"({"field_20":"public"})", isPublic, "public"},
        {"tour: public and a blank", R"({"field_20":"public "})", isPublic, "private"},
        {"tour: no visibility", R"({})", isPublic, "private"},
        {"assignment by device: no session link", R"({"field_55":[]})", deviceSessionId, R"("null")"},
        {"assignment by device: no session field", R"({})", deviceSessionId, R"("null")"},
        {"assignment by device: a session link", R"({"field_55":[{"id":"s1"}]})", deviceSessionId, R"("s1")"},
        {"view asset: id from its link", R"({"id":"link1","field_298":[{"id":"asset1"}]})", viewAssetId,
         R"("asset1")"},
        {"view asset: no link", R"({"id":"link1"})", viewAssetId, "null"},
        {"session-asset link", R"({"id":"l1","field_298":[{"id":"asset1"},{"id":"asset2"}]})", linkedAssetId,
         R"("asset1")"},
        {"session-asset link: none", R"({"id":"l1","field_298":[]})", linkedAssetId, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.observe(Row(c.row)), c.expected);
    }
}

TEST(SchemaMapping, StartsAtIsTheLocalClockValueMarkedUtc) {
    struct Case {
        const char* zone;
        const char* iso;
        const char* expected; // the clock value, "yyyy-MM-dd HH:mm:ss"
    };
    const Case cases[] = {
        {"JST-9", "2024-05-01T10:00:00.000Z", "2024-05-01 19:00:00"},
        {"JST-9", "2024-05-01T23:30:00Z", "2024-05-02 08:30:00"},
        {"JST-9", "2024-05-01T10:00:00+02:00", "2024-05-01 17:00:00"},
        // Without a zone designator the clock value is kept as sent.
        {"JST-9", "2024-05-01T10:00:00", "2024-05-01 10:00:00"},
        {"UTC0", "2024-05-01T10:00:00.000Z", "2024-05-01 10:00:00"},
        // Summer and winter time of a zone with daylight saving.
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-07-01T10:00:00Z", "2024-07-01 12:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "2024-01-15T10:00:00Z", "2024-01-15 11:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", "2024-01-15T03:00:00Z", "2024-01-14 22:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.iso);
        ScopedTimeZone zone(c.zone);
        json row = Row(R"({"field_79":{"date":"05/01/2024","hours":"10","am_pm":"AM"}})");
        row["field_79"]["iso_timestamp"] = c.iso;
        const DateTime startsAt = Session(row)->StartsAt;
        EXPECT_EQ(startsAt.Format("yyyy-MM-dd HH:mm:ss"), c.expected);
        EXPECT_EQ(startsAt.Kind(), DateTimeKind::Utc);
    }

    ScopedTimeZone zone("JST-9");
    for (const char* row : {R"({})", R"({"field_79":null})", R"({"field_79":{"date":"05/01/2024"}})",
                            R"({"field_79":{"iso_timestamp":"tomorrow"}})", R"({"field_79":"2024-05-01"})"}) {
        SCOPED_TRACE(row);
        const DateTime startsAt = Session(Row(row))->StartsAt;
        EXPECT_EQ(startsAt, DateTime::MinValue());
        EXPECT_EQ(startsAt.Kind(), DateTimeKind::Utc);
    }
}

TEST(SchemaMapping, SessionRowFillsTheSessionAndNothingElse) {
    ScopedTimeZone zone("UTC0");
    const auto session = Session(Row(R"({
        "id": "s1",
        "field_27": [{"id": "t1", "identifier": "Harbour"}],
        "field_61": [{"id": "g1", "identifier": "Mika"}],
        "field_28": {"times": [{"from": {"iso_timestamp": "2030-01-01T00:00:00Z"}}]},
        "field_79": {"iso_timestamp": "2024-05-01T10:00:00Z"},
        "field_100": {"iso_timestamp": "2024-05-01T11:00:00Z"},
        "field_85": "eu",
        "field_87": "a@example.com",
        "field_88": "45.5",
        "field_90": "Night walk",
        "field_91": "",
        "field_92": "2",
        "field_98": "482913",
        "field_223": "Live",
        "field_371": "777111"
    })"));
    EXPECT_EQ(session->Id, "s1");
    EXPECT_EQ(session->TourId, "t1");
    EXPECT_EQ(session->Tour, nullptr);
    EXPECT_EQ(session->StartsAt, DateTime(2024, 5, 1, 10, 0, 0));
    EXPECT_EQ(session->EndsAt, DateTime::MinValue());
    EXPECT_EQ(session->PhotonRegion, "eu");
    EXPECT_EQ(session->DurationInMinutes, 45.5);
    EXPECT_EQ(session->MeetingTitle, "Night walk");
    EXPECT_EQ(session->MeetingDescription, "");
    EXPECT_EQ(session->IconIndex, 2);
    EXPECT_EQ(session->SessionCode, "482913");
    EXPECT_EQ(Texts(session->AttendeeEmails), R"(["a@example.com"])");
    EXPECT_EQ(session->TourGuideId, "g1");
    EXPECT_EQ(session->TourGuideIdentifier, "Mika");
    EXPECT_EQ(session->SessionType, "Live");
    EXPECT_EQ(session->SpectatorSessionCode, "777111");
    EXPECT_FALSE(session->SessionInstanceId.has_value());

    EXPECT_EQ(Session(Row(R"({"field_88":"long"})"))->DurationInMinutes, 0.0);
    EXPECT_EQ(Session(Row(R"({"field_88":90})"))->DurationInMinutes, 90.0);
}

TEST(SchemaMapping, ToursOfTheThreeReads) {
    const json full = Row(R"({
        "id": "t1",
        "field_13": "Harbour",
        "field_14": [{"id": "c1", "identifier": "Harbour Tours Ltd"}, {"id": "c2"}],
        "field_16": "By night",
        "field_20": "Public",
        "field_23": {"thumb_url": "sq-thumb", "url": "sq"},
        "field_24": {"url": "portrait"},
        "field_86": {"url": "landscape"},
        "field_38": {"url": "gallery"},
        "field_81": {"url": "ingest"},
        "field_10": {"url": "logo"},
        "field_22": "90",
        "field_146": [{"id": "cfg1"}],
        "field_191": [{"id": "ss1"}]
    })");
    const auto listed = Map::ToTourWithoutStreamingSettings(TourRecord::FromJson(full));
    EXPECT_EQ(listed->Id, "t1");
    EXPECT_EQ(listed->Title, "Harbour");
    EXPECT_EQ(listed->Description, "By night");
    EXPECT_TRUE(listed->IsPublic);
    EXPECT_FALSE(listed->Visibility.has_value());
    ASSERT_NE(listed->CustomerAccount, nullptr);
    EXPECT_EQ(listed->CustomerAccount->Id, "c1");
    EXPECT_EQ(listed->CustomerAccount->Name, "Harbour Tours Ltd");
    EXPECT_EQ(listed->CustomerAccount->LogoUrl, "logo");
    EXPECT_EQ(listed->CoverArtSquareURL, "sq");
    EXPECT_FALSE(listed->CoverArtPortraitUrl.has_value());
    EXPECT_EQ(listed->CoverArtLandscapeUrl, "landscape");
    EXPECT_EQ(listed->GalleryUrl, "gallery");
    EXPECT_EQ(listed->IngestUrl, "ingest");
    EXPECT_EQ(listed->DurationInMinutes, 0.0);
    EXPECT_EQ(listed->ServerConfigurationId, "cfg1");
    EXPECT_FALSE(listed->StreamingSettingsId.has_value());

    EXPECT_EQ(Map::ToTour(TourRecord::FromJson(full))->StreamingSettingsId, "ss1");
    EXPECT_EQ(Map::ToTour(TourRecord::FromJson(Row(R"({"field_14":[]})")))->CustomerAccount, nullptr);

    Testing::LogCapture logs;
    ASSERT_NE(Map::ToTourOrNull(TourRecord::FromJson(full)), nullptr);
    EXPECT_TRUE(logs.Lines().empty());

    json noStream = full;
    noStream.erase("field_191");
    EXPECT_EQ(Map::ToTourOrNull(TourRecord::FromJson(noStream)), nullptr);
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Error), std::vector<std::string>{" database error"});
    EXPECT_FALSE(Map::ToTour(TourRecord::FromJson(noStream))->StreamingSettingsId.has_value());

    json emptyStream = full;
    emptyStream["field_191"] = json::array();
    EXPECT_EQ(Map::ToTourOrNull(TourRecord::FromJson(emptyStream)), nullptr);

    json noConfig = full;
    noConfig.erase("field_146");
    EXPECT_EQ(Map::ToTourOrNull(TourRecord::FromJson(noConfig)), nullptr);
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Error).size(), 3u);

    json emptyConfig = full;
    emptyConfig["field_146"] = json::array();
    const auto withoutConfig = Map::ToTourOrNull(TourRecord::FromJson(emptyConfig));
    ASSERT_NE(withoutConfig, nullptr);
    EXPECT_FALSE(withoutConfig->ServerConfigurationId.has_value());
}

TEST(SchemaMapping, AssignmentsOfTheThreeReads) {
    const json row = Row(R"({"id":"a1","field_55":[{"id":"s1"}],"field_56":[{"id":"v1"}],
                             "field_57":"B4","field_272":true})");
    const auto view = Map::ToViewVisitorAssignment(VisitorAssignmentRecord::FromJson(row));
    EXPECT_EQ(view->Id, "a1");
    EXPECT_EQ(view->TourSessionId, "s1");
    EXPECT_FALSE(view->GuestId.has_value());
    EXPECT_FALSE(view->SeatAssignment.has_value());
    EXPECT_FALSE(view->IsValid);

    for (auto map : {Map::ToDeviceVisitorAssignment, Map::ToSessionVisitorAssignment}) {
        const auto assignment = map(VisitorAssignmentRecord::FromJson(row));
        ASSERT_NE(assignment, nullptr);
        EXPECT_EQ(assignment->Id, "a1");
        EXPECT_EQ(assignment->TourSessionId, "s1");
        EXPECT_EQ(assignment->GuestId, "v1");
        EXPECT_EQ(assignment->SeatAssignment, "B4");
        EXPECT_TRUE(assignment->IsValid);
    }

    Testing::LogCapture logs;
    EXPECT_EQ(Map::ToSessionVisitorAssignment(VisitorAssignmentRecord::FromJson(Row(R"({"id":"a2"})"))),
              nullptr);
    EXPECT_EQ(Map::ToSessionVisitorAssignment(
                  VisitorAssignmentRecord::FromJson(Row(R"({"id":"a3","field_56":[]})"))),
              nullptr);
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Error),
              (std::vector<std::string>{" database error", " database error"}));
    // Without a session link the by-session read keeps a null id; only the by-device one writes "null".
    const auto noSession = Map::ToSessionVisitorAssignment(
        VisitorAssignmentRecord::FromJson(Row(R"({"field_56":[{"id":"v1"}]})")));
    ASSERT_NE(noSession, nullptr);
    EXPECT_FALSE(noSession->TourSessionId.has_value());
}

TEST(SchemaMapping, VisitorsConfigurationsSettingsProvidersAndRecordings) {
    const auto visitor = Map::ToTourVisitor(TourVisitorRecord::FromJson(Row(R"({
        "id":"v1","field_72":"oculus-9","field_50":{"email":"a@example.com"},"field_51":"hunter2",
        "field_265":"4821","field_210":{"url":"https://avatars.example/a.glb"},
        "field_49":{"first":"Aki","last":"Sato"}})")));
    EXPECT_EQ(visitor->Id, "v1");
    EXPECT_EQ(visitor->OculusId, "oculus-9");
    EXPECT_EQ(visitor->Email, "a@example.com");
    EXPECT_FALSE(visitor->Password.has_value());
    EXPECT_EQ(visitor->GeneratedCode, 4821);
    EXPECT_EQ(visitor->ReadyPlayerURL, "https://avatars.example/a.glb");
    EXPECT_EQ(visitor->FirstName, "Aki");
    EXPECT_EQ(visitor->LastName, "Sato");

    const auto config = Map::ToTourConfig(TourConfigRecord::FromJson(Row(R"({
        "id":"cfg1","field_142":"EU","field_143":"{\"servers\":[]}","field_145":{"url":"wss://signal"},
        "field_211":{"url":"photon.example"},"field_212":"app","field_213":"eu",
        "field_214":-1,"field_215":"443"})")));
    EXPECT_EQ(config->ConfigName, "EU");
    EXPECT_EQ(config->ICE_Servers, R"({"servers":[]})");
    EXPECT_EQ(config->SignalingURL, "wss://signal");
    EXPECT_EQ(config->PhotonServerURL, "photon.example");
    EXPECT_EQ(config->PhotonAppId, "app");
    EXPECT_EQ(config->PhotonRegion, "eu");
    EXPECT_EQ(config->PhotonUdpPort, -1);
    EXPECT_EQ(config->PhotonWssPort, 443);

    const auto settings = Map::ToStreamingSettings(StreamingSettingsRecord::FromJson(Row(R"({
        "id":"ss1","field_185":"HD","field_186":1920,"field_187":1080,"field_190":"High","field_188":4000,
        "field_192":30,"field_216":512,"field_217":true,"field_225":800,"field_226":true})")));
    EXPECT_EQ(settings->label, "HD");
    EXPECT_EQ(settings->VideoWidth, 1920);
    EXPECT_EQ(settings->VideoHeight, 1080);
    EXPECT_EQ(settings->MotionComfortLevel, "High");
    EXPECT_EQ(settings->bitRate, 4000);
    EXPECT_EQ(settings->frameRate, 30);
    EXPECT_EQ(settings->bufferSize, 0);
    EXPECT_TRUE(settings->disableRosultionOverride);
    EXPECT_EQ(settings->minBitRate, 800);
    EXPECT_TRUE(settings->enableWebRTC);

    const auto provider = Map::ToCustomerAccount(TourProviderRecord::FromJson(Row(
        R"({"id":"c1","field_3":"Harbour Tours","field_10":{"url":"logo"},"field_11":{"url":"cover"}})")));
    EXPECT_EQ(provider->Id, "c1");
    EXPECT_EQ(provider->Name, "Harbour Tours");
    EXPECT_EQ(provider->LogoUrl, "logo");
    EXPECT_EQ(provider->CoverArtUrl, "cover");

    const auto recording = Map::ToTourRecording(TourRecordingRecord::FromJson(Row(R"({
        "id":"r1","field_109":"Walk","field_111":[{"id":"g1","identifier":"Mika"}],
        "field_70":[{"id":"c1","identifier":"Harbour Tours"}],"field_114":"notes",
        "field_117":{"url":"dl"},"field_118":{"url":"stream"},"field_153":{"url":"thumb"},
        "field_124":"R1","field_125":"S1","field_154":true})")));
    EXPECT_EQ(recording->RecordingName, "Walk");
    EXPECT_EQ(recording->TourGuide, "Mika");
    EXPECT_EQ(recording->TourProvider, "c1");
    EXPECT_EQ(recording->RecordingNotes, "notes");
    EXPECT_EQ(recording->DownloadUrl, "dl");
    EXPECT_EQ(recording->StreamingUrl, "stream");
    EXPECT_EQ(recording->thumbnailURL, "thumb");
    EXPECT_EQ(recording->RandomCode, "R1");
    EXPECT_EQ(recording->RecordingCode, "S1");
    EXPECT_TRUE(recording->isPublic);
    EXPECT_FALSE(recording->name.has_value());
}

TEST(SchemaMapping, AssetsAndSkybox) {
    const char* row = R"({
        "id":"link1","field_279":"Harbour.jpg","field_292":"public/h1/ab12cd-photo.jpg",
        "field_284":"image/jpeg","field_286":20480,"field_288":true,"field_285":"done","field_293":"360",
        "field_287":"public/h1/ab12cd-photo.jpg","field_291":[{"id":"h1"}],"field_295":[{"id":"acc1"}],
        "field_298":[{"id":"asset1"}]})";
    const auto asset = Map::ToAsset(AssetRecord::FromJson(Row(row)));
    EXPECT_EQ(asset->Id, "link1");
    EXPECT_EQ(asset->Name, "Harbour.jpg");
    EXPECT_EQ(asset->S3Key, "public/h1/ab12cd-photo.jpg");
    EXPECT_EQ(asset->MimeType, "image/jpeg");
    EXPECT_EQ(asset->ThumbnailUrl, "public/h1/ab12cd-photo.jpg");
    EXPECT_TRUE(asset->IsPublic);
    EXPECT_EQ(asset->Layout, "360");
    EXPECT_EQ(asset->Type, "360");
    EXPECT_EQ(asset->Size, 0);
    EXPECT_FALSE(asset->HostId.has_value());
    EXPECT_FALSE(asset->AccountId.has_value());

    const auto viewed = Map::ToViewAsset(AssetViewRecord::FromJson(Row(row)));
    EXPECT_EQ(viewed->Id, "asset1");
    EXPECT_EQ(viewed->Name, "Harbour.jpg");

    const auto skybox = Map::ToCustomSkyboxAsset(CustomizationSettingsRecord::FromJson(
        Row(R"({"id":"cs1","field_356":[{"id":"acc1"}],"field_360":"skyboxes/acc1.jpg"})")));
    EXPECT_EQ(skybox->Id, "cs1");
    EXPECT_EQ(skybox->AccountId, "acc1");
    EXPECT_EQ(skybox->S3Key, "skyboxes/acc1.jpg");
    EXPECT_FALSE(skybox->Url.has_value());
}

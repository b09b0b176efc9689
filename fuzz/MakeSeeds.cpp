// Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/: rows of
// the local tour database's demo set as it serves them, signalling messages as
// peers send them, dates, names and addresses of the demo set, preference and
// credential files as the stores write them, and real pictures from the engine's
// own encoders. fuzz/make-seeds runs it; the output is kept in the repository.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/core/DateTime.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "fuzz/TourDatabaseClasses.h"
#include "media/gallery/NuvokGallery.h"
#include "platform/call/CallSignal.h"
#include "platform/call/SignalingFrame.h"
#include "platform/call/Utf16.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/room/Protocol.h"

namespace fs = std::filesystem;
using nlohmann::json;
namespace D = Corvane::Core::Data;
namespace TD = Fuzz::TourDatabase;

namespace {

// Root folder of all seeds. main sets it before the first call of Seed, which adds the target and
// the seed name to it.
fs::path corpus;
// Counts calls of Seed, not files: a target and name used twice would leave one file and count
// two.
int written = 0;

// Writes one seed file, replacing an earlier one of the same name. Names have to be unique within
// a target, because several functions here write to the same folder, such as fuzz_json_read.
// Nothing here deletes files, so a renamed seed leaves its old file behind.
void Seed(const std::string& target, const std::string& name, std::string_view bytes) {
    const fs::path folder = corpus / target;
    fs::create_directories(folder);
    // Binary mode keeps line ends as given. The length comes from the view and not from a
    // terminator, so the zero bytes that separate the fields of many seeds reach the file.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ++written;
}

// One byte as a string, so that it can be joined with +. Byte(0) is a string of length one, not an
// empty one. Only the low eight bits remain: 300 would become 44, so indexes and lengths passed
// here must stay below 256.
std::string Byte(std::size_t value) {
    return std::string(1, static_cast<char>(value));
}

// The demo set with its placeholders filled in as the local database fills them.
json DemoSet() {
    std::ifstream in(fs::path(CORVANE_SOURCE_DIR) / "tools/localdb/demo/demo.json");
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Each round searches from the start again, which ends because the replacement does not
    // contain the placeholder. The 10 is the length of "{{origin}}" and must change with it.
    for (std::size_t at; (at = text.find("{{origin}}")) != std::string::npos;)
        text.replace(at, 10, "http://127.0.0.1:8080");
    // Throws if the demo file is absent or is not valid JSON, as an empty text does not parse
    // either. main calls this before any seed is written, so the run then ends with the corpus
    // untouched.
    json demo = json::parse(text);
    // A fixed start rather than the current time, so that every run writes the same dates and the
    // kept seeds do not change without a reason.
    const auto base = Corvane::Core::DateTime(2026, 12, 30, 9, 0, 0, Corvane::Core::DateTimeKind::Utc);
    // The loops bind references into demo, so assigning to value below changes the document
    // itself. A field holding {"$startsInMinutes": 90} becomes the date field for 10:30 UTC, 90
    // minutes after base; other fields stay as they are.
    for (auto& [object, rows] : demo["records"].items()) {
        for (auto& row : rows) {
            for (auto& [field, value] : row.items()) {
                if (value.is_object() && value.contains("$startsInMinutes"))
                    value = json::parse(D::KnackVirtualTourRepository::newDateTimeFieldFromDateTime(
                                            base.AddMinutes(value["$startsInMinutes"].get<double>()))
                                            .dump());
            }
        }
    }
    return demo;
}

// Puts the number of class T in front of the JSON text. The number is taken from TD::IndexOf and
// not written by hand, so after a change in the numbering the seeds only have to be generated
// again.
template <typename T> void TourDatabaseSeed(const std::string& name, const json& body) {
    Seed("fuzz_tour_database", name, Byte(TD::IndexOf<T>()) + body.dump());
}

// Writes two seeds for one class: all rows inside a "records" member, and the first row bare. The
// object must exist in the demo set and have at least one row, because operator[] on a const json
// neither adds a missing entry nor reports it.
template <typename T> void DemoRows(const json& demo, const char* object, const std::string& name) {
    const json& rows = demo["records"][object];
    TourDatabaseSeed<T>(name + "-list", json{{"records", rows}});
    TourDatabaseSeed<T>(name + "-row", rows[0]);
}

// Covers the classes in three ways: with rows of the demo set, with rows written out here, and at
// the end with a default-made object of each class.
void TourDatabase(const json& demo) {
    DemoRows<D::TourProviderRecord>(demo, "object_1", "provider");
    DemoRows<D::TourRecord>(demo, "object_2", "tour");
    DemoRows<D::TourSessionRecord>(demo, "object_3", "session");
    DemoRows<D::TourGuideRecord>(demo, "object_6", "guide");
    DemoRows<D::TourVisitorRecord>(demo, "object_7", "visitor");
    DemoRows<D::TourConfigRecord>(demo, "object_19", "config");
    DemoRows<D::StreamingSettingsRecord>(demo, "object_23", "stream");
    // Rows the demo set has no example of, as the local database writes them.
    TourDatabaseSeed<D::VisitorAssignmentRecord>("assignment-list",
                                                 json::parse(R"({"records":[{"id":"6650f0a0c0ffee0000000801",
            "field_55":[{"id":"6650f0a0c0ffee0000000301","identifier":"Harbour Lights at dusk"}],
            "field_56":[{"id":"6650f0a0c0ffee0000000701","identifier":"Demo Guest"}],
            "field_57":"3","field_272":true}]})"));
    // Kept as text because it is set into two lists, so that AssetRecord and AssetViewRecord each
    // get a seed from the very same row.
    const std::string asset = R"({"id":"6650f0a0c0ffee0000003301","field_279":"harbour.jpg",
            "field_292":"public/6650f0a0c0ffee0000000601/1a2b3c-harbour.jpg","field_284":"image/jpeg",
            "field_286":48211,"field_288":true,"field_285":"ready","field_293":"2D",
            "field_287":{"url":"public/6650f0a0c0ffee0000000601/thumb-harbour.jpg"},
            "field_291":[{"id":"6650f0a0c0ffee0000000601"}],"field_295":[{"id":"6650f0a0c0ffee0000000101"}],
            "field_298":[{"id":"6650f0a0c0ffee0000003302"}]})";
    TourDatabaseSeed<D::AssetRecord>("asset-list", json::parse(R"({"records":[)" + asset + "]}"));
    TourDatabaseSeed<D::AssetViewRecord>("asset-view-list", json::parse(R"({"records":[)" + asset + "]}"));
    TourDatabaseSeed<D::SessionAssetRecord>("session-asset-list",
                                            json::parse(R"({"records":[{"id":"6650f0a0c0ffee0000003401",
            "field_297":[{"id":"6650f0a0c0ffee0000000301"}],"field_298":[{"id":"6650f0a0c0ffee0000003301"}]}]})"));
    TourDatabaseSeed<D::CustomizationSettingsRecord>(
        "skybox-list", json::parse(R"({"records":[{"id":"6650f0a0c0ffee0000003701",
            "field_356":[{"id":"6650f0a0c0ffee0000000101"}],"field_360":"skyboxes/harbour-dusk.jpg"}]})"));
    // The text is joined from three pieces: the first stops right after "values":, the demo
    // guide's row supplies that value, and the last adds one member and closes user, session and
    // the outer object. Parsing the result ends the run if the pieces no longer fit together.
    TourDatabaseSeed<D::LoginResponse>(
        "sign-in",
        json::parse(R"({"session":{"user":{"id":"6650f0a0c0ffee0000000601","token":"eyJhbGciOi.local",
            "profile_objects":[{"object":"object_6","entry_id":"6650f0a0c0ffee0000000601"}],
            "values":)" +
                    demo["records"]["object_6"][0].dump() + R"(,"approval_status":"approved"}}})"));
    TourDatabaseSeed<D::FileUploadResponse>(
        "upload", json::parse(R"({"id":"6650f0a0c0ffee00000f0009","filename":"photo.jpg",
            "public_url":"http://127.0.0.1:8080/files/6650f0a0c0ffee00000f0009/photo.jpg"})"));
    TourDatabaseSeed<D::Record>("created", json::parse(R"({"id":"6650f0a0c0ffee0000000802"})"));
    // Every class once in the shape it writes itself.
    TD::ForEachClass([&]<typename T>(std::size_t index) {
        // The index serves both as the seed's name and as its class byte, so these names move when
        // the order of the classes changes.
        Seed("fuzz_tour_database", "written-" + std::to_string(index),
             Byte(index) + json{{"records", json::array({json::parse(T{}.ToJson().dump())})}}.dump());
    });
}

// Signalling messages as guides, web clients and the server send them.
const std::vector<std::pair<int, std::string>> Messages = {
    {0,
     R"({"type":"QUILL_BROADCAST_Guest","userName":"Ann","isSpectator":false,"photonId":"12","KEY_QUILL_CLIENT":true})"},
    {1,
     R"({"type":"JOIN","data":{"type":"guest","userName":"Ann","id":"3","uuid":"device-1","isSpectator":true}})"},
    {1,
     R"({"type":"JOIN","data":{"type":"host","hostVersion":"2.1","hostDeviceModel":"Cam","id":1,"uuid":"u"}})"},
    {2, R"({"id":"9","uuid":"web-7","isSpectator":false})"},
    {3, R"({"type":"DISCONNECT","reason":"MAX_PARTICIPANTS_REACHED"})"},
    {4,
     R"({"type":"USER_SYNCHRONIZATION","info":{"userName":"Cy","actorId":7,"isMuted":"true","isVideoDisable":1,"isWebUser":true,"type":"web","location":"Oslo","is360Source":false}})"},
    {5,
     R"({"userName":null,"isSpectator":false,"actorId":"7","remoteUserID":null,"isInTourRoom":false,"isMuted":false,"isVideoDisable":true,"isMediaSupported":false,"type":null,"isWebUser":false,"location":null,"is360Source":false})"},
    {6,
     R"({"type":"QUILL_BROADCAST_Guest","userName":"Bo","isSpectator":true,"photonId":null,"KEY_QUILL_CLIENT":true})"},
    {7, R"({"type":"guest","userName":"Ann","id":"3","uuid":"device-1","isSpectator":false})"},
    {8, R"({"type":"QUILL_BROADCAST_HOST","photonId":"1","KEY_QUILL_CLIENT":true})"},
    {9,
     R"({"type":"host","hostVersion":"2.1","hostDeviceModel":"Cam","id":"1","uuid":"u","isSpectator":false})"},
};

// Turns every text into three seeds. The numbers in Messages are positions in the Classes list of
// the signal message fuzzer, so both have to be changed together. Names use the running n, since
// one class may have several texts.
void SignalMessages() {
    int n = 0;
    for (const auto& [index, text] : Messages) {
        Seed("fuzz_signal_messages", "message-" + std::to_string(n), Byte(index) + text);
        // The high bit tells the fuzzer that UTF-16LE follows, and the low seven bits still pick
        // the class: index 4 gives 0x84, and 0x84 & 0x7F is 4 again. The blank in front is the one
        // the fuzzer strips after decoding.
        Seed("fuzz_signal_messages", "message-utf16-" + std::to_string(n),
             Byte(index | 0x80) + Engine::Utf8::ToUtf16LE(" " + text));
        // The JSON reader's fuzzer takes everything up to the first zero byte as the member name
        // to look up, and the rest as the document. A text without "type" exercises the lookup
        // that finds nothing.
        Seed("fuzz_json_read", "message-" + std::to_string(n), std::string("type") + '\0' + text);
        ++n;
    }
}

// The signalling link as the call layer reads it: peer texts, server frames, call signals.
void CallSignaling() {
    // These three helpers copy the encoded bytes into a string, so that they can be joined to the
    // leading byte: 0 for texts, 1 for frames, 2 for call signals.
    auto text = [](std::string_view utf8) {
        const auto bytes = Call::Utf16LE::Encode(utf8);
        return std::string(bytes.begin(), bytes.end());
    };
    auto frame = [](Call::NetEventType type, std::int16_t id, std::string_view payload) {
        // The span only views the payload, which is enough because the encoded bytes are copied
        // out before the caller's string ends.
        const auto bytes = Call::SignalingFrame::Encode(
            type, Call::ConnectionId(id),
            std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
        return std::string(bytes.begin(), bytes.end());
    };
    auto signal = [](const Call::CallSignal::Signal& s) {
        const auto bytes = Call::CallSignal::Encode(s);
        return std::string(bytes.begin(), bytes.end());
    };
    Seed("fuzz_call_signaling", "text-blank",
         Byte(0) + text(" {\"type\":\"SEAT_REQUEST\",\"positionIndex\":2}"));
    Seed("fuzz_call_signaling", "text-info",
         Byte(0) + text("{\"info\":{\"userName\":\"\xE3\x83\xAC\xF0\x9F\x98\x80\"}}"));
    // Written by hand, as valid UTF-8 has no form for half a surrogate pair and so text() could
    // not be given one. The length 4 is needed because the second byte is zero and the literal
    // would otherwise end after the brace.
    Seed("fuzz_call_signaling", "text-lone-surrogate", Byte(0) + std::string("{\0\x3D\xD8", 4));
    Seed("fuzz_call_signaling", "frame-listen",
         Byte(1) + frame(Call::NetEventType::ServerInitialized, -1, "session"));
    // Two layers: the payload of the frame is itself a UTF-16LE text with the leading blank.
    Seed("fuzz_call_signaling", "frame-message",
         Byte(1) + frame(Call::NetEventType::ReliableMessageReceived, 16384, text(" {\"type\":\"JOIN\"}")));
    Seed("fuzz_call_signaling", "frame-new", Byte(1) + frame(Call::NetEventType::NewConnection, 3, "\x01"));
    Seed("fuzz_call_signaling", "signal-offer",
         Byte(2) + signal(Call::SessionDescription{Call::SessionDescription::Kind::Offer, "v=0\r\ns=-\r\n"}));
    Seed("fuzz_call_signaling", "signal-candidate",
         Byte(2) + signal(Call::IceCandidate{"candidate:1 1 udp 2122260223 127.0.0.1 9 typ host", "0", 0}));
}

// Writes one seed per object of the demo set, from its first row, so no object may have an empty
// list. The looked-up name is the row's first key; json keeps its keys sorted, so that is the
// smallest one and is sure to be found.
void JsonRead(const json& demo) {
    int n = 0;
    for (auto& [object, rows] : demo["records"].items()) {
        const std::string key = rows[0].items().begin().key();
        Seed("fuzz_json_read", "row-" + std::to_string(n++), key + '\0' + rows[0].dump());
    }
    // Mixes numbers, numbers and flags held as strings, and a null. The last value is the largest
    // unsigned 64-bit number and does not fit a signed one. The looked-up "b" is 1e3, which JSON
    // parsing stores as a floating-point value.
    Seed("fuzz_json_read", "numbers",
         std::string("b") + '\0' +
             R"({"a":"12","b":1e3,"c":"-7.5","d":"true","e":null,"f":18446744073709551615})");
}

void Texts() {
    // The fifth text is deliberately not valid UTF-8, so that the corpus does not hold well-formed
    // input alone.
    const std::vector<std::string> texts = {
        "Harbour Lights at dusk",
        "F\xC3\xBCnf T\xC3\xBCrme",
        "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xBF\xE3\x83\xAF",
        "\xF0\x9F\x8E\xA7 tour \xF0\x9F\x91\x8B",
        "broken \xC3 and \xED\xA0\x80 and \xF4\x90\x80\x80",
        "\xE2\x80\x83 padded\xC2\xA0 ",
    };
    int n = 0;
    for (const auto& text : texts) {
        Seed("fuzz_utf8", "text-" + std::to_string(n), Byte(5 + n) + text);
        // The separator is a std::string here because "field_90" + '\0' would add zero to a
        // pointer, and the zero byte would be lost.
        Seed("fuzz_url", "text-" + std::to_string(n), "field_90" + std::string(1, '\0') + text);
        ++n;
    }
    Seed("fuzz_url", "address",
         std::string("field_27") + '\0' +
             "http://127.0.0.1:8080/files/6650f0a0c0ffee00000f0003/tour-harbour.png?X-Sig=ab%2Fc#top");
    Seed("fuzz_url", "code", std::string("field_98") + '\0' + "48291");
}

void Dates() {
    // Pairs of a format and a date text. An empty format leaves the separator directly behind the
    // leading byte.
    const std::vector<std::pair<std::string, std::string>> dates = {
        {"MM/dd/yyyy hh:mm tt", "12/30/2026 09:15 AM"},
        {"MM/dd/yyyy", "12/30/2026"},
        {"r", "Wed, 30 Dec 2026 09:15:00 GMT"},
        {"yyyyMMddhhmmsstt", "20261230091500AM"},
        {"o", "2026-12-30T09:15:00.0000000Z"},
        {"yyyy-MM-dd HH:mm zzz", "2026-12-30 10:15 +01:00"},
        {"dddd, dd MMMM yyyy", "Wednesday, 30 December 2026"},
        {"", "2026-12-30T09:15:00.000Z"},
        {"", "2026-12-30 09:15"},
    };
    // The leading byte runs 0, 1, 2 and starts over, so it depends on the position in the list:
    // the "o" pair at position 4 gets 1. Adding a pair in the middle therefore changes both the
    // names and the leading bytes of those after it.
    for (std::size_t n = 0; n < dates.size(); ++n)
        Seed("fuzz_datetime", "date-" + std::to_string(n),
             Byte(n % 3) + dates[n].first + '\0' + dates[n].second);
}

// Layout of each seed: 0 for preferences or 1 for credentials, the key, a zero byte, then the
// file's content.
void Stores() {
    const json prefs = {{"PREF_STRING_LOCAL_NAME", "Ann"},
                        {"PREF_SELECTED_AVATAR_INDEX", 3},
                        {"localeIndex", 1},
                        {"emailClient", "guest@localdb.test"},
                        {"volume", 0.75}};
    const json credentials = {{"clientSavePassword", "localdb-demo"}};
    Seed("fuzz_stores", "prefs",
         std::string(1, '\0') + "PREF_STRING_LOCAL_NAME" + '\0' + prefs.dump(2) + "\n");
    // A file cut off while being written. With sorted keys and an indent of two, the first 40
    // bytes hold the whole avatar index member and end at the opening quote of the next key, so
    // the JSON breaks inside a string and "localeIndex" is never reached.
    Seed("fuzz_stores", "prefs-torn",
         std::string(1, '\0') + "localeIndex" + '\0' + prefs.dump(2).substr(0, 40));
    Seed("fuzz_stores", "credentials",
         std::string(1, '\1') + "clientSavePassword" + '\0' + credentials.dump(2) + "\n");
    // Nothing follows the separator, which stands for a store file of zero bytes.
    Seed("fuzz_stores", "credentials-empty", std::string(1, '\1') + "emailClient" + '\0');
}

// Room traffic as a session sends it: the guide's property changes, avatar
// poses as float arrays, remote calls, a room snapshot on joining.
void RoomValues() {
    using Room::RoomValue;
    namespace Wire = Room::Wire;
    const Room::RoomValueMap properties = {
        {"tourState", RoomValue(2)},
        {"playSessionAssetID", RoomValue("6650f0a0c0ffee00000a0001")},
        {"videoTime", RoomValue(12.5f)},
        {"muteAll", RoomValue(false)},
        {"data", RoomValue(Room::RoomValueMap{{"avatarURL", RoomValue("http://127.0.0.1:8080/a.glb")},
                                              {"mics", RoomValue(std::vector<bool>{true, false})}})},
    };
    // Used both for the property message and for the merge seed. The null value removes tourState
    // on merging, videoTime goes from 12.5 to 13, and the properties not named here stay.
    const Room::RoomValueMap changes = {{"tourState", RoomValue()}, {"videoTime", RoomValue(13.0f)}};
    Wire::Message joined;
    joined.op = Wire::Op::Joined;
    joined.text = "session-42";
    joined.actor = 2;
    joined.options = {31, true, 5000, 5000, {}};
    joined.roomProperties = properties;
    // The second player carries the same 2 as joined.actor and leaves the optional second field
    // unset, so that both the set and the unset form get encoded.
    joined.players = {{1, "guide", false, {{"inSession", RoomValue(true)}}}, {2, std::nullopt, true, {}}};
    Wire::Message event;
    event.op = Wire::Op::Event;
    event.code = 107;
    event.sender = 1;
    event.value = RoomValue(std::vector<float>{0.5f, 1.7f, -2.0f, 0, 0.7071f, 0, 0.7071f});
    Wire::Message rpc;
    rpc.op = Wire::Op::RpcCall;
    rpc.text = "onAvatarPlatform";
    rpc.sender = 1;
    rpc.args = {RoomValue(1), RoomValue("Meta"),
                RoomValue(Room::RoomValueArray{RoomValue(), RoomValue(0.25f)})};
    Wire::Message set;
    set.op = Wire::Op::SetRoomProperties;
    set.properties = changes;
    set.webFlags = 9;
    Wire::Message hello;
    hello.op = Wire::Op::Hello;
    hello.text = "local-room-app";
    hello.userId = "device-guest";
    // Taken from the constant, so that generating the seeds again follows a change of the protocol
    // version.
    hello.code = Wire::ProtocolVersion;
    int n = 0;
    // The leading 0 makes the fuzzer read a whole message. The order of this list fixes the names:
    // joined is message-0 and hello is message-4.
    for (const auto* m : {&joined, &event, &rpc, &set, &hello})
        Seed("fuzz_room_values", "message-" + std::to_string(n++), Byte(0) + Wire::Encode(*m));
    n = 0;
    // The leading 1 makes the fuzzer read a single value, so each property is also tried without a
    // message around it.
    for (const auto& [key, value] : properties)
        Seed("fuzz_room_values", "value-" + std::to_string(n++), Byte(1) + Wire::EncodeValue(value));
    // {"o": 276}: an operation beyond a byte.
    Seed("fuzz_room_values", "message-op-276", Byte(0) + std::string("\x81\xa1o\xcd\x01\x14", 6));
    const auto before = Wire::EncodeValue(RoomValue(properties));
    // The leading 2 selects the merge, and the next byte tells the fuzzer how long the first map
    // is. The encoded properties must therefore stay within 255 bytes; beyond that the byte would
    // wrap and the input would be split in the wrong place.
    Seed("fuzz_room_values", "merge",
         Byte(2) + Byte(before.size()) + before + Wire::EncodeValue(RoomValue(changes)));
}

// A picture with some structure in it, so that the encoders use more than one code.
std::shared_ptr<Engine::Texture2D> Picture(int width, int height) {
    auto texture = Engine::Texture2D::Create(width, height);
    // The first two channels rise with x and y but stay below 255: at width 16 the last column
    // gets 15 * 255 / 16 = 239. The third wraps in its cast once x ^ y reaches 16, so 23 gives 368
    // and is stored as 112. The fourth falls from 255 by one per column.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture->SetPixel32(x, y,
                                Engine::Color32{static_cast<std::uint8_t>(x * 255 / width),
                                                static_cast<std::uint8_t>(y * 255 / height),
                                                static_cast<std::uint8_t>((x ^ y) * 16),
                                                static_cast<std::uint8_t>(255 - x)});
    texture->Apply();
    return texture;
}

// The sizes differ on purpose: 16x16 fills whole 8x8 JPEG blocks, while a strip two pixels high
// fills only part of one, and a single pixel is the smallest picture.
void Pictures() {
    auto bytes = [](const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); };
    Seed("fuzz_image", "gradient-16x16.jpg",
         bytes(Engine::ImageConversion::EncodeToJPG(*Picture(16, 16), 75)));
    Seed("fuzz_image", "gradient-24x8-q100.jpg",
         bytes(Engine::ImageConversion::EncodeToJPG(*Picture(24, 8), 100)));
    Seed("fuzz_image", "gradient-16x16.png", bytes(Engine::ImageConversion::EncodeToPNG(*Picture(16, 16))));
    Seed("fuzz_image", "dot-1x1.png", bytes(Engine::ImageConversion::EncodeToPNG(*Picture(1, 1))));
    Seed("fuzz_image", "strip-40x2.jpg", bytes(Engine::ImageConversion::EncodeToJPG(*Picture(40, 2), 50)));
}

// Galleries as the media service, a side-loaded file and the live server list
// them, and RTMP links as a guide shares them.
void Galleries() {
    // An entry with an id, partner numbers and a size, but no dataUrl or thumbnailUrl.
    const json hosted = {{"mediaType", 1},
                         {"id", "0_abc"},
                         {"name", "Harbour"},
                         {"tags", "3D360TB,360"},
                         {"partnerId", 12},
                         {"subpId", "1200"},
                         {"width", 3840},
                         {"height", 2160},
                         {"PositionXYZ", "1,2,3"},
                         {"RotationXYZ", "0,90,0"},
                         {"ScaleXYZ", "1.5,1.5,1.5"},
                         {"Loop", "Yes"}};
    // The C++ literal of thumbnailUrl holds real backslashes, and dump() escapes them once more. A
    // reader therefore still finds \/ in the address after parsing the JSON.
    const json stream = {
        {"mediaType", 1},
        {"id", "live-1"},
        {"name", "Caf\u00e9 \"live\""},
        {"tags", "flat skybox"},
        {"thumbnailUrl", "https:\\/\\/cdn.example\\/t.png"},
        {"dataUrl", "https://cdn.example/live/index.m3u8"},
        {"vlcOptions", {":network-caching=1000", ":sout=#file{dst=/tmp/x}", " :clock-synchro=0 "}},
        {"ociCommands", {"power on"}},
        {"ProjectionFormat", "3D180LR"},
        {"AudioFormat", "stereo"},
        {"LinkGallery", "g-2"},
        {"LinkURL", "https://example.org"},
        {"isShowTitleText", false}};
    const json image = {
        {"mediaType", 2},    {"id", "sky"},    {"name", "Sky"},           {"tags", "skybox"},
        {"width", 4096},     {"height", 2048}, {"thumbnailUrl", "t.jpg"}, {"downloadUrl", "sky.jpg"},
        {"assetLocation", 0}};
    // assetLocation is a string here and a number in the image entry, so readers meet both kinds.
    const json audio = {{"mediaType", 5},          {"id", "wind"},           {"name", "Wind"},
                        {"thumbnailUrl", "w.png"}, {"downloadUrl", "w.ogg"}, {"assetLocation", "1"}};
    // Has only a type and an id, so every other member a reader asks for is absent.
    const json other = {{"mediaType", 3}, {"id", "doc"}};
    // Takes count from the list itself, so the two agree, also for the empty list with its count
    // of 0.
    auto gallery = [](const json& entries) {
        return json{{"result", {{"count", entries.size()}, {"entries", entries}}}}.dump();
    };
    const json all = json::array({hosted, stream, image, audio, other});
    Seed("fuzz_gallery_remote", "gallery", gallery(all));
    // json::array keeps a single entry inside a list; with plain braces the entry itself might be
    // copied instead.
    Seed("fuzz_gallery_remote", "one-video", gallery(json::array({stream})));
    Seed("fuzz_gallery_remote", "empty", gallery(json::array()));
    Seed("fuzz_gallery_local", "gallery", gallery(all));
    // A copy, so that the gallery texts made from stream keep their full address. assetLocation is
    // new in it, and dataUrl becomes a relative path.
    json relative = stream;
    relative["assetLocation"] = 0;
    relative["dataUrl"] = "videos/a.mp4";
    Seed("fuzz_gallery_local", "relative", gallery(json::array({relative, image, audio})));
    // Built by the gallery's own function rather than written here, so the seed has the shape the
    // program really produces.
    Seed("fuzz_gallery_local", "rtmp",
         Nuvok::VirtualTour::NuvokGallery::constructGalleryFromRTMPLink(
             "rtmp://live.stream.nuvok.example/live/abc"));

    // The count of 3 is written by hand and has to match the entries below. The field of view is
    // the number 360 for the whole listing and the string "180" for the first clip. Mind the
    // braces when editing: one pair too few turns an object with one member into an array of two.
    json live = {
        {"nodeId", "node-7"},
        {"videoConfiguration",
         {{"videoOutputFrameFormatDetails", {{"mode", "stereo"}, {"fieldOfView", 360}}}}},
        {"result",
         {{"count", 3},
          {"entries",
           {{{"mediaType", 1},
             {"id", "a"},
             {"name", "A"},
             {"tags", "flat"},
             {"thumbnailUrl", "/t/a.png"},
             {"dataUrl", "a/index.m3u8"},
             {"videoClipInfo",
              {{"streamInfo",
                {{"videoOutputFrameFormatDetails", {{"mode", "stereo"}, {"fieldOfView", "180"}}}}}}}},
            {{"mediaType", 2},
             {"id", "s"},
             {"name", "S"},
             {"tags", "skybox"},
             {"thumbnailUrl", "s_t.jpg"},
             {"downloadUrl", "http://live/s.jpg"}},
            audio}}}},
    };
    // The text before the zero byte is the server address and the rest is the listing. The next
    // seed has the same listing with an empty address.
    Seed("fuzz_gallery_live", "listing", "http://127.0.0.1:8080" + std::string(1, '\0') + live.dump());
    Seed("fuzz_gallery_live", "no-prefix", std::string(1, '\0') + live.dump());

    // These seeds are the bare link, with no leading byte or separator.
    Seed("fuzz_gallery_rtmp", "service", "rtmp://live.stream.nuvok.example/live/abc");
    Seed("fuzz_gallery_rtmp", "elsewhere", "rtmp://media.example/app/live/stream-1");
    Seed("fuzz_gallery_rtmp", "no-id", "rtmp://live.stream.nuvok.example/live/");
    Seed("fuzz_gallery_rtmp", "odd", "rtmp://live.stream.nuvok.example/live/a\"b/../c?d=e");
}

} // namespace

// The target folder is the first argument, or the corpus in the source tree if there is none. It
// has to be set before the calls below, and the demo set loaded before those that take it. The
// other calls do not depend on each other's order.
int main(int argc, char** argv) {
    corpus = argc > 1 ? fs::path(argv[1]) : fs::path(CORVANE_SOURCE_DIR) / "fuzz/corpus";
    const json demo = DemoSet();
    TourDatabase(demo);
    SignalMessages();
    CallSignaling();
    JsonRead(demo);
    Texts();
    Dates();
    Stores();
    Pictures();
    RoomValues();
    Galleries();
    std::printf("wrote %d seeds under %s\n", written, corpus.c_str());
    return 0;
}

/*
 * Feeds JSON text to the gallery's remote, side-loaded and live-server readers and checks the
 * entries, addresses and log lines that come out. The readers fill the same lists of videos,
 * images and looped sounds but differ in the members they need and in how they complete an
 * address. Malformed entries are dropped one by one with an error, while an unreadable document
 * empties the gallery. Further tests cover the gallery built from an rtmp link, the built-in
 * fallback, reading single members as text, and the list of VLC options that may pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "media/gallery/ConstantsWebRTC.h"
#include "media/gallery/NuvokGallery.h"
#include "media/gallery/VlcOptionsPolicy.h"
#include "platform/engine/runtime/Application.h"
#include "testing/LogCapture.h"

using namespace Nuvok::VirtualTour;
using nlohmann::json;
using Strings = std::vector<std::string>;

namespace {

// A negative count stands for the real number of entries; a test passes its own figure to set the
// document's count independently of the list.
std::string Document(const json& entries, int count = -1) {
    return json{
        {"result", {{"count", count < 0 ? static_cast<int>(entries.size()) : count}, {"entries", entries}}}}
        .dump();
}

// A remote gallery as the media service lists it: a hosted video, a video with
// a stream address and VLC options, a skybox image, a looped sound and an
// entry of a kind the reader does not know.
json RemoteEntries() {
    // Several values are awkward on purpose: a numeric partner id, spaces and an exponent in a
    // rotation, a width that is a word, and a thumbnail address whose decoded text still contains
    // backslashes. The tests below rely on the order and on the exact values.
    return json::array({
        {{"mediaType", 1},
         {"id", "0_abc"},
         {"name", "Harbour"},
         {"tags", "3D360TB,360"},
         {"partnerId", 12},
         {"subpId", "1200"},
         {"width", 3840},
         {"height", 2160},
         {"PositionXYZ", "1,2,3"},
         {"RotationXYZ", " 0.5, -90 ,1e1"},
         {"Loop", "Yes"}},
        {{"mediaType", 1},
         {"id", "live-1"},
         {"name", "Caf\u00e9 \"live\""},
         {"tags", "flat 360 skybox"},
         {"thumbnailUrl", "https:\\/\\/cdn.example\\/t.png"},
         {"dataUrl", "https://cdn.example/Live/index.m3u8"},
         {"vlcOptions", {" :network-caching=1000 ", "", 7, ":sout=#file{dst=/tmp/x}", ":clock-synchro=0"}},
         {"ociCommands", {"power on", "input 2"}},
         {"ProjectionFormat", "3D180LR"},
         {"isShowTitleText", false}},
        {{"mediaType", 3}, {"id", "doc"}, {"name", "A document"}},
        {{"mediaType", 2},
         {"id", "sky"},
         {"name", "Sky"},
         {"tags", "skybox"},
         {"width", "wide"},
         {"thumbnailUrl", "https://cdn.example/sky_t.jpg"},
         {"downloadUrl", "https://cdn.example/sky.jpg"}},
        {{"mediaType", 5},
         {"id", "wind"},
         {"name", "Wind"},
         {"thumbnailUrl", "https://cdn.example/wind.png"},
         {"downloadUrl", "https://cdn.example/wind.ogg"}},
    });
}

// Each test gets its own gallery, but the resource reader and the application's data path are
// static and would leak into the next test without TearDown.
class NuvokGalleryTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The reader may capture a test's locals by reference, so it has to be gone before another
        // test can call it.
        NuvokGallery::SetBuiltInResourceReader(nullptr);
        Engine::Application::ResetForTests();
    }
    // Counts errors since the last Clear, so a test that loads several documents clears the log
    // between them.
    std::size_t Errors() const { return logs.Lines(Engine::LogLevel::Error).size(); }

    Testing::LogCapture logs;
    NuvokGallery gallery;
};

TEST_F(NuvokGalleryTest, TheRemoteFormatFillsEveryKindOfEntry) {
    const std::string text = Document(RemoteEntries(), 5);
    ASSERT_TRUE(gallery.loadJSON(text));
    // The count includes the document entry of kind 3, although the three lists together hold only
    // four entries.
    EXPECT_EQ(gallery.count, 5);
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Info, "[gallery]  ------   Gallery  Load Jason     -----  :" + text));
    EXPECT_EQ(Errors(), 0u) << logs.Joined();
    ASSERT_EQ(gallery.videos.size(), 2u);
    ASSERT_EQ(gallery.images.size(), 1u);
    ASSERT_EQ(gallery.loopedAudios.size(), 1u);

    const auto& hosted = *gallery.videos[0];
    EXPECT_EQ(hosted.id, "0_abc");
    EXPECT_EQ(hosted.mediaType, Media::CONST_MEDIATYPE_Video);
    EXPECT_EQ(hosted.width, 3840);
    EXPECT_EQ(hosted.height, 2160);
    EXPECT_EQ(hosted.projectionFormat, NuvokGallery::CONST_PROJECTION_3D360TB); // first rule wins over "360"
    // A numeric partner id reads as its JSON text; no download address from this reader.
    EXPECT_EQ(hosted.previewUrl, std::string(NuvokGallery::MediaServiceBaseUrl) +
                                     "/p/12/sp/1200/thumbnail/entry_id/0_abc/format/PNG/width/416");
    EXPECT_EQ(hosted.downloadUrl, "");
    EXPECT_TRUE(hosted.isCustomPosSet);
    EXPECT_EQ(hosted.customPosString, "1,2,3");
    EXPECT_EQ(hosted.PositionXYZ, Engine::Vector3(1, 2, 3));
    EXPECT_TRUE(hosted.isCustomRotSet);
    // Spaces around the numbers are ignored and exponents are understood: "1e1" gives 10.
    EXPECT_EQ(hosted.RotationXYZ, Engine::Vector3(0.5f, -90, 10));
    EXPECT_FALSE(hosted.isCustomScaleSet);
    EXPECT_TRUE(hosted.isLoop);
    EXPECT_TRUE(hosted.isShowTitleText); // absent
    EXPECT_FALSE(hosted.isSkybox);
    // A video without the member has no value at all rather than an empty list, so a caller can
    // tell "nothing said" from "no options wanted".
    EXPECT_FALSE(hosted.vlcOptions.has_value());

    const auto& stream = *gallery.videos[1];
    // Escapes are resolved: the quotes inside a name are text, not JSON syntax.
    EXPECT_EQ(stream.name, "Caf\u00e9 \"live\"");
    // The backslashes that were part of the decoded text are gone.
    EXPECT_EQ(stream.previewUrl, "https://cdn.example/t.png");
    EXPECT_EQ(stream.downloadUrl, "https://cdn.example/Live/index.m3u8");
    EXPECT_EQ(stream.projectionFormat, NuvokGallery::CONST_PROJECTION_FLAT); // "flat" before "360"
    EXPECT_EQ(stream.ProjectionFormat, "3D180LR");
    EXPECT_TRUE(stream.isSkybox);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "vid is skybox -- Caf\u00e9 \"live\""));
    EXPECT_FALSE(stream.isShowTitleText); // present, whatever its value
    // Trimmed, blanks and non-strings left out, and the output option dropped.
    EXPECT_EQ(stream.vlcOptions, (Strings{":network-caching=1000", ":clock-synchro=0"}));
    EXPECT_TRUE(logs.Contains("Dropped a VLC option that is not allowed: :sout=#file{dst=/tmp/x}"));
    EXPECT_EQ(stream.ociCommands, (Strings{"power on", "input 2"}));

    // An image whose tags name no projection falls back to flat here, whereas a video without any
    // hint becomes 2D360.
    EXPECT_EQ(gallery.images[0]->projectionFormat, NuvokGallery::CONST_PROJECTION_FLAT);
    EXPECT_EQ(gallery.images[0]->width, 0); // not numeric: ignored
    EXPECT_EQ(gallery.skyboxUrl, "https://cdn.example/sky.jpg");
    EXPECT_EQ(gallery.loopedAudios[0]->downloadUrl, "https://cdn.example/wind.ogg");

    // The playback manager's question: the options of the video it plays, whatever the case.
    EXPECT_EQ(gallery.GetVlcOptions("HTTPS://CDN.EXAMPLE/live/INDEX.m3u8"), stream.vlcOptions);
    EXPECT_EQ(gallery.GetOciCommands("https://cdn.example/live/index.m3u8"), stream.ociCommands);
    // An address that matches no video also gives no value, the same answer as for a video without
    // options.
    EXPECT_FALSE(gallery.GetVlcOptions("https://cdn.example/other.m3u8").has_value());
}

TEST_F(NuvokGalleryTest, SignedLinksReachTheEntriesWholeAndTheLogWithoutTheirQuery) {
    const std::string signedLink = "https://cdn.example/a.mp4?Expires=1&Signature=SECRET&Key-Pair-Id=K#t=2";
    const std::string entry = json{
        {"mediaType", 1},
        {"id", "signed"},
        {"name", "Signed"},
        {"thumbnailUrl", "https://cdn.example/a.png?token=SECRET"},
        {"dataUrl", signedLink}}.dump();
    // The same entry again with its slashes escaped, as some writers send JSON.
    std::string escaped = entry;
    // The insertion moves the slash to at + 1, so the search goes on from at + 2; starting any
    // earlier would find the same slash again and never end.
    for (auto at = escaped.find('/'); at != std::string::npos; at = escaped.find('/', at + 2))
        escaped.insert(at, "\\");
    // The document is put together as text because building it through the JSON library would
    // write the slashes unescaped and lose the second form.
    const std::string text = R"({"result":{"count":2,"entries":[)" + entry + "," + escaped + "]}}";
    ASSERT_TRUE(gallery.loadJSON(text));
    ASSERT_EQ(gallery.videos.size(), 2u);
    // Both spellings decode to the same address, and the entries keep its query and fragment
    // because the player needs the whole link.
    for (const auto& video : gallery.videos)
        EXPECT_EQ(video->downloadUrl, signedLink);
    EXPECT_FALSE(logs.Contains("SECRET")) << logs.Joined();
    // The closing quote straight after the path shows that query and fragment were cut from the
    // log. The next check expects the same for the escaped spelling, which a search for plain
    // slashes alone would not match.
    EXPECT_TRUE(logs.Contains(R"("https://cdn.example/a.mp4")"));
    EXPECT_TRUE(logs.Contains(R"("https:\/\/cdn.example\/a.mp4")"));
    EXPECT_TRUE(logs.Contains("root = "));
}

TEST_F(NuvokGalleryTest, TagsAndTheProjectionTextDecideTheProjection) {
    // A null leaves the member out of the entry. The tags are asked first, and the projection text
    // decides only when they name no projection: "holiday" says nothing, so "Flat" counts, but
    // "360" beats "flat". Within the tags, "3D360TB" and "flat" both win over "360".
    struct Case {
        json tags;
        json projectionText;
        int expected;
    } cases[] = {
        {nullptr, nullptr, NuvokGallery::CONST_PROJECTION_2D360},
        {"3D360TB 360", nullptr, NuvokGallery::CONST_PROJECTION_3D360TB},
        {"flat 360", nullptr, NuvokGallery::CONST_PROJECTION_FLAT},
        {"3D180LR", nullptr, NuvokGallery::CONST_PROJECTION_3D180LR},
        {"holiday", "Flat", NuvokGallery::CONST_PROJECTION_FLAT},
        {nullptr, "3D360TB", NuvokGallery::CONST_PROJECTION_3D360TB},
        {"360", "flat", NuvokGallery::CONST_PROJECTION_2D360}, // the tags override the text
    };
    for (const auto& c : cases) {
        json entry = {{"mediaType", 1}, {"id", "v"}, {"name", "v"}, {"thumbnailUrl", "t"}, {"dataUrl", "d"}};
        if (!c.tags.is_null())
            entry["tags"] = c.tags;
        if (!c.projectionText.is_null())
            entry["ProjectionFormat"] = c.projectionText;
        ASSERT_TRUE(gallery.loadJSON(Document(json::array({entry}))));
        // The gallery is reused for all cases, so a size of one also shows that a load replaces
        // the earlier entries instead of adding to them.
        ASSERT_EQ(gallery.videos.size(), 1u);
        EXPECT_EQ(gallery.videos[0]->projectionFormat, c.expected) << entry.dump();
    }
}

// The bad entry always sits between two good ones, which proves that reading goes on after the
// failure and that the reported index counts from zero.
TEST_F(NuvokGalleryTest, ABadEntryIsSkippedWithItsIndexAndTheOthersStay) {
    const json good = {
        {"mediaType", 5}, {"id", "ok"}, {"name", "ok"}, {"thumbnailUrl", "t"}, {"downloadUrl", "d"}};
    // The reasons differ: not an object, no id, no data address, no download address, a vector
    // with two numbers, with letters or with "nan", a name one byte over the limit, and a partner
    // id without the second id that a thumbnail address needs.
    const json bad[] = {
        "not an object",
        {{"mediaType", 1}, {"name", "no id"}, {"thumbnailUrl", "t"}, {"dataUrl", "d"}},
        {{"mediaType", 1}, {"id", "no data"}, {"name", "n"}, {"thumbnailUrl", "t"}},
        {{"mediaType", 2}, {"id", "i"}, {"name", "n"}, {"thumbnailUrl", "t"}},
        {{"mediaType", 2},
         {"id", "i"},
         {"name", "n"},
         {"thumbnailUrl", "t"},
         {"downloadUrl", "d"},
         {"PositionXYZ", "1,2"}},
        {{"mediaType", 2},
         {"id", "i"},
         {"name", "n"},
         {"thumbnailUrl", "t"},
         {"downloadUrl", "d"},
         {"ScaleXYZ", "a,b,c"}},
        {{"mediaType", 2},
         {"id", "i"},
         {"name", "n"},
         {"thumbnailUrl", "t"},
         {"downloadUrl", "d"},
         {"RotationXYZ", "nan,1,1"}},
        {{"mediaType", 1},
         {"id", "i"},
         {"name", std::string(NuvokGallery::MaxTextBytes + 1, 'x')},
         {"thumbnailUrl", "t"},
         {"dataUrl", "d"}},
        {{"mediaType", 1}, {"id", "i"}, {"name", "n"}, {"partnerId", "p"}},
    };
    for (const auto& entry : bad) {
        logs.Clear();
        ASSERT_TRUE(gallery.loadJSON(Document(json::array({good, entry, good}))));
        // Only the first 200 characters go into the failure message, because one entry carries a
        // name longer than the text limit.
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "ERROR! Unable to parse JSON gallery entry 1"))
            << entry.dump().substr(0, 200);
        EXPECT_EQ(Errors(), 1u);
        EXPECT_EQ(gallery.loopedAudios.size(), 2u);
        EXPECT_TRUE(gallery.videos.empty() && gallery.images.empty());
    }
    // Unknown kinds and entries without a kind are skipped silently.
    logs.Clear();
    // A kind written as the text "1" is treated as unknown, so no error is raised for its missing
    // members. The load succeeds even though it keeps nothing.
    ASSERT_TRUE(
        gallery.loadJSON(Document(json::array({{{"mediaType", 3}}, {{"id", "x"}}, {{"mediaType", "1"}}}))));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(NuvokGalleryTest, ADocumentThatCannotBeReadLeavesAnEmptyGalleryAndAnError) {
    // This text is well-formed JSON, but its root is an array, nested a hundred levels deep.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const std::string tooLarge(NuvokGallery::MaxDocumentBytes + 1, ' ');
    // The bytes 0xff and 0xfe cannot occur in UTF-8, so the document is unreadable even though its
    // structure is right.
    const std::string badUtf8 =
        "{\"result\":{\"count\":1,\"entries\":[{\"mediaType\":5,\"id\":\"\xff\xfe\"}]}}";
    const std::string texts[] = {
        "not json",       "{\"result\":",
        "[1,2]",          "{\"other\":{}}",
        "{\"result\":1}", "{\"result\":{\"entries\":{}}}",
        badUtf8,          deep,
        tooLarge,
    };
    for (const auto& text : texts) {
        // The gallery is filled before each bad text; otherwise the empty lists afterwards would
        // not show that a failed load clears the old content, the skybox address included.
        ASSERT_TRUE(gallery.loadJSON(Document(RemoteEntries())));
        ASSERT_FALSE(gallery.videos.empty());
        logs.Clear();
        EXPECT_FALSE(gallery.loadJSON(text)) << text.substr(0, 60);
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "ERROR! tried parsing JSON")) << text.substr(0, 60);
        EXPECT_TRUE(gallery.videos.empty() && gallery.images.empty() && gallery.loopedAudios.empty());
        EXPECT_EQ(gallery.skyboxUrl, "");
        // The other two readers have to refuse the same texts.
        EXPECT_FALSE(gallery.loadJSONLocal(text));
        EXPECT_FALSE(gallery.loadJSONLiveServer(text, "http://live"));
    }
    // Empty text fails quietly.
    logs.Clear();
    // Empty text returns false like the others but logs no error.
    EXPECT_FALSE(gallery.loadJSON(""));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(NuvokGalleryTest, HugeListsAreCapped) {
    const json audio = {
        {"mediaType", 5}, {"id", "a"}, {"name", "a"}, {"thumbnailUrl", "t"}, {"downloadUrl", "d"}};
    json entries = json::array();
    for (std::size_t i = 0; i < NuvokGallery::MaxEntries + 10; ++i)
        entries.push_back(audio);
    json video = {{"mediaType", 1}, {"id", "v"}, {"name", "v"}, {"thumbnailUrl", "t"}, {"dataUrl", "d"}};
    for (int i = 0; i < 100; ++i) {
        // Indexing a missing member creates a null, and push_back turns that into an array, so
        // neither list needs to be set up first.
        video["vlcOptions"].push_back(":network-caching=" + std::to_string(i));
        video["ociCommands"].push_back("command " + std::to_string(i));
    }
    // The video goes to the front because the cap keeps the first entries; at the end it would be
    // cut off.
    entries.insert(entries.begin(), video);
    ASSERT_TRUE(gallery.loadJSON(Document(entries)));
    // The document holds MaxEntries + 11 entries. The video takes one place, leaving MaxEntries -
    // 1 for the sounds.
    EXPECT_EQ(gallery.loopedAudios.size() + gallery.videos.size(), NuvokGallery::MaxEntries);
    EXPECT_TRUE(logs.Contains("only the first 5000 are read"));
    ASSERT_EQ(gallery.videos.size(), 1u);
    // All hundred options are of an allowed kind, so the shorter list comes from the limit and not
    // from the filter.
    EXPECT_EQ(gallery.videos[0]->vlcOptions->size(), VlcOptionsPolicy::MaxOptions);
    EXPECT_EQ(gallery.videos[0]->ociCommands->size(), NuvokGallery::MaxCommands);
}

TEST_F(NuvokGalleryTest, TheSideLoadedFormatNamesFilesAbsolutelyOrInTheDataFolder) {
    Engine::Application::SetPersistentDataPath("/data/nuvok");
    // Location 0, as a number or as text, puts the path under the data folder. Location 1 or no
    // location takes the address as it stands, and a word such as "near" makes the entry fail.
    const json entries = json::array({
        {{"mediaType", 1},
         {"tags", "3D180LR"},
         {"assetLocation", 0},
         {"thumbnailUrl", "thumbs/a.png"},
         {"dataUrl", "videos/a.mp4"},
         {"vlcOptions", {":file-caching=300"}}},
        {{"mediaType", 1}, {"id", "b"}, {"thumbnailUrl", "\"/abs/b.png\""}, {"dataUrl", "/abs/b.mp4"}},
        {{"mediaType", 2},
         {"assetLocation", "0"},
         {"tags", "skybox"},
         {"thumbnailUrl", "sky_t.jpg"},
         {"downloadUrl", "sky.jpg"}},
        {{"mediaType", 2},
         {"assetLocation", 1},
         {"thumbnailUrl", "C:\\\\x.jpg"},
         {"downloadUrl", "/abs/x.jpg"}},
        {{"mediaType", 5}, {"assetLocation", 0}, {"thumbnailUrl", "w.png"}, {"downloadUrl", "w.ogg"}},
        {{"mediaType", 5}, {"assetLocation", "near"}, {"thumbnailUrl", "w.png"}, {"downloadUrl", "w.ogg"}},
    });
    ASSERT_TRUE(gallery.loadJSONLocal(Document(entries)));
    ASSERT_EQ(gallery.videos.size(), 2u);
    const auto& relative = *gallery.videos[0];
    EXPECT_EQ(relative.id, ""); // optional in this format
    EXPECT_EQ(relative.downloadUrl, "/data/nuvok/videos/a.mp4");
    EXPECT_EQ(relative.previewUrl, "file:////data/nuvok/thumbs/a.png");
    EXPECT_EQ(relative.projectionFormat, NuvokGallery::CONST_PROJECTION_3D180LR);
    EXPECT_EQ(relative.vlcOptions, (Strings{":file-caching=300"}));
    EXPECT_EQ(gallery.videos[1]->downloadUrl, "/abs/b.mp4");
    EXPECT_EQ(gallery.videos[1]->previewUrl, "/abs/b.png");

    ASSERT_EQ(gallery.images.size(), 2u);
    EXPECT_EQ(gallery.images[0]->downloadUrl, "/data/nuvok/sky.jpg");
    EXPECT_EQ(gallery.images[0]->previewUrl, "/data/nuvok/sky_t.jpg");
    EXPECT_TRUE(gallery.images[0]->isSkybox);
    EXPECT_EQ(gallery.skyboxUrl, "file:////data/nuvok/sky.jpg");
    EXPECT_EQ(gallery.images[1]->previewUrl, "C:x.jpg"); // quotes and backslashes go
    ASSERT_EQ(gallery.loopedAudios.size(), 1u);
    EXPECT_EQ(gallery.loopedAudios[0]->downloadUrl, "file:////data/nuvok/w.ogg");
    // Index 5 is the entry whose location is "near"; the sound before it loads normally.
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "ERROR! Unable to parse JSON gallery entry 5"));
}

TEST_F(NuvokGalleryTest, TheLiveServerFormatTakesItsLayoutFromTheVideoConfiguration) {
    // The document has a layout for all entries, and the second video adds one of its own with the
    // field of view written as text instead of a number. The third video has no tags member,
    // unlike the second, whose tags are merely empty.
    json document = {
        {"videoConfiguration",
         {{"videoOutputFrameFormatDetails", {{"mode", "stereo"}, {"fieldOfView", 360}}}}},
        {"result",
         {{"count", 4},
          {"entries",
           {
               {{"mediaType", 1},
                {"id", "a"},
                {"name", "A"},
                {"tags", "flat"},
                {"thumbnailUrl", "/t/a.png"},
                {"dataUrl", "a/index.m3u8"},
                {"vlcOptions", {":network-caching=1"}},
                {"PositionXYZ", "1,1,1"}},
               {{"mediaType", 1},
                {"id", "b"},
                {"name", "B"},
                {"tags", ""},
                {"thumbnailUrl", "/t/b.png"},
                {"dataUrl", "b.m3u8"},
                {"videoClipInfo",
                 {{"streamInfo",
                   {{"videoOutputFrameFormatDetails", {{"mode", "stereo"}, {"fieldOfView", "180"}}}}}}}},
               {{"mediaType", 1},
                {"id", "c"},
                {"name", "C"},
                {"thumbnailUrl", "/t/c.png"},
                {"dataUrl", "c.m3u8"}},
               {{"mediaType", 2},
                {"id", "s"},
                {"name", "S"},
                {"tags", "skybox"},
                {"thumbnailUrl", "s_t.jpg"},
                {"downloadUrl", "http://live/s.jpg"}},
           }}}},
    };
    EXPECT_FALSE(gallery.loadJSONLiveServer(document.dump(), "http://live:8080"));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[gallery] http://live:8080"));
    ASSERT_EQ(gallery.videos.size(), 2u);
    const auto& a = *gallery.videos[0];
    // The base address and the path are joined with exactly one slash, whether the path brings its
    // own, as here, or not, as in "a/index.m3u8" below.
    EXPECT_EQ(a.previewUrl, "http://live:8080/t/a.png");
    EXPECT_EQ(a.downloadUrl, "http://live:8080/a/index.m3u8");
    EXPECT_EQ(a.projectionFormat,
              NuvokGallery::CONST_PROJECTION_3D360TB); // the configuration overrides "flat"
    EXPECT_FALSE(a.vlcOptions.has_value());            // no options from this server
    EXPECT_FALSE(a.isCustomPosSet);                    // nor metadata
    EXPECT_EQ(gallery.videos[1]->projectionFormat,
              NuvokGallery::CONST_PROJECTION_3D180LR); // the entry's own wins
    // The tags member must be present in this format: the empty text of entry 1 is accepted, its
    // absence in entry 2 is an error.
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "ERROR! Unable to parse JSON gallery entry 2")); // no tags
    ASSERT_EQ(gallery.images.size(), 1u);
    EXPECT_TRUE(gallery.images[0]->isSkybox);
    // A full address is kept as it is and does not get the server's base in front.
    EXPECT_EQ(gallery.skyboxUrl, "http://live/s.jpg");
    // The stereo layout of the configuration does not carry over to this image.
    EXPECT_EQ(gallery.images[0]->projectionFormat, NuvokGallery::CONST_PROJECTION_2D360);

    // Without a stereo mode the layout is plain 360°.
    NuvokGallery mono;
    document["videoConfiguration"]["videoOutputFrameFormatDetails"]["mode"] = "mono";
    // The first video is still tagged "flat", so this also shows that the configuration outranks
    // the tags when it asks for the plain layout.
    mono.loadJSONLiveServer(document.dump(), "http://live");
    EXPECT_EQ(mono.videos[0]->projectionFormat, NuvokGallery::CONST_PROJECTION_2D360);

    // A missing member and unreadable text both come back as an empty string, so a caller cannot
    // tell them apart by the result; the unreadable text also leaves an error in the log.
    EXPECT_EQ(NuvokGallery::getNodeId(R"({"nodeId":"node-7","result":{}})"), "node-7");
    EXPECT_EQ(NuvokGallery::getNodeId(R"({"result":{}})"), "");
    EXPECT_EQ(NuvokGallery::getNodeId("{oops"), "");
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "[gallery] ERROR! tried parsing JSON"));
}

TEST_F(NuvokGalleryTest, AnRtmpLinkBecomesAOneVideoGalleryWithItsStream) {
    // The id is what follows the last "/live/"; taking the first one would give "x/live/abc".
    // Without that part in the link the id is empty.
    EXPECT_EQ(NuvokGallery::getRTMPLinkID("rtmp://a/live/x/live/abc"), "abc");
    EXPECT_EQ(NuvokGallery::getRTMPLinkID("rtmp://a/app/abc"), "");

    const std::string serviceLink =
        "rtmp://" + std::string(ConstantsWebRTC::LIVE_STREAM_SERVICE_MARKER) + "/live/abc";
    const std::string text = NuvokGallery::constructGalleryFromRTMPLink(serviceLink);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[gallery] rtmp link id: abc"));
    EXPECT_TRUE(NuvokGallery::isJsonValid(text));
    EXPECT_EQ(NuvokGallery::getJsonField(text, "result")->find("Corvane-Cloud") != std::string::npos, true);
    // The built text has the side-loaded format and must therefore go through that reader.
    ASSERT_TRUE(gallery.loadJSONLocal(text));
    EXPECT_EQ(gallery.count, 2);
    ASSERT_EQ(gallery.videos.size(), 1u);
    const auto& video = *gallery.videos[0];
    EXPECT_EQ(video.name, "Corvane-Cloud");
    EXPECT_EQ(video.width, 3840);
    EXPECT_EQ(video.projectionFormat, NuvokGallery::CONST_PROJECTION_2D360);
    EXPECT_EQ(video.downloadUrl, NuvokGallery::LiveStreamMp4Url("abc"));
    EXPECT_EQ(video.previewUrl, NuvokGallery::RtmpThumbnailUrl);
    // Its own options pass the allowed list unchanged.
    EXPECT_EQ(gallery.GetVlcOptions(video.downloadUrl),
              (Strings{":network-caching=1000", ":clock-synchro=0"}));

    // Another host, or no id: the WebRTC stream placeholder.
    for (const std::string& link :
         {std::string("rtmp://elsewhere/live/abc"),
          "rtmp://" + std::string(ConstantsWebRTC::LIVE_STREAM_SERVICE_MARKER) + "/live/"}) {
        // With no usable id both links give a gallery that still holds one video. at() throws if
        // the list is empty, so a failure ends the test instead of reading past the end.
        ASSERT_TRUE(gallery.loadJSONLocal(NuvokGallery::constructGalleryFromRTMPLink(link)));
        EXPECT_EQ(gallery.videos.at(0)->downloadUrl, ConstantsWebRTC::WEB_STREAM);
    }
    // A link cannot add members to the document or leave the stream's path:
    // the whole id, quotes, slashes and query included, is one encoded path
    // segment of the stream's address.
    const std::string hostileId = "abc\",\"x\":\"/../../y?z";
    // The link already ends in "abc", so the first three characters of the id are left out to
    // avoid having them twice.
    const std::string hostile = NuvokGallery::constructGalleryFromRTMPLink(serviceLink + hostileId.substr(3));
    const auto document = nlohmann::json::parse(hostile);
    ASSERT_EQ(document["result"]["entries"].size(), 1u);
    const auto& entry = document["result"]["entries"][0];
    EXPECT_FALSE(entry.contains("x"));
    EXPECT_FALSE(document["result"].contains("x"));
    // Quote, comma, colon, slash and question mark become %22, %2C, %3A, %2F and %3F, while the
    // dots stay. With its slashes encoded, ".." is no longer a path segment of its own and cannot
    // climb out of /live/.
    const std::string expected = "https://" + std::string(ConstantsWebRTC::LIVE_STREAM_SERVICE_MARKER) +
                                 "/live/abc%22%2C%22x%22%3A%22%2F..%2F..%2Fy%3Fz.mp4";
    EXPECT_EQ(NuvokGallery::LiveStreamMp4Url(hostileId), expected);
    EXPECT_EQ(entry["downloadUrl"], expected);
    EXPECT_EQ(entry["dataUrl"], expected);
    ASSERT_TRUE(gallery.loadJSONLocal(hostile));
    ASSERT_EQ(gallery.videos.size(), 1u);
    EXPECT_EQ(gallery.videos[0]->downloadUrl, expected);
}

TEST_F(NuvokGalleryTest, LoadReadsTheBuiltInGalleryWithoutText) {
    // No reader is installed yet, so there is nothing to fall back on and the load fails.
    EXPECT_FALSE(gallery.load(std::nullopt));
    EXPECT_FALSE(gallery.loaded);
    EXPECT_TRUE(
        logs.Has(Engine::LogLevel::Info, "[gallery] No persistent data, loading default from Resources"));

    std::string asked;
    // The reader is given a resource name without folder or extension and may return no value when
    // it has nothing to offer.
    NuvokGallery::SetBuiltInResourceReader([&](std::string_view name) -> std::optional<std::string> {
        asked = name;
        return Document(RemoteEntries());
    });
    EXPECT_TRUE(gallery.load(std::nullopt));
    EXPECT_EQ(asked, "gallery");
    EXPECT_TRUE(gallery.loaded);
    EXPECT_EQ(gallery.videos.size(), 2u);
    // A failed load also withdraws the flag set by the successful one before it.
    EXPECT_FALSE(gallery.load(std::string_view("{")));
    EXPECT_FALSE(gallery.loaded);

    auto shared = NuvokGallery::get();
    EXPECT_EQ(NuvokGallery::get(), shared);
    auto replacement = std::make_shared<NuvokGallery>();
    NuvokGallery::set(replacement);
    EXPECT_EQ(NuvokGallery::get(), replacement);
}

TEST(NuvokGalleryFields, MembersReadAsTextWithoutQuotes) {
    // A string is returned decoded and keeps its inner quote, but an object is returned as its
    // text with the quotes removed: {"k":"v"} reads as {k:v}, which can no longer be parsed as
    // JSON.
    const std::string text = R"({"a":"x\"y","n":12,"o":{"k":"v"},"result":{}})";
    EXPECT_EQ(NuvokGallery::getJsonField(text, "a"), "x\"y");
    EXPECT_EQ(NuvokGallery::getJsonField(text, "n"), "12");
    EXPECT_EQ(NuvokGallery::getJsonField(text, "o"), "{k:v}");
    EXPECT_EQ(NuvokGallery::getJsonField(text, "missing"), std::nullopt);
    EXPECT_EQ(NuvokGallery::getJsonField("nope", "a"), std::nullopt);
    EXPECT_TRUE(NuvokGallery::isJsonValid(text));
    // Well-formed JSON is not enough here; the text also needs a "result" member.
    EXPECT_FALSE(NuvokGallery::isJsonValid(R"({"a":1})"));
    // Outer quotes and all backslashes are removed, and nothing is put in their place, so the
    // double backslash after the colon does not become two slashes.
    EXPECT_EQ(NuvokGallery::getURL(R"("http:\\host\/a")"), "http:host/a");
}

TEST(VlcOptionsPolicyTest, OnlyTuningOptionsWithPlainValuesPass) {
    // The leading colon is optional and a "no-" prefix is accepted, but a double dash is not.
    // Names must match in full and in lower case, so "Network-Caching" fails. A space or semicolon
    // in the value is refused, which stops a second option from riding along behind an allowed
    // one.
    struct Case {
        const char* option;
        bool allowed;
    } cases[] = {
        {":network-caching=1000", true},
        {"file-caching=300", true},
        {":clock-synchro=0", true},
        {":codec=mediacodec_ndk,mediacodec_jni,all", true},
        {":avcodec-hw=none", true},
        {":no-http-reconnect", true},
        {":http-reconnect", true},
        {":sout=#std{access=file,dst=/sdcard/x.ts}", false},
        {":sout-keep", false},
        {":input-slave=file:///etc/passwd", false},
        {":video-filter=scene", false},
        {":lua-intf=x", false},
        {"--network-caching=1000", false},
        {":network-caching=1000;rm", false},
        {":network-caching=1000 :sout=x", false},
        {":Network-Caching=1000", false},
        {":", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VlcOptionsPolicy::IsAllowed(c.option), c.allowed) << c.option;
    // No value stays no value, so filtering does not turn a missing list into an empty one.
    EXPECT_FALSE(VlcOptionsPolicy::Filter(std::nullopt).has_value());
}

} // namespace

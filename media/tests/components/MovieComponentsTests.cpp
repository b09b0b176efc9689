/*
 * Checks that the movie components follow a VlcPlayer's events and, where they control it, drive
 * it back. Most tests raise the player's events by hand or write straight into its audio buffer,
 * so their results don't depend on decoding; the last test plays a real clip through libVLC. The
 * fixture makes the player first, Make builds a component on an inactive object and wires it to
 * that player, and Activate then lets it wake. A test therefore sets a component's fields between
 * Make and Activate. The player's configuration is shared by the whole process, so the fixture
 * saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "media/VlcPlayer.h"
#include "media/components/MovieAudio.h"
#include "media/components/MovieEvents.h"
#include "media/components/MoviePlaybackPosition.h"
#include "media/components/MovieRawImage.h"
#include "media/components/MovieResize.h"
#include "media/components/MovieTexture.h"
#include "media/components/MovieVolume.h"
#include "media/components/SetMovie.h"
#include "media/components/TimespanLabel.h"
#include "media/core/Dispatcher.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaFiles.h"

using namespace Nuvok::VirtualTour;
using Engine::GameObject;
using std::chrono::milliseconds;

namespace {

// Gives a zeroed picture at four bytes a pixel, 32 bytes for the default 4 by 2. The content
// doesn't matter: the tests compare the shared pointers, so they tell textures apart by identity.
std::shared_ptr<Engine::Texture2D> SomeTexture(int width = 4, int height = 2) {
    return Engine::Texture2D::Create(
        width, height, Engine::TextureFormat::RGBA32, Engine::RowOrder::TopDown,
        Engine::ByteBuffer::Zeroed(static_cast<std::size_t>(width * height * 4)));
}

// Owns the setup shared by the component tests: one player, the objects Make created, and the
// saved configuration. The player never plays unless a test calls Play on it.
class MovieComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedArgs = NuvokConfig::get().vlcArgs;
        savedOverlay = NuvokConfig::get().disableOvrOverlay;
        // Set before the player exists, so that an instance it creates later gets these arguments:
        // no real sound output and no hardware decoding.
        NuvokConfig::get().vlcArgs = std::vector<std::string>{"--aout=adummy", "--avcodec-hw=none",
                                                              "--no-video-title-show", "--quiet"};
        Dispatcher::Initialize();
        driver.Step();
        playerObject = GameObject::Create("player");
        player = playerObject->AddComponent<VlcPlayer>();
    }
    // Destroys the components before the player they point to, then runs one more frame before the
    // configuration goes back.
    void TearDown() override {
        for (auto* object : objects)
            GameObject::DestroyImmediate(object);
        // Null when a test has destroyed the player itself; such a test must clear the pointer, or
        // the object would be destroyed twice.
        if (playerObject)
            GameObject::DestroyImmediate(playerObject);
        driver.Step();
        NuvokConfig::get().vlcArgs = savedArgs;
        NuvokConfig::get().disableOvrOverlay = savedOverlay;
        // The SetMovie test points the static application paths at folders local to its body,
        // which are gone by now, so they must not carry over into the next test.
        Engine::Application::ResetForTests();
    }

    // An object holding a T (and whatever prepare adds first), woken only
    // once the player is set, as the scene would wire it.
    template <typename T, typename Prepare> T* Make(Prepare prepare) {
        auto* object = GameObject::Create(std::string(typeid(T).name()));
        objects.push_back(object);
        // Has to come before AddComponent: on an active object the component could wake while its
        // player pointer is still unset.
        object->SetActive(false);
        // Runs before T is added, so that a sibling T looks for, such as a Slider or a Renderer,
        // is already there.
        prepare(*object);
        auto* component = object->AddComponent<T>();
        // Decided at compile time: a type without a vlcPlayer member skips the assignment.
        // SetMovie's tests fill in its player field themselves.
        if constexpr (requires { component->vlcPlayer; })
            component->vlcPlayer = player;
        return component;
    }
    template <typename T> T* Make() {
        return Make<T>([](GameObject&) {});
    }
    static void Activate(Engine::Component* c) { c->gameObject()->SetActive(true); }

    std::optional<std::vector<std::string>> savedArgs;
    bool savedOverlay = true;
    Testing::LogCapture logs;
    Testing::FrameDriver driver{1.0 / 60.0};
    // Not owned by a smart pointer; TearDown destroys it unless a test has done so and set it to
    // null.
    GameObject* playerObject = nullptr;
    VlcPlayer* player = nullptr;
    // Filled by Make and emptied of life in TearDown, so a test need not destroy what it made.
    std::vector<GameObject*> objects;
};

// Calls the static size calculation directly, without a player or a scene. With a 400 by 400
// square, a 1920 by 1080 video and ModifyHeight, the width stays and the height becomes 400 * 1080
// / 1920 = 225; ModifyWidth keeps the height and widens to about 711. The dim factor scales the
// video's size first: 0.5 makes it 960 wide, so the height becomes 450. A video side of -1 or 0
// leaves the square unchanged.
TEST(MovieResizeSize, EachPolicyKeepsTheVideosAspect) {
    using P = TResizePolicy;
    const Engine::Vector2 square{400, 400}, one{1, 1};
    struct Case {
        P policy;
        int w, h;
        Engine::Vector2 dim, expected;
    } cases[] = {
        {P::Shrink, 1920, 1080, one, {400, 225}},
        {P::Shrink, 1080, 1920, one, {225, 400}},
        {P::ModifyHeight, 1920, 1080, one, {400, 225}},
        {P::ModifyWidth, 1920, 1080, one, {400.0f * 1920 / 1080, 400}},
        {P::None, 1920, 1080, one, square},
        {P::ModifyHeight, 1920, 1080, {0.5f, 1}, {400, 400.0f * 1080 / 960}},
        {P::Shrink, -1, 1080, one, square},
        {P::Shrink, 1920, 0, one, square},
    };
    for (const auto& c : cases) {
        const auto size = MovieResize::AdjustedSize(c.policy, square, c.w, c.h, c.dim);
        EXPECT_NEAR(size.x, c.expected.x, 0.01f) << static_cast<int>(c.policy) << " " << c.w << "x" << c.h;
        EXPECT_NEAR(size.y, c.expected.y, 0.01f) << static_cast<int>(c.policy) << " " << c.w << "x" << c.h;
    }
}

// Runs four projection formats with the overlay off and on, eight components in all. Formats 0 and
// 1 expect the same shader values, while 2 and 3 have their own.
TEST_F(MovieComponentsTest, TheMovieTextureTakesEachFrameWithItsProjection) {
    const auto initial = SomeTexture(1, 1);
    struct Case {
        int format;
        int imageType, layout;
        float rotation;
    } cases[] = {{2, 0, 2, -90.0f}, {3, 1, 1, 180.0f}, {0, 0, 0, -90.0f}, {1, 0, 0, -90.0f}};
    for (const bool overlay : {false, true}) {
        // The configuration flag has the opposite sense of useOvrOverlay, and it has to be set
        // before the component wakes and starts.
        NuvokConfig::get().disableOvrOverlay = !overlay;
        for (const auto& c : cases) {
            Engine::Renderer* renderer = nullptr;
            auto* movie = Make<MovieTexture>([&](GameObject& o) {
                renderer = o.AddComponent<Engine::Renderer>();
                // The texture in place before the component exists is the one it must restore when
                // it is disabled.
                renderer->material()->SetMainTexture(initial);
            });
            movie->videoProjectionFormat = c.format;
            Activate(movie);
            driver.Step(); // Start: the renderer waits for a frame
            EXPECT_EQ(movie->useOvrOverlay, overlay);
            EXPECT_FALSE(renderer->enabled());
            auto material = renderer->material();
            EXPECT_EQ(material->GetInt(MovieTexture::ShowingVideo), 1);

            const auto frame = SomeTexture();
            player->onFrame.Invoke(frame);
            // With the overlay the renderer stays off even after a frame, yet the material still
            // receives the texture and the projection values checked below.
            EXPECT_EQ(renderer->enabled(), !overlay);
            EXPECT_EQ(material->mainTexture(), frame);
            EXPECT_EQ(material->GetInt("_ImageType"), c.imageType) << c.format;
            EXPECT_EQ(material->GetInt("_Layout"), c.layout) << c.format;
            EXPECT_EQ(material->GetFloat("_Rotation"), c.rotation) << c.format;
            EXPECT_NEAR(movie->transform()->localEulerAngles().z, 180.0f, 0.01f);
            EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "Using video texture for VLC playback"));

            // Disabling also keeps this component from reacting to the frames that later rounds of
            // the loop send through the same player.
            movie->SetEnabled(false);
            EXPECT_EQ(material->mainTexture(), initial);
            player->onFrame.Invoke(SomeTexture());
            EXPECT_EQ(material->mainTexture(), initial); // no longer listening
        }
    }
}

// Covers two ways back to the initial texture: the video output going away, and the component
// being disabled.
TEST_F(MovieComponentsTest, TheRawImageShowsFramesOnlyWhileThereIsVideo) {
    const auto initial = SomeTexture(1, 1);
    Engine::UI::RawImage* image = nullptr;
    auto* movie = Make<MovieRawImage>([&](GameObject& o) {
        image = o.AddComponent<Engine::UI::RawImage>();
        image->SetTexture(initial);
    });
    Activate(movie);
    EXPECT_EQ(image->material()->GetFloat(MovieTexture::ShowingVideo), 0.0f); // the player has no video yet
    const auto frame = SomeTexture();
    player->onVideoOut.Invoke(true);
    EXPECT_EQ(image->material()->GetFloat(MovieTexture::ShowingVideo), 1.0f);
    player->onFrame.Invoke(frame);
    EXPECT_EQ(image->texture(), frame);
    player->onVideoOut.Invoke(false);
    EXPECT_EQ(image->material()->GetFloat(MovieTexture::ShowingVideo), 0.0f);
    EXPECT_EQ(image->texture(), initial);
    // This frame comes after the output went away. Whether it is shown isn't checked, just that
    // disabling leaves the initial texture in place.
    player->onFrame.Invoke(frame);
    movie->SetEnabled(false);
    EXPECT_EQ(image->texture(), initial);
}

// Slider and player update each other, so a change from one side must not come back from the other
// as a second change.
TEST_F(MovieComponentsTest, SlidersFollowThePlayerAndSeekWithoutEchoes) {
    auto* position = Make<MoviePlaybackPosition>([](GameObject& o) { o.AddComponent<Engine::UI::Slider>(); });
    auto* volume = Make<MovieVolume>([](GameObject& o) { o.AddComponent<Engine::UI::Slider>(); });
    auto* positionSlider = position->GetComponent<Engine::UI::Slider>();
    auto* volumeSlider = volume->GetComponent<Engine::UI::Slider>();
    // A value the player doesn't have, so that the 0 expected after activation proves the slider
    // took the player's position. The volume works the other way round: the player is set to 0.3
    // and the slider must pick it up.
    positionSlider->SetValue(0.8f);
    player->SetVolume(0.3f);
    Activate(position);
    Activate(volume);
    EXPECT_EQ(positionSlider->value(), 0.0f);
    EXPECT_EQ(volumeSlider->value(), 0.3f);

    std::vector<float> heard;
    auto c = player->onPlaybackPositionChanged.Subscribe([&](float v) { heard.push_back(v); });
    player->onPlaybackPositionChanged.Invoke(0.5f);
    EXPECT_EQ(positionSlider->value(), 0.5f);
    EXPECT_EQ(player->playbackPosition(), 0.0f); // the slider did not seek back
    // Drops the 0.5 that was raised by hand, so the list below holds just what the slider's own
    // seek causes.
    heard.clear();

    // Stands for the user moving the slider. The player seeks and raises its change event, which
    // reaches the slider too; a second entry in heard would mean that the slider had seeked again.
    positionSlider->SetValue(0.25f);
    EXPECT_EQ(player->playbackPosition(), 0.25f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f})); // the player told its other listeners once
    EXPECT_EQ(positionSlider->value(), 0.25f);

    player->SetVolume(0.7f);
    EXPECT_EQ(volumeSlider->value(), 0.7f);
    volumeSlider->SetValue(0.4f);
    EXPECT_EQ(player->volume(), 0.4f);

    // Switching the controls off resets them without seeking or muting the video.
    position->SetEnabled(false);
    // The reset to 0 changes the slider's value. If that still reached the player, the position
    // would fall from 0.25 and the volume from 0.4 to 0.
    volume->SetEnabled(false);
    EXPECT_EQ(positionSlider->value(), 0.0f);
    EXPECT_EQ(volumeSlider->value(), 0.0f);
    EXPECT_EQ(player->playbackPosition(), 0.25f);
    EXPECT_EQ(player->volume(), 0.4f);
    player->onPlaybackPositionChanged.Invoke(0.9f);
    EXPECT_EQ(positionSlider->value(), 0.0f);
}

// All listeners append to one list, so the test fixes the order of the events as well as their
// values.
TEST_F(MovieComponentsTest, EventsPassThePlayersStateOnAndReplayItWhenEnabled) {
    auto* events = Make<MovieEvents>();
    auto* inverse = Make<MovieInverseEvents>();
    std::vector<std::string> seen;
    // The returned listener keeps a reference to seen and a copy of the name pointer, so seen must
    // outlive the connections and the names must be literals. A true value adds "+", a false one
    // "-".
    auto record = [&](const char* name) {
        return [&seen, name](bool v) { seen.push_back(std::string(name) + (v ? "+" : "-")); };
    };
    std::vector<Engine::Connection> c;
    c.push_back(events->vout.Subscribe(record("vout")));
    c.push_back(events->endReached.Subscribe(record("end")));
    c.push_back(events->paused.Subscribe(record("paused")));
    c.push_back(events->muted.Subscribe(record("muted")));
    c.push_back(events->buffering.Subscribe(record("buffering")));
    c.push_back(events->pausable.Subscribe(record("pausable")));
    c.push_back(events->length.Subscribe([&](milliseconds) { seen.push_back("length"); }));
    c.push_back(events->bufferingPerc.Subscribe([&](float) { seen.push_back("perc"); }));
    c.push_back(inverse->notVout.Subscribe(record("notVout")));
    c.push_back(inverse->endNotReached.Subscribe(record("notEnd")));
    c.push_back(inverse->playing.Subscribe(record("playing")));
    c.push_back(inverse->unmuted.Subscribe(record("unmuted")));

    // The order counts: the replay of events fills the first seven entries and that of inverse the
    // last four. It also puts each plain event ahead of its inverse in the second list.
    Activate(events);
    Activate(inverse);
    // The length is unknown yet, so it is not replayed.
    EXPECT_EQ(seen, (std::vector<std::string>{"end-", "vout-", "buffering-", "perc", "paused-", "pausable-",
                                              "muted-", "notEnd+", "notVout+", "playing+", "unmuted+"}));
    seen.clear();
    player->onVideoOut.Invoke(true);
    player->onEndReached.Invoke();
    player->onPaused.Invoke(true);
    player->onMuted.Invoke(true);
    player->onLength.Invoke(milliseconds(5000));
    EXPECT_EQ(seen, (std::vector<std::string>{"vout+", "notVout-", "end+", "notEnd-", "paused+", "playing-",
                                              "muted+", "unmuted-", "length"}));
}

// The default format shows the hours within a day: 25 hours and 5 seconds give "01:00:05". 3723
// seconds are 3600 + 120 + 3, hence "01:02:03".
TEST_F(MovieComponentsTest, ATimespanLabelShowsHoursMinutesAndSeconds) {
    auto* label = Make<TimespanLabel>([](GameObject& o) { o.AddComponent<Engine::UI::Text>(); });
    Activate(label);
    auto* text = label->GetComponent<Engine::UI::Text>();
    struct Case {
        milliseconds span;
        const char* shown;
    } cases[] = {{milliseconds(90 * 60 * 1000), "01:30:00"},
                 {milliseconds(3723000), "01:02:03"},
                 {milliseconds(0), "00:00:00"},
                 {milliseconds(25 * 3600 * 1000 + 5000), "01:00:05"}};
    for (const auto& c : cases) {
        label->Set(c.span);
        EXPECT_EQ(text->text(), c.shown);
    }
    // Arguments 0 to 3 are hours, minutes, seconds and milliseconds, and doubled braces stand for
    // literal ones. 61005 ms is 1 minute, 1 second and 5 ms, so the line reads "1'01.005 "
    // followed by the hour 0 in braces.
    label->formatString = "{1}'{2:00}.{3:000} {{{0:0}}}";
    label->Set(milliseconds(61005));
    EXPECT_EQ(text->text(), "1'01.005 {0}");
    // Past the arguments, or a picture of another syntax: the text stays.
    for (const char* bad : {"{7}", "{2:02}"}) {
        // Without this the message from the first bad format would also satisfy the check for the
        // second.
        logs.Clear();
        label->formatString = bad;
        label->Set(milliseconds(1));
        EXPECT_EQ(text->text(), "1'01.005 {0}") << bad;
        EXPECT_TRUE(logs.Contains("TimespanLabel: bad format")) << bad;
    }
}

// Follows the sound from the player's buffer through MovieAudio and its AudioSource to the
// engine's output. The test calls Render itself, so it decides when a block is read.
TEST_F(MovieComponentsTest, MovieAudioStreamsThePlayersBufferIntoItsSource) {
    auto* audio = Make<MovieAudio>([](GameObject& o) { o.AddComponent<Engine::AudioSource>(); });
    audio->channel = TAudioChannels::Left;
    Activate(audio);
    auto* source = audio->GetComponent<Engine::AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio->lastIndex(), std::numeric_limits<std::int64_t>::min());

    // Two seconds of one sample value, as the library's audio thread writes it.
    auto& buffer = player->audioBuffer();
    // Must precede Setup, which hands the buffer's output rate back through the rate argument.
    buffer.SetOutputRate(48000);
    char format[5] = {};
    unsigned rate = 0, channels = 0;
    ASSERT_EQ(buffer.Setup(format, &rate, &channels), 0);
    // 96000 stereo frames at 48000 a second, two samples a frame. The constant value makes the
    // result independent of where in the two seconds the read lands.
    std::vector<std::int16_t> samples(2 * 96000, 16384);
    // Stamped with the current clock because a new reader starts at "now"; the two seconds leave
    // room for the time that passes before Render.
    buffer.Play(samples.data(), 96000, Vlc::Clock());

    auto& engine = driver.runtime().Audio();
    std::vector<float> out(static_cast<std::size_t>(engine.blockFrames() * engine.channels()));
    engine.Render(out);
    EXPECT_NEAR(out[0], 16384.0f / 32767.0f, 1e-4f);
    EXPECT_EQ(out[1], 0.0f); // the right channel is left silent
    EXPECT_GT(audio->lastIndex(), 0);

    buffer.Flush(); // the library's audio thread empties the buffer
    // The index goes back to 0 without another Render, so it is the flush itself that resets it.
    EXPECT_EQ(audio->lastIndex(), 0);

    // The player going away first leaves the source reading a buffer that still exists.
    buffer.Play(samples.data(), 96000, Vlc::Clock());
    // From here on player must not be used; clearing playerObject tells TearDown that the object
    // is gone.
    GameObject::DestroyImmediate(playerObject);
    playerObject = nullptr;
    engine.Render(out);
    EXPECT_NEAR(out[0], 16384.0f / 32767.0f, 1e-4f);

    audio->SetEnabled(false);
    // Filled with ones so that the 0 below can only come from Render writing silence, not from an
    // untouched block.
    std::fill(out.begin(), out.end(), 1.0f);
    engine.Render(out);
    EXPECT_EQ(out[0], 0.0f);
}

// Uses one folder as the package's data path and another as the persistent one. The clip is
// expected to move from "assets" in the first to "temp.mp4" in the second.
TEST_F(MovieComponentsTest, SetMovieCopiesAPackagedClipOutBeforePlayingIt) {
    Testing::TemporaryMediaFolder package, data;
    std::filesystem::create_directories(package.path() / "assets");
    { std::ofstream(package.path() / "assets" / "clip.mp4", std::ios::binary) << "clip bytes"; }
    Engine::Application::SetDataPath(package.path().string());
    Engine::Application::SetPersistentDataPath(data.path().string());
    { std::ofstream(data.path() / "temp.mp4") << "an older copy that is longer"; }
    // The player starts inactive because its activation is the sign the test waits for: SetMovie
    // must set movieUrl and then switch the player on.
    playerObject->SetActive(false);

    auto* chooser = Make<SetMovie>();
    chooser->player = player;
    chooser->movie = "file:///clip.mp4";
    Activate(chooser);
    // The copy may take several frames, so this waits; the stream address further down needs no
    // copy and is checked right after Activate.
    ASSERT_TRUE(driver.PumpUntil([&] { return playerObject->activeSelf(); }, 20.0));
    const auto target = data.path() / "temp.mp4";
    EXPECT_EQ(player->movieUrl, "file://" + target.string());
    std::ifstream in(target, std::ios::binary);
    // The older file was longer than the clip, so a copy that wrote over it without truncating
    // would leave its tail here.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "clip bytes");

    // Any other movie goes to the player as it is.
    playerObject->SetActive(false);
    auto* other = Make<SetMovie>();
    other->player = player;
    other->movie = "rtmp://host/live/x";
    Activate(other);
    EXPECT_TRUE(playerObject->activeSelf());
    EXPECT_EQ(player->movieUrl, "rtmp://host/live/x");
}

// Real libVLC playing a clip the test wrote: the components see its events.
TEST_F(MovieComponentsTest, AClipDrivesTheTextureTheImageTheResizeAndTheEvents) {
    auto* texture = Make<MovieTexture>([](GameObject& o) { o.AddComponent<Engine::Renderer>(); });
    // Late enough to follow Make, since the component's object is still inactive. With the overlay
    // on, the renderer would stay off and the wait for it below would time out.
    NuvokConfig::get().disableOvrOverlay = true;
    auto* resize = Make<MovieResize>([](GameObject& o) {
        Engine::UI::RectTransform::Of(&o)->SetSizeDelta({400, 400});
    });
    resize->resizePolicy = TResizePolicy::Shrink;
    auto* events = Make<MovieEvents>();
    auto* label = Make<TimespanLabel>([](GameObject& o) { o.AddComponent<Engine::UI::Text>(); });
    auto c = events->length.Subscribe([label](milliseconds span) { label->Set(span); });
    // The list type is spelled out because the four pointers have different types and no common
    // one would be deduced.
    for (Engine::Component* component :
         std::initializer_list<Engine::Component*>{texture, resize, events, label})
        Activate(component);
    // Lets MovieTexture's Start switch the renderer off, so that finding it on later means a frame
    // has arrived.
    driver.Step();

    Testing::TemporaryMediaFolder folder;
    // 50 pictures at 25 a second make about two seconds. At 64 by 36, Shrink turns the 400 by 400
    // rectangle into 400 by 400 * 36 / 64 = 225.
    const auto file = folder.WriteY4m("wide.y4m", 64, 36, 50, 25, 81, 90, 240);
    ASSERT_TRUE(player->Play(Testing::TemporaryMediaFolder::Location(file)));
    auto* renderer = texture->GetComponent<Engine::Renderer>();
    auto* rect = Engine::UI::RectTransform::Of(resize->gameObject());
    ASSERT_TRUE(driver.PumpUntil([&] { return renderer->enabled() && resize->sizeAdjusted(); }, 20.0));
    EXPECT_EQ(renderer->material()->mainTexture(), player->nativeTexture());
    EXPECT_NEAR(rect->sizeDelta().x, 400.0f, 0.01f);
    EXPECT_NEAR(rect->sizeDelta().y, 225.0f, 0.01f);
    ASSERT_TRUE(
        driver.PumpUntil([&] { return !label->GetComponent<Engine::UI::Text>()->text().empty(); }, 20.0));
    ASSERT_TRUE(player->length().has_value());
    // Whole seconds, cut off as the label does it. The clip is far shorter than ten seconds, so
    // one digit after "00:00:0" is enough.
    const auto seconds = player->length()->count() / 1000;
    EXPECT_GE(seconds, 1);
    EXPECT_EQ(label->GetComponent<Engine::UI::Text>()->text(), "00:00:0" + std::to_string(seconds));

    // The output goes at the stop: the rectangle gets its own size back.
    player->Stop(true);
    // Raised by hand, so the check on the next line need not wait for the library's own threads to
    // report the end of the output.
    player->onVideoOut.Invoke(false);
    EXPECT_NEAR(rect->sizeDelta().y, 400.0f, 0.01f);
}

} // namespace

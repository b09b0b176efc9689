/*
 * Checks textures, materials, renderers, audio sources and cameras by calling them and reading
 * back what they recorded: pixels, counters, playback entries and log lines. Tests that build game
 * objects first create a FrameDriver, whose runtime holds the world those objects live in, and
 * engine time moves when the test calls Step. The active render texture and the list of played
 * sounds are static state shared between tests, so the tests that use them reset them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/audio/Audio.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Engine;

TEST(Texture2D, IdentityAndUpdatesTellReplacementFromChange) {
    auto a = Texture2D::Create(4, 2);
    auto b = Texture2D::Create(4, 2);
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID()) << "a replacement texture is told apart by its id";

    // Taken just before the write: the pixel change and its Apply together count as one update.
    auto before = a->updateCount();
    a->SetPixel32(1, 0, {10, 20, 30, 40});
    a->Apply();
    EXPECT_EQ(a->updateCount(), before + 1);
    EXPECT_EQ(a->GetPixel(1, 0), (Color32{10, 20, 30, 40}));
    // Bottom row first, RGBA: pixel (1, 0) is bytes 4..7.
    auto raw = a->GetRawTextureData();
    // 4 x 2 pixels at 4 bytes are 32 bytes. An assert, because the slice below would run past the
    // end of a shorter buffer.
    ASSERT_EQ(raw.size(), 4u * 2u * 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(raw.begin() + 4, raw.begin() + 8),
              (std::vector<std::uint8_t>{10, 20, 30, 40}));

    auto id = a->GetInstanceID();
    // Pixel (1, 0) held 10, 20, 30, 40 until here, so the zeros read below prove the clearing. As
    // the id stays the same, it can't be used to notice a resize.
    a->Reinitialize(8, 8);
    EXPECT_EQ(a->GetInstanceID(), id) << "resizing keeps the texture's identity";
    EXPECT_EQ(a->width(), 8);
    EXPECT_EQ(a->GetPixel(1, 0), (Color32{0, 0, 0, 0})) << "content cleared";
}

TEST(Texture2D, RawDataOfTheWrongSizeIsRefused) {
    Testing::LogCapture logs;
    auto t = Texture2D::Create(2, 2);
    // 2 x 2 pixels need 16 bytes, so this is one short. The 255 fill would show at pixel (0, 0) if
    // part of the data were copied before the refusal.
    std::vector<std::uint8_t> shortData(15, 255);
    EXPECT_FALSE(t->LoadRawTextureData(shortData));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "LoadRawTextureData: expected 16 bytes, got 15."));
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{0, 0, 0, 0}));
    std::vector<std::uint8_t> exact(16, 7);
    EXPECT_TRUE(t->LoadRawTextureData(exact));
    EXPECT_EQ(t->GetPixel(1, 1), (Color32{7, 7, 7, 7}));
}

TEST(RenderTexture, CameraRenderThenReadPixelsCopiesTheImage) {
    Testing::FrameDriver driver;
    auto* go = GameObject::Create("cam");
    auto* cam = go->AddComponent<Camera>();
    auto rt = RenderTexture::Create(3, 2);
    cam->SetTargetTexture(rt);
    cam->SetBackgroundColor(Color::red);
    EXPECT_EQ(cam->pixelWidth(), 3);
    cam->Render();
    EXPECT_EQ(cam->renderCount(), 1);

    auto copy = Texture2D::Create(3, 2);
    {
        Testing::LogCapture logs;
        // The active texture is static, so it is cleared here to be sure that the read has no
        // source.
        RenderTexture::SetActive(nullptr);
        copy->ReadPixels({0, 0, 3, 2}, 0, 0);
        EXPECT_TRUE(logs.Has(LogLevel::Error, "ReadPixels: no active render texture to read from."));
    }
    RenderTexture::SetActive(rt);
    copy->ReadPixels({0, 0, 3, 2}, 0, 0);
    RenderTexture::SetActive(nullptr);
    // (2, 1) is the far corner of the 3 x 2 image, so a copy that stopped early would show here.
    EXPECT_EQ(copy->GetPixel(2, 1), (Color32{255, 0, 0, 255}));
}

TEST(Material, CopyIsANewMaterialWithTheSameProperties) {
    Material m;
    EXPECT_EQ(m.color(), Color::white);
    m.SetFloat("_Glossiness", 0.25f);
    m.SetInt("_Mode", 3);
    auto tex = Texture2D::Create(1, 1);
    m.SetMainTexture(tex);
    Material copy(m);
    EXPECT_NE(copy.GetInstanceID(), m.GetInstanceID());
    EXPECT_EQ(copy.GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(copy.GetInt("_Mode"), 3);
    EXPECT_EQ(copy.mainTexture(), tex);
    copy.SetColor(Color::black);
    EXPECT_EQ(m.color(), Color::white);
    EXPECT_FALSE(m.HasProperty("_Missing"));
    // An unknown colour reads as clear instead of failing, so HasProperty is what tells a missing
    // property from a stored clear.
    EXPECT_EQ(m.GetColor("_Missing"), Color::clear);
}

TEST(Renderer, OwnMaterialIsCopiedOnceAndLeavesTheSharedOneAlone) {
    Testing::FrameDriver driver;
    auto shared = Material::Create();
    auto* a = GameObject::Create("a")->AddComponent<Renderer>();
    auto* b = GameObject::Create("b")->AddComponent<Renderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // The first material() call makes the private copy and later calls return that same one.
    // Renderer b still holds the shared material, which is why its colour stays white below.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    own->SetColor(Color::green);
    EXPECT_EQ(b->sharedMaterial()->color(), Color::white);
    EXPECT_TRUE(a->isVisible());
    a->SetEnabled(false);
    EXPECT_FALSE(a->isVisible());
}

TEST(AudioSource, PlaysForTheClipLengthOnEngineTime) {
    Testing::FrameDriver driver(0.1);
    // The list is static and may hold sounds from another test; the count and index at the end
    // rely on starting empty.
    AudioSource::ClearAllPlayed();
    auto clip = AudioClip::Create("click", 0.5f);
    auto* go = GameObject::Create("speaker");
    go->transform()->SetPosition({1, 2, 3});
    auto* source = go->AddComponent<AudioSource>();
    source->SetVolume(0.5f);

    source->PlayOneShot(clip, 0.5f);
    EXPECT_TRUE(source->isPlaying()) << "a one-shot counts as playing";
    ASSERT_EQ(source->Played().size(), 1u);
    EXPECT_EQ(source->Played()[0].clip, clip);
    // Source volume times one-shot volume: 0.5 * 0.5 = 0.25, exact in binary, so plain equality is
    // enough.
    EXPECT_EQ(source->Played()[0].volume, 0.25f);
    EXPECT_EQ(source->Played()[0].position, (Vector3{1, 2, 3}));
    EXPECT_TRUE(source->Played()[0].oneShot);
    // The clip lasts 0.5 s. Looking at 0.4 s and 0.6 s keeps clear of the boundary, where summed
    // 0.1 steps could round either way.
    driver.Step(4); // 0.4 s
    EXPECT_TRUE(source->isPlaying());
    driver.Step(2); // 0.6 s
    EXPECT_FALSE(source->isPlaying());

    source->SetClip(AudioClip::Create("loop", 1.0f));
    source->SetLoop(true);
    source->Play();
    driver.Step(15);
    EXPECT_TRUE(source->isPlaying()) << "a looping clip plays until stopped";
    // 15 steps of 0.1 s make 1.5 s, which wraps to 0.5 in the 1 s clip.
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    AudioSource::PlayClipAtPoint(clip, {0, 0, 9}, 0.8f);
    // The one-shot, the Play and this call make three entries; the last has no AudioSource behind
    // it.
    ASSERT_EQ(AudioSource::AllPlayed().size(), 3u);
    EXPECT_EQ(AudioSource::AllPlayed()[2].source, nullptr);
    EXPECT_EQ(AudioSource::AllPlayed()[2].position, (Vector3{0, 0, 9}));
    AudioSource::ClearAllPlayed();
}

TEST(AudioSource, DisabledSourceWarnsAndStaysSilent) {
    Testing::FrameDriver driver;
    Testing::LogCapture logs;
    auto* source = GameObject::Create("s")->AddComponent<AudioSource>();
    source->SetEnabled(false);
    source->PlayOneShot(AudioClip::Create("c", 1.0f));
    EXPECT_TRUE(logs.Has(LogLevel::Warning, "Can not play a disabled audio source"));
    EXPECT_TRUE(source->Played().empty());
    EXPECT_FALSE(source->isPlaying());
}

TEST(Camera, MainIsTheFirstEnabledTaggedCamera) {
    Testing::FrameDriver driver;
    auto* untagged = GameObject::Create("other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = GameObject::Create("first");
    first->SetTag("MainCamera");
    auto* firstCam = first->AddComponent<Camera>();
    auto* second = GameObject::Create("second");
    second->SetTag("MainCamera");
    auto* secondCam = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), firstCam);
    first->SetActive(false);
    EXPECT_EQ(Camera::main(), secondCam);
    // Deactivating took the camera out of the order and this appends it again, giving other,
    // second, first. The second camera therefore stays main.
    first->SetActive(true);
    EXPECT_EQ(Camera::main(), secondCam) << "re-enabled cameras go to the back of the order";
    EXPECT_EQ(Camera::allCameras().size(), 3u);
    (void)untagged;
}

TEST(Camera, ScreenPointsAndRaysAgree) {
    Testing::FrameDriver driver;
    auto* go = GameObject::Create("cam");
    go->transform()->SetPosition({0, 1, -2});
    go->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    auto* cam = go->AddComponent<Camera>();
    cam->SetScreenSize(800, 600);

    Ray centre = cam->ScreenPointToRay({400, 300, 0});
    EXPECT_TRUE(Vector3::Approximately(centre.direction, go->transform()->forward()));
    Vector3 world{1.5f, 2.0f, 4.0f};
    Vector3 screen = cam->WorldToScreenPoint(world);
    // A positive z puts the point in front of the camera; ScreenToWorldPoint uses that depth to
    // get back to the same point.
    EXPECT_GT(screen.z, 0.0f);
    Vector3 back = cam->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
    Ray through = cam->ScreenPointToRay(screen);
    // Measured from the ray's own origin, so the check holds wherever along the line the ray
    // starts.
    Vector3 toWorld = (world - through.origin).Normalized();
    EXPECT_TRUE(Vector3::Approximately(toWorld, through.direction));
    EXPECT_EQ(cam->pose().position, (Vector3{0, 1, -2}));
}

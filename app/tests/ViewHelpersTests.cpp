#include <gtest/gtest.h>

#include "app/core/ParentToCameraRig.h"
#include "app/core/RenderTextureExtensions.h"
#include "app/core/SpatialHelpers.h"
#include "app/core/UIRectExtensions.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/RectTransform.h"
#include "testing/FrameDriver.h"

using namespace Nuvok::VirtualTour;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

class ViewHelpersTest : public ::testing::Test {
protected:
    // A camera rig with the main camera at position, looking along +Z.
    Engine::Transform* MakeCamera(Vector3 position) {
        auto* rig = Engine::GameObject::Create("rig");
        auto* head = Engine::GameObject::Create("head", rig);
        head->SetTag("MainCamera");
        head->AddComponent<Engine::Camera>();
        head->transform()->SetPosition(position);
        return head->transform();
    }

    Testing::FrameDriver driver{0.1};
};

float Yaw(Quaternion q) {
    return q.EulerAngles().y;
}

TEST_F(ViewHelpersTest, PanelsTurnAboutTheVerticalAxisToFaceTheUser) {
    MakeCamera({0, 1.6f, 0});
    auto* panel = Engine::GameObject::Create("panel")->transform();
    panel->SetPosition({2, 3, 2}); // to the front right, higher than the head
    panel->SetRotation(Quaternion::Euler(30, 0, 10));
    TransformExtensions::FaceCamera(*panel);
    EXPECT_NEAR(Yaw(panel->rotation()), 45.0f, 1e-3f);
    EXPECT_NEAR(panel->forward().y, 0.0f, 1e-5f); // no pitch, no roll
    EXPECT_NEAR(Yaw(QuaternionUtilities::GetUserFacingRotation({-1, 0, 0})), 270.0f, 1e-3f);

    Vector3 front = VectorUtilities::GetPositionInFrontOfCamera(2.0f, 0.5f);
    Vector3 direction = Vector3(0, 1.6f, 1).Normalized();
    EXPECT_TRUE(Vector3::Approximately(front, Vector3(0, 1.6f, 0) + direction * 2.0f + Vector3(0, 0.5f, 0)));
}

TEST_F(ViewHelpersTest, WithoutAMainCameraNothingTurns) {
    auto* panel = Engine::GameObject::Create("panel")->transform();
    panel->SetRotation(Quaternion::Euler(0, 10, 0));
    TransformExtensions::FaceCamera(*panel);
    EXPECT_NEAR(Yaw(panel->rotation()), 10.0f, 1e-3f);
    EXPECT_EQ(QuaternionUtilities::GetUserFacingRotation({1, 0, 0}), Quaternion::identity);
}

TEST_F(ViewHelpersTest, ParentToCameraRigUsesTheRigWhenNoTargetIsSet) {
    Engine::Transform* head = MakeCamera({0, 1.6f, 0});
    auto* object = Engine::GameObject::Create("hud");
    object->SetActive(false);
    auto* parenting = object->AddComponent<ParentToCameraRig>();
    parenting->localPosition = {0, 0, 0.5f};
    parenting->localRotation = {0, 90, 0};
    object->SetActive(true);
    EXPECT_EQ(object->transform()->parent(), head->parent());
    EXPECT_EQ(object->transform()->localPosition(), Vector3(0, 0, 0.5f));
    EXPECT_NEAR(object->transform()->localEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(ViewHelpersTest, RectEdgesAndCopy) {
    auto* parent = Engine::UI::RectTransform::Of(Engine::GameObject::Create("canvas"));
    parent->SetSizeDelta({400, 200});
    auto* rect = Engine::UI::RectTransform::Of(Engine::GameObject::Create("panel", parent->gameObject()));
    rect->SetAnchors({0, 0}, {1, 1});
    UIRectExtensions::SetLeft(*rect, 10);
    UIRectExtensions::SetBottom(*rect, 20);
    UIRectExtensions::SetRight(*rect, 30);
    UIRectExtensions::SetTop(*rect, 40);
    EXPECT_EQ(rect->offsetMin(), Engine::Vector2(10, 20));
    EXPECT_EQ(rect->offsetMax(), Engine::Vector2(-30, -40));

    auto* copy = Engine::UI::RectTransform::Of(Engine::GameObject::Create("copy", parent->gameObject()));
    rect->SetPivot({0, 1});
    UIRectExtensions::copyRect(*rect, *copy);
    EXPECT_EQ(copy->anchorMin(), Engine::Vector2(0, 0));
    EXPECT_EQ(copy->anchorMax(), Engine::Vector2(1, 1));
    EXPECT_EQ(copy->pivot(), Engine::Vector2(0, 1));
    EXPECT_EQ(copy->rect().width, rect->rect().width);
    EXPECT_EQ(copy->rect().height, rect->rect().height);
}

TEST_F(ViewHelpersTest, RenderTextureIsReadBackAndTheActiveTargetRestored) {
    auto rt = Engine::RenderTexture::Create(4, 2);
    rt->Fill({10, 20, 30, 255});
    rt->SetPixel32(3, 1, {1, 2, 3, 4});
    auto previous = Engine::RenderTexture::Create(1, 1);
    Engine::RenderTexture::SetActive(previous);
    auto texture = RenderTextureExtensions::ToTexture2D(rt);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->GetPixel(0, 0), (Engine::Color32{10, 20, 30, 255}));
    EXPECT_EQ(texture->GetPixel(3, 1), (Engine::Color32{1, 2, 3, 4}));
    EXPECT_EQ(Engine::RenderTexture::active(), previous);
    Engine::RenderTexture::SetActive(nullptr);
}

TEST_F(ViewHelpersTest, RenderTextureBytesAreAJpegOfTheWholeTarget) {
    auto rt = Engine::RenderTexture::Create(16, 8);
    rt->Fill({200, 40, 90, 255});
    auto bytes = RenderTextureExtensions::ToBytes(rt);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0xFF); // JPEG start-of-image marker
    EXPECT_EQ(bytes[1], 0xD8);
    Engine::Texture2D decoded(1, 1);
    ASSERT_TRUE(Engine::ImageConversion::LoadImage(decoded, bytes));
    EXPECT_EQ(decoded.width(), 16);
    EXPECT_EQ(decoded.height(), 8);
    // Quality 100 keeps a flat colour within a step or two.
    auto pixel = decoded.GetPixel(5, 3);
    EXPECT_NEAR(pixel.r, 200, 3);
    EXPECT_NEAR(pixel.g, 40, 3);
    EXPECT_NEAR(pixel.b, 90, 3);
    EXPECT_EQ(Engine::RenderTexture::active(), nullptr);
    EXPECT_TRUE(RenderTextureExtensions::ToBytes(nullptr).empty());
}

} // namespace

/*
 * Exercises the small visual parts of a participant's rig: a name tag, a switcher of controller
 * models, and billboards that turn to the camera. Each test builds bare objects, fills the
 * components' public references by hand and reads the result from the scene. Setters are checked
 * right after the call, while start-up and turning need a step of the frame driver first.
 */
#include <gtest/gtest.h>

#include "live/avatars/RigParts.h"
#include "live/avatars/UIAvatar.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"

using namespace Corvane::Avatars;
using Engine::GameObject;
using Engine::Vector3;

namespace {

TEST(RigParts, TheNameTagShowsAQuestionMarkForABlankNameAndTheSpeakingColour) {
    Testing::FrameDriver driver;
    auto* tag = GameObject::Create("NameTag");
    auto* ui = tag->AddComponent<UIAvatar>();
    ui->nameText = GameObject::Create("Name", tag)->AddComponent<Engine::UI::Text>();
    ui->background = GameObject::Create("Background", tag)->AddComponent<Engine::UI::Image>();
    struct Case {
        std::string name;
        std::string shown;
    };
    // A name of blanks alone is treated like an empty one, so the tag never looks unlabelled.
    for (const auto& c : {Case{"Ben", "Ben"}, Case{"", "?"}, Case{"  ", "?"}}) {
        ui->SetUserName(c.name);
        EXPECT_EQ(ui->UserName(), c.shown) << "[" << c.name << "]";
    }
    ui->SetIsSpeaking(true);
    EXPECT_EQ(ui->background->color(), Engine::Color(0, 1, 0, 1));
    ui->SetIsSpeaking(false);
    EXPECT_EQ(ui->background->color(), Engine::Color(1, 1, 1, 1));
}

TEST(RigParts, TheControllerSwitcherShowsOnlyThePlatformsModel) {
    Testing::FrameDriver driver;
    auto* root = GameObject::Create("Controllers");
    auto* switcher = root->AddComponent<AvatarHandsRemoteSwitcher>();
    // The order matters: the platform number is the index into this list.
    for (const char* name : {"Unknown", "Meta", "Pico"})
        switcher->controllerModels.push_back(GameObject::Create(name, root));
    driver.Step();
    // One digit per model, 1 for active, so "010" means that only the second is shown.
    auto shown = [&] {
        std::string out;
        for (auto& model : switcher->controllerModels)
            out += model->activeSelf() ? "1" : "0";
        return out;
    };
    EXPECT_EQ(shown(), "100") << "the first when the rig starts";
    struct Case {
        int platform;
        const char* shown;
    };
    // Numbers outside the list, here 3 and -1, hide every model instead of keeping the last one.
    for (const auto& c : {Case{2, "001"}, Case{1, "010"}, Case{3, "000"}, Case{-1, "000"}}) {
        switcher->setControllerType(c.platform);
        EXPECT_EQ(shown(), c.shown) << c.platform;
    }
}

TEST(RigParts, TheBillboardsFaceTheCameraAndTheSignStaysUpright) {
    Testing::FrameDriver driver;
    auto* rig = Framework::CameraRig::Create(nullptr);
    auto* head = rig->HeadCamera();
    head->SetPosition({0, 3, 5});
    auto* face = GameObject::Create("Face")->AddComponent<FaceMainVR>();
    auto* sign = GameObject::Create("Sign")->AddComponent<SignFaceMainVR>();
    driver.Step();
    // Both billboards stand at the origin, so this is the direction to the head, about (0, 0.51,
    // 0.86). The sign drops the height and faces (0, 0, 1); with pitch its z would be 0.86 and
    // fail the check below.
    const Vector3 toHead = Vector3(0, 3, 5).Normalized();
    EXPECT_LT((face->transform()->forward() - toHead).Magnitude(), 1e-3f);
    EXPECT_NEAR(sign->transform()->forward().y, 0.0f, 1e-4f) << "no pitch";
    EXPECT_GT(sign->transform()->forward().z, 0.99f);
    // A set target wins over the camera.
    auto* target = GameObject::Create("Target")->transform();
    target->SetPosition({5, 0, 0});
    face->target = target;
    driver.Step();
    EXPECT_LT((face->transform()->forward() - Vector3(1, 0, 0)).Magnitude(), 1e-3f);
}

} // namespace

#include "live/avatars/AvatarRigTemplates.h"

#include <string>

#include "live/avatars/AvatarDriver.h"
#include "live/avatars/BaseAvatar.h"
#include "live/avatars/ReadyPlayerLoader.h"
#include "live/avatars/RigParts.h"
#include "live/avatars/UIAvatar.h"
#include "live/stream/WebRTCClientView.h"
#include "live/voice/MuteIcon.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Corvane::Avatars {

namespace {

using Engine::GameObject;

// The rig's root with its driver, visuals root and name tag.
AvatarDriver* MakeRig(const std::string& name, GameObject* parent) {
    auto* rig = GameObject::Create(name, parent);
    rig->SetActive(false);
    auto* driver = rig->AddComponent<AvatarDriver>();
    driver->visualsRoot = GameObject::Create("Visuals", rig);

    auto* tag = GameObject::Create("NameTag", rig);
    tag->transform()->SetLocalPosition({0.0f, 2.0f, 0.0f});
    tag->AddComponent<SignFaceMainVR>();
    auto* ui = tag->AddComponent<UIAvatar>();
    ui->background = GameObject::Create("Background", tag)->AddComponent<Engine::UI::Image>();
    ui->background->SetColor(ui->defaultBackgroundColor);
    ui->nameText = GameObject::Create("Name", tag)->AddComponent<Engine::UI::Text>();
    auto* muteObject = GameObject::Create("MuteIcon", tag);
    auto* mute = muteObject->AddComponent<WebRTC::MuteIcon>();
    auto* icon = GameObject::Create("Icon", muteObject);
    icon->SetActive(false);
    mute->icon = icon;
    ui->mute = mute;
    driver->ui = ui;
    return driver;
}

} // namespace

AvatarServiceProfile AvatarRigTemplates::Build() {
    auto* root = GameObject::Create(std::string(RootName));
    root->SetActive(false);
    Engine::SceneManager::DontDestroyOnLoad(root);

    AvatarServiceProfile profile;
    profile.defaultAvatarTemplate = MakeRig("DefaultAvatarRig", root)->gameObject();

    auto* readyPlayerMe = MakeRig("ReadyPlayerMeAvatarRig", root);
    readyPlayerMe->gameObject()->AddComponent<ReadyPlayerLoader>();
    auto* controllers = GameObject::Create("Controllers", readyPlayerMe->AvatarVisualsRoot());
    auto* switcher = controllers->AddComponent<AvatarHandsRemoteSwitcher>();
    for (const char* model : {"ControllerModel_Unknown", "ControllerModel_Meta", "ControllerModel_Pico"})
        switcher->controllerModels.push_back(GameObject::Create(model, controllers));
    profile.readyPlayerMeAvatarTemplate = readyPlayerMe->gameObject();

    auto* web = MakeRig("WebClientAvatarRig", root);
    auto* model = GameObject::Create("WebAvatar", web->AvatarVisualsRoot());
    web->SetAvatarObject(model->AddComponent<WebAvatar>());
    GameObject::Create("WebCamera", model)->AddComponent<WebRTC::WebRTCClientView>();
    profile.webClientAvatarTemplate = web->gameObject();
    return profile;
}

} // namespace Corvane::Avatars

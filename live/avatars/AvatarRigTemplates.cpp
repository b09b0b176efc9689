/*
 * Assembles three rigs from shared helpers: MakeRig gives each its driver, visuals root and name
 * tag, DescribeJoints and AddHands equip the two headset rigs, and Build adds what sets each rig
 * apart. The order matters, because AddHands copies the joint descriptions that DescribeJoints has
 * put on the driver. The web rig gets neither step; it carries its own model and orientation
 * objects instead.
 */
#include "live/avatars/AvatarRigTemplates.h"

#include <string>

#include "live/avatars/AvatarDriver.h"
#include "live/avatars/AvatarHandDriver.h"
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

// The joints of the local avatar host's models, under their "Armature".
void DescribeJoints(AvatarDriver& driver) {
    // Each list holds a single description here; the hand lists are later searched in order, so a
    // fallback name for another skeleton would go after the present one.
    driver.headJointGetters = {{"Armature", "Head"}};
    driver.rightHandJointGetters = {{"Armature", "RightHand"}};
    driver.leftHandJointGetters = {{"Armature", "LeftHand"}};
}

// The rig's root with its driver, visuals root and name tag.
AvatarDriver* MakeRig(const std::string& name, GameObject* parent) {
    auto* rig = GameObject::Create(name, parent);
    // Switched off before components are added, and on the rig itself as well as on the parent, so
    // the rig stays inactive even if it is moved out from under the templates' root.
    rig->SetActive(false);
    auto* driver = rig->AddComponent<AvatarDriver>();
    driver->visualsRoot = GameObject::Create("Visuals", rig);

    // The tag hangs on the rig and not on the visuals root, so it is not hidden along with the
    // visuals at LOD1 and LOD2. It sits 2 units above the rig's origin.
    auto* tag = GameObject::Create("NameTag", rig);
    tag->transform()->SetLocalPosition({0.0f, 2.0f, 0.0f});
    tag->AddComponent<SignFaceMainVR>();
    auto* ui = tag->AddComponent<UIAvatar>();
    ui->background = GameObject::Create("Background", tag)->AddComponent<Engine::UI::Image>();
    ui->background->SetColor(ui->defaultBackgroundColor);
    ui->nameText = GameObject::Create("Name", tag)->AddComponent<Engine::UI::Text>();
    auto* muteObject = GameObject::Create("MuteIcon", tag);
    auto* mute = muteObject->AddComponent<WebRTC::MuteIcon>();
    // The icon is a child of the object that carries the component, so switching the icon off does
    // not deactivate the component itself.
    auto* icon = GameObject::Create("Icon", muteObject);
    icon->SetActive(false);
    mute->icon = icon;
    ui->mute = mute;
    driver->ui = ui;
    return driver;
}

// A controller with its laser (beam and effect) in front of the hand.
GameObject* MakeController(const std::string& name, GameObject* parent, Engine::Vector3 at,
                           Engine::Ref<RemoteLaser>& laser) {
    auto* controller = GameObject::Create(name, parent);
    controller->transform()->SetLocalPosition(at);
    auto* laserObject = GameObject::Create(name + "Laser", controller);
    auto* remote = laserObject->AddComponent<RemoteLaser>();
    remote->beam = GameObject::Create("Beam", laserObject);
    remote->effect = GameObject::Create("Effect", laserObject);
    // Hands the laser back through the reference parameter, while the return value is the
    // controller object, so the caller fills both of its fields in one call.
    laser = remote;
    return controller;
}

// A headset participant's hands and controllers, driven by its events.
void AddHands(AvatarDriver& driver) {
    auto* hands = driver.gameObject()->AddComponent<AvatarHandDriver>();
    // Copies of the driver's lists, so each component resolves and clears its own joints. If
    // DescribeJoints had not run before, the lists would be empty and no hand would ever be found.
    hands->leftHandJoints = driver.leftHandJointGetters;
    hands->rightHandJoints = driver.rightHandJointGetters;
    // These descriptions are used only while a controller reference is empty; both references are
    // filled just below, so the built controllers are the ones that get turned and switched.
    hands->controllerLeftJoint = {"Armature", "LeftHand"};
    hands->controllerRightJoint = {"Armature", "RightHand"};
    // Placed under the visuals root, so the controllers and their lasers disappear with the
    // visuals at the coarser levels of detail.
    auto* controllers = GameObject::Create("Controllers", driver.AvatarVisualsRoot());
    hands->controllerLeft =
        MakeController("ControllerLeft", controllers, {-0.3f, 1.1f, 0.3f}, hands->leftLaser);
    hands->controllerRight =
        MakeController("ControllerRight", controllers, {0.3f, 1.1f, 0.3f}, hands->rightLaser);
    auto* switcher = controllers->AddComponent<AvatarHandsRemoteSwitcher>();
    // The list keeps the order of these names, so index 0 is the unknown model; changing the order
    // changes what an index refers to.
    for (const char* model : {"ControllerModel_Unknown", "ControllerModel_Meta", "ControllerModel_Pico"})
        switcher->controllerModels.push_back(GameObject::Create(model, controllers));
}

} // namespace

AvatarServiceProfile AvatarRigTemplates::Build() {
    auto* root = GameObject::Create(std::string(RootName));
    // Inactive before the first rig is created, so everything built below it is inactive in the
    // hierarchy from the start.
    root->SetActive(false);
    Engine::SceneManager::DontDestroyOnLoad(root);

    AvatarServiceProfile profile;
    auto* fallback = MakeRig("DefaultAvatarRig", root);
    DescribeJoints(*fallback);
    AddHands(*fallback);
    profile.defaultAvatarTemplate = fallback->gameObject();

    auto* readyPlayerMe = MakeRig("ReadyPlayerMeAvatarRig", root);
    DescribeJoints(*readyPlayerMe);
    AddHands(*readyPlayerMe);
    readyPlayerMe->gameObject()->AddComponent<ReadyPlayerLoader>();
    profile.readyPlayerMeAvatarTemplate = readyPlayerMe->gameObject();

    // The web rig turns a panel with the participant's camera to where the
    // participant looks: the targeting objects carry it, the cardboard ones
    // turn a phone viewer's rotation into a direction.
    auto* web = MakeRig("WebClientAvatarRig", root);
    auto* model = GameObject::Create("WebAvatar", web->AvatarVisualsRoot());
    // Set while the template is built, so the driver already has its model, unlike the other two
    // rigs, whose visuals roots hold only the controllers at this point.
    web->SetAvatarObject(model->AddComponent<WebAvatar>());
    auto* head = GameObject::Create("Head", model);
    // Relative to the model, whose local position under the visuals root is zero, so the head and
    // the orientation objects below it sit 1.6 units above the rig's origin.
    head->transform()->SetLocalPosition({0.0f, 1.6f, 0.0f});
    web->targetingObject = GameObject::Create("TargetingObject", head)->transform();
    web->targetingObject90 = GameObject::Create("TargetingObject90", head)->transform();
    // A child of this targeting object, so the camera view turns and moves with it without code of
    // its own.
    GameObject::Create("WebCamera", web->targetingObject90->gameObject())
        ->AddComponent<WebRTC::WebRTCClientView>();
    web->cardboardTargetingObject = GameObject::Create("CardboardTargetingObject", head)->transform();
    web->cardboardTargetHelper = GameObject::Create("CardboardTargetHelper", head)->transform();
    web->cardboardTargetHelper2 = GameObject::Create("CardboardTargetHelper2", head)->transform();
    profile.webClientAvatarTemplate = web->gameObject();
    return profile;
}

} // namespace Corvane::Avatars

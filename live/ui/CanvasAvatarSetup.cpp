/*
 * Runs the window where a user pages through avatar previews and types a name on an attached
 * keyboard. Opening it copies the stored name and index from the authentication service into
 * inputName and avatarIndex; typing and paging change only those copies, and clickDone writes them
 * back. Closing by the header button therefore leaves the stored values alone. The wrapper's
 * active flag is the open state that Hide and the keyboard handlers test first. Keyboard
 * subscriptions are made on showing and dropped on hiding, while the close button's subscription
 * follows the component being enabled.
 */
#include "live/ui/CanvasAvatarSetup.h"

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/IAvatarService.h"
#include "app/interfaces/ISessionService.h"
#include "live/chat/NuvokPhotonChat.h"
#include "live/interfaces/ISessionUI.h"
#include "live/photon/PhotonManager.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/Services.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

namespace {

// Tolerates an unset reference, so scene objects that were not assigned are skipped.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (object)
        object->SetActive(value);
}

void PlayClick() {
    if (auto* session = Sessions::InstanceLocator<Sessions::ISessionUI>::Find())
        session->PlayClickSFX();
}

} // namespace

// Steps back with wrap-around: with n = 3, 0 gives 2 and 2 gives 1. An empty list or an index
// outside it gives -1, which ShowPreview ignores.
int CanvasAvatarSetup::PreviousIndex(int i, int n) {
    if (n <= 0 || i < 0 || i >= n)
        return -1;
    return i == 0 ? n - 1 : i - 1;
}

// The forward counterpart: with n = 3, 2 wraps to 0. With n = 1 it returns the same index.
int CanvasAvatarSetup::NextIndex(int i, int n) {
    if (n <= 0 || i < 0 || i >= n)
        return -1;
    return i < n - 1 ? i + 1 : 0;
}

void CanvasAvatarSetup::Awake() {
    SingletonComponent::Awake();
    authenticationService = Framework::Services::Get<IAuthenticationService>();
    avatarService = Framework::Services::Get<Avatars::IAvatarService>();
    // The session service may be absent, and the user then counts as a participant.
    auto* sessions = Framework::Services::TryGet<Sessions::ISessionService>();
    const bool spectator = sessions && sessions->IsSpectator();
    SetActive(participantOnlyUI, !spectator);
    SetActive(spectatorOnlyUI, spectator);

    if (auto* frame = avatarSetupWindow.Get()) {
        WindowHeaderOptions header;
        header.titleBar = true;
        header.playbackControls = false;
        header.drag = true;
        auto* kit = Sessions::InstanceLocator<IUIKit>::Find();
        // Without a UI kit the title shows the raw localization key.
        header.title = kit ? kit->Localized(titleKey) : std::string(titleKey);
        header.minimizeMaximize = false;
        header.share = false;
        header.save = false;
        header.close = true;
        frame->ConfigureHeader(header);
    }
    Hide();
    // Built open or not, the window starts closed; only a shown window says it closed.
    SetActive(wrapper, false);
}

void CanvasAvatarSetup::OnEnable() {
    if (auto* frame = avatarSetupWindow.Get())
        closeConnection = frame->CloseClicked().Subscribe([this] { Hide(); });
}

void CanvasAvatarSetup::OnDisable() {
    // Keyboard subscriptions are not touched here; they last until Hide or OnDestroy.
    closeConnection.Disconnect();
}

void CanvasAvatarSetup::OnDestroy() {
    // The handlers capture this, so they have to be gone before the object is.
    UnsubscribeKeyboard();
    closeConnection.Disconnect();
    SingletonComponent::OnDestroy();
}

// No separate flag is kept. A missing wrapper counts as closed, which turns Hide and the key
// handlers into no-ops.
bool CanvasAvatarSetup::IsOpen() const {
    return wrapper && wrapper->activeSelf();
}

// inputName is the value that gets saved; the label only mirrors it, so changes must go through
// here to keep the two equal.
void CanvasAvatarSetup::SetInputName(std::string text) {
    inputName = std::move(text);
    if (inputNameText)
        inputNameText->SetText(inputName);
}

void CanvasAvatarSetup::show() {
    if (auto* follow = tagalong.Get())
        follow->MoveInFront();
    // Read afresh on each opening, so edits abandoned earlier do not reappear. Without the service
    // there is no selection and the name is empty.
    avatarIndex = authenticationService ? authenticationService->AvatarIndex() : -1;
    // An index the previews do not have is none: Done then keeps the stored one.
    if (avatarIndex < 0 || avatarIndex >= AvatarCount())
        avatarIndex = -1;
    // Hide switches off only the wrapper, so previews from the last opening may still be active
    // underneath.
    HideAllPreviews();
    SetInputName(authenticationService ? authenticationService->Username() : std::string());
    if (avatarIndex != -1)
        ShowPreviews(avatarIndex);
    // Must be active before keys arrive, because Keyboard_KeyPressed drops them while the window
    // is closed.
    SetActive(wrapper, true);
    Opened();

    // Calling show on a window that is already open would otherwise leave two handlers, and each
    // key would be typed twice.
    UnsubscribeKeyboard();
    if (auto* keys = keyboard.Get()) {
        keyboardConnections.push_back(
            keys->KeyPressedEvent().Subscribe([this](const std::string& key) { Keyboard_KeyPressed(key); }));
        keyboardConnections.push_back(
            keys->BackspacePressedEvent().Subscribe([this] { Keyboard_BackspacePressed(); }));
        if (keyboardAnchor)
            keys->OpenAt(*keyboardAnchor->transform());
    }
}

void CanvasAvatarSetup::Hide() {
    if (!IsOpen())
        return;
    // Handlers go first, so nothing the keyboard raises while closing can still edit the name.
    UnsubscribeKeyboard();
    if (auto* keys = keyboard.Get())
        keys->CloseKeyboard();
    SetActive(wrapper, false);
    Closed();
}

void CanvasAvatarSetup::UnsubscribeKeyboard() {
    keyboardConnections.clear();
}

void CanvasAvatarSetup::Keyboard_KeyPressed(const std::string& key) {
    if (!IsOpen())
        return;
    // The joined text is measured in UTF-16 units, so with one unit left a plain letter fits but
    // an emoji that needs two does not. A stored name over the limit is still loaded by show, and
    // then takes no more letters until it is shortened.
    std::string result = inputName + key;
    // A key that would pass the limit is refused whole.
    if (Engine::Utf8::LengthUtf16(result) <= maxNameLength)
        SetInputName(std::move(result));
}

void CanvasAvatarSetup::Keyboard_BackspacePressed() {
    if (!IsOpen() || inputName.empty())
        return;
    // Removes a whole code point, so the UTF-8 text is never cut mid-character. A symbol built
    // from several code points takes several presses.
    SetInputName(Engine::Utf8::RemoveLastCodePoint(inputName));
}

void CanvasAvatarSetup::HideAllPreviews() {
    for (const auto& preview : avatarObjects)
        SetActive(preview, false);
}

void CanvasAvatarSetup::ShowPreview(int index, const Engine::Ref<Engine::Transform>& spot, bool overlay) {
    if (index < 0 || index >= AvatarCount())
        return;
    auto& preview = avatarObjects[static_cast<std::size_t>(index)];
    // An unassigned entry still counts as an index, so paging can land on it and its place simply
    // stays empty.
    if (!preview)
        return;
    preview->SetActive(true);
    if (spot) {
        // Held by the spot, so a later layout of the window keeps it there.
        auto* at = preview->transform();
        at->SetParent(spot.Get(), false);
        at->SetLocalPositionAndRotation({0, 0, 0}, Engine::Quaternion::identity);
        if (auto* rect = preview->GetComponent<Engine::UI::RectTransform>())
            rect->SetAnchoredPosition({0, 0});
    }
    // Set both ways because the same preview moves between the middle and the sides, and a veil
    // left from a side place would otherwise cover it in the middle.
    if (auto* veil = preview->FindChild(std::string(overlayName)))
        veil->SetActive(overlay);
}

// Only switches previews on, so callers hide them all first. With five avatars and index 0,
// preview 0 goes in the middle, 4 in the previous place and 1 in the next.
void CanvasAvatarSetup::ShowPreviews(int index) {
    const int n = AvatarCount();
    if (index < 0 || index >= n)
        return;
    // With one or two avatars the neighbours are the same preview: the last placement wins.
    ShowPreview(index, avatarCurrTransform, false);
    ShowPreview(PreviousIndex(index, n), avatarPrevTransform, true);
    ShowPreview(NextIndex(index, n), avatarNextTransform, true);
}

// Moves the local selection only. With four avatars, 3 wraps to 0 and no selection goes to 0.
void CanvasAvatarSetup::nextAvatar() {
    PlayClick();
    const int n = AvatarCount();
    // From none (or an index the previews do not have) paging starts at the first.
    avatarIndex = avatarIndex >= 0 && avatarIndex < n ? NextIndex(avatarIndex, n) : (n > 0 ? 0 : -1);
    // Needed because paging leaves one neighbour behind: going from 1 to 2 among five, preview 0
    // would stay visible.
    HideAllPreviews();
    ShowPreviews(avatarIndex);
}

// Mirrors nextAvatar, except that no selection starts at the last: with four avatars, both -1 and
// 0 lead to 3.
void CanvasAvatarSetup::prevAvatar() {
    PlayClick();
    const int n = AvatarCount();
    avatarIndex = avatarIndex >= 0 && avatarIndex < n ? PreviousIndex(avatarIndex, n) : (n > 0 ? n - 1 : -1);
    HideAllPreviews();
    ShowPreviews(avatarIndex);
}

void CanvasAvatarSetup::clickDone() {
    PlayClick();
    const std::string trimmed(Engine::Utf8::TrimWhiteSpace(inputName));
    // Compared before SetUsername below overwrites the stored name, since afterwards the old name
    // is no longer there to compare with. The chat reconnects only when the trimmed text differs
    // from it.
    if (authenticationService && authenticationService->Username() != trimmed)
        if (auto* chat = Nuvok::VirtualTour::NuvokPhotonChat::Instance())
            chat->reconnectWithUserName(trimmed);
    if (authenticationService) {
        authenticationService->SetUsername(inputName);
        if (avatarIndex != -1)
            authenticationService->SetAvatarIndex(avatarIndex);
    }
    // Comes after both writes, so a read of the service from here on sees the new name and index.
    Photon::PhotonManager::BroadcastLocalAvatar();
    Hide();
}

} // namespace Corvane::UI

/*
 * Keeps the state of picture taking and turns each change of it into calls on the registered
 * handlers. Initialize looks up the session and asset library services and builds the camera
 * objects, so it must run before uploads or camera use. A capture comes in through SetLastCapture,
 * and lastCapture then links the later steps: leaving the mode reports it, an upload sends it, and
 * presenting looks up its asset and shows that asset's id through the room properties.
 * Super-freeze requests and cancels go out as room events, while the freeze status is read back
 * from the room properties.
 */
#include "capture/screenshots/ScreenshotService.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "capture/interfaces/IAssetLibraryService.h"
#include "capture/interfaces/IDrawController.h"
#include "capture/screenshots/ScreenshotCamera.h"
#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/interfaces/IPhotonService.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/room/RoomValue.h"

namespace Corvane::Screenshots {
namespace {

using Core::SuperFreeze::SuperFreezeApprovalResult;
using Core::SuperFreeze::SuperFreezeStatus;

constexpr const char* MissingSessionService = "ScreenshotService requires the ISessionService to be active.";
constexpr const char* MissingAssetLibrary =
    "ScreenshotService requires the IAssetLibraryService to be active.";

// Awaiting this moves the rest of the coroutine to a pool thread by posting a job that resumes it.
// await_suspend passes on what Post returns: by the language's rules false resumes the coroutine
// at once on the calling thread, so it is not left suspended.
struct ResumeOnPool {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle) const {
        return Engine::PoolExecutor().Post([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

// Doubles from 1 until value is reached: 1500 gives 2048, 2048 stays 2048, and anything up to 1
// gives 1. The bound of 1 << 30 is the largest power of two an int holds; another shift would
// overflow, so larger values end there.
int NextPowerOfTwo(int value) {
    int out = 1;
    while (out < value && out < (1 << 30))
        out <<= 1;
    return out;
}

// Looked up anew on each use and not kept, so callers must handle null whenever there is no room
// client.
Photon::IPhotonService* Room() {
    return Sessions::InstanceLocator<Photon::IPhotonService>::Find();
}

Photon::IPhotonRoomProperties* RoomProperties() {
    auto* room = Room();
    return room ? room->RoomProperties() : nullptr;
}

// The room client and its super-freeze reader exist, and the room's status is wanted.
bool RoomFreezeStateIs(SuperFreezeStatus wanted) {
    auto* properties = RoomProperties();
    return properties && properties->HasSuperFreezeProperties() && properties->SuperFreezeState() == wanted;
}

// False means there is no room client or the client itself answered false. Requests and cancels
// share one event code and differ only in content: an empty value asks for the freeze, true takes
// the request back.
bool RaiseSuperFreezeEvent(const Room::RoomValue& content) {
    auto* room = Room();
    if (!room)
        return false;
    Room::RaiseEventOptions options;
    options.receivers = Room::EventReceivers::All;
    options.reliable = true;
    return room->RaiseEvent(ScreenshotService::eventCodeRequestSuperFreeze, content, options);
}

} // namespace

// The default replaces a resolution of 0 or less before rounding, because NextPowerOfTwo alone
// would turn it into 1.
ScreenshotService::ScreenshotService(ScreenshotServiceProfile profile, ScreenshotServiceOptions options)
    : Framework::BaseService("ScreenshotService"),
      utcNow(options.utcNow ? std::move(options.utcNow) : [] { return Core::DateTime::UtcNow(); }),
      cubemapResolution(NextPowerOfTwo(profile.cubemapResolution > 0
                                           ? profile.cubemapResolution
                                           : ScreenshotServiceProfile::DefaultCubemapResolution)),
      extension(std::move(profile.screenshotFileExtension)), frameTemplate(profile.screenshotFrameTemplate),
      cameraTemplate(profile.screenshotCameraTemplate) {}

ScreenshotService::~ScreenshotService() = default;

void ScreenshotService::Initialize() {
    // Outside play nothing is looked up or created, so the service pointers and object references
    // stay empty and the other methods have to cope with that.
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    if (auto* registry = Registry()) {
        sessionService = registry->TryGetService<Sessions::ISessionService>();
        // A missing service is logged but does not stop the set-up: uploads then run without a
        // session, or end in false when the library is the one missing.
        if (!sessionService)
            Engine::Debug::LogError(MissingSessionService);
        assetLibraryService = registry->TryGetService<AssetLibrary::IAssetLibraryService>();
        if (!assetLibraryService)
            Engine::Debug::LogError(MissingAssetLibrary);
    }
    auto* mainCamera = Engine::Camera::main();
    auto* parent = mainCamera ? mainCamera->gameObject() : nullptr;
    // The local pose is reset after parenting, so the object sits exactly at the main camera and
    // any offset stored in its template is dropped. Without a main camera the object stays
    // unparented at the origin.
    auto place = [parent](Engine::GameObject* object) {
        if (parent)
            object->transform()->SetParent(parent->transform(), false);
        object->transform()->SetLocalPositionAndRotation(Engine::Vector3::zero, Engine::Quaternion::identity);
    };
    if (frameTemplate) {
        frameObject = Engine::GameObject::Instantiate(*frameTemplate, parent);
        place(frameObject.Get());
    }
    Engine::GameObject* cameraCopy = nullptr;
    if (cameraTemplate) {
        cameraCopy = Engine::GameObject::Instantiate(*cameraTemplate, parent);
    } else {
        // A plain capture camera when the application gave no template of its own.
        cameraCopy = Engine::GameObject::Create("ScreenshotCamera", parent);
        cameraCopy->AddComponent<Engine::Camera>();
        cameraCopy->AddComponent<Screenshots::ScreenshotCamera>();
    }
    place(cameraCopy);
    // The capture camera starts switched off. This service only hands it out and leaves turning it
    // on to its user.
    cameraCopy->SetActive(false);
    cameraObject = cameraCopy;
    screenshotCamera = cameraCopy->GetComponent<Screenshots::ScreenshotCamera>();
}

void ScreenshotService::Destroy() {
    // Either object can be missing: there is no frame without a template, and neither exists when
    // Initialize returned early.
    if (auto* frame = frameObject.Get())
        Engine::GameObject::Destroy(frame);
    if (auto* camera = cameraObject.Get())
        Engine::GameObject::Destroy(camera);
    frameObject = nullptr;
    cameraObject = nullptr;
    screenshotCamera = nullptr;
}

Screenshots::ScreenshotCamera* ScreenshotService::ScreenshotCamera() const {
    return screenshotCamera.Get();
}

void ScreenshotService::SetAspectRatio(const std::string& value) {
    if (value == aspectRatio)
        return;
    // Stored before the handlers run, so one that reads AspectRatio() during the call already gets
    // the new value.
    aspectRatio = value;
    handlers.ForEach([&](IScreenshotServiceHandler& h) { h.ScreenshotAspectRatioChanged(aspectRatio); });
}

bool ScreenshotService::CanRequestSuperFreeze() const {
    return RoomFreezeStateIs(SuperFreezeStatus::Ready);
}

std::string ScreenshotService::GenerateScreenshotFileName(const std::string& prefix) const {
    // In this pattern hh is the twelve-hour clock and tt the AM or PM mark, so a capture at
    // 14:05:09 has a name ending in 020509PM before the extension.
    return prefix + "_" + utcNow().ToLocalTime().Format("yyyyMMddhhmmsstt") + extension;
}

// Handlers are asked until one accepts the review. If none does, the state stays as it was and
// nobody hears of a start; otherwise the file is stored first, so IsPreviewing() is already true
// when the handlers are told.
void ScreenshotService::PreviewScreenshot(std::shared_ptr<Files::LocalFile> file, bool is360) {
    auto* reviewer = handlers.FirstAccepting(
        [&](IScreenshotServiceHandler& h) { return h.ScreenshotPreviewRequested(file, is360); });
    if (!reviewer) {
        if (Engine::Application::IsDevelopmentBuild())
            Engine::Debug::LogError(
                fmt::format("There was no {0} available to answer preview request for file {1}.",
                            "IScreenshotServiceHandler", "Corvane.Files.LocalFile"));
        return;
    }
    previewedScreenshot = file;
    handlers.ForEach([&](IScreenshotServiceHandler& h) { h.ScreenshotPreviewStarted(file); });
    if (auto* draw = Sessions::InstanceLocator<Drawing::IDrawController>::Find())
        draw->EnableDrawing();
}

// Cycles square, landscape, portrait and back to square. Any other value, such as "360", also goes
// to square.
void ScreenshotService::ToggleAspectRatio() {
    if (aspectRatio == ASPECT_SQUARE)
        SetAspectRatio(ASPECT_LANDSCAPE);
    else if (aspectRatio == ASPECT_LANDSCAPE)
        SetAspectRatio(ASPECT_PORTRAIT);
    else
        SetAspectRatio(ASPECT_SQUARE);
}

// The aspect is applied before the guard, so a call while the mode is on changes only the aspect
// and keeps the capture. Clearing lastCapture on a real entry lets ExitScreenshotMode tell a
// completed round from a canceled one.
void ScreenshotService::EnterScreenshotMode(const std::string& aspect) {
    SetAspectRatio(aspect);
    if (screenshotModeEnabled)
        return;
    screenshotModeEnabled = true;
    lastCapture = nullptr;
    handlers.ForEach([](IScreenshotServiceHandler& h) { h.ScreenshotCaptureStarted(); });
}

void ScreenshotService::ExitScreenshotMode() {
    if (!screenshotModeEnabled)
        return;
    screenshotModeEnabled = false;
    if (lastCapture) {
        // The local copy gives every handler the same file even if one of them replaces the last
        // capture or enters the mode again, which clears it.
        auto capture = lastCapture;
        handlers.ForEach([&](IScreenshotServiceHandler& h) { h.ScreenshotCaptureCompleted(capture); });
    } else {
        lastCapture = nullptr;
        handlers.ForEach([](IScreenshotServiceHandler& h) { h.ScreenshotCaptureCanceled(); });
    }
}

void ScreenshotService::StopPreview() {
    if (!previewedScreenshot)
        return;
    previewedScreenshot = nullptr;
    handlers.ForEach([](IScreenshotServiceHandler& h) { h.ScreenshotPreviewStopped(); });
    if (auto* draw = Sessions::InstanceLocator<Drawing::IDrawController>::Find())
        draw->DisableDrawing();
}

void ScreenshotService::RequestSuperFreeze() {
    if (!RaiseSuperFreezeEvent(Room::RoomValue()))
        Engine::Debug::LogWarning(
            "ScreenshotService | The super-freeze request could not be sent to the room.");
    handlers.ForEach([](IScreenshotServiceHandler& h) { h.SuperFreezeRequested(); });
}

// Only a request still pending in the room can be taken back; in other states, or without a room
// client, no event is sent.
void ScreenshotService::CancelSuperFreeze() {
    if (!RoomFreezeStateIs(SuperFreezeStatus::Requesting))
        return;
    RaiseSuperFreezeEvent(Room::RoomValue(true));
}

Engine::Task<bool> ScreenshotService::UploadScreenshotAsync(std::vector<std::uint8_t> data) {
    if (!lastCapture)
        co_return false;
    co_await Engine::BindToOwner(weakFactory.GetWeakPtr());
    isUploading = true;
    // Copied here because data itself is moved into the library call further down.
    lastCapture->Data = data;
    uploadingFiles.push_back(lastCapture);
    // What the pool work needs is read here, on the main thread: the capture
    // that was saved is the one uploaded, whatever LastCapture becomes meanwhile.
    auto capture = lastCapture;
    auto session = sessionService ? sessionService->CurrentSession() : nullptr;
    auto* library = assetLibraryService;
    // Remembered before the hop to the pool, since the end of the upload must come back to this
    // executor.
    Engine::ExecutorPtr home = Engine::Executor::Current();
    bool uploaded = false;
    try {
        // Thrown inside the try so that a missing library takes the same way out as a failed
        // upload: logged, marked as finished and answered with false.
        if (!library)
            throw std::runtime_error(MissingAssetLibrary);
        ResumeOnPool toPool;
        co_await toPool;
        auto upload = library->UploadAndAddToSessionAsync(std::move(session), capture, std::move(data));
        co_await std::move(upload);
        uploaded = true;
    } catch (const Engine::OperationCanceled&) {
        throw;
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    // Both success and a logged failure can arrive here on a pool thread, so the switch must come
    // before the members below are touched.
    co_await Engine::SwitchTo(std::move(home));
    isUploading = false;
    std::erase(uploadingFiles, capture);
    co_return uploaded;
}

Engine::Task<bool> ScreenshotService::UploadAndPresentScreenshotAsync(std::vector<std::uint8_t> data) {
    co_await Engine::BindToOwner(weakFactory.GetWeakPtr());
    try {
        auto upload = UploadScreenshotAsync(std::move(data));
        if (!co_await std::move(upload))
            co_return false;
        auto present = PresentScreenshotAsync();
        co_await std::move(present);
        // True means the upload succeeded and presenting ended without an exception.
        // PresentScreenshotAsync also ends quietly when it finds no asset or no room properties.
        co_return true;
    } catch (const Engine::OperationCanceled&) {
        throw;
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        co_return false;
    }
}

Engine::Task<void> ScreenshotService::PresentScreenshotAsync() {
    if (!assetLibraryService || !lastCapture)
        co_return;
    co_await Engine::BindToOwner(weakFactory.GetWeakPtr());
    auto lookup = assetLibraryService->TryGetSessionAssetAsync(lastCapture);
    auto asset = co_await std::move(lookup);
    if (!asset || !asset->Id)
        co_return;
    if (auto* properties = RoomProperties())
        properties->ShowSessionAsset(*asset->Id);
}

// Compares names and not pointers, so another LocalFile object with the same file name also counts
// as uploading.
bool ScreenshotService::IsFileUploading(const Files::LocalFile& file) const {
    return std::any_of(uploadingFiles.begin(), uploadingFiles.end(),
                       [&](const auto& f) { return f && f->FileName() == file.FileName(); });
}

void ScreenshotService::RaiseSuperFreezeStateChanged(SuperFreezeStatus state) {
    handlers.ForEach([&](IScreenshotServiceHandler& h) { h.SuperFreezeStateChanged(state); });
}

void ScreenshotService::RaiseSuperFreezeApprovalResultChanged(SuperFreezeApprovalResult result) {
    handlers.ForEach([&](IScreenshotServiceHandler& h) { h.SuperFreezeApprovalResultChanged(result); });
}

void ScreenshotService::Register(IScreenshotServiceHandler* handler) {
    handlers.Register(handler);
}

void ScreenshotService::Unregister(IScreenshotServiceHandler* handler) {
    handlers.Unregister(handler);
}

} // namespace Corvane::Screenshots

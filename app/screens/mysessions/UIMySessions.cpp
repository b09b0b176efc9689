#include "app/screens/mysessions/UIMySessions.h"

#include <exception>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/interfaces/IAvatarService.h"
#include "app/interfaces/ISessionService.h"
#include "app/screens/browser/VirtualTourBrowserController.h"
#include "app/screens/mysessions/LocalizedText.h"
#include "app/screens/mysessions/UIEnterSessionCode.h"
#include "app/services/AppService.h"
#include "app/services/ISceneService.h"
#include "app/ui/UIPopupDialog.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Sessions::UI {

namespace {

using Dialog = ::Corvane::UI::UIPopupDialog;
using ::Corvane::UI::DialogMode;

Dialog* SharedDialog() {
    auto* dialog = Dialog::Instance();
    if (!dialog)
        Engine::Debug::LogError("UIMySessions | The scene has no dialog to show.");
    return dialog;
}

} // namespace

UIMySessions::UIMySessions(const UIMySessions& other)
    : SingletonComponent(other), loadingIndicator(other.loadingIndicator),
      virtualTourBrowserController(other.virtualTourBrowserController), sessionsList(other.sessionsList),
      clickSFX(other.clickSFX) {}

UIMySessions::ReloadTurn::~ReloadTurn() {
    if (auto* screen = owner.Get())
        ++screen->servingReload;
}

void UIMySessions::RemapReferences(const Engine::InstantiateMap& map) {
    loadingIndicator = map.Map(loadingIndicator.Get());
    virtualTourBrowserController = map.Map(virtualTourBrowserController.Get());
    sessionsList = map.Map(sessionsList.Get());
}

void UIMySessions::Start() {
    if (auto* registry = Framework::ServiceRegistry::Instance())
        sessionService = registry->GetService<Sessions::ISessionService>();
    Engine::FireAndForget(InitializeAsync(false));
}

void UIMySessions::SetIsLoading(bool value) {
    if (auto* indicator = loadingIndicator.Get())
        indicator->SetActive(value);
    if (!value)
        return;
    if (auto* list = sessionsList.Get())
        list->SetActive(false);
    if (auto* entry = UIEnterSessionCode::Instance())
        entry->Hide();
}

Engine::Task<bool> UIMySessions::IsConnectedAsync() {
    auto* registry = Framework::ServiceRegistry::Instance();
    auto* provider = registry ? registry->GetDataProvider<IConnectivityCheckProvider>() : nullptr;
    if (!provider)
        co_return false;
    auto check = provider->IsConnectedToInternetAsync();
    co_return co_await std::move(check);
}

Engine::Task<void> UIMySessions::InitializeAsync(bool clearCache) {
    Engine::Ref<UIMySessions> self = this;
    const int ticket = nextReload++;
    if (servingReload != ticket) {
        auto myTurn = [self, ticket] { return !self || self->servingReload == ticket; };
        co_await Engine::WaitUntil(myTurn);
        if (!self)
            co_return;
    }
    ReloadTurn turn{self};

    SetIsLoading(true);
    const bool connected = co_await IsConnectedAsync();
    if (!self)
        co_return;
    if (!connected) {
        ShowNotConnectedDialog();
        SetIsLoading(false);
        co_return;
    }

    if (auto* registry = Framework::ServiceRegistry::Instance())
        if (auto* avatars = registry->GetService<Avatars::IAvatarService>())
            avatars->InitializeAvatarPool();

    Engine::Ref<Nuvok::VirtualTour::VirtualTourBrowserController> controller = virtualTourBrowserController;
    std::exception_ptr loadError;
    if (controller) {
        try {
            auto load = controller->UpdateSessionsAsync(clearCache);
            co_await std::move(load);
        } catch (...) {
            loadError = std::current_exception();
        }
        if (!self)
            co_return;
    } else {
        Engine::Debug::LogError(
            "UIMySessions | No tour browser controller is set; no sessions can be loaded.");
    }
    if (loadError) {
        ShowErrorLoadingSessionsDialog();
        Engine::Debug::LogException(loadError);
    }

    if (controller && !controller->ReservedTours().empty()) {
        HideAddSessionMenu();
    } else {
        Engine::Debug::Log("UIMySessions | no reserved sessions; showing the session code entry");
        ShowAddSessionMenu();
    }
    SetIsLoading(false);
}

Engine::Task<void> UIMySessions::JoinSessionAsync(std::string sessionCode) {
    auto* controller = virtualTourBrowserController.Get();
    // A copy: joining may rebuild the controller's list.
    const std::vector<SessionPtr> reserved =
        controller ? controller->ReservedTours() : std::vector<SessionPtr>{};
    for (const auto& session : reserved) {
        if (!session)
            continue;
        if (session->SessionCode == sessionCode) {
            co_await JoinSessionAsync(session, false);
            co_return;
        }
        if (session->SpectatorSessionCode == sessionCode) {
            co_await JoinSessionAsync(session, true);
            co_return;
        }
    }
    Engine::Debug::LogError("Could not enter session " + sessionCode + ". Session not found.");
}

Engine::Task<void> UIMySessions::JoinSessionAsync(SessionPtr session, bool joinAsSpectator) {
    if (enteringSession)
        co_return;
    // A click during the fade of a scene switch would enter a session whose
    // scene load is dropped; the join is ignored and may be clicked again.
    auto* registry = Framework::ServiceRegistry::Instance();
    auto* transition = registry ? registry->TryGetDataProvider<ISceneTransitionProvider>() : nullptr;
    if (transition && transition->IsTransitioning()) {
        Engine::Debug::LogWarning("UIMySessions | ignored a join during a scene transition.");
        co_return;
    }
    enteringSession = true;
    if (!session || !session->Tour) {
        Engine::Debug::LogError("Could not enter session " + (session ? session->TourId.value_or("") : "") +
                                ". Data not found.");
        // Nothing was entered: a later join must not be ignored.
        enteringSession = false;
        co_return;
    }
    auto* service = sessionService;
    if (!service) {
        Engine::Debug::LogError("UIMySessions | No session service to enter the session with.");
        enteringSession = false;
        co_return;
    }

    Engine::Ref<UIMySessions> self = this;
    try {
        auto enter = service->EnterSessionAsync(session, joinAsSpectator);
        co_await std::move(enter);
    } catch (...) {
        if (self)
            self->enteringSession = false;
        throw;
    }
    // Entering replaces this scene; a screen still here whose session the
    // service did not take (it rejected it) can join again.
    if (self && service->CurrentSession() != session)
        enteringSession = false;
}

void UIMySessions::ShowAddSessionMenu() {
    PlayClickSFX();
    if (auto* list = sessionsList.Get())
        list->SetActive(false);
    if (auto* entry = UIEnterSessionCode::Instance())
        entry->Show();
}

void UIMySessions::HideAddSessionMenu() {
    if (auto* entry = UIEnterSessionCode::Instance())
        entry->Hide();
    if (auto* list = sessionsList.Get())
        list->SetActive(true);
}

void UIMySessions::PlayClickSFX() const {
    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, transform()->position());
}

void UIMySessions::ShowNotConnectedDialog() {
    auto* dialog = SharedDialog();
    if (!dialog)
        return;
    Engine::Ref<UIMySessions> self = this;
    dialog->SetMode(DialogMode::CancelAndConfirm);
    dialog->SetTargetObject(nullptr);
    dialog->SetConfirmText(Localized("Button.Retry"));
    dialog->SetCancelText(Localized("Button.Quit"));
    dialog->SetClickCanceled([] { Engine::Application::Quit(); });
    dialog->SetClicked([self] {
        if (auto* screen = self.Get())
            Engine::FireAndForget(screen->InitializeAsync(true));
    });
    dialog->SetTitle(Localized("Dialog.Title.CheckConnection"));
    dialog->SetMessage(Localized("Dialog.Message.CheckConnection"));
    dialog->Show();
}

void UIMySessions::ShowErrorLoadingSessionsDialog() {
    auto* dialog = SharedDialog();
    if (!dialog)
        return;
    Engine::Ref<UIMySessions> self = this;
    dialog->SetMode(DialogMode::Confirm);
    dialog->SetTargetObject(nullptr);
    dialog->SetClickCanceled(nullptr);
    dialog->SetClicked([self] {
        if (auto* screen = self.Get())
            Engine::FireAndForget(screen->InitializeAsync(true));
    });
    dialog->SetConfirmText(Localized("Button.Retry"));
    dialog->SetTitle(Localized("Dialog.Title.UnexpectedError"));
    dialog->SetMessage(Localized("Dialog.Message.ErrorLoadingSessions"));
    dialog->Show();
}

} // namespace Corvane::Sessions::UI

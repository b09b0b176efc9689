#include "app/screens/mysessions/UISessionCard.h"

#include <utility>

#include "app/screens/browser/ImageExtensions.h"
#include "app/screens/browser/LoadedTourData.h"
#include "app/screens/browser/VirtualTourBrowserController.h"
#include "app/screens/mysessions/LocalizedText.h"
#include "app/screens/mysessions/UIEnterSessionCode.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "app/ui/UIPopupDialog.h"
#include "data/core/Text.h"
#include "data/extensions/CorvaneSessionExtensions.h"
#include "data/models/Tour.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/ui/Sprite.h"

namespace Corvane::Sessions::UI {

namespace {

void SetTextOf(const Engine::Ref<Engine::UI::Text>& label, std::string value) {
    if (auto* text = label.Get())
        text->SetText(std::move(value));
}

void Connect(Engine::Connection& connection, const Engine::Ref<Engine::UI::Button>& button,
             std::function<void()> handler) {
    if (auto* b = button.Get())
        connection = b->onClick.Subscribe(std::move(handler));
}

} // namespace

UISessionCard::UISessionCard(const UISessionCard& other)
    : ComponentT(other), startTimeText(other.startTimeText), titleText(other.titleText),
      sessionCodeText(other.sessionCodeText), hostNameText(other.hostNameText),
      deleteButton(other.deleteButton), newSessionBadge(other.newSessionBadge),
      sessionCoverImage(other.sessionCoverImage), organizationLogoImage(other.organizationLogoImage),
      joinAsSpectatorButton(other.joinAsSpectatorButton), joinButton(other.joinButton) {}

void UISessionCard::RemapReferences(const Engine::InstantiateMap& map) {
    startTimeText = map.Map(startTimeText.Get());
    titleText = map.Map(titleText.Get());
    sessionCodeText = map.Map(sessionCodeText.Get());
    hostNameText = map.Map(hostNameText.Get());
    deleteButton = map.Map(deleteButton.Get());
    newSessionBadge = map.Map(newSessionBadge.Get());
    sessionCoverImage = map.Map(sessionCoverImage.Get());
    organizationLogoImage = map.Map(organizationLogoImage.Get());
    joinAsSpectatorButton = map.Map(joinAsSpectatorButton.Get());
    joinButton = map.Map(joinButton.Get());
}

void UISessionCard::Awake() {
    Connect(joinClicks, joinButton, [this] { Join_Click(); });
    Connect(spectatorClicks, joinAsSpectatorButton, [this] { JoinAsSpectator_Click(); });
    Connect(deleteClicks, deleteButton, [this] { Delete_Click(); });
}

std::string UISessionCard::FormatStartTime(const Core::DateTime& startsAt) {
    // The designator is fixed English text on every locale.
    return startsAt.Format("M/dd/yyyy   hh:mm tt");
}

void UISessionCard::Bind(SessionPtr session) {
    boundSession = std::move(session);
    const auto& bound = boundSession;
    if (!bound)
        return;
    SetTextOf(titleText, Core::Extensions::CorvaneSessionExtensions::Title(*bound));
    SetTextOf(hostNameText, bound->TourGuideIdentifier.value_or(""));
    SetTextOf(sessionCodeText, bound->SessionCode.value_or(""));
    SetTextOf(startTimeText, FormatStartTime(bound->StartsAt));

    if (auto* logo = organizationLogoImage.Get()) {
        const auto& tour = bound->Tour;
        if (tour && tour->CustomerAccount) {
            std::string url = tour->CustomerAccount->LogoUrl.value_or("");
            // On the controller, so the download goes on while the card is hidden.
            if (auto* controller = Nuvok::VirtualTour::VirtualTourBrowserController::Instance())
                controller->StartRoutine(
                    Nuvok::VirtualTour::ImageExtensions::LoadFromUrl(logo, std::move(url)));
            else
                StartRoutine(Nuvok::VirtualTour::ImageExtensions::LoadFromUrl(logo, std::move(url)));
        }
    }

    if (auto* spectator = joinAsSpectatorButton.Get())
        spectator->gameObject()->SetActive(bound->AllowSpectators &&
                                           !Core::Text::IsNullOrWhiteSpace(bound->SpectatorSessionCode));
    SetDeleteShown(false);
    if (auto* badge = newSessionBadge.Get()) {
        auto* entry = UIEnterSessionCode::Instance();
        const auto& added = entry ? entry->LastAddedSession() : nullptr;
        badge->SetActive(added && added->Id == bound->Id);
    }
}

void UISessionCard::OnEnable() {
    if (sessionCoverImage && boundSession)
        LoadCoverImage(boundSession);
}

void UISessionCard::LoadCoverImage(const SessionPtr& session) {
    if (!session || !session->Tour)
        return;
    const auto& tour = *session->Tour;
    if (Core::Text::IsNullOrWhiteSpace(tour.CoverArtLandscapeUrl))
        return;
    auto* cover = sessionCoverImage.Get();
    if (!cover)
        return;
    if (const auto& texture = tour.LoadedLandscapeSprite) {
        const Engine::UI::Rect whole(0, 0, static_cast<float>(texture->width()),
                                     static_cast<float>(texture->height()));
        cover->SetSprite(Engine::UI::Sprite::Create(texture, whole, Engine::Vector2(0.0f, 0.0f)));
        return;
    }
    StartRoutine(Nuvok::VirtualTour::ImageExtensions::LoadFromUrl(cover, *tour.CoverArtLandscapeUrl));
}

void UISessionCard::SetDeleteShown(bool shown) {
    if (auto* button = deleteButton.Get())
        button->gameObject()->SetActive(shown);
}

void UISessionCard::OnPointerEnter(Engine::UI::PointerEventData&) {
    SetDeleteShown(true);
}

void UISessionCard::OnPointerExit(Engine::UI::PointerEventData&) {
    SetDeleteShown(false);
}

Engine::Task<void> UISessionCard::JoinAsync(bool joinAsSpectator) {
    auto* screen = UIMySessions::Instance();
    if (!screen)
        co_return;
    screen->PlayClickSFX();
    auto join = screen->JoinSessionAsync(boundSession, joinAsSpectator);
    co_await std::move(join);
}

void UISessionCard::Join_Click() {
    Engine::FireAndForget(JoinAsync(false));
}

void UISessionCard::JoinAsSpectator_Click() {
    Engine::FireAndForget(JoinAsync(true));
}

void UISessionCard::Delete_Click() {
    if (auto* screen = UIMySessions::Instance())
        screen->PlayClickSFX();
    auto* dialog = ::Corvane::UI::UIPopupDialog::Instance();
    if (!dialog)
        return;
    Engine::Ref<UISessionCard> self = this;
    dialog->SetMode(::Corvane::UI::DialogMode::CancelAndConfirm);
    dialog->SetTargetObject(gameObject());
    dialog->SetClicked([self] {
        if (auto* card = self.Get())
            Engine::FireAndForget(card->RemoveSessionAsync());
    });
    // An earlier request's cancel action (quitting, say) must not answer this one.
    dialog->SetClickCanceled(nullptr);
    dialog->SetTitle(Localized("Dialog.Title.RemoveSession"));
    dialog->SetMessage(Localized("Dialog.Message.RemoveSession"));
    dialog->Show();
}

Engine::Task<void> UISessionCard::RemoveSessionAsync() {
    auto* dialog = ::Corvane::UI::UIPopupDialog::Instance();
    if (!IsAlive() || !dialog || dialog->TargetObject() != gameObject())
        co_return;
    auto* cache = Nuvok::VirtualTour::LoadedTourData::Instance();
    auto assignment =
        cache && boundSession ? cache->getVistorAssignmentByTourSession(*boundSession) : nullptr;
    if (!assignment)
        co_return;
    Engine::Ref<Nuvok::VirtualTour::VirtualTourBrowserController> controller =
        Nuvok::VirtualTour::VirtualTourBrowserController::Instance();
    if (!controller)
        co_return;

    // The reload below destroys this card: nothing after the first await touches it.
    auto remove = controller->RemoveVisitorAssignmentAsync(assignment->Id.value_or(""));
    co_await std::move(remove);
    co_await Engine::Delay(500);
    if (auto* screen = UIMySessions::Instance()) {
        auto reload = screen->InitializeAsync(true);
        co_await std::move(reload);
    }
}

} // namespace Corvane::Sessions::UI

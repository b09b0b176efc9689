/*
 * Runs the session-code panel: keyboard events edit the code, and the add and join buttons start
 * tasks that share one lookup and reservation step. Each task checks the code, sets currentState
 * and awaits AddVisitorAssignmentAsync, which chooses its branch by that state once the lookup is
 * back. The loading indicator's active flag doubles as the busy lock for typing and for both
 * tasks. A newly reserved session is kept in lastAddedSession for the list view to pick up at its
 * next bind.
 */
#include "app/screens/mysessions/UIEnterSessionCode.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "app/screens/browser/LoadedTourData.h"
#include "app/screens/browser/VirtualTourBrowserController.h"
#include "app/screens/mysessions/LocalizedText.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "data/models/Tour.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/tasks/FrameWaits.h"

namespace Corvane::Sessions::UI {

namespace {

std::shared_ptr<Core::Data::IVirtualTourRepository> NewRepository() {
    return std::make_shared<Core::Data::KnackVirtualTourRepository>();
}

// A button that is not set is skipped, so the panel still wakes without it.
void Connect(Engine::Connection& connection, const Engine::Ref<Engine::UI::Button>& button,
             std::function<void()> handler) {
    if (auto* b = button.Get())
        connection = b->onClick.Subscribe(std::move(handler));
}

// The length a limit of the code field counts.
int CodeLength(std::string_view code) {
    // Counts UTF-16 units, not bytes: an accented letter is 1, while an emoji outside the basic
    // plane is 2 of the 5 allowed.
    return static_cast<int>(Engine::Utf8::LengthUtf16(code));
}

// Turns the loading indicator off however the lookup ends.
struct LoadingScope {
    // A weak reference, because the lookup can end after the panel is destroyed.
    Engine::Ref<UIEnterSessionCode> panel;
    ~LoadingScope() {
        if (auto* p = panel.Get())
            p->SetIsLoading(false);
    }
};

} // namespace

UIEnterSessionCode::UIEnterSessionCode() : _repository(NewRepository()) {}

// The last added session, the state and the subscriptions are not copied; the clone wires its own
// buttons in Awake.
UIEnterSessionCode::UIEnterSessionCode(const UIEnterSessionCode& other)
    : SingletonComponent(other), canvas(other.canvas),
      virtualTourBrowserControl(other.virtualTourBrowserControl), loadingIndicator(other.loadingIndicator),
      inputCodeText(other.inputCodeText), joinStatusText(other.joinStatusText),
      keyboardAnchor(other.keyboardAnchor), addButton(other.addButton), joinButton(other.joinButton),
      cancelButton(other.cancelButton), _repository(NewRepository()) {}

void UIEnterSessionCode::RemapReferences(const Engine::InstantiateMap& map) {
    canvas = map.Map(canvas.Get());
    virtualTourBrowserControl = map.Map(virtualTourBrowserControl.Get());
    loadingIndicator = map.Map(loadingIndicator.Get());
    inputCodeText = map.Map(inputCodeText.Get());
    joinStatusText = map.Map(joinStatusText.Get());
    keyboardAnchor = map.Map(keyboardAnchor.Get());
    addButton = map.Map(addButton.Get());
    joinButton = map.Map(joinButton.Get());
    cancelButton = map.Map(cancelButton.Get());
}

void UIEnterSessionCode::Awake() {
    SingletonComponent::Awake();
    // A second panel must stop here, or its buttons would start flows beside those of the real
    // instance.
    if (!IsAlive() || Instance() != this)
        return;
    Connect(addClicks, addButton, [this] { Add_Click(); });
    Connect(joinClicks, joinButton, [this] { clickJoin(); });
    Connect(cancelClicks, cancelButton, [this] { Cancel_Click(); });
    ResetCanvasState();
}

void UIEnterSessionCode::OnDestroy() {
    // Scoped subscriptions: they let go of the keyboard if it still exists.
    keyPressed.Disconnect();
    backspacePressed.Disconnect();
    SingletonComponent::OnDestroy();
}

// ---- State ----

bool UIEnterSessionCode::IsOpen() const {
    auto* panel = canvas.Get();
    return panel && panel->activeSelf();
}

// The indicator object is the only record of a running lookup, so it has to be set for the busy
// checks to take effect.
bool UIEnterSessionCode::IsLoading() const {
    auto* indicator = loadingIndicator.Get();
    return indicator && indicator->activeSelf();
}

void UIEnterSessionCode::SetIsLoading(bool value) {
    if (auto* indicator = loadingIndicator.Get())
        indicator->SetActive(value);
}

std::string UIEnterSessionCode::CodeText() const {
    auto* text = inputCodeText.Get();
    return text ? text->text() : std::string();
}

void UIEnterSessionCode::SetCodeText(std::string value) {
    if (auto* text = inputCodeText.Get())
        text->SetText(std::move(value));
}

std::string UIEnterSessionCode::TrimmedCode() const {
    return std::string(Engine::Utf8::TrimWhiteSpace(CodeText()));
}

// ---- Panel ----

void UIEnterSessionCode::Show() {
    // Emptied here because ResetCanvasState leaves the status line alone.
    if (auto* status = joinStatusText.Get())
        status->SetText("");
    ResetCanvasState();
    if (auto* panel = canvas.Get())
        panel->SetActive(true);
    // Without a keyboard in the world the panel still opens, only without typing.
    if (auto* keyboard = ::Corvane::UI::UIVirtualKeyboard::Instance()) {
        keyPressed = keyboard->KeyPressed.Subscribe([this](const std::string& key) { OnKeyPressed(key); });
        backspacePressed = keyboard->BackspacePressed.Subscribe([this] { OnBackspacePressed(); });
        if (auto* anchor = keyboardAnchor.Get())
            keyboard->Open(*anchor);
        else
            keyboard->Open();
    }
}

// The code, the loading flag and the state stay as they are; the next Show resets them.
void UIEnterSessionCode::Hide() {
    keyPressed.Disconnect();
    backspacePressed.Disconnect();
    if (auto* keyboard = ::Corvane::UI::UIVirtualKeyboard::Instance())
        keyboard->Close();
    if (auto* panel = canvas.Get())
        panel->SetActive(false);
}

// Must not touch the status line: the not-found and already-added paths show their message and
// then reset, and the message has to stay readable.
void UIEnterSessionCode::ResetCanvasState() {
    SetCodeText("");
    SetIsLoading(false);
    currentState = State::NONE;
}

// ---- Typing ----

void UIEnterSessionCode::OnKeyPressed(const std::string& key) {
    if (IsLoading())
        return;
    // Trimming before the append drops a space typed earlier: "A " plus "B" gives "AB". A key that
    // would pass the limit is ignored whole, so "ABCDE" plus "F" stays "ABCDE".
    std::string candidate = TrimmedCode() + key;
    if (CodeLength(candidate) <= maxSessionCodeLength)
        SetCodeText(std::move(candidate));
}

void UIEnterSessionCode::OnBackspacePressed() {
    if (IsLoading())
        return;
    const std::string code = CodeText();
    if (code.empty())
        return;
    // Removes a whole code point, as cutting one byte could leave broken UTF-8.
    SetCodeText(Engine::Utf8::RemoveLastCodePoint(code));
}

// ---- Status lines ----

void UIEnterSessionCode::ShowStatus(std::string_view key, Engine::Color color) {
    auto* status = joinStatusText.Get();
    if (!status)
        return;
    status->SetText(Localized(key));
    status->SetColor(color);
    // Re-activation restarts the line's animation.
    status->gameObject()->SetActive(false);
    status->gameObject()->SetActive(true);
}

void UIEnterSessionCode::ShowInvalidSessionCodeStatus() {
    ShowStatus("Text.InvalidSessionCode", errorColor);
}
void UIEnterSessionCode::ShowSessionNotFoundStatus() {
    ShowStatus("Text.SessionNotFound", errorColor);
}
void UIEnterSessionCode::ShowSessionAlreadyAddedStatus() {
    ShowStatus("Text.SessionAlreadyAdded", errorColor);
}
void UIEnterSessionCode::ShowJoiningStatus() {
    ShowStatus("Text.Joining", progressColor);
}
void UIEnterSessionCode::ShowAddingStatus() {
    ShowStatus("Text.Adding", progressColor);
}

void UIEnterSessionCode::noSessionFoundWithSessionCode() {
    SetCodeText("");
    ShowSessionNotFoundStatus();
    ResetCanvasState();
}

// ---- Buttons ----

void UIEnterSessionCode::PlayClickSFX() const {
    if (auto* screen = UIMySessions::Instance())
        screen->PlayClickSFX();
}

// Clears the status line as well, since it may still show the progress text of the flow that
// failed.
void UIEnterSessionCode::ResetAfterFailure() {
    if (auto* status = joinStatusText.Get())
        status->SetText("");
    ResetCanvasState();
}

void UIEnterSessionCode::Add_Click() {
    Engine::FireAndForget(AddAsync());
}

void UIEnterSessionCode::clickJoin() {
    Engine::FireAndForget(JoinAsync());
}

// Not held back by IsLoading, so the guest can leave the panel during a lookup.
void UIEnterSessionCode::Cancel_Click() {
    PlayClickSFX();
    if (auto* screen = UIMySessions::Instance())
        screen->HideAddSessionMenu();
}

Engine::Task<void> UIEnterSessionCode::AddAsync() {
    PlayClickSFX();
    if (IsLoading())
        co_return;
    ShowAddingStatus();
    // A code of 2 units is refused here, before any state changes; the invalid-code text replaces
    // the progress text just shown.
    if (CodeLength(TrimmedCode()) < minSessionCodeLength) {
        ShowInvalidSessionCodeStatus();
        co_return;
    }

    co_await Engine::BindToOwner(Engine::Ref(this));
    // Has to be set before the shared step runs, which picks its branch from it.
    currentState = State::ADDING;
    try {
        auto lookup = AddVisitorAssignmentAsync();
        SessionPtr session = co_await std::move(lookup);
        // Null means the shared step has already dealt with the status line, so there is nothing
        // to reload.
        if (session) {
            if (auto* screen = UIMySessions::Instance()) {
                screen->HideAddSessionMenu();
                auto reload = screen->InitializeAsync(true);
                co_await std::move(reload);
            }
        }
    } catch (...) {
        // A cancel leaves through this call; the reset below is for errors that were logged.
        Engine::RethrowCancelOrLog(std::current_exception());
        ResetAfterFailure();
        co_return;
    }
    currentState = State::NONE;
}

Engine::Task<void> UIEnterSessionCode::JoinAsync() {
    PlayClickSFX();
    if (IsLoading())
        co_return;
    // Copied now, because the field may have been reset by the time the join below needs the code.
    const std::string code = TrimmedCode();
    if (CodeLength(code) < minSessionCodeLength) {
        ShowInvalidSessionCodeStatus();
        co_return;
    }

    co_await Engine::BindToOwner(Engine::Ref(this));
    currentState = State::JOINING;
    try {
        auto lookup = AddVisitorAssignmentAsync();
        SessionPtr session = co_await std::move(lookup);
        if (session) {
            if (auto* screen = UIMySessions::Instance()) {
                // The screen can go away during the reload or the two-second wait, so it is looked
                // up again before the join.
                Engine::Ref<UIMySessions> screenRef = screen;
                auto reload = screen->InitializeAsync(true);
                co_await std::move(reload);
                co_await Engine::Delay(2000);
                if (auto* current = screenRef.Get()) {
                    auto join = current->JoinSessionAsync(code);
                    co_await std::move(join);
                }
            }
        }
    } catch (...) {
        Engine::RethrowCancelOrLog(std::current_exception());
        ResetAfterFailure();
        co_return;
    }
    currentState = State::NONE;
}

// Throws when the repository or the reservation fails, or when no controller is set; both callers
// catch that, log it and reset the panel. It relies on the caller having set currentState.
Engine::Task<UIEnterSessionCode::SessionPtr> UIEnterSessionCode::AddVisitorAssignmentAsync() {
    co_await Engine::BindToOwner(Engine::Ref(this));
    SetIsLoading(true);
    // Covers the lookup and the reservation on every way out, including exceptions, but not the
    // reload the callers do afterwards.
    LoadingScope loading{this};

    // The local copy keeps the repository alive across the awaits, whatever happens to the panel.
    auto repository = _repository;
    auto lookup = repository->GetSessionByCode(TrimmedCode(), true);
    SessionPtr session = co_await std::move(lookup);

    // Read only after the lookup: if the panel was reset meanwhile, for example by Show, the state
    // is NONE and nothing is reserved.
    switch (currentState) {
    case State::JOINING: {
        if (!session) {
            noSessionFoundWithSessionCode();
            co_return nullptr;
        }
        auto tourRead = repository->GetTourById(session->TourId.value_or(""));
        auto tour = co_await std::move(tourRead);
        session->Tour = std::move(tour);
        ShowJoiningStatus();
        auto* cache = Nuvok::VirtualTour::LoadedTourData::Instance();
        // A session that is already reserved is not written again but is still returned, so the
        // caller goes on to join it. Without a cache it counts as not reserved.
        if (!cache || !cache->isTourSessionReserved(*session)) {
            Engine::Ref<Nuvok::VirtualTour::VirtualTourBrowserController> controller =
                virtualTourBrowserControl;
            if (!controller)
                throw std::logic_error("UIEnterSessionCode | No tour browser controller is set.");
            auto reserve = controller->ReserveTourSession(session);
            co_await std::move(reserve);
            // Set only once the reservation has succeeded, so a failed one is never offered to the
            // list view as new.
            lastAddedSession = session;
        }
        co_return session;
    }
    case State::ADDING: {
        if (!session) {
            noSessionFoundWithSessionCode();
            co_return nullptr;
        }
        SetCodeText("");
        auto* cache = Nuvok::VirtualTour::LoadedTourData::Instance();
        // Unlike a join, adding a session that is already reserved ends here: the caller gets null
        // and neither closes the menu nor reloads.
        if (cache && cache->isTourSessionReserved(*session)) {
            ShowSessionAlreadyAddedStatus();
            // Drops an earlier session too, so the next bind does not scroll to it.
            lastAddedSession = nullptr;
            ResetCanvasState();
            co_return nullptr;
        }
        Engine::Ref<Nuvok::VirtualTour::VirtualTourBrowserController> controller = virtualTourBrowserControl;
        if (!controller)
            throw std::logic_error("UIEnterSessionCode | No tour browser controller is set.");
        auto reserve = controller->ReserveTourSession(session);
        co_await std::move(reserve);
        lastAddedSession = session;
        co_return session;
    }
    case State::NONE:
        break;
    }
    co_return nullptr;
}

} // namespace Corvane::Sessions::UI

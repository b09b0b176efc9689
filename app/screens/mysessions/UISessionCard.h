#pragma once
// One reserved session in the my-sessions row: title, start time, host, code,
// the provider's logo and the tour's cover picture, a join button, a
// spectator button (only for sessions that allow spectators and have a
// spectator code), a badge for the session just added by code, and a delete
// button that shows while the pointer rests on the card.
//
// Cards are made by the list view from a template. The cover picture is
// loaded when the card becomes visible, not when it is bound: cards are
// bound while the list is hidden. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "data/core/DateTime.h"
#include "data/models/CorvaneSession.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Corvane::Sessions::UI {

class UISessionCard final : public Engine::ComponentT<UISessionCard>,
                            public Engine::UI::IPointerEnterHandler,
                            public Engine::UI::IPointerExitHandler {
public:
    using SessionPtr = std::shared_ptr<Core::Models::CorvaneSession>;

    UISessionCard() = default;
    // A copy keeps the template's controls (re-pointed by RemapReferences), not its session.
    UISessionCard(const UISessionCard& other);

    std::string_view TypeName() const override { return "UISessionCard"; }

    // ---- Template settings ----
    Engine::Ref<Engine::UI::Text> startTimeText;
    Engine::Ref<Engine::UI::Text> titleText;
    Engine::Ref<Engine::UI::Text> sessionCodeText; // optional
    Engine::Ref<Engine::UI::Text> hostNameText;
    Engine::Ref<Engine::UI::Button> deleteButton;
    Engine::Ref<Engine::GameObject> newSessionBadge;
    Engine::Ref<Engine::UI::Image> sessionCoverImage;     // optional
    Engine::Ref<Engine::UI::Image> organizationLogoImage; // optional
    Engine::Ref<Engine::UI::Button> joinAsSpectatorButton;
    // Wired to Join_Click when the card wakes, as the spectator and delete
    // buttons are to theirs (copied controls lose their subscribers).
    Engine::Ref<Engine::UI::Button> joinButton;

    const SessionPtr& session() const { return boundSession; }

    // "M/dd/yyyy   hh:mm tt" with "AM"/"PM" whatever the locale, the clock value
    // as stored (no time-zone conversion).
    static std::string FormatStartTime(const Core::DateTime& startsAt);

    void Bind(SessionPtr session);
    void LoadCoverImage(const SessionPtr& session);

    void Join_Click();
    void JoinAsSpectator_Click();
    void Delete_Click();
    // The delete dialog's confirm action: removes the reservation and reloads
    // the list from the database.
    Engine::Task<void> RemoveSessionAsync();
    Engine::Task<void> JoinAsync(bool joinAsSpectator);

    void OnPointerEnter(Engine::UI::PointerEventData& eventData) override;
    void OnPointerExit(Engine::UI::PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void SetDeleteShown(bool shown);

    SessionPtr boundSession;
    Engine::Connection joinClicks;
    Engine::Connection spectatorClicks;
    Engine::Connection deleteClicks;
};

} // namespace Corvane::Sessions::UI

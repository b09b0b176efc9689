#include "app/console/ControllerScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <poll.h>
#include <unistd.h>

#include <fmt/format.h>

#include "app/screens/mysessions/UISessionCard.h"
#include "app/services/ISceneService.h"
#include "app/ui/Narration.h"
#include "app/ui/keyboard/VRKeyboardKey.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/Services.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/framework/input/ScriptedController.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corvane::Console {

namespace {

using Engine::GameObject;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The first word and the rest, trimmed.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view s) {
    s = Trim(s);
    std::size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])))
        ++end;
    return {s.substr(0, end), Trim(s.substr(end))};
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A quoted argument loses its quotes; an unquoted one is taken as it stands.
std::optional<std::string> Argument(std::string_view s, std::string& error) {
    s = Trim(s);
    if (s.empty())
        return std::string();
    if (s.front() != '"')
        return std::string(s);
    if (s.size() < 2 || s.back() != '"') {
        error = "a quoted text must end with a quote";
        return std::nullopt;
    }
    return std::string(s.substr(1, s.size() - 2));
}

std::string Quoted(std::string_view s) {
    return ::Corvane::UI::Narration::Quote(s);
}

} // namespace

std::optional<ScriptAction> ParseScriptLine(std::string_view line, std::string& error) {
    error.clear();
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#')
        return std::nullopt;
    auto [verb, rest] = SplitWord(text);
    const std::string command = Lower(verb);
    ScriptAction action;
    if (command == "click") {
        auto [first, afterFirst] = SplitWord(rest);
        if (Lower(first) == "card") {
            auto [number, label] = SplitWord(afterFirst);
            int card = 0;
            auto parsed = std::from_chars(number.data(), number.data() + number.size(), card);
            if (number.empty() || parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() ||
                card < 1) {
                error = "click card needs the card's number, from 1";
                return std::nullopt;
            }
            auto button = Argument(label, error);
            if (!button)
                return std::nullopt;
            action.kind = ScriptAction::Kind::ClickCard;
            action.card = card;
            action.text = *button;
            return action;
        }
        if (Lower(first) == "asset") {
            auto [number, extra] = SplitWord(afterFirst);
            int item = 0;
            auto parsed = std::from_chars(number.data(), number.data() + number.size(), item);
            if (number.empty() || parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() ||
                item < 1 || !extra.empty()) {
                error = "click asset needs the item's number, from 1";
                return std::nullopt;
            }
            action.kind = ScriptAction::Kind::ClickAsset;
            action.card = item;
            return action;
        }
        if (Lower(first) == "seat") {
            auto [number, extra] = SplitWord(afterFirst);
            int seat = 0;
            auto parsed = std::from_chars(number.data(), number.data() + number.size(), seat);
            if (number.empty() || parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() ||
                seat < 0 || !extra.empty()) {
                error = "click seat needs the seat's number, from 0";
                return std::nullopt;
            }
            action.kind = ScriptAction::Kind::ClickSeat;
            action.card = seat;
            return action;
        }
        auto label = Argument(rest, error);
        if (!label)
            return std::nullopt;
        if (label->empty()) {
            error = "click needs what to click: a button's label, card N or seat N";
            return std::nullopt;
        }
        action.kind = ScriptAction::Kind::Click;
        action.text = *label;
        return action;
    }
    if (command == "type") {
        auto characters = Argument(rest, error);
        if (!characters)
            return std::nullopt;
        if (characters->empty()) {
            error = "type needs the characters to type";
            return std::nullopt;
        }
        action.kind = ScriptAction::Kind::Type;
        action.text = *characters;
        return action;
    }
    if (command == "press") {
        const std::string button = Lower(rest);
        action.kind = ScriptAction::Kind::Press;
        if (button == "back")
            action.text = "Back";
        else if (button == "trigger" || button == "select")
            action.text = "Select";
        else if (button == "menu")
            action.text = "Menu";
        else {
            error = "press knows back, trigger and menu";
            return std::nullopt;
        }
        return action;
    }
    if (command == "push") {
        auto [what, axes] = SplitWord(rest);
        auto [xText, afterX] = SplitWord(axes);
        auto [yText, extra] = SplitWord(afterX);
        auto number = [](std::string_view text, float& out) {
            const std::string value(text);
            auto parsed = std::from_chars(value.data(), value.data() + value.size(), out);
            return !value.empty() && parsed.ec == std::errc() && parsed.ptr == value.data() + value.size() &&
                   std::isfinite(out) && out >= -1.0f && out <= 1.0f;
        };
        if (Lower(what) != "thumbstick" || !number(xText, action.x) || !number(yText, action.y) ||
            !extra.empty()) {
            error = "push knows thumbstick X Y, each from -1 to 1";
            return std::nullopt;
        }
        action.kind = ScriptAction::Kind::Push;
        action.text = "Thumbstick";
        return action;
    }
    if (command == "wait") {
        double seconds = -1;
        const std::string value(rest);
        auto parsed = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (value.empty() || parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() ||
            !std::isfinite(seconds) || seconds < 0) {
            error = "wait needs a number of seconds";
            return std::nullopt;
        }
        action.kind = ScriptAction::Kind::Wait;
        action.seconds = seconds;
        return action;
    }
    if (command == "look") {
        auto [first, second] = SplitWord(rest);
        auto angle = [](std::string_view text, float& out) {
            const std::string value(text);
            auto parsed = std::from_chars(value.data(), value.data() + value.size(), out);
            return !value.empty() && parsed.ec == std::errc() && parsed.ptr == value.data() + value.size() &&
                   std::isfinite(out) && std::fabs(out) <= 360.0f;
        };
        action.kind = ScriptAction::Kind::Look;
        if (!angle(first, action.yaw) || (!second.empty() && !angle(second, action.pitch))) {
            error = "look needs a yaw and maybe a pitch, in degrees (-360 to 360)";
            return std::nullopt;
        }
        return action;
    }
    if (command == "quit" && rest.empty()) {
        action.kind = ScriptAction::Kind::Quit;
        return action;
    }
    error = "unknown action";
    return std::nullopt;
}

// ---- Sources ----

namespace {

class LineList final : public ScriptSource {
public:
    explicit LineList(std::vector<std::string> lines) : lines(lines.begin(), lines.end()) {}
    std::optional<std::string> Next() override {
        if (lines.empty())
            return std::nullopt;
        auto line = std::move(lines.front());
        lines.pop_front();
        return line;
    }
    bool Finished() const override { return lines.empty(); }

private:
    std::deque<std::string> lines;
};

// Standard input, read on a thread so that a user can type while the
// application runs; the thread polls with a short bound so that it can be
// joined at shutdown even while nobody types.
class StandardInput final : public ScriptSource {
public:
    StandardInput() : reader([this] { Read(); }) {}
    ~StandardInput() override {
        stop = true;
        reader.join();
    }
    std::optional<std::string> Next() override {
        std::lock_guard lock(mutex);
        if (lines.empty())
            return std::nullopt;
        auto line = std::move(lines.front());
        lines.pop_front();
        return line;
    }
    bool Finished() const override {
        std::lock_guard lock(mutex);
        return ended && lines.empty();
    }

private:
    void Read() {
        std::string partial;
        char buffer[4096];
        while (!stop) {
            pollfd fd{STDIN_FILENO, POLLIN, 0};
            const int ready = ::poll(&fd, 1, 100);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            partial.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = partial.find('\n')) != std::string::npos) {
                std::lock_guard lock(mutex);
                lines.push_back(partial.substr(0, end));
                partial.erase(0, end + 1);
            }
        }
        std::lock_guard lock(mutex);
        if (!partial.empty())
            lines.push_back(partial);
        ended = true;
    }

    mutable std::mutex mutex;
    std::deque<std::string> lines;
    bool ended = false;
    std::atomic<bool> stop{false};
    std::thread reader; // last: it starts reading at once
};

} // namespace

std::unique_ptr<ScriptSource> ScriptSource::FromLines(std::vector<std::string> lines) {
    return std::make_unique<LineList>(std::move(lines));
}

std::unique_ptr<ScriptSource> ScriptSource::Open(const std::string& path) {
    if (path == "-")
        return std::make_unique<StandardInput>();
    std::ifstream in(path);
    std::vector<std::string> lines;
    if (!in) {
        Engine::Debug::LogError("Input | cannot read the script " + Quoted(path));
        return FromLines({});
    }
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return FromLines(std::move(lines));
}

// ---- Aiming ----

std::optional<Engine::Vector3> FindAimPoint(GameObject* control, Engine::Vector3 origin, std::string& why) {
    why.clear();
    auto* rect = Engine::UI::RectTransform::Of(control);
    Engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // lower-left, upper-left, upper-right, lower-right
    auto at = [&](float u, float v) {
        Engine::Vector3 bottom = corners[0] + (corners[3] - corners[0]) * u;
        Engine::Vector3 top = corners[1] + (corners[2] - corners[1]) * u;
        return bottom + (top - bottom) * v;
    };
    std::vector<std::pair<float, float>> samples{{0.5f, 0.5f}};
    for (float v : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f})
        for (float u : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f})
            samples.emplace_back(u, v);
    std::vector<Engine::UI::RaycastResult> hits;
    std::string coveredBy;
    for (auto [u, v] : samples) {
        const Engine::Vector3 point = at(u, v);
        Engine::UI::GraphicRaycaster::RaycastAll(Engine::Ray(origin, point - origin), hits);
        if (hits.empty())
            continue;
        GameObject* top = hits.front().gameObject.Get();
        if (Engine::UI::ExecuteEvents::GetEventHandler<Engine::UI::IPointerClickHandler>(top) == control)
            return point;
        if (coveredBy.empty() && top)
            coveredBy = top->name();
    }
    why = coveredBy.empty() ? "the ray meets nothing there" : "it is covered by " + Quoted(coveredBy);
    return std::nullopt;
}

namespace {

// The label a control shows: a text on it or on a direct child.
std::string CaptionOf(const GameObject* control) {
    if (auto* own = control->GetComponent<Engine::UI::Text>())
        return own->text();
    for (const auto& child : control->children())
        if (child->activeInHierarchy())
            if (auto* label = child->GetComponent<Engine::UI::Text>())
                return label->text();
    return {};
}

bool NameMatches(const std::string& objectName, const std::string& wanted) {
    const std::string name = Lower(objectName);
    const std::string want = Lower(wanted);
    return name == want || name == want + "button";
}

// The visible controls under root (all of the world when null) that a
// label or name picks: labels first, names only when no label matches.
std::vector<GameObject*> ControlsNamed(const std::string& wanted, const GameObject* root) {
    std::vector<GameObject*> byLabel, byName;
    for (auto* selectable : Engine::CurrentWorld().FindObjectsOfType<Engine::UI::Selectable>(false)) {
        GameObject* object = selectable->gameObject();
        if (!selectable->isActiveAndEnabled() || !object->activeInHierarchy())
            continue;
        if (root) {
            const GameObject* p = object;
            while (p && p != root)
                p = p->parent();
            if (!p)
                continue;
        }
        if (std::find(byLabel.begin(), byLabel.end(), object) != byLabel.end())
            continue;
        if (CaptionOf(object) == wanted)
            byLabel.push_back(object);
        else if (NameMatches(object->name(), wanted))
            byName.push_back(object);
    }
    return byLabel.empty() ? byName : byLabel;
}

std::vector<Sessions::UI::UISessionCard*> VisibleCards() {
    std::vector<Sessions::UI::UISessionCard*> cards;
    for (auto* card : Engine::CurrentWorld().FindObjectsOfType<Sessions::UI::UISessionCard>(false))
        if (card->gameObject()->activeInHierarchy())
            cards.push_back(card);
    return cards;
}

// A user waits while the fade of a scene switch hides the screens, or while
// a screen shows its loading indicator (its buttons may be ignored or
// replaced meanwhile).
bool ScreenIsBusy(std::string& why) {
    if (auto* transition = Framework::Services::TryGetDataProvider<ISceneTransitionProvider>())
        if (transition->IsTransitioning()) {
            why = "a scene switch is under way";
            return true;
        }
    for (auto* object : Engine::CurrentWorld().FindObjectsOfType<Engine::Transform>(false))
        if (object->gameObject()->name() == "LoadingIndicator" && object->gameObject()->activeInHierarchy()) {
            why = "the screen is still loading";
            return true;
        }
    return false;
}

Engine::Vector3 EyePosition() {
    if (auto* camera = Engine::Camera::main())
        return camera->transform()->position();
    return Engine::Vector3(0.0f, 1.6f, 0.0f);
}

} // namespace

// ---- The runner ----

ScriptedInput::ScriptedInput() = default;
ScriptedInput::~ScriptedInput() = default;

void ScriptedInput::OnDestroy() {
    steps.clear();
    controller.reset();
    source.reset();
}

bool ScriptedInput::WaitWhileBusy(std::string& why) {
    why.clear();
    if (!ScreenIsBusy(why)) {
        busySince.reset();
        return false;
    }
    const double now = Engine::Time::time();
    if (!busySince)
        busySince = now;
    if (now - *busySince >= busyTimeoutSeconds)
        return false; // why says what kept it busy
    // Time spent waiting for the screen does not count against the control's own wait.
    actionStart = now;
    why.clear();
    return true;
}

void ScriptedInput::Fail(const std::string& failure) {
    Engine::Debug::LogWarning(
        fmt::format("Input | line {0}: {1}: {2}; skipped", lineNumber, current, failure));
    steps.clear();
}

void ScriptedInput::QueueClick(std::function<GameObject*(std::string&)> resolve, bool front) {
    auto target = std::make_shared<Engine::Ref<GameObject>>();
    std::vector<PendingStep> click;
    // Aim and press, once the control can be reached.
    click.push_back({[this, resolve, target](std::string& failure) {
        std::string why;
        if (WaitWhileBusy(why))
            return Step::Again;
        if (!why.empty()) {
            failure = why;
            return Step::Failed;
        }
        GameObject* control = resolve(why);
        if (control) {
            auto* selectable = control->GetComponent<Engine::UI::Selectable>();
            if (selectable && !selectable->IsInteractable())
                why = "it cannot be pressed now";
            else if (auto point = FindAimPoint(control, EyePosition(), why)) {
                controller->Aim(EyePosition(), *point);
                controller->Press("Select");
                *target = control;
                return Step::Done;
            }
        }
        if (Engine::Time::time() - actionStart < clickTimeoutSeconds)
            return Step::Again;
        failure = why;
        return Step::Failed;
    }});
    click.push_back({[this](std::string&) {
        controller->Release("Select");
        return Step::Done;
    }});
    // The frame in which the release is processed.
    click.push_back({[](std::string&) { return Step::Done; }});
    if (front)
        steps.insert(steps.begin(), click.begin(), click.end());
    else
        steps.insert(steps.end(), click.begin(), click.end());
}

void ScriptedInput::QueueType(std::string characters, std::size_t index, bool switched) {
    if (index >= characters.size())
        return;
    steps.push_front({[this, characters, index, switched](std::string& failure) {
        const std::string wanted(1, characters[index]);
        std::string busy;
        if (WaitWhileBusy(busy))
            return Step::Again;
        if (!busy.empty()) {
            failure = busy;
            return Step::Failed;
        }
        GameObject* key = nullptr;
        GameObject* shift = nullptr;
        bool exists = false;
        bool anyShown = false;
        for (auto* candidate : Engine::CurrentWorld().FindObjectsOfType<::Corvane::UI::VRKeyboardKey>(true)) {
            const bool shown = candidate->gameObject()->activeInHierarchy();
            anyShown = anyShown || shown;
            if (candidate->token == wanted) {
                exists = true;
                if (shown && !key)
                    key = candidate->gameObject();
            } else if (shown && (candidate->token == "UP" || candidate->token == "LOW") && !shift) {
                shift = candidate->gameObject();
            }
        }
        if (!key && !(exists && shift && !switched)) {
            if (Engine::Time::time() - actionStart < clickTimeoutSeconds && (!anyShown || !exists))
                return Step::Again; // the keyboard may still be opening
            failure = !anyShown ? std::string("the virtual keyboard is not open")
                      : exists  ? "the key " + Quoted(wanted) + " does not show on the virtual keyboard"
                                : "the virtual keyboard has no key " + Quoted(wanted);
            return Step::Failed;
        }
        // After this key's click, the next character (or this one again
        // after a switch of the key group).
        if (key)
            QueueType(characters, index + 1, false);
        else
            QueueType(characters, index, true);
        Engine::Ref<GameObject> chosen = key ? key : shift;
        QueueClick(
            [chosen](std::string& why) -> GameObject* {
                if (!chosen || !chosen->activeInHierarchy()) {
                    why = "the key went away";
                    return nullptr;
                }
                return chosen.Get();
            },
            true);
        return Step::Done;
    }});
}

void ScriptedInput::Begin(const ScriptAction& action) {
    actionStart = Engine::Time::time();
    busySince.reset();
    if (action.kind == ScriptAction::Kind::Press)
        steps.push_back({[this](std::string& failure) {
            std::string why;
            if (WaitWhileBusy(why))
                return Step::Again;
            failure = why;
            return why.empty() ? Step::Done : Step::Failed;
        }});
    switch (action.kind) {
    case ScriptAction::Kind::Click: {
        const std::string label = action.text;
        QueueClick([label](std::string& why) -> GameObject* {
            auto found = ControlsNamed(label, nullptr);
            if (found.empty()) {
                why = "no button " + Quoted(label) + " shows";
                return nullptr;
            }
            // Several with that label: the one the ray can reach, if only one can.
            std::vector<GameObject*> reachable;
            std::string ignored;
            for (auto* control : found)
                if (FindAimPoint(control, EyePosition(), ignored))
                    reachable.push_back(control);
            if (found.size() == 1)
                return found.front();
            if (reachable.size() == 1)
                return reachable.front();
            why = fmt::format("{0} buttons {1} show; say which (click card N {1})", found.size(),
                              Quoted(label));
            return nullptr;
        });
        break;
    }
    case ScriptAction::Kind::ClickCard: {
        const int number = action.card;
        const std::string label = action.text;
        QueueClick([number, label](std::string& why) -> GameObject* {
            auto cards = VisibleCards();
            if (static_cast<int>(cards.size()) < number) {
                why = cards.empty() ? std::string("no session card shows")
                                    : fmt::format("only {} session cards show", cards.size());
                return nullptr;
            }
            auto* card = cards[static_cast<std::size_t>(number - 1)];
            if (label.empty()) {
                auto* join = card->joinButton.Get();
                if (!join || !join->gameObject()->activeInHierarchy()) {
                    why = "the card has no join button";
                    return nullptr;
                }
                return join->gameObject();
            }
            auto found = ControlsNamed(label, card->gameObject());
            if (found.size() != 1) {
                why = found.empty() ? "the card shows no button " + Quoted(label)
                                    : "the card shows several buttons " + Quoted(label);
                return nullptr;
            }
            return found.front();
        });
        break;
    }
    case ScriptAction::Kind::ClickSeat: {
        // The seat map names each marker by its seat.
        const std::string name = fmt::format("Seat marker {0}", action.card);
        const int seat = action.card;
        QueueClick([name, seat](std::string& why) -> GameObject* {
            auto* marker = Engine::CurrentWorld().Find(name);
            if (!marker)
                why = fmt::format("the seat map shows no seat {0}", seat);
            return marker;
        });
        break;
    }
    case ScriptAction::Kind::ClickAsset: {
        // The carousel's items are named so; those shown come in the row's order.
        const int number = action.card;
        QueueClick([number](std::string& why) -> GameObject* {
            auto items = ControlsNamed("AssetItem", nullptr);
            if (static_cast<int>(items.size()) < number) {
                why = items.empty() ? std::string("no asset shows")
                                    : fmt::format("only {} assets show", items.size());
                return nullptr;
            }
            return items[static_cast<std::size_t>(number - 1)];
        });
        break;
    }
    case ScriptAction::Kind::Push: {
        const std::string axis = action.text;
        const Engine::Vector2 value{action.x, action.y};
        steps.push_back({[this, axis, value](std::string&) {
            controller->Push(axis, value);
            return Step::Done;
        }});
        break;
    }
    case ScriptAction::Kind::Type:
        QueueType(action.text, 0, false);
        break;
    case ScriptAction::Kind::Press: {
        const std::string button = action.text;
        steps.push_back({[this, button](std::string&) {
            controller->Press(button);
            return Step::Done;
        }});
        steps.push_back({[this, button](std::string&) {
            controller->Release(button);
            return Step::Done;
        }});
        break;
    }
    case ScriptAction::Kind::Wait: {
        const double until = actionStart + action.seconds;
        steps.push_back(
            {[until](std::string&) { return Engine::Time::time() >= until ? Step::Done : Step::Again; }});
        break;
    }
    case ScriptAction::Kind::Look: {
        const auto turn = Engine::Quaternion::Euler(action.pitch, action.yaw, 0);
        steps.push_back({[turn](std::string& why) {
            auto* camera = Engine::Camera::main();
            if (!camera) {
                why = "there is no head camera";
                return Step::Failed;
            }
            // As a user turns their head: the camera's own turn, inside the rig.
            camera->transform()->SetLocalRotation(turn);
            return Step::Done;
        }});
        break;
    }
    case ScriptAction::Kind::Quit:
        steps.push_back({[](std::string&) {
            Engine::Application::Quit();
            return Step::Done;
        }});
        break;
    }
}

void ScriptedInput::Update() {
    if (!controller) {
        auto* input = Framework::Services::TryGet<Framework::Input::InputSystem>();
        if (!input)
            input = Framework::Input::InputSystem::Current();
        if (!input)
            return; // the registry brings it up a little after the scene
        controller = std::make_unique<Framework::Input::ScriptedController>(*input);
    }
    if (!steps.empty()) {
        // Taken off first: a step may queue the steps that follow it at the front.
        PendingStep step = std::move(steps.front());
        steps.pop_front();
        std::string failure;
        const Step result = step.run(failure);
        if (result == Step::Failed)
            Fail(failure);
        else if (result == Step::Again)
            steps.push_front(std::move(step));
        return;
    }
    if (!source || done)
        return;
    // One line a frame: comments and errors cost a frame each, which keeps the order plain.
    auto line = source->Next();
    if (!line) {
        if (source->Finished()) {
            done = true;
            Engine::Debug::Log("Input | end of script");
        }
        return;
    }
    ++lineNumber;
    std::string error;
    auto action = ParseScriptLine(*line, error);
    current = std::string(Trim(*line));
    if (!action) {
        if (!error.empty())
            Engine::Debug::LogWarning(
                fmt::format("Input | line {0}: {1}: {2}; skipped", lineNumber, Quoted(current), error));
        return;
    }
    Engine::Debug::Log(fmt::format("Input | line {0}: {1}", lineNumber, current));
    Begin(*action);
}

} // namespace Corvane::Console

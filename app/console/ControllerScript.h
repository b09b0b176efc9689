#pragma once
// The scripted controller: lines of a script (a file, or standard input) act
// on the screens through the input system and the UI event system exactly as
// the headset's controller would: the ray is aimed at the control, the
// trigger pressed and released, so the control sees pointer enter, down, up
// and click; typing clicks the keys of the virtual keyboard; "press back" is
// the controller's back button.
//
//   click "Join"          the one visible button labelled Join (or named so)
//   click card 2          the join button of the second visible session card
//   click card 2 "Spectate"  a button of that card by its label
//   click seat 3          the marker of seat 3 on the open seat map
//   type 48291            each character's key on the virtual keyboard
//   press back            the back button (also: press trigger, press menu)
//   wait 2                two seconds of engine time
//   look 90 [-10]         turns the head camera: yaw (right) and pitch (up when negative), degrees
//   quit                  ends the application
//   # a comment           blank lines and comments are skipped
//
// A scene switch (the fade) and a screen's loading indicator are waited out
// first, as a user would; then a control that is not there yet is waited for
// (up to clickTimeoutSeconds of engine time), so a script may click a card
// before the cards have loaded. An
// unknown line, or an action that cannot be done (no such control, several
// match, covered, never interactable), is reported in one warning line and
// skipped. Every action is announced as "Input | line N: ..." when it starts.
//
// ScriptedInput is a component of the base scene; one action runs at a time,
// one step a frame. Main thread only, except the reader of standard input,
// which reads on a thread of its own and is joined when the component goes.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"

namespace Engine {
class GameObject;
}
namespace Framework::Input {
class ScriptedController;
}

namespace Corvane::Console {

struct ScriptAction {
    enum class Kind { Click, ClickCard, ClickSeat, ClickAsset, Type, Press, Push, Wait, Look, Quit };
    Kind kind = Kind::Click;
    // Click: the label; ClickCard: the button's label (empty: join); Type: the
    // characters; Press: the input action ("Back", "Select", "Menu").
    std::string text;
    // ClickCard: the card's position, from 1; ClickSeat: the seat's number, from 0;
    // ClickAsset: the carousel item's position among those shown, from 1.
    int card = 0;
    // Push: the input action ("Thumbstick") and its two axes, for one frame.
    float x = 0;
    float y = 0;
    // Wait.
    double seconds = 0;
    // Look: the head's yaw and pitch, degrees.
    float yaw = 0;
    float pitch = 0;
};

// One line of a script: an action, or none with `error` empty (a blank line,
// a comment) or set (what is wrong with the line).
std::optional<ScriptAction> ParseScriptLine(std::string_view line, std::string& error);

// Where the lines come from. Next gives the next line when one is there;
// Finished once no line will come.
class ScriptSource {
public:
    virtual ~ScriptSource() = default;
    virtual std::optional<std::string> Next() = 0;
    virtual bool Finished() const = 0;

    // "-" reads standard input; anything else is a file, read whole now (a
    // file that cannot be read is reported and gives no line).
    static std::unique_ptr<ScriptSource> Open(const std::string& path);
    static std::unique_ptr<ScriptSource> FromLines(std::vector<std::string> lines);
};

class ScriptedInput final : public Engine::ComponentT<ScriptedInput> {
public:
    // How long a control is waited for once the screens are settled, and how
    // long a scene switch or a loading indicator is waited out.
    static constexpr double clickTimeoutSeconds = 5.0;
    static constexpr double busyTimeoutSeconds = 60.0;

    ScriptedInput();
    ~ScriptedInput() override;
    std::string_view TypeName() const override { return "ScriptedInput"; }

    // Set before the component starts.
    std::unique_ptr<ScriptSource> source;

    // True once the source is finished and the last action done.
    bool Done() const { return done; }
    Framework::Input::ScriptedController* Controller() const { return controller.get(); }

    void Update() override;
    void OnDestroy() override;

private:
    enum class Step { Done, Again, Failed };
    struct PendingStep {
        std::function<Step(std::string& failure)> run;
    };

    void Begin(const ScriptAction& action);
    // The steps of one click on what resolve finds.
    void QueueClick(std::function<Engine::GameObject*(std::string& why)> resolve, bool front = false);
    void QueueType(std::string characters, std::size_t index, bool switched);
    void Fail(const std::string& failure);
    // True while a scene switch or a loading indicator should be waited out;
    // false with `why` set when it lasted too long, false with `why` empty
    // when the screens are settled.
    bool WaitWhileBusy(std::string& why);

    std::unique_ptr<Framework::Input::ScriptedController> controller;
    std::deque<PendingStep> steps;
    std::string current;
    int lineNumber = 0;
    double actionStart = 0;
    std::optional<double> busySince;
    bool done = false;
};

// Where the ray meets the control so that the control is the top-most thing
// under it (its centre first, else other points of its rectangle), seen from
// origin; none, with `why` set, when every point is covered or misses.
std::optional<Engine::Vector3> FindAimPoint(Engine::GameObject* control, Engine::Vector3 origin,
                                            std::string& why);

} // namespace Corvane::Console

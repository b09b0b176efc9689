#pragma once
// The diagnostics system: holds the diagnostics window and shows or closes
// it. The window is built in the base scene when the system initialises,
// visible or not as the profile says.
// Threads: main thread only; a service the registry owns.
#include <string_view>

#include "platform/engine/scene/Object.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/DiagnosticsWindow.h"
#include "platform/framework/Profile.h"

namespace Framework {

class IDiagnosticsSystem {
public:
    virtual ~IDiagnosticsSystem() = default;
    // Shows the window, or closes it: the window is switched off and its object deactivated.
    virtual void ShowDiagnostics(bool show) = 0;
    // True while the window exists, is switched on and its object is active.
    virtual bool IsDiagnosticsVisible() const = 0;
    // The window; null when there is none.
    virtual DiagnosticsWindow* Window() const = 0;
};

struct DiagnosticsSystemProfile {
    static constexpr std::string_view ProfileName = "DiagnosticsSystemProfile";
    bool showDiagnostics = false;

    void FromJson(const ProfileReader& reader) { reader.Read("showDiagnostics", showDiagnostics); }
};

class DiagnosticsSystem : public BaseService, public IDiagnosticsSystem {
public:
    explicit DiagnosticsSystem(DiagnosticsSystemProfile profile = {})
        : BaseService("DiagnosticsSystem"), profile(profile) {}

    void Initialize() override;
    void Destroy() override;

    void ShowDiagnostics(bool show) override;
    bool IsDiagnosticsVisible() const override;
    DiagnosticsWindow* Window() const override { return window.Get(); }

private:
    DiagnosticsSystemProfile profile;
    Engine::Ref<DiagnosticsWindow> window;
};

} // namespace Framework

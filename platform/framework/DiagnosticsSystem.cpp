/*
 * Keeps one window object for the service's lifetime and shows or closes it without rebuilding it.
 * Initialize creates the object, then hands the starting state to ShowDiagnostics, so start-up and
 * later calls take the same path. Without a runtime there is no window: ShowDiagnostics does
 * nothing and IsDiagnosticsVisible answers false.
 */
#include "platform/framework/DiagnosticsSystem.h"

#include <string>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"

namespace Framework {

void DiagnosticsSystem::Initialize() {
    if (!Engine::Runtime::Current()) {
        Engine::Debug::LogWarning("DiagnosticsSystem: no runtime, so no diagnostics window.");
        return;
    }
    Engine::Scene* scene = Engine::SceneManager::GetSceneByBuildIndex(0);
    Engine::GameObject* object =
        scene ? Engine::GameObject::Create(std::string(DiagnosticsWindow::ObjectName), *scene)
              : Engine::GameObject::Create(std::string(DiagnosticsWindow::ObjectName));
    // Built closed so that a hidden window never wakes its counters.
    object->SetActive(false);
    window = object->AddComponent<DiagnosticsWindow>();
    ShowDiagnostics(profile.showDiagnostics);
}

void DiagnosticsSystem::Destroy() {
    if (DiagnosticsWindow* w = window.Get())
        Engine::GameObject::DestroyImmediate(w->gameObject());
    window.Reset();
}

void DiagnosticsSystem::ShowDiagnostics(bool show) {
    DiagnosticsWindow* w = window.Get();
    if (!w)
        return;
    // Both switches move together, since IsDiagnosticsVisible asks for an enabled component on an
    // active object.
    w->SetEnabled(show);
    w->gameObject()->SetActive(show);
}

bool DiagnosticsSystem::IsDiagnosticsVisible() const {
    DiagnosticsWindow* w = window.Get();
    return w && w->isActiveAndEnabled();
}

} // namespace Framework

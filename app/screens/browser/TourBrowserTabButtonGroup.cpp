#include "app/screens/browser/TourBrowserTabButtonGroup.h"

#include "platform/engine/scene/GameObject.h"

namespace {

void SetActive(Engine::GameObject* object, bool value) {
    if (object)
        object->SetActive(value);
}

} // namespace

void TourBrowserTabButtonGroup::showSelected() {
    SetActive(buttonSelected, true);
    SetActive(buttonNotSeleted, false);
}

void TourBrowserTabButtonGroup::showNotSelected() {
    SetActive(buttonSelected, false);
    SetActive(buttonNotSeleted, true);
}

void TourBrowserTabButtonGroup::RemapReferences(const Engine::InstantiateMap& map) {
    buttonSelected = map.Map(buttonSelected);
    buttonNotSeleted = map.Map(buttonNotSeleted);
}

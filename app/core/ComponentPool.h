#pragma once
// A pool of copies of one template component, so that objects shown and hidden
// often (list items, markers) are reused instead of created and destroyed.
// Waiting objects sit inactive under the inactive container, handed-out ones
// active under the active container. Main thread only.
//
// Without containers set, Initialize makes "Active" and "Inactive" children of
// the pool's object; the inactive one is switched off, so everything under it
// is inactive. Subclasses that override Awake call this base's version.
#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

#include "app/core/ComponentBase.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/Transform.h"

namespace Nuvok::VirtualTour {

template <typename T> class ComponentPool : public ComponentBase {
public:
    std::string_view TypeName() const override { return "ComponentPool"; }

    Engine::Transform* activeContainer = nullptr;
    Engine::Transform* inactiveContainer = nullptr;
    T* objectTemplate = nullptr;
    int nbOfInitialObjects = 100;

    virtual void Initialize() {
        if (m_initialized)
            return;
        m_initialized = true;
        if (!activeContainer)
            activeContainer = Engine::GameObject::Create("Active", this->gameObject())->transform();
        if (!inactiveContainer) {
            auto* inactive = Engine::GameObject::Create("Inactive", this->gameObject());
            inactive->SetActive(false);
            inactiveContainer = inactive->transform();
        }
        for (int i = 0; i < nbOfInitialObjects; ++i)
            CreateObject();
    }

    // A new waiting copy of the template; null without a template.
    virtual T* CreateObject() {
        if (!objectTemplate || !objectTemplate->gameObject())
            return nullptr;
        auto* copy =
            Engine::GameObject::Instantiate(*objectTemplate->gameObject(), inactiveContainer->gameObject());
        T* item = copy->template GetComponent<T>();
        if (!item) {
            Engine::GameObject::DestroyImmediate(copy);
            return nullptr;
        }
        m_inactiveObjects.emplace_back(item);
        return item;
    }

    // The oldest waiting object (a new one when none waits), now active.
    virtual T* ActivateObject() {
        T* item = nullptr;
        while (!item) {
            if (m_inactiveObjects.empty() && !CreateObject())
                return nullptr;
            // An object destroyed behind the pool's back is dropped, not handed out.
            item = m_inactiveObjects.front().Get();
            m_inactiveObjects.pop_front();
        }
        m_activeObjects.emplace_back(item);
        item->gameObject()->SetParent(activeContainer->gameObject());
        item->gameObject()->SetActive(true);
        return item;
    }

    virtual void DeactivateObject(T* item) {
        if (!item || !item->gameObject())
            return;
        std::erase_if(m_activeObjects, [item](const Engine::Ref<T>& r) { return r.Get() == item; });
        // Already waiting: queuing it twice would hand it out twice.
        bool waiting = std::any_of(m_inactiveObjects.begin(), m_inactiveObjects.end(),
                                   [item](const Engine::Ref<T>& r) { return r.Get() == item; });
        if (waiting)
            return;
        m_inactiveObjects.emplace_back(item);
        item->gameObject()->SetParent(inactiveContainer->gameObject());
        item->gameObject()->SetActive(false);
    }

    void DeactivateAllObjects() {
        auto copy = m_activeObjects;
        for (auto& ref : copy)
            if (T* item = ref.Get())
                DeactivateObject(item);
        std::erase_if(m_activeObjects, [](const Engine::Ref<T>& r) { return !r; });
    }

    const std::vector<Engine::Ref<T>>& ActiveObjects() const { return m_activeObjects; }
    const std::deque<Engine::Ref<T>>& InactiveObjects() const { return m_inactiveObjects; }

protected:
    void Awake() override { Initialize(); }

    std::deque<Engine::Ref<T>> m_inactiveObjects;
    std::vector<Engine::Ref<T>> m_activeObjects;
    bool m_initialized = false;
};

} // namespace Nuvok::VirtualTour

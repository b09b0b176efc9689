#pragma once
// A scene component that holds a tour-database client of its own, beside the
// shared default one; the authentication service writes a signed-in visitor's
// record through it. Instance is the component that woke last, and is cleared
// when that component is destroyed, so callers must cope with null.
// Main thread only.
#include <memory>
#include <string_view>

#include "data/repository/IVirtualTourRepository.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane {

class GlobalRepository : public Engine::ComponentT<GlobalRepository> {
public:
    // Builds the client with the database settings current now.
    GlobalRepository();
    // A copy (Instantiate) gets a client of its own.
    GlobalRepository(const GlobalRepository& other);

    std::string_view TypeName() const override { return "GlobalRepository"; }

    // The component that woke last while it lives; null otherwise.
    static GlobalRepository* Instance();

    // Shared, so that a request in flight keeps the client alive after the
    // component and its scene are gone.
    std::shared_ptr<Core::Data::IVirtualTourRepository> repository() const { return _repository; }

    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Core::Data::IVirtualTourRepository> _repository;
    static inline Engine::Ref<GlobalRepository> instance;
};

} // namespace Corvane

#include "app/auth/GlobalRepository.h"

#include "data/repository/KnackVirtualTourRepository.h"

namespace Corvane {

GlobalRepository::GlobalRepository()
    : _repository(std::make_shared<Core::Data::KnackVirtualTourRepository>()) {}

GlobalRepository::GlobalRepository(const GlobalRepository& other)
    : Engine::ComponentT<GlobalRepository>(other),
      _repository(std::make_shared<Core::Data::KnackVirtualTourRepository>()) {}

GlobalRepository* GlobalRepository::Instance() {
    return instance.Get();
}

void GlobalRepository::Awake() {
    instance = this;
}

void GlobalRepository::OnDestroy() {
    if (instance.Get() == this)
        instance.Reset();
}

} // namespace Corvane

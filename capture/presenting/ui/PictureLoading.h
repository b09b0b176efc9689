#pragma once
// Loads a presented picture: the asset's local copy when it has one (read on
// the pool), else its address (downloaded, the progress shown meanwhile);
// then decoded on the pool into a texture. Null when the file is missing,
// the download fails (its error logged, the link without its query) or the
// bytes are no picture. Main thread only; resumes there.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/images/Texture.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane::Core::Models {
struct Asset;
}

namespace Corvane::Presenting::UI {

Engine::Task<std::shared_ptr<Engine::Texture2D>> LoadPictureAsync(std::shared_ptr<Core::Models::Asset> asset,
                                                                  std::string_view who,
                                                                  std::function<void(bool)> showProgress);

} // namespace Corvane::Presenting::UI

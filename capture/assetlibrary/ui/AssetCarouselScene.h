#pragma once
// Builds the session scene's asset carousel in code: the panel with its
// search, the row of items (a pool copied from an inactive template), the
// arrows, the close button and the loading indicator, narrated on the console
// while shown. Main thread only, while the scene is built.
namespace Engine {
class SceneBuildContext;
}

namespace Corvane::AssetLibrary::UI {

class UIAssetCarousel;

UIAssetCarousel* BuildAssetCarousel(Engine::SceneBuildContext& ctx);

} // namespace Corvane::AssetLibrary::UI

#pragma once
namespace Corvane::Avatars {

// How much of an avatar is shown, by its distance from the player's camera.
enum class LevelOfDetail { LOD0 = 0, LOD1 = 1, LOD2 = 2 };

} // namespace Corvane::Avatars

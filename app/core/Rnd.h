#pragma once
// The application's random numbers, drawn from one process-wide generator.
// Initialize seeds it once from the clock; later calls do nothing.
// Thread-safe.
#include "platform/engine/math/Math.h"

namespace Nuvok::VirtualTour {

class Rnd {
public:
    static void Initialize();
    // An integer in [lower, upper); lower when the range is empty.
    static int Range(int lower, int upper);
    // A float in [lower, upper], both ends included.
    static float Range(float lower, float upper);
    // Drawn component by component: x, y, z.
    static Engine::Vector3 Range(Engine::Vector3 lower, Engine::Vector3 upper);
    // Drawn component by component: r, g, b, a.
    static Engine::Color Range(Engine::Color lower, Engine::Color upper);
    // A float in [0, 1].
    static float Next();

    // Seeds the generator directly, for tests that need repeatable draws.
    static void Seed(unsigned int seed);
    static bool IsInitialized();
};

} // namespace Nuvok::VirtualTour

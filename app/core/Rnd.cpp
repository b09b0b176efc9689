#include "app/core/Rnd.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>

namespace Nuvok::VirtualTour {
namespace {

struct Generator {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
    bool mInitialized = false;
};

Generator& Shared() {
    static Generator generator;
    return generator;
}

float UnitInclusive(std::mt19937& engine) {
    // 24 random bits over 2^24 steps, so both 0 and 1 can come out.
    std::uint32_t bits = engine() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Between(std::mt19937& engine, float lower, float upper) {
    float value = lower + (upper - lower) * UnitInclusive(engine);
    // Rounding must not step outside the range.
    return std::clamp(value, std::min(lower, upper), std::max(lower, upper));
}

} // namespace

void Rnd::Initialize() {
    auto& g = Shared();
    std::lock_guard lock(g.mutex);
    if (g.mInitialized)
        return;
    g.mInitialized = true;
    using namespace std::chrono;
    // The millisecond part (0 to 999) of the current time.
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000;
    g.engine.seed(static_cast<unsigned int>(ms));
}

void Rnd::Seed(unsigned int seed) {
    auto& g = Shared();
    std::lock_guard lock(g.mutex);
    g.engine.seed(seed);
}

bool Rnd::IsInitialized() {
    auto& g = Shared();
    std::lock_guard lock(g.mutex);
    return g.mInitialized;
}

int Rnd::Range(int lower, int upper) {
    if (upper <= lower)
        return lower;
    auto& g = Shared();
    std::lock_guard lock(g.mutex);
    std::uniform_int_distribution<std::int64_t> dist(lower, static_cast<std::int64_t>(upper) - 1);
    return static_cast<int>(dist(g.engine));
}

float Rnd::Range(float lower, float upper) {
    auto& g = Shared();
    std::lock_guard lock(g.mutex);
    return Between(g.engine, lower, upper);
}

Engine::Vector3 Rnd::Range(Engine::Vector3 lower, Engine::Vector3 upper) {
    auto& g = Shared();
    std::lock_guard lock(g.mutex);
    float x = Between(g.engine, lower.x, upper.x);
    float y = Between(g.engine, lower.y, upper.y);
    float z = Between(g.engine, lower.z, upper.z);
    return {x, y, z};
}

Engine::Color Rnd::Range(Engine::Color lower, Engine::Color upper) {
    auto& g = Shared();
    std::lock_guard lock(g.mutex);
    float r = Between(g.engine, lower.r, upper.r);
    float gr = Between(g.engine, lower.g, upper.g);
    float b = Between(g.engine, lower.b, upper.b);
    float a = Between(g.engine, lower.a, upper.a);
    return {r, gr, b, a};
}

float Rnd::Next() {
    auto& g = Shared();
    std::lock_guard lock(g.mutex);
    return UnitInclusive(g.engine);
}

} // namespace Nuvok::VirtualTour

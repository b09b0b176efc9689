// libVLC keeps some memory of its core until the process ends and frees some
// plugin memory only when its plugins are unloaded, which leaves the leak
// checker no stack to attribute it to. One instance kept for the whole run
// keeps the plugins loaded, and the core's own allocations are not ours to free.
// GStreamer, which encodes the test clips, keeps GLib's one-time allocations
// (its type system, thread pools) until the process ends, with only GLib's
// own frames on their stacks.
#include <gtest/gtest.h>

#include "platform/vlc/Vlc.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvlccore.so\n"
           "leak:libglib-2.0.so\n";
}

namespace {
Vlc::Instance* keptInstance = nullptr;

struct KeepVlcLoaded : ::testing::Environment {
    void SetUp() override { keptInstance = Vlc::Instance::Create({"--quiet"}).release(); }
};
[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new KeepVlcLoaded);
} // namespace

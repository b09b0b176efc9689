#pragma once
// The program's registrations of the subsystems above the app layer, made at
// most once per test process: they are process-wide, and a second one would
// build every service and scene part twice.
#include "app/services/GuestApplication.h"
#include "capture/CaptureServices.h"
#include "live/LiveSession.h"
#include "media/MediaServices.h"

namespace E2e {

inline void RegisterCaptureParts() {
    static const bool registered = [] {
        Corvane::GuestApplication::AddServiceRegistration(Corvane::Capture::RegisterServices);
        Corvane::GuestApplication::AddSceneExtension(3, Corvane::Capture::BuildSessionScene);
        return true;
    }();
    (void)registered;
}

// Capture's too, first, and media playback's after, as the program does.
inline void RegisterLiveParts() {
    RegisterCaptureParts();
    static const bool registered = [] {
        Corvane::GuestApplication::AddServiceRegistration(Corvane::Live::RegisterServices);
        Corvane::GuestApplication::AddServiceRegistration(Corvane::Media::RegisterServices);
        Corvane::GuestApplication::AddSceneExtension(3, Corvane::Live::BuildSessionScene);
        Corvane::GuestApplication::AddSceneExtension(3, Corvane::Capture::BuildSessionScene);
        return true;
    }();
    (void)registered;
}

} // namespace E2e

// corvane-guest: the guest application, run headlessly on this machine.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "app/console/ConsoleLog.h"
#include "app/services/GuestApplication.h"
#include "capture/CaptureServices.h"
#include "live/LiveSession.h"
#include "media/MediaServices.h"
#include "platform/device/DeviceId.h"
#include "platform/device/Services.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/net/HttpClient.h"

// GLib keeps a few one-time allocations (its type system, thread pools) until
// the process ends; in a leak-checking build LeakSanitizer sees only GLib's own
// frames in them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}

namespace {

void PrintHelp() {
    std::puts("usage: corvane-guest [options]\n"
              "  --settings FILE  JSON settings (service profiles, KnackSettings, Application)\n"
              "  --data DIR       persistent data folder (preferences, credentials, config.json)\n"
              "  --frames N       stop after N frames\n"
              "  --seconds S      stop after S seconds\n"
              "  --release        run as a release build (no log)\n"
              "  --input FILE     scripted controller: one action a line (click \"Join\", click card 1,\n"
              "                   type 48291, press back, wait 2, quit); - reads standard input\n"
              "  --verbose        also show the configuration's settings lines and the signalling traffic\n"
              "  --print-device-id  print this installation's device id and exit\n"
              "  --help           this text\n"
              "Without a bound the application runs until it quits (Ctrl-C ends it).");
}

volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) {
    interrupted = 1;
}

} // namespace

int main(int argc, char** argv) {
    Corvane::GuestApplicationOptions options;
    long long frames = -1;
    double seconds = -1;
    bool printDeviceId = false;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "corvane-guest: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        } else if (arg == "--settings") {
            options.settingsFile = value("--settings");
        } else if (arg == "--data") {
            options.dataPath = value("--data");
        } else if (arg == "--frames") {
            frames = std::atoll(value("--frames"));
        } else if (arg == "--seconds") {
            seconds = std::atof(value("--seconds"));
        } else if (arg == "--print-device-id") {
            printDeviceId = true;
        } else if (arg == "--input") {
            options.inputScript = value("--input");
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--release") {
            options.developmentBuild = false;
        } else {
            std::fprintf(stderr, "corvane-guest: unknown option %s\n", argv[i]);
            PrintHelp();
            return 2;
        }
    }
    if (printDeviceId) {
        if (!options.dataPath.empty())
            Engine::Application::SetPersistentDataPath(options.dataPath);
        Engine::Debug::SetEnabled(false);
        std::puts(Device::DeviceId::Get().c_str());
        return 0;
    }
    // Lines go to standard output and to a log file in the data folder, named now.
    if (!options.dataPath.empty())
        Engine::Application::SetPersistentDataPath(options.dataPath);
    auto log = std::make_shared<Corvane::Console::ConsoleLog>(
        stdout, Corvane::Console::LogFilePath(Engine::Application::PersistentDataPath(), std::time(nullptr)),
        verbose);
    Engine::Debug::SetDefaultSinkEnabled(false);
    Engine::Debug::AddSink(log);
    if (log->HasFile())
        Engine::Debug::Log("corvane-guest: log file " + log->FilePath().string());
    else
        Engine::Debug::LogWarning("corvane-guest: cannot write the log file " + log->FilePath().string());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // The frame target follows the headset's display rate, which the
    // application's start-up sets (and may change later).
    auto headset = Device::Services::Headset();
    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.manualClock = false;
    runtimeOptions.targetFrameRate = headset->DisplayFrequency();
    auto runtime = std::make_unique<Engine::Runtime>(runtimeOptions);
    Engine::Debug::Log("corvane-guest: starting");
    Corvane::GuestApplication::AddServiceRegistration(Corvane::Capture::RegisterServices);
    Corvane::GuestApplication::AddServiceRegistration(Corvane::Live::RegisterServices);
    Corvane::GuestApplication::AddServiceRegistration(Corvane::Media::RegisterServices);
    Corvane::GuestApplication::AddSceneExtension(3, Corvane::Live::BuildSessionScene);
    Corvane::GuestApplication::AddSceneExtension(3, Corvane::Capture::BuildSessionScene);
    Corvane::GuestApplication app(options);
    app.Start();
    runtime->SetTargetFrameRate(headset->DisplayFrequency());
    auto watchSignals = runtime->ServicesUpdate.Subscribe([&] {
        if (interrupted)
            runtime->Quit();
        runtime->SetTargetFrameRate(headset->DisplayFrequency());
    });
    auto ran = runtime->Run(frames, seconds);
    // Reaching --frames or --seconds is a way out like Quit and Ctrl-C: the
    // same quitting runs (preferences saved, the session left).
    runtime->Quit();
    Engine::Debug::Log("corvane-guest: stopped after " + std::to_string(ran) + " frames");
    app.Stop();
    Net::HttpClient::Default().Shutdown();
    runtime.reset();
    return 0;
}

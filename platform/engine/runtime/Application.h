#pragma once
// Facts about the running application that any layer may ask for: where its
// data lives, its version, whether this is a development build, and whether
// quitting was asked for. Reads are thread-safe; the setters are meant for
// start-up and tests. Quit() and the Quitting event belong to the main thread.
#include <string>

#include "platform/engine/base/Event.h"

namespace Engine {

class Application {
public:
    // The folder for files that must survive a restart (preferences,
    // credentials, device id, the optional configuration). Not created here:
    // whoever writes into it creates it.
    static std::string PersistentDataPath();
    // An empty path restores the default.
    static void SetPersistentDataPath(std::string path);
    // $XDG_DATA_HOME/corvane-guest, else ~/.local/share/corvane-guest.
    static std::string DefaultPersistentDataPath();

    // The folder of the application's installed package (its read-only
    // assets live under "assets/" in it). Default: the folder of the running
    // program; an empty path restores the default.
    static std::string DataPath();
    static void SetDataPath(std::string path);

    static std::string Version();
    static void SetVersion(std::string version);

    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool development);

    // True while the frame loop runs the application (false in tests that
    // build objects without a running loop).
    static bool IsPlaying();
    static void SetPlaying(bool playing);

    // The operating system the application runs on, e.g. "Linux" or, in
    // tests that pretend to be a headset, "Android".
    static std::string Platform();
    static void SetPlatform(std::string platform);

    // Asks the application to end: the first call raises Quitting (the
    // runtime stops its loop there) and then saves the preferences; later
    // calls do nothing until ResetForTests().
    static void Quit();
    static bool IsQuitRequested();

    static Event<> Quitting;

    // Restores every setting to its default and clears the quit request.
    // Subscriptions to Quitting are kept: they are scoped by their owners.
    static void ResetForTests();
};

} // namespace Engine

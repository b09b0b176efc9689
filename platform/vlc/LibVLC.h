#pragma once
// The library instance of the binding layer: an object over a libVLC
// instance that several players share (by shared_ptr), with the one log
// handler the library keeps per instance. Use it with TextureMediaPlayer;
// the VLC player that owns its instance outright uses Vlc::Instance instead.
//
// Threads: create and share it from any thread. Setting or removing the log
// handler may happen on any thread too; the handler itself runs on the
// library's threads and must be safe there. The last holder releases the
// instance, which needs every player made from it gone first (players hold
// their instance, so that follows).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vlc/Vlc.h"

namespace Vlc {

class LibVLC {
public:
    // level is the library's (0 debug, 2 notice, 3 warning, 4 error); format
    // is its message text as the library hands it, unexpanded.
    using LogHandler = std::function<void(int level, const char* format)>;

    // Null when the library refuses the arguments or cannot start.
    static std::shared_ptr<LibVLC> Create(std::vector<std::string> arguments);
    ~LibVLC();
    LibVLC(const LibVLC&) = delete;
    LibVLC& operator=(const LibVLC&) = delete;

    const std::vector<std::string>& arguments() const { return args; }

    // The library keeps one log handler per instance: setting one replaces
    // the handler set before, removing it silences the instance for everyone
    // who shares it. Both return once the previous handler no longer runs.
    void SetLogHandler(LogHandler handler);
    void RemoveLogHandler();
    bool HasLogHandler() const;

    Instance& instance() { return *vlc; }

private:
    LibVLC(std::unique_ptr<Instance> vlc, std::vector<std::string> arguments);
    static void OnLog(void* data, int level, const char* format);

    std::unique_ptr<Instance> vlc;
    std::vector<std::string> args;
    // Guards setting and removing; the library's threads read logHandler
    // only while it is installed, and it changes only while it is not.
    mutable std::mutex logMutex;
    LogHandler logHandler;
};

} // namespace Vlc

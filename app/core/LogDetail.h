#pragma once
// Marks log lines as detail: lines written on this thread while a
// LogDetail::Scope lives. They stay ordinary log lines at their own level
// (captured, filed, counted); only the console leaves information-level
// detail out unless asked for it (--verbose), so that a healthy start is not
// buried under settings dumps. Sinks read Active() from Write, which runs on
// the logging thread. Any thread.
namespace Nuvok::VirtualTour {

class LogDetail {
public:
    class Scope {
    public:
        Scope() { ++Depth(); }
        ~Scope() { --Depth(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    static bool Active() { return Depth() > 0; }

private:
    static int& Depth() {
        thread_local int depth = 0;
        return depth;
    }
};

} // namespace Nuvok::VirtualTour

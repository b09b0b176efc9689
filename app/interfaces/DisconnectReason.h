#pragma once

namespace Corvane::Sessions {

// Why a session ended; it decides the screen shown afterwards.
enum class DisconnectReason {
    User = 0,          // the guest left
    FullSession = 1,   // the conference reported the session full
    ConnectionLost = 2 // connecting failed or the watchdog gave up
};

} // namespace Corvane::Sessions

#pragma once

namespace Corvane::UI {

// Which buttons the shared dialog offers.
enum class DialogMode {
    CancelAndConfirm = 0, // a confirm button and a cancel button
    Confirm = 1,          // a single OK button
};

} // namespace Corvane::UI

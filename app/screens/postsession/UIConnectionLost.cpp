#include "app/screens/postsession/UIConnectionLost.h"

#include "app/screens/postsession/ExitToMySessions.h"

namespace Corvane::Sessions::UI {

void UIConnectionLost::Exit_Click() {
    ExitToMySessions(*this, clickSFX);
}

} // namespace Corvane::Sessions::UI

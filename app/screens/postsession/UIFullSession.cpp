#include "app/screens/postsession/UIFullSession.h"

#include "app/screens/postsession/ExitToMySessions.h"

namespace Corvane::Sessions::UI {

void UIFullSession::Exit_Click() {
    ExitToMySessions(*this, clickSFX);
}

} // namespace Corvane::Sessions::UI

/*
 * Picks the close action in priority order: quitting or the setting off closes, no shown tray
 * minimises, otherwise hide.
 */
#include "host/core/desktop/close_policy.hpp"

namespace uk {

CloseDecision decideClose(const CloseState& s) {
    using A = CloseDecision::Action;
    if (s.quitting || !s.closeToTray) return {A::Close, false};
    if (!s.trayShown) return {A::Minimize, false};
    return {A::Hide, !s.hiddenBefore};
}

}  // namespace uk

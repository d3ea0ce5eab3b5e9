#pragma once
// What a close of the main window does. The journal keeps running by the clock only while the
// user can still reach it: hidden needs an icon really shown in the tray; without one the window
// is minimised instead, so it is never stranded out of sight.
namespace uk {

struct CloseState {
    bool quitting = false;     // "Выйти", an update being installed, the session ending
    bool closeToTray = false;  // the tutor's setting
    bool trayShown = false;    // a tray exists on this desktop and our icon is in it
    bool hiddenBefore = false; // the window was already hidden once in this run
};

struct CloseDecision {
    enum class Action { Close, Hide, Minimize };
    Action action = Action::Close;
    bool explain = false;  // show the balloon that says where the program went
};

CloseDecision decideClose(const CloseState& state);

}  // namespace uk

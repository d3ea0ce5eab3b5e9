#pragma once
// SIGTERM (log-out, shutdown, `kill`) quits the ordinary way, as "Выйти" does, so the page
// writes its pending save before the program ends, also when the window is in the tray.
#include <functional>

class QObject;

namespace uk {

// `quit` runs on the window's thread while `context` lives.
void quitOnTerminate(QObject* context, std::function<void()> quit);

}  // namespace uk

#pragma once
// SIGTERM (log-out, shutdown, `kill`) closes the main window the ordinary way, so the page
// writes its pending save before the program ends.
class QWidget;

namespace uk {

void closeOnTerminate(QWidget* window);

}  // namespace uk

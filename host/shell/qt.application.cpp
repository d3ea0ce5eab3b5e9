/*
 * Keeps the first exception an event handler throws and ends the event loop with exit code 1.
 */
#include "host/shell/qt.application.hpp"

#include <utility>

namespace uk {

namespace {
std::exception_ptr escaped;  // window's thread only
}  // namespace

bool QtApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Later throws before the loop ends are dropped.
        if (!escaped) escaped = std::current_exception();
        QCoreApplication::exit(1);
        return false;
    }
}

std::exception_ptr QtApplication::takeEscaped() {
    return std::exchange(escaped, nullptr);
}

}  // namespace uk

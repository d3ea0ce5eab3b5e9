#pragma once
// The application object. Qt cannot carry an exception through its event loop: one that escapes
// an event handler or a slot is caught at the event dispatch, the loop ends, and the start-up's
// crash handler logs it and tells the user in the usual box.
#include <exception>

#include <QApplication>

namespace uk {

class QtApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;

    // The failure that ended the loop, once; null when none did.
    static std::exception_ptr takeEscaped();
};

}  // namespace uk

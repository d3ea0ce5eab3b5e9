// The desktop program `urokodel`.
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "common/embedded.hpp"
#include "host/core/app/startup.hpp"
#include "host/shell/qt.application.hpp"
#include "host/shell/qt.platform.hpp"

namespace uk {
EmbeddedTree app_files();
}

int main(int argc, char** argv) {
    // The program speaks Russian whatever the desktop's locale: dates, times and numbers in the
    // page's fields follow this, not the system.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The page's clock reminds of lessons while the window sits hidden in the tray; a hidden page's
    // timers would otherwise be slowed to about once a minute.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --disable-background-timer-throttling --disable-renderer-backgrounding"
             " --disable-features=IntensiveWakeUpThrottling";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    uk::QtApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Урокодел"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/icons/urokodel.svg")));
    QTranslator qtRussian;  // Russian button texts in the message boxes
    if (qtRussian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtRussian);

    std::vector<std::string> args;
    for (const QString& a : QApplication::arguments().mid(1)) args.push_back(a.toStdString());

    uk::QtPlatform platform;
    return uk::runProgram(uk::parseCommandLine(args), uk::Environment::fromProcess(), platform, uk::app_files());
}

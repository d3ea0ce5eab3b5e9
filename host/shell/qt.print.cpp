#include "host/shell/qt.print.hpp"

#include <QDateTime>
#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace uk {

void printToViewer(QWebEnginePage* page, Launcher& launcher, Logger& log) {
    QObject::connect(page, &QWebEnginePage::printRequested, page, [page] {
        const QString dir = QDir::tempPath() + QStringLiteral("/Урокодел-печать");
        QDir().mkpath(dir);
        const QString file = dir + QStringLiteral("/печать-") +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")) +
                             QStringLiteral(".pdf");
        page->printToPdf(file, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                           QPageLayout::Millimeter));
    });
    QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, page,
                     [&launcher, &log](const QString& file, bool success) {
                         if (!success) {
                             log.write(Level::Error, "Печать: не удалось сохранить " + file.toStdString());
                             return;
                         }
                         log.write(Level::Info, "Печать: " + file.toStdString());
                         (void)launcher.openFile(file.toStdString());
                     });
}

}  // namespace uk

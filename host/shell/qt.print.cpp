/*
 * Turns the page's print requests into A4 PDFs and reports each finished one back to the page. On
 * printRequested the next job is taken from the queue and its callback is parked under the job's
 * file path; when pdfPrintingFinished names that file, the callback is taken back and told the
 * outcome. Both handlers share one map through a shared_ptr, so it lives as long as either
 * connection.
 */
#include "host/shell/qt.print.hpp"

#include <map>
#include <memory>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace uk {

void printToViewer(QWebEnginePage* page, Launcher& launcher, Logger& log, PrintQueue* prints) {
    // Whom to tell about each PDF under way, by its file.
    auto waiting = std::make_shared<std::map<QString, PageCallback>>();
    // log and launcher are captured by reference and must outlive the page.
    QObject::connect(page, &QWebEnginePage::printRequested, page, [page, prints, waiting, &log] {
        if (!prints) return;
        auto job = prints->take();
        if (!job) {
            log.write(Level::Error, "Печать: " + job.error().text);
            return;
        }
        const QString file = QString::fromStdString(job.value().file.string());
        (*waiting)[file] = std::move(job.value().done);
        // A4 portrait with 12 mm margins on every side.
        page->printToPdf(file, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                                           QPageLayout::Millimeter));
    });
    QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, page,
                     [&launcher, &log, waiting](const QString& file, bool success) {
                         PageCallback done;
                         // A file that no job is waiting for still gets logged and opened; only
                         // the page callback is skipped.
                         if (auto it = waiting->find(file); it != waiting->end()) {
                             done = std::move(it->second);
                             waiting->erase(it);
                         }
                         const std::string path = file.toStdString();
                         if (!success) {
                             log.write(Level::Error, "Печать: не удалось сохранить " + path);
                             // The page gets [path, reason] on failure and [path, ""] on success,
                             // always under "__printDone".
                             if (done) done("__printDone", nlohmann::json::array({path, "не удалось сохранить PDF"}));
                             return;
                         }
                         log.write(Level::Info, "Печать: " + path);
                         if (done) done("__printDone", nlohmann::json::array({path, ""}));
                         (void)launcher.openFile(path);
                     });
}

}  // namespace uk

#pragma once
// The page's print command (window.print) becomes a PDF in the documents folder's "Печать", under
// the name the page gave it, opened in the desktop's viewer; the page is told where it went.
#include <QWebEnginePage>

#include "host/core/app/logger.hpp"
#include "host/core/bridge/native_print.hpp"
#include "host/core/desktop/launcher.hpp"

namespace uk {

// prints: null refuses every print (nowhere to keep it).
void printToViewer(QWebEnginePage* page, Launcher& launcher, Logger& log, PrintQueue* prints);

}  // namespace uk

#pragma once
// The page's print command (window.print) becomes a PDF opened in the desktop's viewer, from
// which the tutor prints or keeps it.
#include <QWebEnginePage>

#include "host/core/desktop/launcher.hpp"
#include "host/core/app/logger.hpp"

namespace uk {

void printToViewer(QWebEnginePage* page, Launcher& launcher, Logger& log);

}  // namespace uk

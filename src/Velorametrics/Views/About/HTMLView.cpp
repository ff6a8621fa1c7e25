/*
 * Turns a resource name into a page: setFileName() looks up the HTML file and either hands its
 * local URL to QTextBrowser or clears the view.
 */
#include "Velorametrics/Views/About/HTMLView.hpp"

#include <QUrl>

#include "Platform/Foundation/Paths.hpp"

namespace velorametrics {

HTMLView::HTMLView(const QString& fileName, QWidget* parent) : QTextBrowser(parent) {
    setOpenExternalLinks(true);
    setFrameShape(QFrame::NoFrame);
    setFileName(fileName);
}

void HTMLView::setFileName(const QString& fileName) {
    // An empty name passes this test and clears the view.
    if (fileName == fileName_ && !fileName.isEmpty()) return;
    fileName_ = fileName;
    const auto file = fileName.isEmpty() ? std::nullopt : platform::resourceFile((fileName + ".html").toStdString());
    if (!file) {
        clear();
        return;
    }
    setSource(QUrl::fromLocalFile(QString::fromStdString(file->string())));
}

} // namespace velorametrics

#pragma once

// One HTML page of the program's resources ("<fileName>.html"), shown in the desktop's palette,
// light or dark: the page's own rules decide its colours, everything else follows the palette.
// The page is read again only when the file name changes. A name that names no resource leaves
// the view blank. Links to web addresses open in the desktop's browser.

#include <QString>
#include <QTextBrowser>

namespace velorametrics {

class HTMLView : public QTextBrowser {
public:
    explicit HTMLView(const QString& fileName = {}, QWidget* parent = nullptr);

    const QString& fileName() const noexcept { return fileName_; }
    /// Loads the page of the new name; the same name keeps the page (and where it is scrolled).
    void setFileName(const QString& fileName);

private:
    QString fileName_;
};

} // namespace velorametrics

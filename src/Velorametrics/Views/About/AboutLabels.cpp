/*
 * Builds the small labels the about window's panes share; websiteLink answers an unusable address
 * with a null pointer, so callers test the result before laying it out.
 */
#include "Velorametrics/Views/About/AboutLabels.hpp"

#include <QUrl>

namespace velorametrics {

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* websiteLink(const std::string& address, const QString& title, QWidget* parent) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) return nullptr;
    auto* link = new QLabel(parent);
    link->setObjectName("websiteLink");
    link->setTextFormat(Qt::RichText);
    // Both parts are escaped because the label parses rich text: an ampersand in either stays
    // text.
    link->setText(QString("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), title.toHtmlEscaped()));
    link->setOpenExternalLinks(true);
    link->setToolTip(url.toString());
    return link;
}

} // namespace velorametrics

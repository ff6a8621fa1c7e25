#include "SmilesDrawer/Qt/SmilesWidget.hpp"

#include <QImage>
#include <QPainter>
#include <QPushButton>

#include "SmilesDrawer/Qt/PainterCanvas.hpp"

namespace smilesdrawer {

SmilesWidget::SmilesWidget(QWidget* parent) : QWidget(parent) {}

void SmilesWidget::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    if (shown_) reload();
}

void SmilesWidget::setDrawerTheme(Theme theme) {
    environment_.drawerTheme = theme;
    update();
}

void SmilesWidget::setDrawerDebug(bool on) {
    environment_.drawerDebug = on;
    update();
}

void SmilesWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    reload();
}

void SmilesWidget::reload() {
    const QByteArray utf8 = text_.toUtf8();
    const auto previousAlert = model_.smilesAlert ? std::optional(model_.smilesAlert->id) : std::nullopt;
    reloadSmiles(model_, environment_, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    update();
    // Every failed reload makes a new alert: show each once.
    if (model_.smilesAlert && (!previousAlert || *previousAlert != model_.smilesAlert->id)) presentAlert();
}

void SmilesWidget::presentAlert() {
    if (!model_.presentAlert || !model_.smilesAlert) return;
    if (alertBox_) alertBox_->deleteLater();
    const auto& alert = *model_.smilesAlert;
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QString::fromStdString(alert.title));
    box->setText(QString::fromStdString(alert.title));
    if (alert.message) box->setInformativeText(QString::fromStdString(*alert.message));
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    connect(box, &QMessageBox::finished, this, [this] { model_.presentAlert = false; });
    alertBox_ = box;
    box->open();
}

void SmilesWidget::paintEvent(QPaintEvent*) {
    // Halos and labels clear what lies beneath them: draw on a transparent layer first.
    const qreal ratio = devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        paintMolecule(model_, environment_, painter, width(), height());
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer);
}

} // namespace smilesdrawer

#include "SmilesDrawer/Qt/SmilesWidget.hpp"

#include <mutex>

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QThreadPool>

#include "SmilesDrawer/Qt/PainterCanvas.hpp"

namespace smilesdrawer {

/// What a finished layout reports to: the widget while it exists. The widget clears it under the
/// lock as it goes, so a worker never posts to a widget being destroyed.
struct SmilesWidget::Mailbox {
    std::mutex mutex;
    SmilesWidget* owner = nullptr;
};

SmilesWidget::SmilesWidget(QWidget* parent)
    : QWidget(parent), model_(std::make_shared<DrawerModel>()), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->owner = this;
}

SmilesWidget::~SmilesWidget() {
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->owner = nullptr;
}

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
    commitPending_ = false;
    ++requested_;
    // The newest text waits for the running one; anything typed in between is never laid out.
    if (!running_) start(text_, requested_);
}

void SmilesWidget::start(const QString& text, std::uint64_t generation) {
    running_ = true;
    runningGeneration_ = generation;
    const QByteArray utf8 = text.toUtf8();
    QThreadPool::globalInstance()->start(
        [mailbox = mailbox_, environment = environment_, smiles = std::string(utf8.constData(), utf8.size()),
         generation] {
            auto model = std::make_shared<DrawerModel>();
            reloadSmiles(*model, environment, smiles);
            const std::lock_guard lock(mailbox->mutex);
            if (!mailbox->owner) return;
            // Queued to the widget's thread; dropped by Qt if the widget goes first.
            SmilesWidget* owner = mailbox->owner;
            QMetaObject::invokeMethod(
                owner, [owner, generation, model] { owner->finished(generation, model); }, Qt::QueuedConnection);
        });
}

void SmilesWidget::finished(std::uint64_t generation, std::shared_ptr<DrawerModel> model) {
    running_ = false;
    if (generation != requested_) {
        // Overtaken by a newer text: lay that one out instead.
        start(text_, requested_);
        return;
    }
    if (model->smilesAlert) {
        // Keep drawing the last good result, and say what is wrong under it.
        failure_ = model->smilesAlert;
        message_ = QString::fromStdString(model->smilesAlert->message.value_or(""));
        if (model_->graph->vertices.empty() || model_->smilesAlert) model_ = std::move(model);
        if (commitPending_) {
            commitPending_ = false;
            presentAlert(*failure_);
        }
    } else {
        failure_.reset();
        message_.clear();
        commitPending_ = false;
        model_ = std::move(model);
    }
    update();
}

void SmilesWidget::commit() {
    if (running_ || !shown_) {
        commitPending_ = true;
        return;
    }
    if (failure_) presentAlert(*failure_);
}

void SmilesWidget::presentAlert(const platform::Alert& alert) {
    if (alertHandler_) {
        alertHandler_(alert);
        return;
    }
    if (alertBox_) alertBox_->deleteLater();
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QString::fromStdString(alert.title));
    box->setText(QString::fromStdString(alert.title));
    if (alert.message) box->setInformativeText(QString::fromStdString(*alert.message));
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alertBox_ = box;
    box->open();
}

void SmilesWidget::paintEvent(QPaintEvent*) {
    // Halos and labels clear what lies beneath them: draw on a transparent layer first.
    const qreal ratio = devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    const int messageHeight = message_.isEmpty() ? 0 : fontMetrics().height() + 6;
    {
        QPainter painter(&layer);
        paintMolecule(*model_, environment_, painter, width(), std::max(0, height() - messageHeight));
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer);
    if (!message_.isEmpty()) {
        const auto c = color(environment_.drawerTheme, Element::O);
        painter.setPen(QColor(c.red, c.green, c.blue));
        painter.drawText(QRect(4, height() - messageHeight, width() - 8, messageHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(message_, Qt::ElideRight, width() - 8));
    }
}

} // namespace smilesdrawer

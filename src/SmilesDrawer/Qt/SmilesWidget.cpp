#include "SmilesDrawer/Qt/SmilesWidget.hpp"

#include <algorithm>
#include <stdexcept>

#include <QImage>
#include <QPainter>

#include "SmilesDrawer/Qt/PainterCanvas.hpp"

namespace smilesdrawer {

SmilesWidget::SmilesWidget(AlertHandler alerts, QWidget* parent)
    : QWidget(parent), model_(std::make_shared<DrawerModel>()), alertHandler_(std::move(alerts)) {
    if (!alertHandler_) throw std::invalid_argument("A SMILES drawing needs the handler that shows its alerts");
}

// The layout slot stops the running layout as it goes: nobody waits for it any more.
SmilesWidget::~SmilesWidget() = default;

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
    // The newest text stops the layout it overtakes, whose result is never delivered.
    start(text_);
}

void SmilesWidget::start(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    layout_.start(
        [environment = environment_,
         smiles = std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()))](std::stop_token stop) {
            auto model = std::make_shared<DrawerModel>();
            // The passes look at it between them and inside the long ones.
            model->stop = stop;
            platform::checkCancellation(stop);
            reloadSmiles(*model, environment, smiles);
            platform::checkCancellation(stop);
            return model;
        },
        [this](const platform::TaskResult<std::shared_ptr<DrawerModel>>& result) {
            // The slot delivers only while it exists, that is while the widget that owns it does.
            if (!result.succeeded()) return;
            finished(result.value());
        });
}

void SmilesWidget::finished(std::shared_ptr<DrawerModel> model) {
    if (model->smilesAlert) {
        // The failed parse left an empty graph: the canvas goes blank, so no earlier molecule
        // passes for this text, and what is wrong is said under it.
        failure_ = model->smilesAlert;
        message_ = QString::fromStdString(model->smilesAlert->message.value_or(""));
        model_ = std::move(model);
        if (commitPending_) {
            commitPending_ = false;
            alertHandler_(*failure_);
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
    if (layout_.isRunning() || !shown_) {
        commitPending_ = true;
        return;
    }
    if (failure_) alertHandler_(*failure_);
}

void SmilesWidget::paintEvent(QPaintEvent*) {
    // Halos and labels clear what lies beneath them: draw on a transparent layer first.
    const qreal ratio = devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    const QRect messageArea = messageRect();
    {
        QPainter painter(&layer);
        paintMolecule(*model_, environment_, painter, width(),
                      std::max(0, messageArea.isEmpty() ? height() : messageArea.top()));
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer);
    if (!messageArea.isEmpty()) {
        const auto c = color(environment_.drawerTheme, Element::O);
        painter.setPen(QColor(c.red, c.green, c.blue));
        painter.drawText(messageArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, message_);
    }
}

void SmilesWidget::setMessageTrailingInset(int width) {
    messageInset_ = std::max(0, width);
    update();
}

QRect SmilesWidget::messageRect() const {
    if (message_.isEmpty()) return {};
    // The whole message, wrapped, beside what the owner lays over the corner; at most half the
    // widget's height, so that the drawing keeps its place.
    const int textWidth = std::max(1, width() - 8 - messageInset_);
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, message_);
    const int lines = std::min(needed.height() + 6, std::max(fontMetrics().height() + 6, height() / 2));
    return QRect(4, height() - lines, textWidth, lines);
}

} // namespace smilesdrawer

/*
 * Builds and paints a search box whose text lives in the caller's binding. Typing and the clear
 * button both write to the binding and then call refresh, which brings the text field and the
 * button's visibility in line with it. Focus changes of the inner text field arrive through an
 * event filter and set the flag that paintEvent reads for the border. The icons come from the
 * theme or are drawn here.
 */
#include "UIExtensions/SearchTextField.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

#include "Platform/Concurrency/Executor.hpp"

namespace uiextensions {

SearchFieldBorder searchFieldBorder(bool isFocused, const QPalette& palette) {
    QColor color = isFocused ? palette.color(QPalette::Highlight) : QColor(Qt::gray);
    color.setAlphaF(isFocused ? 0.7f : 0.4f);
    return {color, isFocused ? 3.0 : 1.0};
}

namespace {

/// A symbol of the icon theme, or one drawn here when the theme has none.
QPixmap symbol(const char* themeName, int size, const std::function<void(QPainter&, double)>& draw) {
    // A theme icon is used as it is; the caller's colour counts only when draw runs.
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!icon.isNull()) return icon.pixmap(size, size);
    // Twice the pixels at a ratio of 2 keep the drawing sharp on dense screens, while draw still
    // works in points: size 12 gives 24 by 24 pixels and coordinates from 0 to 12.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, size);
    return pixmap;
}

QPixmap magnifyingGlass(const QColor& color) {
    return symbol("edit-find", 12, [color](QPainter& painter, double size) {
        painter.setPen(QPen(color, 1.6));
        // At size 12 the lens spans 1 to 8.2, and the handle runs from 7.44 to 11, starting just
        // off the rim.
        painter.drawEllipse(QRectF(1, 1, size * 0.6, size * 0.6));
        painter.drawLine(QPointF(size * 0.62, size * 0.62), QPointF(size - 1, size - 1));
    });
}

QPixmap clearSymbol(const QColor& color) {
    return symbol("edit-clear", 14, [color](QPainter& painter, double size) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0, 0, size, size));
        painter.setPen(QPen(Qt::white, 1.6));
        painter.drawLine(QPointF(size * 0.32, size * 0.32), QPointF(size * 0.68, size * 0.68));
        painter.drawLine(QPointF(size * 0.68, size * 0.32), QPointF(size * 0.32, size * 0.68));
    });
}

} // namespace

SearchTextField::SearchTextField(Binding<std::string> query, QWidget* parent)
    : SearchTextField(std::move(query), QStringLiteral("Search..."), parent) {}

SearchTextField::SearchTextField(Binding<std::string> query, const QString& placeholder, QWidget* parent)
    : QWidget(parent), query_(std::move(query)), placeholder_(placeholder),
      textField_(new QLineEdit), clearButton_(new QToolButton) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 2, 0);

    auto* glass = new QLabel;
    const QColor foreground = palette().color(QPalette::WindowText);
    glass->setPixmap(magnifyingGlass(foreground));
    glass->setFixedSize(12, 12);
    glass->setScaledContents(true);
    auto* glassOpacity = new QGraphicsOpacityEffect(glass);
    glassOpacity->setOpacity(0.8);
    glass->setGraphicsEffect(glassOpacity);
    row->addWidget(glass);

    textField_->setFrame(false);
    textField_->setAttribute(Qt::WA_MacShowFocusRect, false);
    textField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    textField_->setPlaceholderText(placeholder_);
    textField_->setText(QString::fromStdString(query_.get()));
    textField_->installEventFilter(this);
    // textEdited reports only the user's edits, not setText, so a refresh cannot write back into
    // the binding.
    connect(textField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        query_.set(text.toStdString());
        refresh();
    });
    row->addWidget(textField_, 1);

    clearButton_->setAutoRaise(true);
    // The symbol at 0.5 inside a button at 0.5: a quarter of the foreground shows.
    QColor clearColor = foreground;
    clearColor.setAlphaF(0.5f);
    clearButton_->setIcon(QIcon(clearSymbol(clearColor)));
    auto* clearOpacity = new QGraphicsOpacityEffect(clearButton_);
    clearOpacity->setOpacity(0.5);
    clearButton_->setGraphicsEffect(clearOpacity);
    clearButton_->setIconSize(QSize(14, 14));
    clearButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    clearButton_->setToolTip(tr("Clear"));
    connect(clearButton_, &QToolButton::clicked, this, [this] {
        query_.set(std::string());
        refresh();
    });
    row->addWidget(clearButton_);

    // The first refresh comes last because it needs both child widgets; it also hides the clear
    // button when the query starts empty.
    subscription_ = refreshOnChange(query_, this);
    refresh();
}

void SearchTextField::refresh() {
    const QString text = QString::fromStdString(query_.get());
    // setText moves the cursor to the end and drops the undo history, so it is skipped when the
    // text already matches, as it does after each typed character.
    if (textField_->text() != text) textField_->setText(text);
    clearButton_->setVisible(!text.isEmpty());
}

void SearchTextField::setFocused(bool focused) {
    isFocused_ = focused;
    update();
}

bool SearchTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textField_) {
        if (event->type() == QEvent::FocusIn) setFocused(true);
        if (event->type() == QEvent::FocusOut) setFocused(false);
    }
    // The focus event is only observed: the base class's answer lets it go on to the text field.
    return QWidget::eventFilter(watched, event);
}

void SearchTextField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    QPainterPath background;
    background.addRoundedRect(QRectF(0, 0, w, h), 5, 5);
    painter.fillPath(background, palette().color(QPalette::Base));
    // The border is one point lower than the background; its stroke straddles the outline.
    const SearchFieldBorder border = searchFieldBorder(isFocused_, palette());
    QPen pen(border.color, border.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    // The half-point inset keeps a 1-point stroke inside the top and bottom edges: at height 24
    // the outline runs from 0.5 to 23.5. The 3-point stroke reaches 1 point past them and is
    // clipped by the widget. No brush is set, so the background stays visible.
    painter.drawRoundedRect(QRectF(0, 0.5, w, h - 1), 5, 5);
}

} // namespace uiextensions

#include "Velorametrics/Views/Settings/PreferencesFormView.hpp"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Velorametrics/Views/Settings/FeatureIcon.hpp"
#include "Velorametrics/Views/Settings/PreferenceNavigationViewModel.hpp"

namespace velorametrics {

namespace {

// The probe row sits this far below the top of the scrolling area when the form is at its top.
constexpr int probeInset = 50;

} // namespace

PreferencesFormView::PreferencesFormView(PreferenceNavigationViewModel& navigation, int padding, QWidget* parent)
    : QWidget(parent), navigation_(navigation),
      backdrop_(new EffectView(EffectView::Material::menu, EffectView::BlendingMode::withinWindow, false, this)),
      headerLine_(new QFrame(backdrop_)), scrollArea_(new QScrollArea(this)) {
    auto* header = new QVBoxLayout(backdrop_);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(headerLine_);
    headerLine_->setFrameShape(QFrame::HLine);
    headerLine_->setFrameShadow(QFrame::Sunken);
    auto* content = new QWidget;
    sections_ = new QVBoxLayout(content);
    sections_->setAlignment(Qt::AlignTop);
    scrollArea_->setWidget(content);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, padding, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(backdrop_);
    layout->addWidget(scrollArea_);

    connect(scrollArea_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { navigation_.reportScrollOffset(static_cast<double>(value - probeInset)); });
    subscription_ = navigation_.scrolledToTop.sink([this](bool) { refreshHeader(); });
    navigation_.reportScrollOffset(static_cast<double>(scrollArea_->verticalScrollBar()->value() - probeInset));
}

QFormLayout* PreferencesFormView::addSection(const QString& footer) {
    auto* box = new QGroupBox;
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    sections_->addWidget(box);
    if (!footer.isEmpty()) {
        lastFooter_ = new QLabel(footer);
        QFont font = lastFooter_->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        lastFooter_->setFont(font);
        lastFooter_->setForegroundRole(QPalette::PlaceholderText);
        lastFooter_->setWordWrap(true);
        lastFooter_->setContentsMargins(8, 0, 8, 8);
        sections_->addWidget(lastFooter_);
    }
    return form;
}

void PreferencesFormView::addContent(QWidget* content) { sections_->addWidget(content); }

int PreferencesFormView::headerLineHeight(bool darkAppearance, bool activeWindow) noexcept {
    return darkAppearance || !activeWindow ? 1 : 2;
}

void PreferencesFormView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange) refreshHeader();
}

void PreferencesFormView::refreshHeader() {
    const bool dark = palette().color(QPalette::Window).lightnessF() < 0.5;
    headerLine_->setFixedHeight(headerLineHeight(dark, isActiveWindow()));
    // Invisible at the top, but keeping its place so the form does not jump.
    QSizePolicy policy = headerLine_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    headerLine_->setSizePolicy(policy);
    headerLine_->setVisible(!navigation_.scrolledToTop.value());
    backdrop_->setBackdropVisible(!navigation_.scrolledToTop.value());
}

} // namespace velorametrics

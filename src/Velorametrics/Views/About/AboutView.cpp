/*
 * Lays out the about window as a fixed header beside a scrolling pane and swaps that pane when a
 * tab is clicked. The constructor builds both columns once from values_, then calls showPane() for
 * the first pane. Later changes go from a tab button's callback to setPane(), which updates pane_
 * and the buttons before showPane() replaces the scroll area's widget. Tab buttons and allPanes
 * are matched by index, so their order must stay the same.
 */
#include "Velorametrics/Views/About/AboutView.hpp"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "Platform/Foundation/Paths.hpp"
#include "Velorametrics/Core/Application/AppBundle.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Views/About/AboutLabels.hpp"
#include "Velorametrics/Views/About/CreditsView.hpp"
#include "Velorametrics/Views/About/LicenseView.hpp"
#include "Velorametrics/Views/About/TabPickerButtonView.hpp"

namespace velorametrics {

namespace {

// title() and showPane() treat every value but credits as the licence pane, so a new Pane needs a
// branch in both as well as an entry here.
constexpr AboutView::Pane allPanes[]{AboutView::Pane::credits, AboutView::Pane::license};

QString about(const char* text, const char* comment = nullptr) {
    return QCoreApplication::translate("About", text, comment);
}

QFrame* divider(QFrame::Shape shape) {
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

/// The program's icon: the desktop's theme icon, else the one it ships.
QIcon applicationIcon() {
    // An icon set on the application wins; the theme and then the shipped file are tried while the
    // icon is still null. With none found the result is null and the header leaves the image out.
    QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull()) icon = QIcon::fromTheme("velorametrics");
    if (icon.isNull())
        if (const auto file = platform::resourceFile("icons/velorametrics.svg"))
            icon = QIcon(QString::fromStdString(file->string()));
    return icon;
}

} // namespace

QString AboutView::title(Pane pane) {
    return pane == Pane::credits ? about("Credits", "button label") : about("Licenses", "button label");
}

AboutView::BundleValues AboutView::BundleValues::of(const AppBundle& bundle, std::string website) {
    return {bundle.name().value_or(""), bundle.version().value_or(""), bundle.build().value_or(""),
            bundle.copyright().value_or(""), std::move(website)};
}

AboutView::BundleValues AboutView::BundleValues::program() {
    return of(AppBundle::main(), AppInfo::instrumentWebsite());
}

AboutView::AboutView(Pane pane, BundleValues values, QWidget* parent)
    : QWidget(parent), pane_(pane), values_(std::move(values)) {
    setWindowTitle("About Velorametrics");
    setFixedSize(540, 320);

    auto* header = new QWidget;
    header->setMinimumWidth(200);
    header->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setSpacing(6);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    // The order is left, top, right, bottom: a style margin of 9 gives 18, 18, 9, 18, less on the
    // side of the divider.
    headerLayout->setContentsMargins(2 * margin, 2 * margin, margin, 2 * margin);
    headerLayout->addStretch();
    const QString name = QString::fromStdString(values_.name);
    if (const QIcon icon = applicationIcon(); !icon.isNull()) {
        auto* iconLabel = new QLabel;
        iconLabel->setPixmap(icon.pixmap(96, 96));
        iconLabel->setAccessibleName(about("%1 icon", "%@ is application name").arg(name));
        headerLayout->addWidget(iconLabel, 0, Qt::AlignHCenter);
    }
    name_ = new QLabel(name);
    QFont titleFont = name_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    name_->setFont(titleFont);
    headerLayout->addWidget(name_, 0, Qt::AlignHCenter);
    // Both values go in with one call, so a "%2" inside the version text is not taken for the
    // build's place.
    version_ = new QLabel(about("Version %1 (%2)", "%1$@ is version number and %2$@ is build number")
                              .arg(QString::fromStdString(values_.version), QString::fromStdString(values_.build)));
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    headerLayout->addWidget(version_, 0, Qt::AlignHCenter);
    // The link shows the host's name and opens its https address.
    const QUrl site(QString::fromStdString(values_.website), QUrl::StrictMode);
    // The namespace is spelled out because the member websiteLink() hides the free function here.
    // A null result leaves website_ null.
    website_ = velorametrics::websiteLink(values_.website, site.host());
    if (website_) headerLayout->addWidget(website_, 0, Qt::AlignHCenter);
    copyright_ = secondaryLabel(QString::fromStdString(values_.copyright));
    QFont footnote = copyright_->font();
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    copyright_->setFont(footnote);
    copyright_->setWordWrap(true);
    copyright_->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(copyright_);
    headerLayout->addStretch();
    // Taken after the header is filled, since the hint counts its contents: a hint of 180 gives
    // 200, one of 230 gives 230.
    header->setFixedWidth(std::max(200, header->sizeHint().width()));

    auto* panes = new QWidget;
    panes->setAutoFillBackground(true);
    panes->setBackgroundRole(QPalette::Window);
    auto* paneLayout = new QVBoxLayout(panes);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    auto* picker = new QWidget;
    picker->setAccessibleName(about("Pane"));
    auto* pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 6, 0, 6);
    pickerLayout->addStretch();
    for (const Pane each : allPanes) {
        auto* button = new TabPickerButtonView(title(each), each == pane_, [this, each] { setPane(each); });
        tabButtons_.push_back(button);
        pickerLayout->addWidget(button);
    }
    pickerLayout->addStretch();
    paneLayout->addWidget(picker);
    paneLayout->addWidget(divider(QFrame::HLine));
    scrollArea_ = new QScrollArea;
    // The pane takes the viewport's width, which lets its text wrap instead of needing the
    // horizontal bar.
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the width the same for short and long panes.
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paneLayout->addWidget(scrollArea_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(divider(QFrame::VLine));
    layout->addWidget(panes, 1);
    showPane();
}

void AboutView::setPane(Pane pane) {
    // A click on the current tab keeps the pane and its scroll position.
    if (pane == pane_) return;
    pane_ = pane;
    for (std::size_t i = 0; i < tabButtons_.size(); ++i) tabButtons_[i]->setSelected(allPanes[i] == pane_);
    showPane();
}

void AboutView::showPane() {
    // The pane left goes with its state; the pane shown starts afresh.
    QWidget* view = nullptr;
    if (pane_ == Pane::credits)
        view = new CreditsView(Credits{}, Credits::resource(), values_.website);
    else
        view = new LicenseView(licenseEntries());
    // takeWidget() gives ownership back, so the old pane is deleted here. The first call gets
    // null, which delete ignores.
    delete scrollArea_->takeWidget();
    scrollArea_->setWidget(view);
}

// A switch to another pane deletes this widget, so the pointer must not be kept across setPane().
QWidget* AboutView::paneView() const { return scrollArea_->widget(); }

} // namespace velorametrics

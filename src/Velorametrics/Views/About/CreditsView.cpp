/*
 * Builds the credits pane from a record and builds it again once the file has been read. The
 * constructor lays out the record it was given; the first showEvent() queues load(), which on
 * success replaces credits_ and calls rebuild(). The visible content hangs below sections_, so a
 * rebuild deletes that one widget and starts over, while layout_ stays. shownNames() reads the
 * names back from the labels, not from credits_.
 */
#include "Velorametrics/Views/About/CreditsView.hpp"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Views/About/AboutLabels.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

namespace velorametrics {

namespace {

QString about(const char* text, const char* comment) { return QCoreApplication::translate("About", text, comment); }

/// A section: its heading in semibold, secondary text, then its rows and 14 points below.
QVBoxLayout* addSection(QVBoxLayout* into, const QString& heading) {
    auto* header = secondaryLabel(heading);
    QFont font = header->font();
    font.setWeight(QFont::DemiBold);
    header->setFont(font);
    header->setAlignment(Qt::AlignCenter);
    into->addWidget(header);
    auto* content = new QVBoxLayout;
    content->setSpacing(4);
    // With the stack's spacing of 6, a section with rows ends 14 + 6 = 20 above the next heading.
    content->setContentsMargins(0, 0, 0, 14);
    into->addLayout(content);
    return content;
}

/// A person: the name (selectable) and, for a web address, the link button.
QWidget* contributorView(const Credits::Contributor& person) {
    auto* row = new QWidget;
    row->setObjectName("contributor");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* name = new QLabel(QString::fromStdString(person.name));
    // shownNames() finds the labels by this name, so the two must agree.
    name->setObjectName("contributorName");
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addStretch();
    layout->addWidget(name);
    layout->addWidget(new LinkButton(person.url.value_or("")));
    layout->addStretch();
    return row;
}

} // namespace

CreditsView::CreditsView(Credits credits, std::optional<std::filesystem::path> file, std::string website,
                         QWidget* parent)
    : QWidget(parent), credits_(std::move(credits)), file_(std::move(file)), website_(std::move(website)) {
    layout_ = new QVBoxLayout(this);
    rebuild();
}

CreditsView::CreditsView(QWidget* parent) : CreditsView(Credits{}, Credits::resource(), AppInfo::instrumentWebsite(), parent) {}

// The flag is set on the first show, so showing the same pane again does not reload.
void CreditsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read once the pane is on screen, so it first shows its empty sections.
    if (std::exchange(loadStarted_, true)) return;
    // Runs from the event loop after the show. With this as context the call is dropped if the
    // pane is deleted first, as a quick switch of tabs does.
    QTimer::singleShot(0, this, [this] { load(); });
}

// A direct call reads again each time, as it does not consult loadStarted_; a failed read skips
// the rebuild too.
void CreditsView::load() {
    if (auto loaded = Credits::load(file_)) {
        credits_ = std::move(*loaded);
        rebuild();
    }
}

void CreditsView::rebuild() {
    // Null on the first call, which delete ignores. Later the deleted widget leaves layout_ by
    // itself, and pointers to its labels die with it.
    delete sections_;
    sections_ = new QWidget;
    layout_->addWidget(sections_);
    auto* stack = new QVBoxLayout(sections_);
    stack->setSpacing(6);

    auto* project = addSection(stack, about("Velorametrics", "section heading"));
    for (const auto& person : credits_.project) project->addWidget(contributorView(person), 0, Qt::AlignHCenter);

    auto* thanks = addSection(stack, about("Special Thanks", "section heading"));
    auto* supporters = new QLabel(about("to everyone who supports Velorametrics!", "last line of the Special Thanks section"));
    supporters->setAlignment(Qt::AlignCenter);
    thanks->addWidget(supporters);

    auto* testing = addSection(stack, about("Testing", "section heading"));
    for (const auto& person : credits_.testers) testing->addWidget(contributorView(person), 0, Qt::AlignHCenter);

    // The atom, a decoration only.
    auto* atom = secondaryLabel(QString::fromUtf8("\u269B"));
    QFont atomFont = atom->font();
    atomFont.setPointSizeF(atomFont.pointSizeF() * 2);
    atom->setFont(atomFont);
    atom->setAlignment(Qt::AlignCenter);
    atom->setAccessibleName(QString());
    stack->addWidget(atom);

    if (auto* link = websiteLink(website_, QString::fromStdString(website_))) stack->addWidget(link, 0, Qt::AlignHCenter);
    stack->addStretch();
}

QStringList CreditsView::shownNames() const {
    QStringList names;
    // The search goes through all levels in child order, so the project's names come before the
    // testers'.
    for (const QLabel* label : sections_->findChildren<QLabel*>("contributorName")) names << label->text();
    return names;
}

} // namespace velorametrics

/*
 * Shows isotopologues in a modal table with check boxes and hands the user's answer to a
 * completion. make() creates the view model and the window, and show() starts a round by
 * subscribing to the result. Buttons, check boxes and header clicks only call the view model; its
 * row changes rebuild the table through fill(), and its result ends the round in finish().
 * Callbacks hold the panel weakly, so the caller must keep it alive while an answer is awaited.
 */
#include "ChemistryUI/IsotopologueSelection/IsotopologueSelectionPanel.hpp"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/DialogButtonLabel.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/WindowFrameAutosave.hpp"

namespace chemistryui {

namespace {

const platform::Logger& log() {
    static const platform::Logger logger("ChemistryUI", "IsotopologueSelectionPanel");
    return logger;
}

/// The dialog's Escape and close button answer as "Cancel".
class PanelDialog : public QDialog {
public:
    using QDialog::QDialog;
    std::function<void()> cancelled;
    // The base reject() is not called, so Escape does not hide the dialog by itself; finish() does
    // that once the view model has sent its result.
    void reject() override {
        if (cancelled) cancelled();
    }
};

// Equal minimum and maximum digits give a fixed number of decimals: with three, a mass of 12 reads
// "12.000 u". The multiplier of 1 leaves values unscaled, so an abundance of 0.5 reads "0.50000"
// and not as a percentage.
platform::NumberFormatter formatter(const char* format, int fractionDigits) {
    platform::NumberFormatter f;
    f.setPositiveFormat(format);
    f.minimumFractionDigits = fractionDigits;
    f.maximumFractionDigits = fractionDigits;
    f.multiplier = 1;
    return f;
}

} // namespace

const platform::NumberFormatter& IsotopologueSelectionPanel::massFormatter() {
    static const auto f = formatter("# u", 3);
    return f;
}

const platform::NumberFormatter& IsotopologueSelectionPanel::abundanceFormatter() {
    static const auto f = formatter("#", 5);
    return f;
}

std::shared_ptr<IsotopologueSelectionPanel>
IsotopologueSelectionPanel::make(const std::vector<chemistry::LineType>& isotopologues,
                                 const std::vector<chemistry::LineType>& existingLineTypes, std::string title,
                                 platform::UserDefaults* defaults) {
    // The panel must be owned by a shared_ptr before build() runs, because weak_from_this() gives
    // an empty pointer until then and every handler would do nothing.
    std::shared_ptr<IsotopologueSelectionPanel> panel(new IsotopologueSelectionPanel);
    // Comes before build(), which reads the title and subscribes to the rows.
    panel->viewModel_ = std::make_unique<IsotopologueSelectionViewModel>(isotopologues, existingLineTypes,
                                                                         std::move(title), selectionThreshold);
    panel->build(defaults ? *defaults : platform::UserDefaults::standard());
    return panel;
}

IsotopologueSelectionPanel::~IsotopologueSelectionPanel() {
    // The last reference may be dropped while one of the dialog's own signal handlers is running,
    // so deletion waits for the event loop.
    if (window_) window_->deleteLater();
}

void IsotopologueSelectionPanel::build(platform::UserDefaults& defaults) {
    auto* dialog = new PanelDialog;
    window_ = dialog;
    dialog->setWindowTitle(QString::fromStdString(viewModel_->title));
    dialog->resize(480, 300);
    auto* stack = new QVBoxLayout(dialog);
    stack->setContentsMargins(6, 6, 6, 6);
    if (!viewModel_->title.empty()) {
        auto* heading = new QLabel(QString::fromStdString(viewModel_->title));
        QFont headline = heading->font();
        headline.setBold(true);
        heading->setFont(headline);
        stack->addWidget(heading);
    }
    table_ = new QTableWidget(0, 4);
    table_->setHorizontalHeaderLabels({QObject::tr("Isotopologue"), QObject::tr("Mass"), QObject::tr("Abundance"),
                                       QObject::tr("Add")});
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFixedSize(390, 192);
    table_->setColumnWidth(0, 170);
    table_->setColumnWidth(1, 60);
    table_->setColumnWidth(2, 70);
    table_->setColumnWidth(3, 30);
    stack->addWidget(table_, 0, Qt::AlignHCenter);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);
    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    auto* ok = dialogButton("OK");
    auto* cancel = dialogButton("Cancel");
    uiextensions::applyButtonTone(ok, uiextensions::ButtonTone::confirm);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch(1);
    stack->addLayout(row);
    uiextensions::setFrameAutosaveName(*dialog, frameName, defaults);

    std::weak_ptr<IsotopologueSelectionPanel> weak = weak_from_this();
    // Wraps an action so that it runs only while the panel exists. The dialog owns these handlers
    // and can outlive the panel until its deferred deletion; the locked pointer also keeps the
    // panel alive during the action.
    const auto withSelf = [weak](auto action) {
        return [weak, action] {
            if (const auto self = weak.lock()) action(*self);
        };
    };
    QObject::connect(ok, &QPushButton::clicked, dialog, withSelf([](auto& self) { self.viewModel_->confirm(); }));
    QObject::connect(cancel, &QPushButton::clicked, dialog, withSelf([](auto& self) { self.viewModel_->cancel(); }));
    dialog->cancelled = withSelf([](auto& self) { self.viewModel_->cancel(); });
    // Clicking a column header sorts by its key; "Isotopologue" sorts by mass as "Mass" does.
    QObject::connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, dialog, [weak](int section) {
        const auto self = weak.lock();
        // Section 3, the "Add" column, has no sort key.
        if (!self || section > 2) return;
        using Key = IsotopologueSelectionViewModel::RowComparator::Key;
        const Key key = section == 2 ? Key::abundance : Key::mass;
        const auto current = self->viewModel_->sortOrder.value();
        // A new key starts forward and a repeated click flips the direction. From a mass order,
        // the first click on "Abundance" sorts forward, the second backward and the third forward
        // again; an empty order also starts forward.
        const bool forward = current.empty() || current.front().key != key || !current.front().forward;
        self->viewModel_->sortOrder.send({{key, forward}});
    });
    subscriptions_.push_back(viewModel_->rows.sink([weak](const auto&) {
        if (const auto self = weak.lock()) self->fill();
    }));
}

// Rebuilds all rows from the view model's current list instead of patching them, so cell contents
// set anywhere else are lost at the next change. The table takes ownership of the items and check
// boxes.
void IsotopologueSelectionPanel::fill() {
    if (!table_) return;
    // While this is set, check box signals are not passed on as user choices.
    filling_ = true;
    const auto rows = viewModel_->rows.value();
    table_->setRowCount(static_cast<int>(rows.size()));
    std::weak_ptr<IsotopologueSelectionPanel> weak = weak_from_this();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const int at = static_cast<int>(i);
        table_->setItem(at, 0, new QTableWidgetItem(QString::fromStdString(r.isotopologue)));
        // A number the formatter cannot turn into text leaves the cell blank.
        table_->setItem(at, 1, new QTableWidgetItem(QString::fromStdString(massFormatter().string(r.mass).value_or(""))));
        table_->setItem(at, 2,
                        new QTableWidgetItem(QString::fromStdString(abundanceFormatter().string(r.abundance).value_or(""))));
        auto* box = new QCheckBox;
        // Set before the toggled signal is connected, so the initial state is not reported back to
        // the view model.
        box->setChecked(r.isSelected);
        box->setEnabled(r.isEnabled);
        // The id is copied because rows is local to this call, and it still names the right
        // isotopologue after a sort has moved the row.
        QObject::connect(box, &QCheckBox::toggled, box, [weak, id = r.id](bool on) {
            if (const auto self = weak.lock(); self && !self->filling_) self->viewModel_->setSelected(id, on);
        });
        table_->setCellWidget(at, 3, box);
        if (viewModel_->selecting.value() == r.id) table_->selectRow(at);
    }
    filling_ = false;
}

// Opens the dialog and returns at once; the answer arrives later through the completion. Without a
// parent, the window keeps its present parent and modality.
void IsotopologueSelectionPanel::show(QWidget* parent, Completion completion) {
    completion_ = std::move(completion);
    if (window_ && parent) {
        // The flags are passed explicitly because setParent() with a parent alone clears the
        // window flags and would embed the dialog as a child widget.
        window_->setParent(parent->window(), window_->windowFlags() | Qt::Dialog);
        window_->setWindowModality(Qt::WindowModal);
    }
    // Cleared for each showing, or finish() would ignore the answer after the first round.
    answered_ = false;
    std::weak_ptr<IsotopologueSelectionPanel> weak = weak_from_this();
    // Assigning here replaces the subscription of an earlier showing.
    subscription_ = viewModel_->resultSubject.sink([weak](const std::optional<std::vector<chemistry::LineType>>& r) {
        if (const auto self = weak.lock()) self->finish(r);
    });
    if (window_) window_->open();
}

void IsotopologueSelectionPanel::finish(const std::optional<std::vector<chemistry::LineType>>& result) {
    if (answered_) return; // one completion per showing
    // Set before the window is closed and the completion runs, so that a further result arriving
    // during either is ignored.
    answered_ = true;
    // The completion may release the caller's last reference; this one keeps the panel alive until
    // the function returns.
    const auto keep = shared_from_this();
    // The dialog is hidden before the completion runs. The code 1 is the same for every answer, so
    // the outcome must be read from the result, which is passed on unchanged even when it is
    // empty.
    if (window_ && window_->isVisible()) window_->done(1);
    log().debug("got response");
    if (completion_) completion_(result);
}

} // namespace chemistryui

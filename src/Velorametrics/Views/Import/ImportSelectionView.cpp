/*
 * Shows the spectra of imported data in a list beside a preview plot and hands one result to a
 * completion handler. User input goes to the view model's published values, and their
 * subscriptions write the state back into the widgets, with updating_ set meanwhile so that the
 * widgets' signals do not send it to the model again. List rows and rowIDs_ are rebuilt together
 * and must stay parallel, since a row number is turned into a spectrum through them.
 * presentImportSelectionSheet drives the sheet from a published optional value and tracks its
 * requests by data id.
 */
#include "Velorametrics/Views/Import/ImportSelectionView.hpp"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QPushButton>
#include <QVBoxLayout>

#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotViewModel.hpp"
#include "Velorametrics/Views/SpectrumPlot/VelorametricsPlotView.hpp"

namespace velorametrics {

namespace {

constexpr int listWidth = 200;

/// The preview plot: follows the sheet model's plot actions. It keeps the model alive, because
/// child widgets outlive the sheet's own members.
class PreviewPlot : public VelorametricsPlotView {
public:
    PreviewPlot(std::shared_ptr<ImportSelectionViewModel> model, QWidget* parent)
        : VelorametricsPlotView(std::make_shared<VelorametricsPlotViewModel>(), parent), model_(std::move(model)) {
        actions_ = model_->plotAction.sink([this](const PlotAction& action) { setPlotAction(action); });
    }
    // The handler calls setPlotAction on this object, so the subscription ends while the plot is
    // still whole.
    ~PreviewPlot() override { actions_.cancel(); }

private:
    std::shared_ptr<ImportSelectionViewModel> model_;
    platform::Cancellable actions_;
};

} // namespace

// The plot it makes shares the sheet's view model, so it follows the selection without further
// wiring.
ImportSelectionView::PlotFactory ImportSelectionView::spectrumPlotFactory() {
    return [](const std::shared_ptr<ImportSelectionViewModel>& model, QWidget* parent) -> QWidget* {
        return new PreviewPlot(model, parent);
    };
}

ImportSelectionView::ImportSelectionView(ImportedData data, dataplot::PlotTheme theme,
                                         std::shared_ptr<SpectrumPlotDataBuilder> builder, Completion onDismiss,
                                         QWidget* parent, PlotFactory plotFactory)
    : SheetBase(parent), model_(ImportSelectionViewModel::make(std::move(data), theme, std::move(builder))),
      onDismiss_(std::move(onDismiss)), dateFormatter_(makeDateFormatter()) {
    setWindowTitle(QStringLiteral("Import Spectrum"));
    setMinimumSize(600, 300);
    setMaximumSize(1100, 400);
    resize(800, 350);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // The list keeps its width; the plot takes the rest of the row.
    auto* region = new QHBoxLayout;
    region->setContentsMargins(0, 0, 0, 5);
    region->setSpacing(0);
    list_ = new QListWidget(this);
    list_->setFixedWidth(listWidth);
    list_->setAlternatingRowColors(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFrameShape(QFrame::StyledPanel);
    auto* listColumn = new QVBoxLayout;
    listColumn->setContentsMargins(5, 5, 0, 0);
    listColumn->addWidget(list_);
    // The list's leading inset is inside its 200-point column.
    list_->setFixedWidth(listWidth - 5);
    region->addLayout(listColumn);

    // Both a missing factory and one that returns null lead to the empty frame below.
    plotArea_ = plotFactory ? plotFactory(model_, this) : nullptr;
    if (!plotArea_) {
        // No plot widget: a framed, empty area where the preview would be.
        auto* empty = new QFrame(this);
        empty->setFrameShape(QFrame::StyledPanel);
        plotArea_ = empty;
    }
    plotArea_->setObjectName(QStringLiteral("previewPlot"));
    plotArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* plotColumn = new QVBoxLayout;
    plotColumn->setContentsMargins(0, 5, 10, 0);
    plotColumn->addWidget(plotArea_);
    region->addLayout(plotColumn, 1);
    stack->addLayout(region, 1);

    auto* switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(5, 0, 0, 0);
    sumSpectra_ = new QCheckBox(QStringLiteral("Sum Spectra"), this);
    switchRow->addWidget(sumSpectra_);
    switchRow->addStretch(1);
    stack->addLayout(switchRow);

    // Return must not import by accident: neither button of the row is the default.
    addButtonRow(stack, QStringLiteral("Import"), true);
    // It chooses what to import: a quit has nothing typed to ask about.
    setAsksAtQuit(false);
    const int inset = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    buttonBox()->setContentsMargins(inset, inset, inset, inset);
    connect(okButton(), &QPushButton::clicked, this, &ImportSelectionView::importSelected);
    connect(sumSpectra_, &QCheckBox::toggled, this, [this](bool on) {
        // setChecked() emits toggled too; without the guard a value coming from the model would be
        // sent back to it.
        if (!updating_) model_->importSumSpectra.send(on);
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, and while it is being filled a row may not have its id
        // yet. The guard and the range test keep such rows out of the model.
        if (updating_ || row < 0 || row >= int(rowIDs_.size())) return;
        model_->selection.send(rowIDs_[std::size_t(row)]);
    });

    // The model relists on its own subscription, made before these.
    model_->importSumSpectra.publisher().sink([this](const bool& on) {
        updating_ = true;
        sumSpectra_->setChecked(on);
        updating_ = false;
        rebuildList();
    }).store(subscriptions_);
    // Covers selections made by the model as well as by the user; for a click the list already
    // stands on the right row.
    model_->selection.publisher().sink([this](const auto&) { showSelection(); }).store(subscriptions_);
}

// The handlers reach into the list and the checkbox, so they end before the sheet's members go.
ImportSelectionView::~ImportSelectionView() { subscriptions_.clear(); }

// The fixed locale and UTC make the row labels independent of the user's regional settings and
// time zone.
std::shared_ptr<platform::DateFormatter> ImportSelectionView::makeDateFormatter() {
    auto formatter = std::make_shared<platform::DateFormatter>();
    formatter->setDateStyle(platform::DateFormatter::Style::shortStyle);
    formatter->setTimeStyle(platform::DateFormatter::Style::mediumStyle);
    formatter->setTimeZone("UTC");
    formatter->setLocale("en_US_POSIX");
    return formatter;
}

std::string ImportSelectionView::rowLabel(const H5Spectrum& spectrum, const platform::DateFormatter& formatter) {
    // A title that is present but empty is still used and gives a blank row. Without a title,
    // spectrum number 7 reads "7: " followed by its event time.
    if (spectrum.title) return *spectrum.title;
    return std::to_string(spectrum.nr) + ": " + formatter.string(spectrum.eventTime);
}

void ImportSelectionView::rebuildList() {
    // Clearing and filling move the list's current row, which must not reach the model as a choice
    // of the user.
    updating_ = true;
    list_->clear();
    rowIDs_.clear();
    for (const auto& spectrum : model_->spectra()) {
        list_->addItem(QString::fromStdString(rowLabel(spectrum, *dateFormatter_)));
        rowIDs_.push_back(spectrum.uuid);
    }
    updating_ = false;
    // The rebuilt list has lost its current row, so the model's selection is applied again.
    showSelection();
}

// Three outcomes: no selection clears the current row with -1, a selection found in rowIDs_ makes
// its row current, and one that is not listed leaves the list untouched.
void ImportSelectionView::showSelection() {
    const auto& selected = model_->selection.value();
    int row = -1;
    for (std::size_t i = 0; selected && i < rowIDs_.size(); ++i)
        if (rowIDs_[i] == *selected) row = int(i);
    // A relist may not have reached the list yet; the next rebuild selects again.
    if (row < 0 && selected) return;
    // Keeps currentRowChanged from sending the same selection back to the model.
    updating_ = true;
    list_->setCurrentRow(row);
    updating_ = false;
}

void ImportSelectionView::showEvent(QShowEvent* event) {
    SheetBase::showEvent(event);
    // The model refreshes its spectra first, because rebuildList reads them from it.
    model_->updateSpectra();
    rebuildList();
}

void ImportSelectionView::deliver(const ImportSelectionViewModel::Result& result) {
    if (delivered_) return;
    // Set before the handler runs, so that a handler which closes the sheet again cannot cause a
    // second result.
    delivered_ = true;
    if (onDismiss_) onDismiss_(result);
}

void ImportSelectionView::importSelected() {
    if (delivered_) return;
    // The sheet is asked to close first; the handler hears the result after that.
    QDialog::accept();
    model_->importSelectedSpectrum([this](const ImportSelectionViewModel::Result& result) { deliver(result); });
}

void ImportSelectionView::reject() {
    // After a delivered import this does nothing, so closing the sheet later does not report a
    // cancellation as well. Here the handler hears the result before the sheet closes, the reverse
    // of an import.
    deliver(ImportError::userCancelled());
    SheetBase::reject();
}

platform::Cancellable presentImportSelectionSheet(QWidget* window,
                                                  platform::Published<std::optional<ImportedData>>& presented,
                                                  std::function<dataplot::PlotTheme()> theme,
                                                  std::shared_ptr<SpectrumPlotDataBuilder> builder,
                                                  ImportSelectionView::Completion onDismiss,
                                                  ImportSelectionView::PlotFactory plotFactory) {
    static constexpr const char* sheetName = "importSelectionSheet";
    // Guarded because the window's presenter may be gone by the time a value arrives or the
    // subscription ends.
    QPointer<uiextensions::Presenter> presenter = &uiextensions::presenterFor(window);
    presenter->registerSheet(sheetName, [=](const platform::PresentationRequest& request, QWidget* parent) -> QDialog* {
        // Content of another type gives null, and then no sheet is made.
        const auto* data = std::any_cast<ImportedData>(&request.content);
        if (!data) return nullptr;
        // The theme is asked for when the sheet is made, not when it is registered; without a
        // theme function it is black.
        return new ImportSelectionView(*data, theme ? theme() : dataplot::PlotTheme::black, builder, onDismiss, parent,
                                       plotFactory);
    });
    // The requests of the values sent, by the id of their data; a closed sheet clears the value
    // only while it is still the one shown.
    struct Queued {
        platform::UUID dataID;
        std::uint64_t request;
    };
    auto queued = std::make_shared<std::vector<Queued>>();
    auto live = std::make_shared<bool>(true);
    auto value = std::make_shared<platform::Cancellable>(presented.sink([=, &presented](const std::optional<ImportedData>& data) {
        if (!presenter) return;
        if (!data) {
            // The entries are moved out first: a completion handler erases from queued, which
            // would upset a loop over that same vector if withdrawing ran it.
            const auto withdrawn = std::move(*queued);
            queued->clear();
            for (const auto& entry : withdrawn) presenter->queue().withdraw(entry.request);
            return;
        }
        // Sending data that is already queued or on show adds no second sheet.
        for (const auto& entry : *queued)
            if (entry.dataID == data->id) return;
        // The handler below outlives the reference to the sent value, so it gets its own copy of
        // the id.
        const auto dataID = data->id;
        const auto id = presenter->queue().presentSheet<bool>(
            sheetName, *data, [queued, live, dataID, &presented](std::optional<bool>) {
                std::erase_if(*queued, [&](const Queued& entry) { return entry.dataID == dataID; });
                // If A is on show and B has been sent since, closing A finds B's id in the value
                // and leaves it, so B's request is not withdrawn.
                if (*live && presented.value() && presented.value()->id == dataID) presented.send(std::nullopt);
            });
        queued->push_back({dataID, id});
    }));
    // Once the subscription ends, its requests go and the value (which may be gone) is left alone.
    return platform::Cancellable([presenter, queued, live, value] {
        *live = false;
        // live is already false, so handlers run by the withdrawals below do not write to
        // presented, and ending the subscription first keeps new values from queuing sheets
        // meanwhile.
        value->cancel();
        const auto withdrawn = std::move(*queued);
        queued->clear();
        if (presenter)
            for (const auto& entry : withdrawn) presenter->queue().withdraw(entry.request);
    });
}

} // namespace velorametrics

/*
 * Maps the document model's progress fraction onto a Qt progress dialog, and leaves closing to the
 * model's isImporting flag rather than to the bar reaching its end.
 */
#include "Velorametrics/Views/Import/ImportProgressView.hpp"

#include <algorithm>
#include <cmath>

#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"

namespace velorametrics {

namespace {
constexpr int steps = 1000;
}

ImportProgressView::ImportProgressView(std::shared_ptr<VelorametricsDocumentModel> model, QWidget* parent)
    : QProgressDialog(tr("Reading the data set…"), tr("Cancel"), 0, steps, parent), model_(std::move(model)) {
    setObjectName("importProgress");
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(500);
    // Qt would otherwise reset and hide the dialog at the maximum value, though the import may
    // still be running.
    setAutoReset(false);
    setAutoClose(false);
    fraction_ = model_->progressFraction.sink([this](double fraction) {
        // 0.4567 gives 457 of 1000 steps; 1.2 is clamped to 1000.
        setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * steps)));
    });
    importing_ = model_->isImporting.sink([this](bool importing) {
        if (!importing) close();
    });
    connect(this, &QProgressDialog::canceled, this, [this] { model_->cancelImport(); });
}

ImportProgressView::~ImportProgressView() = default;

} // namespace velorametrics

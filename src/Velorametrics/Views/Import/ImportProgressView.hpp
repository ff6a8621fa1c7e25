#pragma once

// The window-modal progress of a running data-set import, with "Cancel": it follows the
// document model's `progressFraction`, closes itself when the import ends, and Cancel ends the
// import (and with it the reader process).

#include <memory>

#include <QProgressDialog>

#include "Platform/Observation/Cancellable.hpp"

namespace velorametrics {

class VelorametricsDocumentModel;

class ImportProgressView : public QProgressDialog {
public:
    /// Shown only for imports that take longer than half a second.
    ImportProgressView(std::shared_ptr<VelorametricsDocumentModel> model, QWidget* parent);
    ~ImportProgressView() override;

private:
    std::shared_ptr<VelorametricsDocumentModel> model_;
    platform::Cancellable fraction_;
    platform::Cancellable importing_;
};

} // namespace velorametrics

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QProgressDialog>
#include <QPointer>
#include <QWidget>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"

class QDialog;
class QModelIndex;
class QMessageBox;
class QToolButton;

namespace velorametrics {

class DocumentWindowModel;
class Spectrum;
class SpectrumListModel;
class SpectrumListView;
class VelorametricsDocumentModel;

/// The left column of a document window: the project's spectra, with buttons to import, remove
/// and edit. It shows the window model's navigator and hands the user's choice in the list to
/// the window model, which keeps the project's selected spectrum in step.
class VelorametricsNavigatorView : public QWidget {
public:
    explicit VelorametricsNavigatorView(std::shared_ptr<DocumentWindowModel> windowModel, QWidget* parent = nullptr);
    ~VelorametricsNavigatorView() override;

    VelorametricsNavigatorViewModel& model() noexcept { return *model_; }
    SpectrumListView* list() const noexcept { return list_; }
    SpectrumListModel& listModel() const noexcept { return *rows_; }
    /// The list's index of a row (invalid past the end).
    QModelIndex rowIndex(int position) const;
    QToolButton* removeButton() const noexcept { return removeButton_; }
    QToolButton* editButton() const noexcept { return editButton_; }
    /// The dialogs on show, while they are.
    QMessageBox* removeConfirmation() const;
    QDialog* editorSheet() const;
    QDialog* importSheet() const;
    QMessageBox* alertBox() const;
    /// The progress of a running import (with its Cancel button), while there is one.
    QProgressDialog* importProgress() const { return importProgress_; }

    /// Asks whether to remove the spectrum (none does nothing).
    void confirmRemoval(const std::shared_ptr<const Spectrum>& spectrum);
    /// Opens the editor of the spectrum (none does nothing).
    void edit(const std::shared_ptr<const Spectrum>& spectrum);

private:
    void refill(const std::vector<std::shared_ptr<const Spectrum>>& spectra);
    void listSelectionChanged();
    void showModelSelection(const std::optional<platform::UUID>& id);
    void scrollTo(const platform::UUID& id);
    void updateButtons();
    void presentImportSelection();
    void presentAlert();
    std::optional<platform::UUID> listSelection() const;
    std::optional<platform::UUID> rowID(const QModelIndex& index) const;

    std::shared_ptr<DocumentWindowModel> windowModel_;
    std::shared_ptr<VelorametricsDocumentModel> documentModel_;
    std::shared_ptr<VelorametricsNavigatorViewModel> model_;
    SpectrumListView* list_ = nullptr;
    SpectrumListModel* rows_ = nullptr;
    QToolButton* removeButton_ = nullptr;
    QToolButton* editButton_ = nullptr;
    /// The request of the import selection sheet, while it is queued or shown.
    std::optional<std::uint64_t> importRequest_;
    QPointer<QProgressDialog> importProgress_;
    bool syncing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics

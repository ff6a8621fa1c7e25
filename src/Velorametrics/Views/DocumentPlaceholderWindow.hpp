#pragma once

// The window of a project document until the full document window takes its place: the project's
// name and the list of its spectra. It registers its document with the application model while
// it is open and makes it the current document whenever it becomes the active window. While the
// model needs resources fetched the window shows no content.

#include <filesystem>
#include <memory>
#include <optional>

#include <QMainWindow>

#include "Platform/Observation/Cancellable.hpp"

class QLabel;
class QListWidget;
class QStackedWidget;

namespace velorametrics {

class VelorametricsAppModel;
class VelorametricsDocument;

class DocumentPlaceholderWindow : public QMainWindow {
public:
    DocumentPlaceholderWindow(std::shared_ptr<VelorametricsDocument> document, std::optional<std::filesystem::path> file,
                              VelorametricsAppModel& appModel, QWidget* parent = nullptr);
    ~DocumentPlaceholderWindow() override;

    const std::shared_ptr<VelorametricsDocument>& document() const noexcept { return document_; }
    QLabel* projectName() const noexcept { return name_; }
    QListWidget* spectrumList() const noexcept { return spectra_; }
    /// Whether the project is shown (false while resources must be fetched).
    bool showsContent() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::shared_ptr<VelorametricsDocument> document_;
    VelorametricsAppModel& appModel_;
    QStackedWidget* pages_;
    QLabel* name_;
    QListWidget* spectra_;
    platform::Cancellable subscription_;
};

} // namespace velorametrics

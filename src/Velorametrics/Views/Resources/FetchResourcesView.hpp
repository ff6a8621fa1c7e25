#pragma once

// The content of the resource download window "fetchRessources": a header with the application
// icon, name and version, and below it an area that follows the download model's phase (the
// "Fetch" button, the progress bar, the installation message, or the failure with "Restart").
// It marks the resource update as pending when it appears and as done when the model reports a
// finished installation. Closing the window cancels a running download, so that no download
// outlives its window.

#include <cstdint>
#include <memory>
#include <string>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/Application/FetchResourcesViewModel.hpp"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace velorametrics {

class AppIconView;
class PreferenceManager;
class VelorametricsAppModel;

/// Which header parts the window shows; all three by default.
struct FetchResourcesWindowOptions {
    static constexpr std::uint8_t appIcon = 1, appName = 2, appVersion = 4;
    std::uint8_t rawValue = appIcon | appName | appVersion;
    bool contains(std::uint8_t option) const noexcept { return (rawValue & option) == option; }
    friend bool operator==(const FetchResourcesWindowOptions&, const FetchResourcesWindowOptions&) = default;
};

class FetchResourcesView : public QWidget {
public:
    FetchResourcesView(std::shared_ptr<FetchResourcesViewModel> model, VelorametricsAppModel& appModel,
                       PreferenceManager& preferences, FetchResourcesWindowOptions options = {},
                       QWidget* parent = nullptr);
    ~FetchResourcesView() override;

    /// The version label's text: version, a blank, and the build in brackets ("2.1 (340)").
    static std::string versionText(const std::string& version, const std::string& build);

    const std::shared_ptr<FetchResourcesViewModel>& model() const noexcept { return model_; }
    QPushButton* fetchButton() const noexcept { return fetch_; }
    QPushButton* restartButton() const noexcept { return restart_; }
    /// The message of the phase shown ("" while the progress bar shows).
    QString message() const;
    /// What failed, under the failure message ("" in the other phases).
    QString reason() const;
    /// Whether the header shows its parts.
    bool showsIcon() const;
    bool showsName() const;
    bool showsVersion() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showPhase(FetchResourcesViewModel::Phase phase);

    std::shared_ptr<FetchResourcesViewModel> model_;
    VelorametricsAppModel& appModel_;
    PreferenceManager& preferences_;
    AppIconView* icon_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* version_ = nullptr;
    QStackedWidget* phases_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QLabel* reasonLabel_ = nullptr;
    QPushButton* fetch_ = nullptr;
    QPushButton* restart_ = nullptr;
    QWidget* progressPage_ = nullptr;
    QWidget* messagePage_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics

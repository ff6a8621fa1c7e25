#pragma once

// The edit state of the contaminations editor: one contamination's fields as published values
// for the panes, the line types of one line catalog offered as species and reference, and every
// later change of a field written back into the contamination and sent, whole, on
// `contaminationDidChangeSubject`. Taking a contamination in (update()) sends nothing; a field
// set to the value it holds sends nothing. Nothing is validated. Main thread only.
//
//     auto model = std::make_shared<ContaminationsEditorViewModel>(catalogID, Polarity::positive, false);
//     model->update(contamination);
//     model->loadLineCatalog();
//     model->lowerThreshold.send(2.5);          // sends the contamination with lowerThreshold 2.5

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Contaminations/ContaminationModel.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/Thresholds/ControlParameter.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "CustomUnits/Polarity.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class ContaminationsEditorViewModel : public std::enable_shared_from_this<ContaminationsEditorViewModel> {
public:
    ContaminationsEditorViewModel(platform::UUID lineCatalogID, customunits::Polarity polarity, bool archive);
    ContaminationsEditorViewModel(const ContaminationsEditorViewModel&) = delete;
    ContaminationsEditorViewModel& operator=(const ContaminationsEditorViewModel&) = delete;

    const platform::UUID lineCatalogID;
    /// The species the pickers offer, filled by loadLineCatalog().
    std::vector<chemistry::LineType> libraryLineTypes;
    /// Sent after each loadLineCatalog(), when `libraryLineTypes` has been replaced.
    platform::PassthroughSubject<std::monostate> libraryDidChange;

    platform::Published<std::optional<platform::UUID>> specie{std::nullopt};
    platform::Published<chemistry::ControlParameter> controlParameter{chemistry::ControlParameter::none};
    platform::Published<std::optional<platform::UUID>> reference{std::nullopt};
    platform::Published<chemistry::ContaminationModel> contaminationModel{chemistry::ContaminationModel::none};
    platform::Published<double> contaminationModelParameter1{0.0};
    platform::Published<double> contaminationModelParameter2{0.0};
    platform::Published<double> contaminationModelParameter1Sigma{0.0};
    platform::Published<double> contaminationModelParameter2Sigma{0.0};
    platform::Published<bool> hasLowerThreshold{false};
    platform::Published<double> lowerThreshold{1.0};
    platform::Published<bool> hasUpperThreshold{false};
    platform::Published<double> upperThreshold{100.0};
    /// The contamination's mass in u: taken in by update() and written back like the others.
    platform::Published<double> mass{0.0};

    /// The record under edit.
    chemistry::Contamination contamination;
    /// The editor shows `alert` while this is true.
    platform::Published<bool> presentAlert{false};
    std::optional<platform::Alert> alert;

    const bool archive;
    const customunits::Polarity polarity;
    platform::PassthroughSubject<chemistry::Contamination> contaminationDidChangeSubject;

    /// Takes `contamination` in: drops the field observations, fills the fields (parameter 2
    /// and its uncertainty from the lists' last entries), then observes them again. Sends
    /// nothing. Must be called on a model held by a shared_ptr.
    void update(const chemistry::Contamination& contamination);
    /// Offers the catalog's line types by polarity: negative the anions and positive the cations
    /// (lightest first, equal masses in catalog order), dual all, in catalog order. A catalog that
    /// cannot be loaded gives none, logs the error and raises the alert "Failed to load line catalog".
    void loadLineCatalog();

private:
    void subscribeToFields();

    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

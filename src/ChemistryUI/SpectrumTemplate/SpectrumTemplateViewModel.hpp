#pragma once

// The model of the spectrum template window: one spectrum template shown as rows of template
// lines (sorted, filtered by ion type), the line edits, the template commands (save, new,
// copy, rename, delete) with their notices, alerts and log lines, and the merge of frequency
// statistics. Statistics are (line type, probability) pairs applied in a fixed order (ascending
// mass, then uuid). Only loading, saving and the storing of pending changes follow `archive`;
// new, copy, rename, delete and the lists use the reference database. Main thread only.
//
//     auto model = SpectrumTemplateViewModel::make(std::nullopt, std::nullopt, IonType::cation,
//                                                  false, false, std::nullopt, std::nullopt, false);
//     model->loadTemplate();
//     model->addTemplateType(chemistry::TemplateType(lineType));
//     model->saveTemplate();

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Chemistry/Templates/TemplateType.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateTableRow.hpp"
#include "CustomUnits/IonType.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

/// One key of the rows' order.
struct SpectrumTemplateSortComparator {
    enum class Key { mass, name };
    Key key = Key::mass;
    bool ascending = true;
    friend bool operator==(const SpectrumTemplateSortComparator&, const SpectrumTemplateSortComparator&) = default;
};

class SpectrumTemplateViewModel : public std::enable_shared_from_this<SpectrumTemplateViewModel> {
    struct Passkey {};

public:
    using Row = std::shared_ptr<SpectrumTemplateTableRow>;
    /// Detection probabilities per line type.
    using Statistics = std::vector<std::pair<chemistry::LineType, double>>;
    /// "lineType" (LineType), "controlParameter" (ControlParameter), "thresholdModel"
    /// (ThresholdModel), "thresholds" (std::vector<double>).
    using LineAdjustment = std::map<std::string, std::any>;

    static std::shared_ptr<SpectrumTemplateViewModel>
    make(std::optional<platform::UUID> templateID, std::optional<platform::UUID> lineCatalogID,
         customunits::IonType ionType, bool archive, bool canEditDefault, std::optional<Statistics> updateTemplate,
         std::optional<LineAdjustment> updateTemplateType, bool developer);
    SpectrumTemplateViewModel(Passkey, std::optional<platform::UUID> templateID,
                              std::optional<platform::UUID> lineCatalogID, customunits::IonType ionType, bool archive,
                              bool canEditDefault, std::optional<Statistics> updateTemplate,
                              std::optional<LineAdjustment> updateTemplateType, bool developer);
    SpectrumTemplateViewModel(const SpectrumTemplateViewModel&) = delete;
    SpectrumTemplateViewModel& operator=(const SpectrumTemplateViewModel&) = delete;

    /// The loaded template; none before the first successful load.
    std::shared_ptr<chemistry::SpectrumTemplate> spectrumTemplate;
    const bool archive;
    const bool canEditDefault;
    const bool developer;
    platform::Published<platform::UUID> templateID;
    platform::Published<platform::UUID> lineCatalogID;
    platform::Published<bool> catalogDidChange{false};
    platform::Published<std::string> windowTitle{std::string("Unknown Template")};
    /// In `sortOrder`.
    std::vector<Row> rows;
    platform::Published<std::optional<platform::UUID>> selectedRowID{std::nullopt};
    platform::Published<chemistry::TemplateType> selectedTemplateType{chemistry::TemplateType()};
    platform::Published<customunits::IonType> ionType;
    platform::Published<std::vector<SpectrumTemplateSortComparator>> sortOrder{
        std::vector<SpectrumTemplateSortComparator>{{}}};
    platform::Published<bool> presentAlert{false};
    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};
    /// Declared for the window; nothing sets it.
    platform::Published<bool> showSaveReminder{false};
    /// The "Replace"/"Update" question is open.
    platform::Published<bool> showUpateTemplateDialog{false};
    chemistry::CatalogList templateMapping;
    chemistry::CatalogList lineCatalogMapping;
    /// In ascending mass, then uuid; consumed by the first Replace or Update.
    std::optional<Statistics> updateTemplate;
    std::optional<LineAdjustment> updateTemplateType;
    /// Declared for the list; no view listens.
    platform::PassthroughSubject<platform::UUID> scrollToSubject;
    /// Sent after every change of `rows` or of the lists.
    platform::PassthroughSubject<std::monostate> objectWillChange;

    bool isDefault() const;
    void setIsDefault(bool value);
    bool privateAccess() const;
    void setPrivateAccess(bool value);
    bool isReadOnly() const { return isDefault() && !canEditDefault && !developer; }
    /// The rows of the shown ion type (all for the undefined one), in row order.
    std::vector<Row> filteredRows() const;
    /// The line catalog's line types of the shown ion type that no shown row has (the same
    /// uuid and the same species), by ascending mass.
    std::vector<chemistry::LineType> availableLineTypes() const;

    void selectTemplate(const std::optional<platform::UUID>& id);
    void loadTemplate();
    /// Shows `shown` (its rows, title and identity) as the loaded template, with no changes.
    void showTemplate(std::shared_ptr<chemistry::SpectrumTemplate> shown);
    void selectRow(const std::optional<platform::UUID>& id);
    Row row(const std::optional<platform::UUID>& id) const;
    void addTemplateType(const std::optional<chemistry::TemplateType>& templateType);
    void addCopy(const chemistry::TemplateType& templateType);
    void updateRow(const chemistry::TemplateType& templateType);
    void removeRow(const std::optional<platform::UUID>& id);
    void replaceFromFrequencyStatistics();
    void updateFromFrequencyStatistics();
    void saveTemplate();
    /// New and Copy store the made template, and this one first when it has unsaved changes,
    /// both in one write: either both land, or neither (and the changes stay unsaved).
    void newTemplate();
    void copyTemplate();
    void renameTemplate(const std::optional<std::string>& name);
    void deleteTemplate();
    void copyRows(chemistry::SpectrumTemplate& target) const;
    void postDidChange();
    void applyUpdateTemplateType();
    void refreshSelectedTemplateType();

private:
    void observeChanges();
    void sortRows();
    void post(const std::string& name);
    /// New and Copy: stores what `make` makes and shows it; a refusal titled `failedTitle`.
    void addTemplate(const std::function<std::shared_ptr<chemistry::SpectrumTemplate>()>& make,
                     const std::string& failedTitle);
    void failed(const std::string& title, const std::exception& error);

    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

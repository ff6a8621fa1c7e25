#pragma once

// The state of the target window: the target being edited (shared with the target editor),
// whether it has unsaved edits, the window's alert, and one contamination that may be folded
// into the target when the window is shown. A failed save is logged, raises the alert and
// leaves the unsaved-changes flag as it was. Logs with category "TargetViewModel". Main thread
// only.
//
//     TargetViewModel model(std::nullopt, std::nullopt, Polarity::positive, false);
//     model.didLoad(target);                 // from the catalog picker
//     model.applyEdits(*target);             // from the editor: targetDidChange is true
//     if (!model.save()) { /* model.alert says why */ }

#include <memory>
#include <optional>

#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "CustomUnits/Polarity.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class TargetViewModel {
public:
    /// No target: the default target; no line catalog: the default line type catalog.
    TargetViewModel(std::optional<platform::UUID> targetID, std::optional<platform::UUID> lineCatalogID,
                    customunits::Polarity polarity, bool archive);

    const platform::UUID lineCatalogID;
    /// The target catalog to show first.
    platform::Published<platform::UUID> targetID;
    platform::Published<std::shared_ptr<chemistry::Target>> target{std::make_shared<chemistry::Target>()};
    /// The target has edits that are not saved.
    platform::Published<bool> targetDidChange{false};
    /// The loaded target's flag.
    platform::Published<bool> privateAccess{false};
    /// Where the final save writes: an archive file (true) or the reference database.
    bool archive;
    customunits::Polarity polarity;
    std::optional<platform::Alert> alert;
    /// The window shows `alert` while this is true.
    platform::Published<bool> presentAlert{false};
    /// A contamination to fold into the target once the window is shown.
    std::optional<chemistry::Contamination> updateContamination;

    /// The catalog picker has loaded `loaded`.
    void didLoad(const std::shared_ptr<chemistry::Target>& loaded);
    /// The target editor's change: marks the target changed, then takes the fields of `edited`
    /// that differ (contaminations excepted: the editor writes them into the shared target).
    void applyEdits(const chemistry::Target& edited);
    /// Folds `updateContamination` into the target, once.
    void applyPendingContamination();
    /// Replaces the first contamination of the same species (two without one count as the same)
    /// or within 0.1 u, its uuid kept; else appends `contamination`. Marks the target changed.
    void addOrUpdate(const chemistry::Contamination& contamination);
    /// Saves the target in the mode of `archive`. False when the save failed: the failure is
    /// logged and raised as the alert, and `targetDidChange` stays as it was.
    bool save();
    void dismissAlert();
    /// The catalog picker has stored `saved`: logs "Saved" with its name.
    void didSave(const chemistry::Target& saved) const;
};

} // namespace chemistryui

#pragma once

// The model of the materials window: every material of the reference database's material table
// as a list of rows, edited in memory (add, remove, edit the selected row, reorder) and written
// back only by save(). The rows, the selected material and the editor's material are independent
// copies, so an edit is seen by the row it changes and marks the list as changed.
//
//     auto model = chemistryui::MaterialsViewModel::make(false, canCloseBinding);
//     model->load();
//     model->addMaterial(model->selectedItemID.value());
//     model->save();
//
// A save writes every listed material and deletes only the stored materials that this window
// listed since its last load and the user then removed, all in one savepoint: a failure writes
// nothing and leaves the edits unsaved. Main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "Chemistry/Materials/Material.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "ChemistryUI/Materials/MaterialItem.hpp"
#include "Platform/Observation/Binding.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class MaterialsViewModel : public std::enable_shared_from_this<MaterialsViewModel> {
    struct Passkey {};

public:
    /// The model with its observations started. `canClose` is the window's flag, which the
    /// model keeps equal to the negation of `materialsDidChange` one main-queue turn later.
    static std::shared_ptr<MaterialsViewModel> make(bool canEditDefault, platform::Binding<bool> canClose);
    MaterialsViewModel(Passkey, bool canEditDefault, platform::Binding<bool> canClose);
    MaterialsViewModel(const MaterialsViewModel&) = delete;
    MaterialsViewModel& operator=(const MaterialsViewModel&) = delete;

    /// Given by the window; no operation consults it.
    const bool canEditDefault;
    platform::Binding<bool> canClose;
    /// The list holds changes that are not saved.
    platform::Published<bool> materialsDidChange{false};
    /// The rows, in display order.
    std::vector<std::shared_ptr<MaterialItem>> items;
    /// The selected row's material identifier.
    platform::Published<std::optional<platform::UUID>> selectedItemID{std::nullopt};
    /// The material bound to the editor: a copy of the selected row's material as it was when
    /// the row was selected.
    platform::Published<chemistry::Material> selectedMaterial{chemistry::Material()};
    /// The latest failure, for the window to show.
    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};
    /// Identifiers of rows the list scrolls to: every present selection.
    platform::PassthroughSubject<platform::UUID> scrollToSubject;
    /// Sent after every change of `items` (rows added, removed, moved, replaced or edited).
    platform::PassthroughSubject<std::monostate> objectWillChange;

    /// Reads every stored material, sorted by name (case ignored, in the user's locale), and
    /// selects the first. A failure keeps the list and sets the alert.
    void load();
    /// Selects the row of that material; none or an unlisted identifier changes nothing.
    void select(const std::optional<platform::UUID>& itemID);
    /// Inserts an "Unnamed" material after the row of `after` and selects it; none or an
    /// unlisted identifier adds nothing.
    void addMaterial(const std::optional<platform::UUID>& after);
    /// Removes the row and selects the next one (the first after the last; none after the only).
    void removeMaterial(const std::optional<platform::UUID>& itemID);
    /// Moves the rows at `sources` (offsets before the move) to the insertion index
    /// `destination`; changes neither the selection nor the unsaved flag.
    void moveItems(std::vector<std::size_t> sources, std::size_t destination);
    /// Takes the editor's material into the selected row; marks the list changed when a field
    /// differed.
    void updateSelectedItem(const chemistry::Material& material);
    /// Writes the list back (see the class comment), between the will-change and did-change
    /// notices; a failure sets the alert "Could not save materials!" and keeps the flag.
    void save();

    /// The row of that identifier, or none.
    std::shared_ptr<MaterialItem> item(const std::optional<platform::UUID>& itemID) const;

private:
    void observeChanges();
    void post(std::string_view name);
    void writeBack(const std::vector<chemistry::Material>& listed);

    /// The stored materials this window may delete: those it listed at its last load or wrote
    /// at its last save. Empty after a failed load.
    std::set<platform::UUID> knownStored_;
    /// Each listed material as this window read it (at its last load or save): a save writes only
    /// the fields the window changed against it, onto the row as stored then.
    std::map<platform::UUID, chemistry::Material> read_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui

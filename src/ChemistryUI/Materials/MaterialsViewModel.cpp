/*
 * Holds the material list as in-memory rows and carries it between the reference database and the
 * window. load fills the rows and records two baselines: knownStored_, the identifiers a save may
 * delete, and read_, the values that edits are compared with. Adding, removing and editing work on
 * the rows and raise materialsDidChange, whose negation is forwarded to the host's flag. save
 * passes copies of the rows to writeBack, which inserts, merges and deletes in one write and then
 * renews both baselines, after which the flag is lowered.
 */
#include "ChemistryUI/Materials/MaterialsViewModel.hpp"

#include <algorithm>
#include <any>
#include <string>
#include <utility>

#include "Chemistry/Database/Catalogs/ChangedFields.hpp"
#include "Chemistry/Database/Materials/ReferenceDatabaseMaterials.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistryui {

using chemistry::Material;

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("ChemistryUI", "MaterialsViewModel");
    return log;
}

/// The stored material with the fields the window changed against its read of it.
Material mergedMaterial(const Material& stored, const Material& read, const Material& window) {
    // Starts from the stored row, so fields the window left alone keep what others wrote. If the
    // window read density 1.0 and set 2.0 while the stored name became "B", the result has density
    // 2.0 and name "B". Where both sides changed one field, the window's value wins.
    auto merged = Material::copying(stored, true);
    chemistry::detail::takeChangedFields(merged, read, window, &Material::name, &Material::material, &Material::batch,
                                         &Material::sample, &Material::producer, &Material::produced,
                                         &Material::isCoated, &Material::coating, &Material::note);
    // These three values are reached through accessors, not public members, so they are compared
    // and set one by one.
    if (window.density() != read.density()) merged.setDensity(window.density());
    if (window.coatingThickness() != read.coatingThickness()) merged.setCoatingThickness(window.coatingThickness());
    if (window.coatingDensity() != read.coatingDensity()) merged.setCoatingDensity(window.coatingDensity());
    return merged;
}

// Must cover the same fields as mergedMaterial. A field merged there but not compared here would
// be lost when it is the only one edited, because writeBack skips materials that compare equal.
bool sameFields(const Material& a, const Material& b) {
    return a.name == b.name && a.material == b.material && a.batch == b.batch && a.sample == b.sample &&
           a.producer == b.producer && a.produced == b.produced && a.isCoated == b.isCoated &&
           a.coating == b.coating && a.note == b.note && a.density() == b.density() &&
           a.coatingThickness() == b.coatingThickness() && a.coatingDensity() == b.coatingDensity();
}

} // namespace

std::shared_ptr<MaterialsViewModel> MaterialsViewModel::make(bool canEditDefault, platform::Binding<bool> canClose) {
    auto model = std::make_shared<MaterialsViewModel>(Passkey{}, canEditDefault, std::move(canClose));
    // Runs after construction because weak_from_this yields an empty pointer until a shared_ptr
    // owns the model.
    model->observeChanges();
    return model;
}

MaterialsViewModel::MaterialsViewModel(Passkey, bool canEditDefault, platform::Binding<bool> canClose)
    : canEditDefault(canEditDefault), canClose(std::move(canClose)) {}

void MaterialsViewModel::observeChanges() {
    subscriptions_.clear();
    // The publishers belong to the model itself, so a strong capture would form a cycle and keep
    // it alive forever.
    std::weak_ptr<MaterialsViewModel> weak = weak_from_this();
    selectedItemID.sink([weak](const std::optional<platform::UUID>& id) {
        if (!id) return;
        if (const auto self = weak.lock()) self->scrollToSubject.send(*id);
    }).store(subscriptions_);
    // The window's flag follows one turn later, so that it never changes inside the edit that
    // caused it.
    materialsDidChange.sink([weak](const bool& changed) {
        platform::mainQueue()->execute([weak, changed] {
            if (const auto self = weak.lock()) self->canClose.set(!changed);
        });
    }).store(subscriptions_);
}

// Returns null for no identifier and for one that is not listed; the editing methods rely on this
// to ignore stale selections.
std::shared_ptr<MaterialItem> MaterialsViewModel::item(const std::optional<platform::UUID>& itemID) const {
    if (!itemID) return nullptr;
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& row) { return row->id() == *itemID; });
    return found == items.end() ? nullptr : *found;
}

void MaterialsViewModel::load() {
    std::vector<Material> stored;
    try {
        stored = Material::allMaterials();
    } catch (const std::exception& error) {
        // What is stored is unknown now: a save must not delete anything.
        knownStored_.clear();
        logger().error("Failed to load materials from reference database: {}", platform::alertMessage(error));
        alert.send(platform::Alert("Failed to load materials from reference database.", error));
        // The rows and read_ stay untouched, so a later save can still tell which fields were
        // edited.
        return;
    }
    // The stable sort keeps names that differ only in case in the order they were read.
    std::stable_sort(stored.begin(), stored.end(), [](const Material& a, const Material& b) {
        return platform::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    items.clear();
    knownStored_.clear();
    read_.clear();
    for (const auto& material : stored) {
        items.push_back(std::make_shared<MaterialItem>(material));
        knownStored_.insert(material.id());
        // The baseline is a copy of its own: if it changed along with the row, writeBack would see
        // no edits.
        read_.insert_or_assign(material.id(), Material::copying(material, true));
    }
    objectWillChange.send({});
    selectedItemID.send(items.empty() ? std::nullopt : std::optional(items.front()->id()));
}

void MaterialsViewModel::select(const std::optional<platform::UUID>& itemID) {
    const auto row = item(itemID);
    if (!row) return;
    // The identifier goes out before the material because updateSelectedItem finds its row by
    // selectedItemID. In the other order, a report from the editor while it takes the new material
    // would land in the previously selected row.
    selectedItemID.send(row->id());
    selectedMaterial.send(Material::copying(row->material, true));
}

void MaterialsViewModel::addMaterial(const std::optional<platform::UUID>& after) {
    const auto row = item(after);
    if (!row) return;
    Material material;
    material.name = "Unnamed";
    const auto position = std::find(items.begin(), items.end(), row) + 1;
    // The new material gets no entry in read_, which is how writeBack recognizes it as added.
    items.insert(position, std::make_shared<MaterialItem>(material));
    objectWillChange.send({});
    selectedItemID.send(material.id());
    materialsDidChange.send(true);
}

void MaterialsViewModel::removeMaterial(const std::optional<platform::UUID>& itemID) {
    const auto row = item(itemID);
    if (!row) return;
    const auto position = static_cast<std::size_t>(std::find(items.begin(), items.end(), row) - items.begin());
    std::optional<platform::UUID> next;
    // Chosen before the erase, while the offsets still hold. In A, B, C, removing B selects C, and
    // removing C (position 2, with 3 rows) wraps round to A.
    if (items.size() > 1) next = position + 1 < items.size() ? items[position + 1]->id() : items.front()->id();
    // Only the row goes now; the stored material is deleted at the next save, when its identifier
    // is in knownStored_ but no longer listed.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
    objectWillChange.send({});
    selectedItemID.send(next);
    materialsDidChange.send(true);
}

void MaterialsViewModel::moveItems(std::vector<std::size_t> sources, std::size_t destination) {
    // Sorting is needed for the binary search below, and duplicates must go because each would be
    // counted again in the shift of the destination.
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    std::erase_if(sources, [this](std::size_t offset) { return offset >= items.size(); });
    if (sources.empty()) return;
    destination = std::min(destination, items.size());
    std::vector<std::shared_ptr<MaterialItem>> moved, kept;
    for (std::size_t i = 0; i < items.size(); ++i)
        (std::binary_search(sources.begin(), sources.end(), i) ? moved : kept).push_back(items[i]);
    // The destination counts rows before the move, so the moved rows ahead of it are subtracted.
    // With A, B, C, D, sources 0 and 2 and destination 3, B and D are kept, the index becomes 3 -
    // 2 = 1, and the result is B, A, C, D. The difference is the number of kept rows ahead of the
    // destination, so it always lies within kept.
    const auto before = static_cast<std::size_t>(
        std::count_if(sources.begin(), sources.end(), [destination](std::size_t offset) { return offset < destination; }));
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(destination - before), moved.begin(), moved.end());
    items = std::move(kept);
    objectWillChange.send({});
}

void MaterialsViewModel::updateSelectedItem(const Material& material) {
    const auto row = item(selectedItemID.value());
    if (!row) return;
    // An update that changes nothing stops here, so it does not mark the list as unsaved.
    if (!row->update(material)) return;
    objectWillChange.send({});
    materialsDidChange.send(true);
}

// The model travels as the notification's object; shared_from_this requires that a shared_ptr owns
// it, as make ensures.
void MaterialsViewModel::post(std::string_view name) {
    platform::NotificationCenter::defaultCenter().post(std::string(name), {}, std::any(shared_from_this()));
}

void MaterialsViewModel::save() {
    post(Material::willChangeNotification);
    std::vector<Material> listed;
    listed.reserve(items.size());
    for (const auto& row : items) listed.push_back(Material::copying(row->material, true));
    try {
        writeBack(listed);
    } catch (const std::exception& error) {
        logger().error("Could not save materials: {}", platform::alertMessage(error));
        alert.send(platform::Alert("Could not save materials!", error));
        return;
    }
    post(Material::didChangeNotification);
    // Reached only when writeBack has not thrown; MaterialsView::saveAndClose reads this flag to
    // decide whether to close.
    materialsDidChange.send(false);
}

void MaterialsViewModel::writeBack(const std::vector<Material>& listed) {
    const auto database = Material::appDatabase();
    if (!database) {
        logger().warning("No reference database: the materials were not written.");
        for (const auto& material : listed) material.save();
        return;
    }
    std::set<platform::UUID> listedIDs;
    for (const auto& material : listed) listedIDs.insert(material.id());
    std::vector<std::string> leftOut;
    // One write transaction: it waits its turn while another connection writes, and a refusal
    // says in words that the materials were not written.
    referencedatabase::write(*database, "the materials", [&](referencedatabase::Connection& connection) {
        // Starts empty on each run of the body, so running it again would not list a name twice.
        leftOut.clear();
        for (const auto& material : listed) {
            const auto read = read_.find(material.id());
            if (read == read_.end()) {
                // Added in this window.
                chemistry::insertOrUpdateMaterial(*database, material, connection);
                continue;
            }
            // Only what this window changed, onto the row as stored now; a material another
            // window deleted meanwhile is not stored again.
            if (sameFields(material, read->second)) continue;
            const auto stored = chemistry::material(*database, material.id());
            if (!stored) {
                leftOut.push_back(material.name);
                continue;
            }
            chemistry::insertOrUpdateMaterial(*database, mergedMaterial(*stored, read->second, material), connection);
        }
        // Suppose the window loaded A, B and C, the user removed B, and another window stored D. A
        // and C are listed and D is not in knownStored_, so only B is deleted. After a failed load
        // knownStored_ is empty and nothing is deleted.
        for (const auto& stored : chemistry::allMaterials(*database)) {
            // Only what the user removed from this window's listing goes; materials stored
            // meanwhile by others stay.
            if (listedIDs.contains(stored.id()) || !knownStored_.contains(stored.id())) continue;
            logger().debug("delete material {}", stored.name);
            chemistry::deleteMaterial(*database, stored);
        }
    });
    // The baselines are renewed only after the write has returned; if it throws, they still
    // describe the earlier read and the save can be repeated.
    knownStored_ = std::move(listedIDs);
    read_.clear();
    // The baseline is what this window holds, not the merged row. If another window changed the
    // producer, this one still shows the old value, but both sides of the next comparison are old,
    // so the stored producer is not overwritten.
    for (const auto& material : listed) read_.insert_or_assign(material.id(), Material::copying(material, true));
    // Materials left out are reported by an alert, not an exception, because the rest has been
    // written.
    if (!leftOut.empty()) {
        std::string names;
        for (const auto& name : leftOut) names += (names.empty() ? "" : ", ") + name;
        alert.send(platform::Alert("Some materials were not saved because they were deleted",
                                   std::optional<std::string>("Deleted from the reference database since this "
                                                              "window read them, so their changes were not saved: " +
                                                              names + ".")));
    }
    // The cache takes what is stored now, only once it is committed.
    try {
        Material::allMaterials();
    } catch (const std::exception& error) {
        // Only logged: the write has already succeeded, and an exception from here would make save
        // report it as failed.
        logger().warning("The saved materials could not be read back into the cache: {}", platform::alertMessage(error));
    }
}

} // namespace chemistryui

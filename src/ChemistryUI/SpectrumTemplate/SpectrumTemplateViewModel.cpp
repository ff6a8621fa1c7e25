/*
 * Keeps the template being edited as a list of rows apart from the stored template object, and
 * loads, saves, makes, renames and deletes templates. Loading fills the rows with copies of the
 * template's items; edits change the rows and send catalogDidChange with true, and copyRows() puts
 * the rows back into the template just before a save. Windows follow through the subjects, other
 * parts of the program through the will-change and did-change notices. An instance comes from
 * make(), which connects the subscriptions once a shared pointer owns the object. Rows stay empty
 * until a template is loaded or an entry is added.
 */
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateViewModel.hpp"

#include <algorithm>
#include <functional>

#include "Chemistry/Catalogs/CatalogRecord.hpp"
#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/CatalogSelection/CatalogWriteChecks.hpp"
#include "ChemistryUI/Kit/ChemistryUIInfo.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistryui {

using chemistry::LineType;
using chemistry::SpectrumTemplate;
using chemistry::TemplateType;

namespace {

/// How a save that wrote nothing names the kind.
constexpr std::string_view kindName = "spectrum template";

// Built at the first call, so it does not depend on the order in which globals of different source
// files are initialised.
const platform::Logger& logger() {
    static const platform::Logger log("ChemistryUI", "SpectrumTemplateViewModel");
    return log;
}

const std::string displayName(SpectrumTemplate::displayName);

// Works on its own copy of the list. Case is ignored, so "beta", "Alpha" becomes "Alpha", "beta";
// names that compare equal keep the order they came in.
chemistry::CatalogList sortedByName(chemistry::CatalogList list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return platform::localizedCaseInsensitiveCompare(a.first, b.first) < 0;
    });
    return list;
}

/// The row's line type is the statistics entry's species (the same chemistry).
bool sameSpecies(const TemplateType& type, const LineType& lineType) { return type.lineType() == lineType; }

/// The save of the changes before New or Copy was refused, and said so: nothing of the command is written.
struct PendingChangesRefused {};

} // namespace

// Construction takes two steps because observeChanges() uses weak_from_this(), which is still
// empty while the constructor runs. The question about statistics is merely flagged here; a window
// reads the flag and asks. No template is loaded, so a caller has to do that afterwards.
std::shared_ptr<SpectrumTemplateViewModel>
SpectrumTemplateViewModel::make(std::optional<platform::UUID> templateID, std::optional<platform::UUID> lineCatalogID,
                                customunits::IonType ionType, bool archive, bool canEditDefault,
                                std::optional<Statistics> updateTemplate,
                                std::optional<LineAdjustment> updateTemplateType, bool developer) {
    auto model = std::make_shared<SpectrumTemplateViewModel>(Passkey{}, templateID, lineCatalogID, ionType, archive,
                                                             canEditDefault, std::move(updateTemplate),
                                                             std::move(updateTemplateType), developer);
    model->observeChanges();
    model->showUpateTemplateDialog.send(model->updateTemplate.has_value());
    model->catalogDidChange.send(false);
    if (model->updateTemplateType) {
        std::weak_ptr<SpectrumTemplateViewModel> weak = model;
        // The adjustment needs a row to work on, and make() loads none. Hence the delay of 0.3
        // seconds; when no row fits by then, applyUpdateTemplateType() returns without a change.
        // The weak pointer lets the model go in the meantime.
        platform::mainQueue()->executeAfter(0.3, [weak] {
            if (const auto self = weak.lock()) self->applyUpdateTemplateType();
        });
    }
    return model;
}

// A missing template or line catalog id falls back to the default one. A list that cannot be read
// leaves its picker empty instead of making the construction fail.
SpectrumTemplateViewModel::SpectrumTemplateViewModel(Passkey, std::optional<platform::UUID> templateID,
                                                     std::optional<platform::UUID> lineCatalogID,
                                                     customunits::IonType ionType, bool archive, bool canEditDefault,
                                                     std::optional<Statistics> statistics,
                                                     std::optional<LineAdjustment> adjustment, bool developer)
    : archive(archive), canEditDefault(canEditDefault), developer(developer),
      templateID(templateID.value_or(SpectrumTemplate::defaultUUID())),
      lineCatalogID(lineCatalogID.value_or(chemistry::LineTypeLibrary::defaultLibraryUUID())), ionType(ionType),
      updateTemplate(std::move(statistics)), updateTemplateType(std::move(adjustment)) {
    // A fixed order for the statistics, never that of a hash.
    if (updateTemplate)
        std::stable_sort(updateTemplate->begin(), updateTemplate->end(), [](const auto& a, const auto& b) {
            // Entries of equal mass are told apart by uuid, so their order does not depend on the
            // order in which they were passed in.
            if (a.first.mass() != b.first.mass()) return a.first.mass() < b.first.mass();
            return a.first.uuid < b.first.uuid;
        });
    try {
        templateMapping = SpectrumTemplate::catalogList(false);
    } catch (const std::exception&) {
        templateMapping.clear();
    }
    try {
        lineCatalogMapping = chemistry::LineTypeLibrary::catalogList(false);
    } catch (const std::exception&) {
        lineCatalogMapping.clear();
    }
}

// Clearing first keeps a repeated call from subscribing twice. The model owns these subscriptions,
// so a sink holding the model strongly would form a cycle and the model would never be freed; each
// one therefore takes a weak pointer and locks it when called.
void SpectrumTemplateViewModel::observeChanges() {
    subscriptions_.clear();
    std::weak_ptr<SpectrumTemplateViewModel> weak = weak_from_this();
    sortOrder.publisher().dropFirst().sink([weak](const auto&) {
        if (const auto self = weak.lock()) self->sortRows();
    }).store(subscriptions_);
    selectedRowID.sink([weak](const std::optional<platform::UUID>& id) {
        if (!id) return;
        if (const auto self = weak.lock()) self->scrollToSubject.send(*id);
    }).store(subscriptions_);
    // The pickers list the templates and line catalogs as stored: one deleted, renamed or made
    // in another window shows as it is now. Read after the notice, on the main queue (a poster
    // may hold the database while it posts); a list that cannot be read stays as read last.
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const auto& name : {SpectrumTemplate::didChangeNotification(), chemistry::LineTypeLibrary::didChangeNotification()})
        center
            .addObserver(name,
                         [weak](const platform::Notification&) {
                             // Without an installed main queue the notice is dropped, and the
                             // lists stay as they were last read.
                             const auto queue = platform::installedMainQueue();
                             if (!queue) return;
                             queue->execute([weak] {
                                 const auto self = weak.lock();
                                 if (!self) return;
                                 try {
                                     self->templateMapping = sortedByName(SpectrumTemplate::catalogList(false));
                                     self->lineCatalogMapping = chemistry::LineTypeLibrary::catalogList(false);
                                 } catch (const std::exception& error) {
                                     logger().warning("Failed to read the catalog lists: {}", error.what());
                                     return;
                                 }
                                 self->objectWillChange.send({});
                             });
                         })
            .store(subscriptions_);
}

// The comparators are tried in turn and the first that finds a difference decides. With mass
// ascending and then name descending, a mass of 18 comes before 28, and two rows of mass 28 are
// ordered by name from Z to A. An empty order leaves the rows where they are. The notice at the
// end goes out even if nothing moved, and callers that have just changed rows rely on it.
void SpectrumTemplateViewModel::sortRows() {
    const auto order = sortOrder.value();
    std::stable_sort(rows.begin(), rows.end(), [&order](const Row& a, const Row& b) {
        for (const auto& comparator : order) {
            int c = 0;
            if (comparator.key == SpectrumTemplateSortComparator::Key::mass) {
                const double ma = a->mass(), mb = b->mass();
                c = ma < mb ? -1 : (mb < ma ? 1 : 0);
            } else {
                c = platform::localizedCaseInsensitiveCompare(a->templateType.name(), b->templateType.name());
            }
            if (c != 0) return comparator.ascending ? c < 0 : c > 0;
        }
        // Equal rows must give false in both directions, ascending or descending, as the sort
        // requires a strict ordering; being stable, it then keeps their present order.
        return false;
    });
    objectWillChange.send({});
}

bool SpectrumTemplateViewModel::isDefault() const { return spectrumTemplate && spectrumTemplate->isDefault(); }

// Changes the template in memory; the database gets the flag when the template is next saved.
void SpectrumTemplateViewModel::setIsDefault(bool value) {
    if (spectrumTemplate) spectrumTemplate->setIsDefault(value);
    catalogDidChange.send(true);
}

bool SpectrumTemplateViewModel::privateAccess() const { return spectrumTemplate && spectrumTemplate->privateAccess(); }

void SpectrumTemplateViewModel::setPrivateAccess(bool value) {
    if (spectrumTemplate) spectrumTemplate->setPrivateAccess(value);
    catalogDidChange.send(true);
}

// The result shares the row objects with `rows` and keeps their order, so an edit made through it
// is an edit of the template. The undefined ion type means no filter.
std::vector<SpectrumTemplateViewModel::Row> SpectrumTemplateViewModel::filteredRows() const {
    const auto shown = ionType.value();
    if (shown == customunits::IonType::undefined) return rows;
    std::vector<Row> result;
    for (const auto& r : rows)
        if (r->templateType.ionType() == shown) result.push_back(r);
    return result;
}

// Loads the chosen line catalog anew at each call and returns what can still be added, by rising
// mass. A line type whose uuid is in the template but whose chemistry differs there stays on
// offer. If the catalog cannot be loaded the result is empty, and the failure goes to the log
// without an alert.
std::vector<LineType> SpectrumTemplateViewModel::availableLineTypes() const {
    std::vector<LineType> candidates;
    try {
        chemistry::LineTypeLibrary library;
        library.load(lineCatalogID.value(), false, chemistry::CatalogSource::dataBase);
        candidates = library.catalogItems();
    } catch (const std::exception&) {
        logger().error("Failed to load currently selected line type library");
        return {};
    }
    const auto shown = ionType.value();
    std::vector<LineType> shownTypes;
    for (const auto& r : filteredRows()) shownTypes.push_back(r->templateType.lineType());
    std::vector<LineType> result;
    for (auto& candidate : candidates) {
        if (shown != customunits::IonType::undefined && candidate.ionType != shown) continue;
        // Taken away only by a shown line type with the same uuid and the same chemistry.
        const bool taken = std::any_of(shownTypes.begin(), shownTypes.end(), [&](const LineType& type) {
            return type.uuid == candidate.uuid && type == candidate;
        });
        if (!taken) result.push_back(std::move(candidate));
    }
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.mass() < b.mass(); });
    return result;
}

// The id is sent before the load because loadTemplate() takes it from templateID. Selecting the id
// that is already current skips the send but still reads the template again, which replaces the
// rows and any unsaved edits in them.
void SpectrumTemplateViewModel::selectTemplate(const std::optional<platform::UUID>& id) {
    if (!id) return;
    if (*id != templateID.value()) templateID.send(*id);
    loadTemplate();
}

void SpectrumTemplateViewModel::loadTemplate() {
    std::shared_ptr<SpectrumTemplate> loaded;
    try {
        loaded = SpectrumTemplate::withUUID(templateID.value(),
                                            archive ? chemistry::CatalogSource::archive : chemistry::CatalogSource::dataBase);
        // A null result is turned into an exception, so a missing template and a failed read share
        // one path: an alert, with the rows and the held template left as they were.
        if (!loaded) throw std::runtime_error("No template");
    } catch (const std::exception& error) {
        const std::string held = spectrumTemplate ? spectrumTemplate->name() : std::string("Template");
        alert.send(platform::Alert("Failed to load the " + held + "!", error));
        presentAlert.send(true);
        return;
    }
    showTemplate(std::move(loaded));
}

// Puts a loaded or newly made template in place of the shown one. The rows come first, since the
// selection is chosen among them as sorted and filtered. The row objects are new, so a Row kept
// from before no longer belongs to the list.
void SpectrumTemplateViewModel::showTemplate(std::shared_ptr<SpectrumTemplate> loaded) {
    if (loaded->uuid() != templateID.value()) templateID.send(loaded->uuid());
    rows.clear();
    for (const auto& item : loaded->catalogItems()) rows.push_back(std::make_shared<SpectrumTemplateTableRow>(item));
    sortRows();
    const auto shown = filteredRows();
    const std::optional<platform::UUID> first = shown.empty() ? std::nullopt : std::optional(shown.front()->id());
    selectedRowID.send(first);
    selectRow(first);
    spectrumTemplate = std::move(loaded);
    // Sent after the rows and the selection are in place, so that a change signalled while they
    // were being filled does not leave a fresh template marked as unsaved.
    catalogDidChange.send(false);
    windowTitle.send(spectrumTemplate->name());
    objectWillChange.send({});
}

// Selects the row with this id, or the first shown row if the id is absent or hidden by the ion
// type filter: with A and B shown, asking for C selects A. If no row is shown, the id stays as
// sent and selectedTemplateType keeps its last value.
void SpectrumTemplateViewModel::selectRow(const std::optional<platform::UUID>& id) {
    selectedRowID.send(id);
    const auto shown = filteredRows();
    if (shown.empty()) return;
    Row candidate = shown.front();
    if (id)
        for (const auto& r : shown)
            if (r->id() == *id) {
                candidate = r;
                break;
            }
    selectedTemplateType.send(candidate->templateType);
    selectedRowID.send(candidate->id());
}

// Searches the unfiltered rows, so it also finds one that the ion type filter hides. Gives null
// for no id or an unknown one.
SpectrumTemplateViewModel::Row SpectrumTemplateViewModel::row(const std::optional<platform::UUID>& id) const {
    if (!id) return nullptr;
    for (const auto& r : rows)
        if (r->id() == *id) return r;
    return nullptr;
}

void SpectrumTemplateViewModel::addTemplateType(const std::optional<TemplateType>& templateType) {
    if (!templateType) return;
    rows.push_back(std::make_shared<SpectrumTemplateTableRow>(*templateType));
    sortRows();
    // Selected by uuid rather than by position, because the sort may have moved the new row away
    // from the end.
    selectedRowID.send(templateType->uuid);
    catalogDidChange.send(true);
}

void SpectrumTemplateViewModel::addCopy(const TemplateType& templateType) {
    TemplateType copy = templateType;
    // row() and updateRow() find rows by uuid and stop at the first match, so a copy under its
    // source's uuid could not be reached.
    copy.uuid = platform::UUID::random();
    copy.createdOn = ChemistryUIInfo::machineIdentifier();
    if (spectrumTemplate) {
        auto items = spectrumTemplate->catalogItems();
        items.push_back(copy);
        spectrumTemplate->setCatalogItems(std::move(items));
    }
    addTemplateType(copy);
}

void SpectrumTemplateViewModel::updateRow(const TemplateType& templateType) {
    const auto found = row(templateType.uuid);
    if (!found) return;
    // update() returns true when a field really differed, so confirming an edit without a change
    // does not mark the template as unsaved.
    if (found->update(templateType)) {
        catalogDidChange.send(true);
        objectWillChange.send({});
    }
}

void SpectrumTemplateViewModel::removeRow(const std::optional<platform::UUID>& id) {
    const auto found = row(id);
    if (!found) return;
    const auto i = static_cast<std::size_t>(std::find(rows.begin(), rows.end(), found) - rows.begin());
    // The neighbour to select is looked up before the erase shifts the positions. In A, B, C
    // removing B selects C, and removing C selects B; removing the sole row leaves no selection.
    std::optional<platform::UUID> next;
    if (i + 1 < rows.size()) next = rows[i + 1]->id();
    else if (i > 0) next = rows[i - 1]->id();
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    objectWillChange.send({});
    selectedRowID.send(next);
    catalogDidChange.send(true);
}

// Works in three passes: add a row for each species not yet present, write the probabilities to
// the rows found by line type uuid, then erase the rows whose species the statistics lack. With
// rows A and B and statistics B 0.2 and C 0.5, the rows become A, B, C, then B and C get 0.2 and
// 0.5, and finally A goes. The rows written to also lose their control parameter.
void SpectrumTemplateViewModel::replaceFromFrequencyStatistics() {
    showUpateTemplateDialog.send(!showUpateTemplateDialog.value());
    if (!updateTemplate) return;
    const auto& statistics = *updateTemplate;
    for (const auto& [lineType, probability] : statistics) {
        const bool present = std::any_of(rows.begin(), rows.end(),
                                         [&](const Row& r) { return sameSpecies(r->templateType, lineType); });
        if (!present) rows.push_back(std::make_shared<SpectrumTemplateTableRow>(TemplateType(lineType)));
    }
    for (const auto& [lineType, probability] : statistics) {
        const auto first = std::find_if(rows.begin(), rows.end(),
                                        [&](const Row& r) { return r->templateType.lineTypeUUID == lineType.uuid; });
        if (first == rows.end()) continue;
        (*first)->templateType.detectionProbability = probability;
        (*first)->templateType.controlParameter = chemistry::ControlParameter::none;
    }
    std::erase_if(rows, [&](const Row& r) {
        return std::none_of(statistics.begin(), statistics.end(),
                            [&](const auto& entry) { return sameSpecies(r->templateType, entry.first); });
    });
    sortRows();
    // `statistics` refers into updateTemplate, so the reset has to come after its last use. It
    // also makes a later call return without touching the rows.
    updateTemplate.reset();
    catalogDidChange.send(true);
}

// Rows that the statistics do not mention keep their probability, and no row is added or removed.
// The probability is written past SpectrumTemplateTableRow::update(), so the row itself sends
// nothing; sortRows() gives the notice.
void SpectrumTemplateViewModel::updateFromFrequencyStatistics() {
    showUpateTemplateDialog.send(!showUpateTemplateDialog.value());
    if (!updateTemplate) return;
    for (const auto& [lineType, probability] : *updateTemplate) {
        const auto first = std::find_if(rows.begin(), rows.end(),
                                        [&](const Row& r) { return r->templateType.lineTypeUUID == lineType.uuid; });
        if (first != rows.end()) (*first)->templateType.detectionProbability = probability;
    }
    sortRows();
    updateTemplate.reset();
    catalogDidChange.send(true);
}

// Observers get the uuid in the notice's data and the held template itself as its object, so
// whoever changes spectrumTemplate must post before or after with care for which template is
// meant.
void SpectrumTemplateViewModel::post(const std::string& name) {
    if (!spectrumTemplate) return;
    platform::NotificationCenter::defaultCenter().post(name, {{"UUID", std::any(spectrumTemplate->uuid())}},
                                                       std::any(spectrumTemplate));
}

void SpectrumTemplateViewModel::postDidChange() { post(SpectrumTemplate::didChangeNotification()); }

// Replaces the target's items as a whole: a removed row disappears from it and an added one
// appears, in the rows' present order.
void SpectrumTemplateViewModel::copyRows(SpectrumTemplate& target) const {
    std::vector<TemplateType> items;
    items.reserve(rows.size());
    for (const auto& r : rows) items.push_back(r->templateType);
    target.setCatalogItems(std::move(items));
}

void SpectrumTemplateViewModel::saveTemplate() {
    if (!spectrumTemplate) return;
    // The edits live in the rows until here; without this step the save would write the items as
    // they were before.
    copyRows(*spectrumTemplate);
    post(SpectrumTemplate::willChangeNotification());
    try {
        requireWritten(spectrumTemplate->save(std::nullopt, archive), kindName, spectrumTemplate->name());
        // Cleared before the notice, so an observer that looks at the model finds no unsaved
        // changes. A failed save skips this line, which leaves the changes marked and Save
        // available.
        catalogDidChange.send(false);
        postDidChange();
    } catch (const std::exception& error) {
        // Observers read back what is stored, also after a failure.
        postDidChange();
        logger().error("Failed to save template: {}", platform::alertMessage(error));
        // The refusal says why (the database busy, read-only, the template's name taken).
        alert.send(platform::Alert("Failed to save Template", error));
        presentAlert.send(true);
    }
}

void SpectrumTemplateViewModel::newTemplate() {
    // addTemplate() reads the held template, even if just for its log line, so there must be one.
    if (!spectrumTemplate) return;
    addTemplate(
        [] {
            auto made = std::make_shared<SpectrumTemplate>();
            made->setName("New");
            made->setVersion(3.4f);
            made->setRevision(1);
            return made;
        },
        "Failed to save copied ");
}

void SpectrumTemplateViewModel::copyTemplate() {
    if (!spectrumTemplate) return;
    addTemplate(
        [this] {
            auto copy = std::make_shared<SpectrumTemplate>();
            copy->copy(*spectrumTemplate);
            // Named apart from every listed template, so that a second copy is told from the first.
            chemistry::CatalogList listed = templateMapping;
            // A fresh list knows names given in other windows since; if it cannot be read, the
            // list read last serves instead.
            try {
                listed = SpectrumTemplate::catalogList(false);
            } catch (const std::exception& error) {
                logger().warning("Failed to read the template list: {}", error.what());
            }
            copy->setName(copyName(listed, spectrumTemplate->name()));
            copy->renewUUID();
            // The copy is found and archived by an identifier of its own, not by its source's.
            copy->setIdentifier(chemistry::newCatalogIdentifier());
            copy->setVersion(3.4f);
            copy->setRevision(1);
            return copy;
        },
        "Failed to save copied ");
}

// Saves pending changes and the new template together, then shows the new one. `make` may run
// twice: first for the name used in the write's description, and again after the pending changes
// are saved. Flags, notices and the picker's list wait until the write has succeeded; a failure
// leaves the previous template shown.
void SpectrumTemplateViewModel::addTemplate(const std::function<std::shared_ptr<SpectrumTemplate>()>& make,
                                            const std::string& failedTitle) {
    auto made = make();
    // The changed template is saved with the new one, in one write: both land, or neither (and the
    // changes stay unsaved).
    const bool saveFirst = catalogDidChange.value();
    if (saveFirst) {
        copyRows(*spectrumTemplate);
        post(SpectrumTemplate::willChangeNotification());
    }
    try {
        // Only the writes hold the database: what the windows hear follows the commit.
        asOneWrite(SpectrumTemplate::appDatabase(), "the template \"" + made->name() + "\"", [&] {
            if (saveFirst) {
                try {
                    requireWritten(spectrumTemplate->save(std::nullopt, archive), kindName, spectrumTemplate->name());
                } catch (const std::exception& error) {
                    const auto name = spectrumTemplate->name();
                    logger().error("Failed to save {} {}: {}", displayName, name, platform::alertMessage(error));
                    alert.send(platform::Alert("Failed to save " + displayName + " " + name, error));
                    // Leaves the write so that the new template is not saved either. The type does
                    // not derive from std::exception, so the general handler below does not raise
                    // a second alert.
                    throw PendingChangesRefused{};
                }
                // A copy holds the template as just saved, under the name the write was asked with.
                const auto name = made->name();
                // The first copy was taken before copyRows() ran and lacks the pending row edits.
                // For New this is just another empty template, and the first one is dropped
                // unsaved.
                made = make();
                made->setName(name);
            }
            requireWritten(made->save(std::nullopt, false), kindName, made->name());
        });
        if (saveFirst) {
            catalogDidChange.send(false);
            postDidChange();
        }
        // Logged before showTemplate(), while spectrumTemplate is still the source.
        logger().notice("Copied {} {} ({})", displayName, spectrumTemplate->name(), made->uuid().uuidString());
        templateMapping = sortedByName(SpectrumTemplate::catalogList(false));
        // What was made is shown as it is: in archive mode it is in the database, not the archive.
        showTemplate(made);
    } catch (const PendingChangesRefused&) {
        // Said above; observers read back what is stored, also after a failure.
        postDidChange();
    } catch (const std::exception& error) {
        // Nothing of the command stays written: the changes stay unsaved.
        if (saveFirst) postDidChange();
        logger().error("Failed to save copied {} {}: {}", displayName, made->name(), platform::alertMessage(error));
        alert.send(platform::Alert(failedTitle + displayName + " " + made->name(), error));
        presentAlert.send(true);
    }
}

// A name is refused when it equals a listed one exactly, the template's own present name included.
// copyRows() is not called and catalogDidChange keeps its value, so rows edited before the rename
// still have to be saved afterwards.
void SpectrumTemplateViewModel::renameTemplate(const std::optional<std::string>& name) {
    const bool inUse = name && std::any_of(templateMapping.begin(), templateMapping.end(),
                                           [&](const auto& entry) { return entry.first == *name; });
    if (!spectrumTemplate || !name || inUse) {
        logger().error("Name is already in use.");
        return;
    }
    // The save writes the name held by the object, so the new name is set first and the old one
    // kept for putting back.
    const auto previous = spectrumTemplate->name();
    spectrumTemplate->setName(*name);
    post(SpectrumTemplate::willChangeNotification());
    try {
        requireWritten(spectrumTemplate->save(std::nullopt, false), kindName, *name);
        postDidChange();
        logger().notice("Renamed {} to {} ({})", displayName, *name, spectrumTemplate->uuid().uuidString());
        templateMapping = sortedByName(SpectrumTemplate::catalogList(false));
        objectWillChange.send({});
    } catch (const referencedatabase::WriteMustWait&) {
        // Handed back to be asked again: until then the template keeps the name it is stored under.
        spectrumTemplate->setName(previous);
        throw;
    } catch (const std::exception& error) {
        // Nothing was stored under the new name.
        spectrumTemplate->setName(previous);
        logger().error("Failed to rename {} {}: {}", displayName, *name, platform::alertMessage(error));
        alert.send(platform::Alert("Failed to rename " + displayName + " " + *name, error));
    }
}

void SpectrumTemplateViewModel::deleteTemplate() {
    if (!spectrumTemplate) return;
    const auto found = std::find_if(templateMapping.begin(), templateMapping.end(),
                                    [&](const auto& entry) { return entry.second == templateID.value(); });
    // Another window or program deleted it meanwhile: said, rather than nothing.
    if (!archive && deletedSinceRead(*spectrumTemplate, [] { return SpectrumTemplate::catalogList(false); })) {
        logger().error("Failed to delete {} {}: deleted since it was read", displayName, spectrumTemplate->name());
        alert.send(deletedSinceReadAlert("Failed to delete " + displayName + " " + spectrumTemplate->name(), kindName,
                                         spectrumTemplate->name()));
        return;
    }
    if (found == templateMapping.end()) return;
    // Picks the following template, or the first one after the last: in A, B, C deleting B leads
    // to C, and deleting C leads to A. The uuid is copied here because `found` becomes invalid
    // when templateMapping is replaced below.
    const auto next = std::next(found) != templateMapping.end() ? std::next(found)->second : templateMapping.front().second;
    try {
        SpectrumTemplate::delete_(spectrumTemplate, false);
        // The other windows' pickers follow a deletion as they follow a rename.
        postDidChange();
        templateMapping = sortedByName(SpectrumTemplate::catalogList(false));
        // Has to follow the did-change notice, since post() names the held template and that is
        // the deleted one until this call replaces it.
        selectTemplate(next);
        objectWillChange.send({});
    } catch (const std::exception& error) {
        logger().error("Failed to delete {} {}: {}", displayName, spectrumTemplate->name(), platform::alertMessage(error));
        alert.send(platform::Alert("Failed to delete " + displayName + " " + spectrumTemplate->name(), error));
    }
}

// Applies the adjustment as a whole or not at all: the line type, control parameter, threshold
// model and thresholds must be present and a row must have that line type's uuid. Otherwise it
// returns before the first write, and the adjustment is kept.
void SpectrumTemplateViewModel::applyUpdateTemplateType() {
    if (!updateTemplateType || updateTemplateType->empty()) return;
    const auto& adjustment = *updateTemplateType;
    // The pointer form of any_cast gives null when the stored type differs, so an absent key and a
    // value of the wrong type look the same to the checks below.
    const auto value = [&adjustment]<class T>(const char* key) -> const T* {
        const auto found = adjustment.find(key);
        return found == adjustment.end() ? nullptr : std::any_cast<T>(&found->second);
    };
    const auto* lineType = value.template operator()<LineType>("lineType");
    if (!lineType) return;
    const auto target = std::find_if(rows.begin(), rows.end(),
                                     [&](const Row& r) { return r->templateType.lineType().uuid == lineType->uuid; });
    const auto* parameter = value.template operator()<chemistry::ControlParameter>("controlParameter");
    const auto* model = value.template operator()<chemistry::ThresholdModel>("thresholdModel");
    const auto* thresholds = value.template operator()<std::vector<double>>("thresholds");
    if (target == rows.end() || !parameter || !model || !thresholds) return;
    auto& type = (*target)->templateType;
    type.controlParameter = *parameter;
    type.thresholdModel = *model;
    type.controlParameterThresholds = *thresholds;
    selectedRowID.send((*target)->id());
    refreshSelectedTemplateType();
    // The pointers and `adjustment` refer into this map, so it is dropped once they are no longer
    // used.
    updateTemplateType.reset();
    catalogDidChange.send(true);
}

// selectedTemplateType holds a copy of the row's template type and would go stale after a direct
// write to the row, so it is sent again. With no selected row just the change mark and the notice
// go out.
void SpectrumTemplateViewModel::refreshSelectedTemplateType() {
    catalogDidChange.send(true);
    if (const auto selected = row(selectedRowID.value())) selectedTemplateType.send(selected->templateType);
    objectWillChange.send({});
}

} // namespace chemistryui

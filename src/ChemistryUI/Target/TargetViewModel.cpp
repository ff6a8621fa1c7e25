/*
 * Holds the shared target of the window and the flag that says it was edited. didLoad() swaps the
 * target and clears the flag; applyEdits() and addOrUpdate() change the target in place and raise
 * it. save() writes the target out and turns an exception into an alert, which stays up until
 * dismissAlert().
 */
#include "ChemistryUI/Target/TargetViewModel.hpp"

#include "ChemistryUI/CatalogSelection/CatalogWriteChecks.hpp"

#include <algorithm>
#include <cmath>

#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistryui {

using chemistry::Contamination;
using chemistry::Target;

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("ChemistryUI", "TargetViewModel");
    return log;
}

// Either test is enough. Entries at 27.98 and 28.01 differ by 0.03 and match even when their
// species differ; 28.0 and 28.2 match only through the species.
bool matches(const Contamination& entry, const Contamination& given) {
    return entry.specie() == given.specie() || std::abs(entry.mass - given.mass) < 0.1;
}

// Calls the setter only for a value that differs, so equal fields are not written again. When
// `into` and `from` are the same object, nothing is set at all.
template <class T, class Get, class Set> void takeIfDifferent(Target& into, const Target& from, Get get, Set set) {
    T value = (from.*get)();
    if ((into.*get)() != value) (into.*set)(std::move(value));
}

} // namespace

// Inside the parentheses the names mean the parameters, not the members they initialize.
TargetViewModel::TargetViewModel(std::optional<platform::UUID> targetID, std::optional<platform::UUID> lineCatalogID,
                                 customunits::Polarity polarity, bool archive)
    : lineCatalogID(lineCatalogID.value_or(chemistry::LineTypeLibrary::defaultLibraryUUID())),
      targetID(targetID.value_or(Target::defaultUUID())), archive(archive), polarity(polarity) {}

// `loaded` must not be null. The flag is cleared last, so the new target starts as unchanged even
// if an observer of `target` raised the flag in the meantime.
void TargetViewModel::didLoad(const std::shared_ptr<Target>& loaded) {
    privateAccess.send(loaded->privateAccess());
    target.send(loaded);
    targetDidChange.send(false);
}

void TargetViewModel::applyEdits(const Target& edited) {
    // Sent without comparing anything: the editor may already have written into the shared target,
    // and then the comparisons below find no difference although there was an edit.
    targetDidChange.send(true);
    Target& t = *target.value();
    if (t.name() != edited.name()) t.setName(edited.name());
    if (t.type() != edited.type()) t.setType(edited.type());
    using Text = std::optional<std::string>;
    using Id = std::optional<platform::UUID>;
    using Molarity = std::optional<chemistry::MolarConcentration>;
    takeIfDifferent<Text>(t, edited, &Target::material, &Target::setMaterial);
    takeIfDifferent<Text>(t, edited, &Target::serial, &Target::setSerial);
    takeIfDifferent<Id>(t, edited, &Target::solventID, &Target::setSolventID);
    takeIfDifferent<Id>(t, edited, &Target::solute1ID, &Target::setSolute1ID);
    takeIfDifferent<Molarity>(t, edited, &Target::solute1Molarity, &Target::setSolute1Molarity);
    takeIfDifferent<Id>(t, edited, &Target::solute2ID, &Target::setSolute2ID);
    takeIfDifferent<Molarity>(t, edited, &Target::solute2Molarity, &Target::setSolute2Molarity);
    takeIfDifferent<Id>(t, edited, &Target::solute3ID, &Target::setSolute3ID);
    takeIfDifferent<Molarity>(t, edited, &Target::solute3Molarity, &Target::setSolute3Molarity);
    takeIfDifferent<Text>(t, edited, &Target::info, &Target::setInfo);
    if (t.privateAccess() != edited.privateAccess()) t.setPrivateAccess(edited.privateAccess());
}

void TargetViewModel::applyPendingContamination() {
    // With nothing pending the flag stays untouched, so merely showing the window does not count
    // as an edit.
    if (!updateContamination) return;
    const auto pending = *updateContamination;
    addOrUpdate(pending);
    updateContamination.reset();
}

void TargetViewModel::addOrUpdate(const Contamination& given) {
    const auto& t = target.value();
    // Works on a copy of the list, which goes back as a whole through setContaminations().
    auto contaminations = t->contaminations();
    const auto found = std::find_if(contaminations.begin(), contaminations.end(),
                                    [&](const Contamination& entry) { return matches(entry, given); });
    if (found != contaminations.end()) {
        Contamination replaced = given;
        // Keeping the uuid and the position lets anything that refers to the entry by uuid, such
        // as the editor's row selection, still find it.
        replaced.uuid = found->uuid;
        *found = std::move(replaced);
        logger().info("Updated contamination @ {:f}u", found->mass);
    } else {
        logger().info("Added contamination @ {:f}u", given.mass);
        contaminations.push_back(given);
    }
    t->setContaminations(std::move(contaminations));
    targetDidChange.send(true);
}

bool TargetViewModel::save() {
    const auto& t = target.value();
    const auto name = t->name();
    try {
        requireWritten(t->save(std::nullopt, archive), "target", name);
    } catch (const std::exception& error) {
        logger().error("Failed to save target {}: {}", name, platform::alertMessage(error));
        // Set before `presentAlert` is sent, because the window reacts to that signal by showing
        // the alert.
        alert = platform::Alert("Failed to save Target " + name, error);
        presentAlert.send(true);
        return false;
    }
    logger().info("Saved {}", name);
    return true;
}

void TargetViewModel::didSave(const Target& saved) const { logger().info("Saved {}", saved.name()); }

void TargetViewModel::dismissAlert() {
    // Lowered before the alert is dropped, so `presentAlert` is not left true with no alert behind
    // it.
    presentAlert.send(false);
    alert.reset();
}

} // namespace chemistryui

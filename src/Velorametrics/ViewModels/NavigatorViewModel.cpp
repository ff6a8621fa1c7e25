/*
 * Keeps the navigator's list of spectra and its selection in step with the project. Adding and
 * removing write the project's list first and then publish the shown one, between a will-change
 * and a did-change notice for the project's other observers. A change of selection is passed on as
 * a scroll request through the sink set up by load.
 */
#include "Velorametrics/ViewModels/NavigatorViewModel.hpp"

#include <algorithm>

#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/Model/Spectra/Spectrum.hpp"

namespace velorametrics {

std::shared_ptr<VelorametricsNavigatorViewModel> VelorametricsNavigatorViewModel::make() {
    return std::shared_ptr<VelorametricsNavigatorViewModel>(new VelorametricsNavigatorViewModel());
}

// The old sink is dropped before the new list and selection are sent, so it does not scroll for
// them. The first spectrum becomes selected, or none when the list is empty.
void VelorametricsNavigatorViewModel::load(const std::shared_ptr<Project>& project) {
    subscriptions_.clear();
    project_ = project;
    auto listed = project_ ? project_->spectra() : std::vector<std::shared_ptr<Spectrum>>{};
    std::optional<platform::UUID> first;
    if (!listed.empty()) first = listed.front()->id();
    spectra.send(std::move(listed));
    selectedSpectrumID.send(first);
    subscribeToSelection();
}

void VelorametricsNavigatorViewModel::subscribeToSelection() {
    subscriptions_.clear();
    std::weak_ptr<VelorametricsNavigatorViewModel> weak = weak_from_this();
    subscriptions_.push_back(selectedSpectrumID.sink([weak](const std::optional<platform::UUID>& id) {
        const auto self = weak.lock();
        if (!self || !id) return;
        self->scrollToSubject.send(*id);
    }));
}

std::shared_ptr<Spectrum> VelorametricsNavigatorViewModel::spectrum(const std::optional<platform::UUID>& id) const {
    return findSpectrum(spectra.value(), id);
}

void VelorametricsNavigatorViewModel::sendStatus(bool willChange) const {
    if (!project_) return;
    project_->statusSubject().send(willChange ? ProjectStatus::Kind::spectraWillChange
                                              : ProjectStatus::Kind::spectraDidChange);
}

void VelorametricsNavigatorViewModel::addEmptySpectrum() { add(Spectrum::makeUntitled()); }

// The list is published before the selection, so an observer of the new id can already find its
// spectrum. Without a project only the shown list grows and no notice is sent. The spectrum must
// not be null.
void VelorametricsNavigatorViewModel::add(const std::shared_ptr<Spectrum>& spectrum) {
    spectrum->refreshLineTypes();
    if (project_) {
        sendStatus(true);
        auto projectSpectra = project_->spectra();
        projectSpectra.push_back(spectrum);
        project_->setSpectra(std::move(projectSpectra));
    }
    auto listed = spectra.value();
    listed.push_back(spectrum);
    spectra.send(std::move(listed));
    selectedSpectrumID.send(spectrum->id());
    sendStatus(false);
}

void VelorametricsNavigatorViewModel::importSelectionDidFinish(const ImportSelectionOutcome& outcome) {
    if (const auto* project = std::get_if<std::shared_ptr<Project>>(&outcome.value)) {
        if (!*project) return;
        // Only the first spectrum of the imported project is used; an empty project changes
        // nothing.
        const auto imported = (*project)->spectra();
        if (imported.empty()) return;
        const auto& first = imported.front();
        // A project created from a data-set file already holds the chosen spectrum: a project
        // lists each spectrum once, so it is only selected.
        if (project_ && findSpectrum(project_->spectra(), first->id())) {
            spectra.send(project_->spectra());
            selectedSpectrumID.send(first->id());
            return;
        }
        add(first);
        return;
    }
    if (std::holds_alternative<ImportSelectionOutcome::Cancelled>(outcome.value)) return;
    alert = VelorametricsAlert("Failed to import impact data!", std::get<std::exception_ptr>(outcome.value));
    presentAlert.send(true);
}

void VelorametricsNavigatorViewModel::select(const std::optional<platform::UUID>& spectrumID) {
    if (spectrumID) selectedSpectrumID.send(spectrumID);
}

// Offsets and destination are positions in the list before the move, so the insertion point counts
// only the staying items ahead of destination. Moving offset 0 of A, B, C, D to destination 3
// leaves B, C, D with two of them ahead, giving B, C, A, D.
void VelorametricsNavigatorViewModel::move(const std::set<std::size_t>& offsets, std::size_t destination) {
    if (!project_) {
        spectra.send({});
        return;
    }
    auto all = project_->spectra();
    std::vector<std::shared_ptr<Spectrum>> moved, rest;
    std::size_t insertAt = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (offsets.count(i)) {
            moved.push_back(all[i]);
        } else {
            if (i < destination) ++insertAt;
            rest.push_back(all[i]);
        }
    }
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(std::min(insertAt, rest.size())), moved.begin(), moved.end());
    project_->setSpectra(rest);
    spectra.send(project_->spectra());
}

// Picks the item before the removed one, or the second item when the first goes: in A, B, C,
// removing 0 gives B, 1 gives A and 2 gives B. With fewer than two items nothing remains to
// select. remove passes a position in the project's list, so both lists must have the same order.
std::optional<platform::UUID> VelorametricsNavigatorViewModel::selectionAfterRemoving(std::size_t index) const {
    const auto& listed = spectra.value();
    if (listed.size() < 2) return std::nullopt;
    if (index == 0) return listed[1]->id();
    return listed[std::min(index, listed.size()) - 1]->id();
}

void VelorametricsNavigatorViewModel::remove(const std::shared_ptr<Spectrum>& spectrum) {
    if (!project_ || !spectrum) return;
    auto all = project_->spectra();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s->id() == spectrum->id(); });
    if (it == all.end()) return;
    const auto index = static_cast<std::size_t>(it - all.begin());
    // Sent while the spectrum is still listed, so that the selection does not name a spectrum that
    // is already gone.
    selectedSpectrumID.send(selectionAfterRemoving(index));
    sendStatus(true);
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(index));
    project_->setSpectra(std::move(all));
    spectra.send(project_->spectra());
    sendStatus(false);
}

// Matches by id, so a selection of the old object stays valid for the new one. An id that is not
// listed sends no notice.
void VelorametricsNavigatorViewModel::replaceSpectrum(const std::shared_ptr<Spectrum>& spectrum) {
    if (!spectrum) return;
    auto listed = spectra.value();
    const auto it =
        std::find_if(listed.begin(), listed.end(), [&](const auto& s) { return s->id() == spectrum->id(); });
    if (it == listed.end()) return;
    objectWillChange.send(std::monostate{});
    sendStatus(true);
    *it = spectrum;
    spectra.send(std::move(listed));
    sendStatus(false);
}

// Hides the alert before clearing it, the reverse of the order used to show it, so a presented
// alert has its content.
void VelorametricsNavigatorViewModel::dismissAlert() {
    presentAlert.send(false);
    alert.reset();
}

} // namespace velorametrics

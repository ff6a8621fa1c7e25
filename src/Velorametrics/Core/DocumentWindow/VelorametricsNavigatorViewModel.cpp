#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"

#include <utility>

#include <algorithm>

#include "Platform/Concurrency/ReleaseOnWorker.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

std::shared_ptr<VelorametricsNavigatorViewModel> VelorametricsNavigatorViewModel::make() {
    return std::shared_ptr<VelorametricsNavigatorViewModel>(new VelorametricsNavigatorViewModel());
}

VelorametricsNavigatorViewModel::~VelorametricsNavigatorViewModel() { platform::releaseOnWorker(std::move(spectra)); }

void VelorametricsNavigatorViewModel::load(const std::shared_ptr<const Project>& project,
                                           std::shared_ptr<ProjectEditHistory> history) {
    subscriptions_.clear();
    historySubscription_.cancel();
    project_ = project;
    if (project_)
        history_ = requireHistory(history, project_);
    else
        history_.reset();
    if (history_) {
        std::weak_ptr<VelorametricsNavigatorViewModel> weak = weak_from_this();
        historySubscription_ = history_->events.sink([weak](const ProjectEditHistory::Event& event) {
            const auto self = weak.lock();
            if (!self || event.notice.kind() != ProjectStatus::Kind::spectraDidChange) return;
            // An edit of the list: the spectra joining next are listed with the whole list.
            if (event.action == ProjectEditHistory::Action::applied)
                self->listEdited_ = true;
            else
                self->relist();
        });
    }
    auto listed = project_ ? project_->spectra() : std::vector<std::shared_ptr<const Spectrum>>{};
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

std::shared_ptr<const Spectrum> VelorametricsNavigatorViewModel::spectrum(const std::optional<platform::UUID>& id) const {
    return spectra.read([&](const auto& listed) { return findSpectrum(listed, id); });
}

void VelorametricsNavigatorViewModel::applyEdit(const char* name, std::vector<std::shared_ptr<const Spectrum>> touched,
                                                std::function<void(const ProjectWriter&)> change) {
    history_->apply({name, ProjectStatus::Kind::spectraDidChange, std::move(touched), std::move(change)});
}

void VelorametricsNavigatorViewModel::relist() {
    if (!project_) return;
    listEdited_ = false;
    auto listed = project_->spectra();
    const bool selectionListed = findSpectrum(listed, selectedSpectrumID.value()) != nullptr;
    std::optional<platform::UUID> first;
    if (!listed.empty()) first = listed.front()->id();
    spectra.send(std::move(listed));
    if (!selectionListed) selectedSpectrumID.send(first);
}

void VelorametricsNavigatorViewModel::listJoined() {
    if (!project_) return;
    const auto selected = selectedSpectrumID.value();
    bool keep = false;
    std::optional<platform::UUID> first;
    // A loading only appends, and every other change of the list is an edit, which lists it
    // again whole: the list shown is the head of the project's when the project holds its last
    // spectrum in the same place. Only the run that joined is read then, and added to the list
    // in place: at a campaign's size a copy of the whole list per run is most of a run's work.
    spectra.change([&](std::vector<std::shared_ptr<const Spectrum>>& list) {
        const bool wasEmpty = list.empty();
        const auto tail = project_->spectra(list.empty() ? 0 : list.size() - 1);
        const bool head =
            !std::exchange(listEdited_, false) && (list.empty() || (!tail.empty() && tail.front() == list.back()));
        if (head) {
            joinedFrom_ = list.size();
            list.insert(list.end(), tail.begin() + (list.empty() ? 0 : 1), tail.end());
        } else {
            list = project_->spectra();
        }
        if (!list.empty()) first = list.front()->id();
        // A listed selection stays listed as the list grows; one that is not moves to the first.
        keep = head && !wasEmpty ? selected.has_value() : findSpectrum(list, selected) != nullptr;
    });
    joinedFrom_.reset();
    if (!keep) selectedSpectrumID.send(first);
}

void VelorametricsNavigatorViewModel::addEmptySpectrum() { add(Spectrum::makeUntitled()); }

void VelorametricsNavigatorViewModel::add(const std::shared_ptr<Spectrum>& spectrum) {
    spectrum->refreshLineTypes();
    if (!project_) {
        auto listed = spectra.value();
        listed.push_back(spectrum);
        spectra.send(std::move(listed));
        selectedSpectrumID.send(spectrum->id());
        return;
    }
    applyEdit("Add Spectrum", {}, [&](const ProjectWriter& w) {
        w.addSpectrum(spectrum);
        spectra.send(project_->spectra());
        selectedSpectrumID.send(spectrum->id());
    });
}

void VelorametricsNavigatorViewModel::importSelectionDidFinish(const ImportSelectionOutcome& outcome) {
    const auto creatingFrom = std::exchange(creatingFrom_, nullptr);
    if (const auto* project = std::get_if<std::shared_ptr<const Project>>(&outcome.value)) {
        if (!*project) return;
        // A project created from a data set is named after the file's project and the chosen
        // spectrum, as the selection named the project it read.
        if (project_ && *project == creatingFrom && project_ != creatingFrom) {
            const Project& chosen = **project;
            history_->apply({"Create Project", ProjectStatus::Kind::projectDidChange, {},
                             [&chosen](const ProjectWriter& w) { w.project().takeOverImported(chosen); }});
        }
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
        // The data set's project is not this document's: the document takes its own copy.
        add(first->snapshot());
        return;
    }
    if (std::holds_alternative<ImportSelectionOutcome::Cancelled>(outcome.value)) return;
    alert = platform::Alert("Failed to import impact data!", std::get<std::exception_ptr>(outcome.value));
    presentAlert.send(true);
}

void VelorametricsNavigatorViewModel::select(const std::optional<platform::UUID>& spectrumID) {
    if (spectrumID) selectedSpectrumID.send(spectrumID);
}

void VelorametricsNavigatorViewModel::move(const std::set<std::size_t>& offsets, std::size_t destination) {
    if (!project_) {
        spectra.send({});
        return;
    }
    const auto all = project_->spectra();
    std::vector<std::shared_ptr<const Spectrum>> moved, rest;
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
    if (rest == all) {
        spectra.send(all); // the list may have moved its own rows: it shows the project's order again
        return;
    }
    applyEdit("Move Spectra", {}, [&](const ProjectWriter& w) {
        w.setSpectra(rest);
        spectra.send(project_->spectra());
    });
}

std::optional<platform::UUID> VelorametricsNavigatorViewModel::selectionAfterRemoving(std::size_t index) const {
    return spectra.read([&](const auto& listed) -> std::optional<platform::UUID> {
        if (listed.size() < 2) return std::nullopt;
        if (index == 0) return listed[1]->id();
        return listed[std::min(index, listed.size()) - 1]->id();
    });
}

void VelorametricsNavigatorViewModel::remove(const std::shared_ptr<const Spectrum>& spectrum) {
    if (!project_ || !spectrum) return;
    auto all = project_->spectra();
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s->id() == spectrum->id(); });
    if (it == all.end()) return;
    const auto index = static_cast<std::size_t>(it - all.begin());
    // The neighbour is selected before the will-change notice goes out.
    selectedSpectrumID.send(selectionAfterRemoving(index));
    applyEdit("Remove Spectrum", {}, [&](const ProjectWriter& w) {
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(index));
        w.setSpectra(all);
        spectra.send(project_->spectra());
    });
}

void VelorametricsNavigatorViewModel::replaceSpectrum(const std::shared_ptr<const Spectrum>& spectrum) {
    if (!spectrum) return;
    auto listed = spectra.value();
    const auto it =
        std::find_if(listed.begin(), listed.end(), [&](const auto& s) { return s->id() == spectrum->id(); });
    if (it == listed.end()) return;
    objectWillChange.send(std::monostate{});
    const auto target = *it;
    const auto take = [&](Spectrum& written) {
        written.name = spectrum->name;
        written.isSelected = spectrum->isSelected;
        written.impactSpeed = spectrum->impactSpeed;
    };
    if (!project_) {
        // Without a document the list is the navigator's own: the entry becomes the edited copy.
        if (target != spectrum) {
            auto edited = target->snapshot();
            take(*edited);
            *it = std::move(edited);
        }
        spectra.send(listed);
        return;
    }
    ProjectEdit edit{"Edit Spectrum", ProjectStatus::Kind::spectraDidChange, {target}, [&](const ProjectWriter& w) {
                         if (target != spectrum) take(w.spectrum(target));
                         spectra.send(listed);
                     }};
    history_->apply(std::move(edit));
}

void VelorametricsNavigatorViewModel::dismissAlert() {
    presentAlert.send(false);
    alert.reset();
}

} // namespace velorametrics

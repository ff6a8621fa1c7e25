#pragma once

// The model of the project settings sheet and its panes (general, instrument, mass line, line
// catalog). `setup(project)` loads the values of the project it is given, the sheet's private
// copy (`ProjectSheetModel`), never the document's own project, which changes only by the
// sheet's edit on "OK"; every value assigned afterwards, an unchanged one too, is written into
// that copy at once. Nothing is checked or clamped. The values are the rows of
// ProjectSheetFields.hpp: the project's own, and those of the copy's spectrometer entry for
// `currentInstrument`. Choosing another `instrument` shows that entry and edits it, without
// changing the copy's own instrument; an instrument without an entry keeps the values shown and
// drops their edits. The model holds the project weakly and writes nothing once it is gone. Main
// thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/IonType.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Instruments/Spectrometer.hpp"
#include "Velorametrics/Core/Lines/ResolutionType.hpp"
#include "Velorametrics/Core/Project/ProjectSheetFields.hpp"

namespace velorametrics {

class Project;

class ProjectViewModel {
public:
    /// Initial values, no project.
    ProjectViewModel();
    /// The model set up for `project`.
    explicit ProjectViewModel(const std::shared_ptr<Project>& project);
    ProjectViewModel(const ProjectViewModel&) = delete;
    ProjectViewModel& operator=(const ProjectViewModel&) = delete;

    /// Loads every value of `project` (writing none back) and writes later assignments into it;
    /// the write-backs of an earlier set-up end first.
    void setup(const std::shared_ptr<Project>& project);
    /// Loads the predefined settings of `instrument` (the plain defaults for `user`) into the
    /// spectrometer values, and so into the entry of `currentInstrument`.
    void setToDefaults();

    /// The identifier of the built-in line catalog (the catalog shown before a set-up).
    static platform::UUID defaultLineCatalogUUID();

    // The values the sheet edits, one per row of ProjectSheetFields.hpp.
#define VELO_SHEET_FIELD_DECLARE(Type, published, place, stored, initial, form) platform::Published<Type> published{initial};
    VELO_PROJECT_SHEET_FIELDS(VELO_SHEET_FIELD_DECLARE)
#undef VELO_SHEET_FIELD_DECLARE

    /// The backbone line type of each cluster type of the project's cluster catalog, in catalog
    /// order, each identifier once; unchanged without a cluster catalog.
    std::vector<chemistry::LineType> clusterBackbones;
    /// The selectable line catalogs (name, identifier), by name; empty when they cannot be listed.
    /// Read again after another window's new, renamed, saved or deleted catalog (on the main
    /// queue, after the notice; a list that cannot be read stays as read last), then
    /// `lineCatalogMappingDidChange` is sent.
    std::vector<std::pair<std::string, platform::UUID>> lineCatalogMapping;
    platform::PassthroughSubject<std::monostate> lineCatalogMappingDidChange;
    /// The spectrometer entry the spectrometer values belong to.
    Instrument currentInstrument = Instrument::nesk;

private:
    /// Calls `visit(published, place, form, access)` for each row, in the table's order; `access`
    /// gives the row's stored value of a project or entry.
    template <class Visit> void forEachRow(Visit&& visit);
    /// Shows the values of `entry` in the entry's rows.
    void load(const Spectrometer& entry);
    std::shared_ptr<const Spectrometer> currentEntry() const;
    void subscribe();

    std::weak_ptr<Project> project_;
    std::vector<platform::Cancellable> subscriptions_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    platform::Cancellable catalogObserver_;
};

} // namespace velorametrics

#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Velorametrics/Core/Export/CSVDocument.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

class ProjectEditHistory;

/// The state of the CSV export sheet: one flag per column, loaded from and written back to the
/// project's column choice, and the CSV text of the lines of one spectrum.
///
/// The flags are export choices of the sheet: toggling them changes nothing in the project. The
/// choice is stored only by Export, and only when it differs from the stored one, without a step
/// of the document's history: it marks the document edited no more than toggling does, and the
/// file keeps it once the document is saved.
///
/// One view model lives for one presentation of the sheet. Main thread only; the project's
/// spectra and the spectrum's lines are read through their locks.
class CSVExportViewModel {
public:
    /// All flags off; the spectrum is the project's first at this moment (none without spectra).
    /// The stored choice changes through `history`, the document's (required).
    CSVExportViewModel(std::shared_ptr<const Project> project, std::shared_ptr<ProjectEditHistory> history);

    /// The flag of a column; true when the column is written.
    platform::Published<bool>& flag(CSVExportItem item) { return flags_[index(item)]; }
    bool isSelected(CSVExportItem item) const { return flags_[index(item)].value(); }
    void setSelected(CSVExportItem item, bool value) { flags_[index(item)].send(value); }

    std::optional<platform::Alert> alert;
    platform::Published<bool> presentAlert{false};
    /// While true the whole sheet is disabled.
    platform::Published<bool> isExporting{false};
    /// What the file exporter writes: the text of the last successful preparation.
    CSVDocument csvDocument;

    const std::shared_ptr<const Project>& project() const noexcept { return project_; }
    const std::shared_ptr<const Spectrum>& spectrum() const noexcept { return spectrum_; }

    /// What the sheet says it exports: the lines of the project's first spectrum, named, as the
    /// sheet exports that one whichever spectrum the window shows.
    std::string exportNote() const;
    /// The file name the file dialog proposes: the project's name and the spectrum's, ".csv"
    /// after them; a "/" of a name becomes "-", so the name stays one file name.
    std::string proposedFileName() const;

    /// Each flag from the project's stored choice; a column without an entry is off.
    void loadSelection();
    void selectAll();
    /// True when at least one column is chosen (the Export button is enabled then).
    bool anySelected() const;

    /// Stores all eight flags in the project (one edit, when the choice changed), then builds
    /// the text. True, with `csvDocument` holding the text, when one was built; false (document
    /// unchanged) without a spectrum.
    bool prepareExport();

    /// The eight flags as a column choice.
    std::map<CSVExportItem, bool> selection() const;

    /// One row per line, sorted by mass (stable), the chosen columns in column order joined by
    /// ", ", a line feed after every row, no header. Nothing without a spectrum. The columns are
    /// the project's stored choice, or the given one (which the project does not learn of).
    std::optional<std::string> csvText() const;
    std::optional<std::string> csvText(const std::map<CSVExportItem, bool>& columns) const;

    /// Appends one column of one line to `row`, with ", " before it unless it is the first.
    /// `timeOfFlight` is in seconds.
    static void csvField(CSVExportItem item, const Line& line, double timeOfFlight, double spectrumArea, bool isFirst,
                         std::string& row);

    /// The name column of a line: the markup formula of its line type from the reference
    /// database, "???" when the line has no type, the database has none or the lookup fails.
    static std::string lineName(const Line& line);

    /// The stretch parameter taken when the project yields none (s/√u).
    static constexpr double fallbackStretchParameter = 4.7e-7;

private:
    static std::size_t index(CSVExportItem item) noexcept { return static_cast<std::size_t>(item); }

    std::array<platform::Published<bool>, 8> flags_{
        platform::Published<bool>{false}, platform::Published<bool>{false}, platform::Published<bool>{false},
        platform::Published<bool>{false}, platform::Published<bool>{false}, platform::Published<bool>{false},
        platform::Published<bool>{false}, platform::Published<bool>{false}};
    std::shared_ptr<const Project> project_;
    std::shared_ptr<ProjectEditHistory> history_;
    std::shared_ptr<const Spectrum> spectrum_;
};

/// The texts of the number columns: printf fixed point with a point whatever the locale, and
/// "nan", "inf", "-inf" for values that are not finite (a NaN never carries a sign).
std::string csvFixed(double value, int fractionDigits);
/// The area column: the shortest text that reads back as the same double ("1234.5", "100.0",
/// "1e-05").
std::string csvShortest(double value);
/// A name as a CSV field: unchanged unless it holds a comma, a double quote or a line break;
/// then enclosed in double quotes with each inner quote doubled.
std::string csvQuotedName(const std::string& name);

} // namespace velorametrics

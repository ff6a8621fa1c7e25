/*
 * Turns the lines of the project's first spectrum into CSV text and carries the sheet's column
 * flags to and from the project's stored choice. loadSelection copies the stored choice into the
 * flags, toggles change the flags alone, and prepareExport writes a changed choice back before it
 * builds the text from the stored map. csvText sorts the lines by mass and lets csvField append
 * one field at a time to a row, with the free functions deciding how numbers and names are
 * spelled.
 */
#include "Velorametrics/Core/Export/CSVExportViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Platform/Foundation/StringFormat.hpp"
#include "Velorametrics/Core/Export/CSVExportColumns.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"

namespace velorametrics {

namespace {
// Built on the first call, so it does not depend on the order in which static objects of other
// source files are set up.
const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "CSVExportViewModel");
    return instance;
}

// printf writes "-nan" for a NaN with its sign bit set (0/0 gives one); the text is "nan".
std::optional<std::string> nonFiniteText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    return std::nullopt;
}
} // namespace

// Non-finite values are caught before printf sees them; the rest is rounded to the given digits,
// so 18.01056 with 3 digits gives "18.011".
std::string csvFixed(double value, int fractionDigits) {
    if (auto text = nonFiniteText(value)) return *text;
    return platform::stringWithFormat("%.*f", fractionDigits, value);
}

std::string csvShortest(double value) {
    if (auto text = nonFiniteText(value)) return *text;
    return platform::numberText(value);
}

std::string csvQuotedName(const std::string& name) {
    // Most names take this early exit; spaces alone do not cause quoting.
    if (name.find_first_of(",\"\r\n") == std::string::npos) return name;
    std::string quoted = "\"";
    for (const char c : name) {
        // The extra quote goes in ahead of the character itself, so a,b"c comes out as "a,b""c".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The project must not be null, as the body reads its spectra. The parameter is empty once moved
// from, so everything after that goes through project_, which has to stay declared before
// history_.
CSVExportViewModel::CSVExportViewModel(std::shared_ptr<const Project> project, std::shared_ptr<ProjectEditHistory> history)
    : project_(std::move(project)),
      history_(requireHistory(history, project_)) {
    const auto spectra = project_->spectra();
    if (!spectra.empty()) spectrum_ = spectra.front();
}

std::string CSVExportViewModel::exportNote() const {
    if (!spectrum_) return "The project holds no spectrum: there are no lines to export.";
    return "Exports the lines of the project's first spectrum, \"" + spectrum_->name + "\".";
}

// Project "Run 5" with spectrum "A/B" gives "Run 5 A-B.csv"; project "Run A" with spectrum "A"
// gives "Run A.csv". The slashes are replaced last, so the comparison of the two names sees them
// as they were given.
std::string CSVExportViewModel::proposedFileName() const {
    std::string name = project_ ? project_->projectName : std::string();
    // A project named after its spectrum (as an import names it) names it once.
    if (spectrum_ && !spectrum_->name.empty() && !name.ends_with(spectrum_->name))
        name += (name.empty() ? "" : " ") + spectrum_->name;
    std::replace(name.begin(), name.end(), '/', '-');
    return name + ".csv";
}

void CSVExportViewModel::loadSelection() {
    for (const auto item : csvColumnOrder) {
        // The lookup uses find because the project is const here and a missing entry must not be
        // added.
        const auto entry = project_->csvExportItems.find(item);
        setSelected(item, entry != project_->csvExportItems.end() && entry->second);
    }
}

void CSVExportViewModel::selectAll() {
    for (const auto item : csvColumnOrder) setSelected(item, true);
}

bool CSVExportViewModel::anySelected() const {
    return std::any_of(csvColumnOrder.begin(), csvColumnOrder.end(), [this](auto item) { return isSelected(item); });
}

// The choice is stored even when there is no spectrum and the result is false.
bool CSVExportViewModel::prepareExport() {
    // A column without an entry counts as not chosen: a map that says the same is left alone.
    const auto chosen = selection();
    const auto& stored = project_->csvExportItems;
    // Compares what the maps mean, not the maps themselves: a stored map with no entry for a
    // column equals a chosen one with false there. The at() call finds its key because selection()
    // fills in every column.
    const bool changed = std::any_of(csvColumnOrder.begin(), csvColumnOrder.end(), [&](auto item) {
        const auto entry = stored.find(item);
        return (entry != stored.end() && entry->second) != chosen.at(item);
    });
    // The columns are a choice of what to export, kept with the project for the next export:
    // no edit of its data, so no step of its history, and the document stays as edited as it was.
    if (changed)
        history_->applyDerived({"Export Columns", ProjectStatus::Kind::projectDidChange, {},
                                [&chosen](const ProjectWriter& w) { w.project().csvExportItems = chosen; }});
    // This overload reads the choice back from the project, so the store above has to be complete
    // by now; otherwise a newly toggled column would be missing from the text.
    auto text = csvText();
    if (!text) return false;
    // Replaced only after a text was built, so a failed preparation keeps the previous document.
    csvDocument = CSVDocument{std::move(*text)};
    return true;
}

// Columns that are off get an explicit false entry. The map sorts by enumerator, not by column
// order, which is why csvText walks csvColumnOrder again.
std::map<CSVExportItem, bool> CSVExportViewModel::selection() const {
    std::map<CSVExportItem, bool> chosen;
    for (const auto item : csvColumnOrder) chosen[item] = isSelected(item);
    return chosen;
}

std::optional<std::string> CSVExportViewModel::csvText() const { return csvText(project_->csvExportItems); }

std::optional<std::string> CSVExportViewModel::csvText(const std::map<CSVExportItem, bool>& items) const {
    if (!spectrum_) return std::nullopt;

    // An empty choice is only logged. The rows are still written, each one just a line feed.
    if (items.empty()) {
        logger().info("No data catalogItems for CSV selected.");
    } else {
        std::string selection;
        for (const auto& [item, chosen] : items) {
            if (!selection.empty()) selection += ", ";
            selection += std::string(platform::caseName(item)) + ": " + (chosen ? "Y" : "N");
        }
        logger().info("Selected Data: {}", selection);
    }

    auto lines = spectrum_->lines();
    logger().notice("csvExportItems: Write data of {} lines as CSV into file", lines.size());
    // Lines of equal mass keep the order in which the spectrum gave them.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.mass() < b.mass(); });

    // Fixed once before the rows, so that every row has the same columns in the same order; an
    // item that is absent from the map counts as off.
    std::vector<CSVExportItem> chosen;
    for (const auto item : csvColumnOrder) {
        const auto entry = items.find(item);
        if (entry != items.end() && entry->second) chosen.push_back(item);
    }

    // The times the plot draws and the table lists: the spectrum's own stretch parameter (which
    // follows the project's settings), else the project's, else the fixed one.
    double stretch = spectrum_->stretchParameter;
    // The negated test also catches NaN, for which every comparison is false. A stretch of 0, NaN
    // or infinity therefore moves on to the project's value, and to the constant if there is none.
    if (!(std::isfinite(stretch) && stretch > 0)) stretch = project_->stretchParameter().value_or(fallbackStretchParameter);
    std::string text;
    for (const auto& line : lines) {
        // Time grows with the square root of the mass: mass 100 with a stretch of 4.7e-7 gives
        // 4.7e-6 s, which csvField writes as "4.700".
        const double timeOfFlight = stretch * std::sqrt(line.mass());
        std::string row;
        for (std::size_t i = 0; i < chosen.size(); ++i)
            csvField(chosen[i], line, timeOfFlight, spectrum_->area, i == 0, row);
        row += '\n';
        text += row;
    }
    // A spectrum without lines yields an empty text, not none, so prepareExport still succeeds.
    return text;
}

void CSVExportViewModel::csvField(CSVExportItem item, const Line& line, double timeOfFlight, double spectrumArea,
                                  bool isFirst, std::string& row) {
    // The caller passes isFirst for the first chosen column, whichever that is, so a row never
    // starts with a separator.
    if (!isFirst) row += ", ";
    switch (item) {
    case CSVExportItem::lineName: row += csvQuotedName(lineName(line)); break;
    // Seconds become microseconds here.
    case CSVExportItem::timeOfFlight: row += csvFixed(timeOfFlight * 1e6, 3); break;
    case CSVExportItem::mass: row += csvFixed(line.mass(), 3); break;
    case CSVExportItem::abundance: row += csvFixed(line.abundance, 4); break;
    case CSVExportItem::sensitivity: row += csvFixed(line.sensitivity, 2); break;
    case CSVExportItem::area: row += csvShortest(line.area); break;
    // Percent of the spectrum's area: 5 of 200 gives "2.500". With a spectrum area of 0 the
    // division yields NaN or an infinity, which csvFixed writes as a word.
    case CSVExportItem::relativeArea: row += csvFixed(line.area / spectrumArea * 100, 3); break;
    // A line without a height writes "0.0000", so its row keeps the same number of fields.
    case CSVExportItem::height: row += csvFixed(line.height.value_or(0), 4); break;
    }
}

// An empty lookup result and a std::exception both end at the same placeholder, so one unknown
// line cannot stop the export.
std::string CSVExportViewModel::lineName(const Line& line) {
    try {
        if (const auto lineType = chemistry::LineType::fromReferenceDatabase(line.lineTypeUUID))
            return lineType->descriptiveFormula();
    } catch (const std::exception&) {
        // A failed lookup names only this line "???"; the export goes on.
    }
    return "???";
}

} // namespace velorametrics

#pragma once

// Isotopologue lines of a spectrum: adding the lines of a line's other isotopologues, and carrying
// a changed line's area over to its isotopologue group.
//
// Every operation computes on copies outside the spectrum's lock and applies its result in one
// locked change at the end, finding lines by `id` (never by positions read earlier); a failure
// leaves the spectrum's lines as they were. Reference-database writes made on the way (new
// isotopologue line types) stay.

#include <optional>
#include <stop_token>
#include <vector>

#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Lines/LineDataSource.hpp"
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"

namespace chemistry { class LineType; }
namespace platform { class Logger; }

namespace velorametrics {

class Project;
class Spectrum;

/// The log of the spectrum's row and isotopologue operations (category "Spectrum+LineTableRow").
const platform::Logger& spectrumRowsLogger();

/// The lines of the other isotopologues of `source`'s line type down to the project's minimum
/// abundance, one per line type, with `source`'s shape and ion times, areas in proportion to their
/// abundances and shapes for the project's spectrometer; none when there are none. Throws the
/// reference database's or the shape computation's error.
std::optional<std::vector<Line>> makeIsotopologueLines(const Line& source, const Project& project, ReportingLevel level);

/// Gives every line whose type is not the group's most abundant one its type's current mass and
/// makes sure the reference database holds that type, when the most abundant type is a cluster
/// ion. Throws the database's error of that write.
void refreshIsotopologueLineTypes(std::vector<Line>& lines);

/// Adds, for every line of the spectrum, the isotopologue lines whose line types the spectrum does
/// not hold yet, and gives each line with isotopologues its group list, which names the spectrum's
/// lines of the group's types (so a second pass keeps the groups). A line of a type of average
/// mass of several isotopologues (K, H₂O) is taken as its most abundant isotopologue (³⁹K,
/// ¹H₂¹⁶O): it takes that isotopologue's type, unless another line has it, and the others share
/// its area in proportion to their abundances. Gives the added lines. Throws the first failure of
/// a line (the other lines' work is cancelled); nothing is changed then.
std::vector<Line> extractIsotopologueLines(Spectrum& spectrum, const Project& project, ReportingLevel level,
                                           const std::stop_token& stop = {});

/// Adds a line of `lineType` together with its isotopologue lines that the spectrum lacks; of a
/// type of average mass, the line is its most abundant isotopologue's. Nothing is added without
/// a type or for a type the spectrum holds. Gives the added lines; throws as above.
std::vector<Line> addLineTypeLines(Spectrum& spectrum, const std::optional<chemistry::LineType>& lineType,
                                   const Project& project, ReportingLevel level);

/// Adds the isotopologue lines of one line of the spectrum whose line types the spectrum lacks,
/// and gives that line its group list; a line of a type of average mass is taken as its most
/// abundant isotopologue, as above. Gives the added lines; throws as above.
std::vector<Line> addIsotopologueLinesOf(Spectrum& spectrum, const Line& line, const Project& project,
                                         ReportingLevel level);

/// Stores `line` in place of the spectrum's line with its id (none is added when it is missing)
/// and rescales the areas of its isotopologue lines to its area ÷ abundance, recomputing their
/// shapes and, when given, setting their data source. A line of abundance 0 (no finite ratio)
/// is stored without touching its isotopologues. Throws the shape computation's error and then
/// changes nothing.
void updateLineAndIsotopologues(Spectrum& spectrum, const Line& line, std::optional<LineDataSource> source,
                                const Project& project);

} // namespace velorametrics

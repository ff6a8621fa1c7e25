#pragma once

// Line table rows of a spectrum: building them (one read of the line types for all), refitting
// the spectrum's lines and bringing rows up to date, and keeping rows and the spectrum's lines in
// step when a line is ignored or removed.
//
// Rows are values: the functions that run on worker threads take rows by value and give back new
// ones, which the view model applies on the main thread.

#include <optional>
#include <stop_token>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"

namespace velorametrics {

class Project;
class Spectrum;

/// Marks each molecule's strongest line and the mass groups in the spectrum, then builds one row
/// per given line, in line order, with its molecule's plot colour and its initial ignore and
/// display flags; the rows' line types are read in one query. A stop requested before the rows
/// are started gives none; one requested meanwhile gives the rows already built and logs each
/// line that got none.
std::vector<LineTableRow> makeRows(Spectrum& spectrum, const std::vector<Line>& lines, const Project& project,
                                   const std::stop_token& stop = {});

/// Refits the spectrum's lines for the project's spectrometer and gives the rows brought up to
/// date (line copies, flags, spectrum area). Throws the refit's error; the rows are then unused.
std::vector<LineTableRow> updateLines(Spectrum& spectrum, std::vector<LineTableRow> rows, const Project& project);

/// Stores the values given in every row and derives the rows' texts again, with one read of
/// their line types for all of them (see `LineTableRow::update`).
void updateRows(std::vector<LineTableRow>& rows, std::optional<double> spectrumArea,
                std::optional<double> stretchParameter);

/// Gives the first row of each of the spectrum's lines a fresh copy of the line.
void refreshRows(const Spectrum& spectrum, std::vector<LineTableRow>& rows);

/// Brings every row of the spectrum's lines to what the spectrum holds: a fresh copy of its line
/// and data source, the ignore and display flags of `Line::shouldBeIgnored` and
/// `Line::shouldBeSelected`, the spectrum's area and stretch parameter, and the line type texts.
void followLines(const Spectrum& spectrum, const Project& project, std::vector<LineTableRow>& rows);

/// Sets the ignore flag of the line with this id in the spectrum and updates the spectrum.
/// Nothing for a line the spectrum does not hold.
void setIgnored(Spectrum& spectrum, bool isIgnored, const std::optional<platform::UUID>& lineID);

/// Removes every line with this id from the spectrum.
void remove(Spectrum& spectrum, const std::optional<platform::UUID>& lineID);

} // namespace velorametrics

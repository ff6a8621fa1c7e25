#pragma once

// Reading a formula as a chemist types or pastes it into tokens: a list of token texts between ","
// ("13C2", "¹³C₂", "K2,O"), or a plain formula ("K2O", "C6H5OH", "(H2O)5H+", "Na+", "¹³CO"):
// element symbols, each with its count after it; a mass number in superscript digits, or in plain
// digits at the start or after a bracket, before a symbol; groups in round or square brackets with
// their multiplier after the closing one; spaces anywhere. A charge at the end ("Na+", "Ca++",
// "CN-", "SO4 2-", "Ca²⁺", "Ca2+") is read as the ion type and degree of ionisation, never as a
// count: it is the line type's business and stays out of the tokens. A plain number between a
// single atom and its sign is the charge after a metal ("Ca2+"), but is refused after an element
// found as molecules of its own ("O2+": O₂⁺ or O²⁺?), as it is after a formula of several atoms
// ("SO42-"); a 0 there ("H0+") is neither count nor charge. A refusal that advises other ways of
// writing advises only ways that read. What cannot be read is said in a sentence that names the
// piece and the place. Plain values, any thread.
//
//     auto reading = readFormulaText("K2O");   // tokens K₂, O; no problem
//     readFormulaText("K2Q").problem;          // "Could not read K2Q: there is no element Q."

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChemistryUI/MoleculeToken/MoleculeToken.hpp"
#include "CustomUnits/IonType.hpp"

namespace chemistryui {

/// A charge typed at the end of a formula: "2-" is an anion of degree 2.
struct FormulaCharge {
    customunits::IonType ionType = customunits::IonType::cation;
    std::int64_t degreeOfIonisation = 1;
    bool operator==(const FormulaCharge&) const = default;
};

struct FormulaReading {
    /// The tokens of every piece that could be read, in order.
    std::vector<MoleculeToken> tokens;
    /// The pieces (between ",") that could not be read, as typed.
    std::vector<std::string> unread;
    /// What went wrong with the first unread piece; none when everything was read.
    std::optional<std::string> problem;
    /// The charge that ended the last piece; none when it had none.
    std::optional<FormulaCharge> charge;
};

/// Whether the reader of the text can take a charge (a line type's formula) or not (a molecule
/// formulation): a charged piece is then refused with its reason.
enum class ChargeUse { read, refuse };

/// Reads the text piece by piece (between ","; empty pieces are skipped): a piece that is one
/// token text gives that token, else it is read as a plain formula. Only the last piece may
/// end in a charge.
FormulaReading readFormulaText(std::string_view text, ChargeUse chargeUse = ChargeUse::read);

} // namespace chemistryui

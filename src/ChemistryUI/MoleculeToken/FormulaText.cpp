#include "ChemistryUI/MoleculeToken/FormulaText.hpp"

#include <cctype>
#include <cstdint>
#include <limits>

#include "Chemistry/Elements/Element.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UnicodeScalars.hpp"

namespace chemistryui {

namespace {

constexpr char32_t superscripts[10] = {U'\u2070', U'\u00B9', U'\u00B2', U'\u00B3', U'\u2074',
                                       U'\u2075', U'\u2076', U'\u2077', U'\u2078', U'\u2079'};

int superscriptValue(char32_t c) {
    for (int d = 0; d < 10; ++d)
        if (c == superscripts[d]) return d;
    return -1;
}
/// An ASCII or subscript digit: a count.
int countDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return int(c - U'0');
    if (c >= U'\u2080' && c <= U'\u2089') return int(c - U'\u2080');
    return -1;
}
bool isUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool isLower(char32_t c) { return c >= U'a' && c <= U'z'; }
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0'; }
bool isChargeSign(char32_t c) {
    return c == U'+' || c == U'-' || c == U'\u207A' || c == U'\u207B' || c == U'\u2212';
}

std::string utf8(std::u32string_view scalars) {
    std::string text;
    for (char32_t c : scalars) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

/// Elements found in nature as molecules of their own (H₂, N₂, O₂, the halogens; C, P, S, Se):
/// after one of these a plain digit before a sign may as well count atoms of a molecule ion
/// (O2+ as O₂⁺) as give the charge. A metal's digit there is its charge (Ca2+, Fe3+).
bool formsHomonuclearMolecules(const chemistry::Element& element) {
    return element.elementCategory == chemistry::ElementCategory::diatomicNonmetal ||
           element.elementCategory == chemistry::ElementCategory::polyatomicNonmetal;
}

std::string scriptDigits(std::string_view digits, bool superscript) {
    std::u32string scalars;
    for (char d : digits) scalars += superscript ? superscripts[d - '0'] : char32_t(U'\u2080' + (d - '0'));
    return utf8(scalars);
}

bool hasMassNumber(const chemistry::Element& element, std::int64_t massNumber) {
    for (const auto& isotope : element.isotopes)
        if (isotope.atomicNumber + isotope.neutronNumber == massNumber) return true;
    return false;
}

/// Reads one plain formula; the reason it cannot be read otherwise.
class PlainFormula {
public:
    PlainFormula(std::u32string scalars, ChargeUse chargeUse) : s_(std::move(scalars)), chargeUse_(chargeUse) {}

    std::optional<std::string> read(std::vector<MoleculeToken>& tokens) {
        // The mass number waiting for its symbol; 0 while there is none.
        std::int64_t massNumber = 0;
        bool hasMass = false;
        bool counted = false; // the last token has its count already
        int depth = 0;
        while (i_ < s_.size()) {
            const char32_t c = s_[i_];
            if (isSpace(c)) {
                ++i_;
            } else if (superscriptValue(c) >= 0) {
                if (trailingCharge()) return readCharge(tokens, counted, depth); // "Ca²⁺"
                const auto start = i_;
                const auto n = number([](char32_t d) { return superscriptValue(d); });
                if (!n) return "the number " + utf8(s_.substr(start, i_ - start)) + " is too large.";
                if (!nextIsSymbol()) return "the mass number " + utf8(s_.substr(start, i_ - start)) +
                                            " stands before no element symbol.";
                massNumber = *n;
                hasMass = true;
            } else if (countDigitValue(c) >= 0) {
                if (!hasMass && trailingCharge()) return readCharge(tokens, counted, depth); // "Ca2+", "SO4 2-"
                const auto start = i_;
                const auto n = number(countDigitValue);
                const auto text = utf8(s_.substr(start, i_ - start));
                if (!n) return "the number " + text + " is too large.";
                const bool after = !tokens.empty() && !counted &&
                                   (tokens.back().atomValue() || tokens.back().rightDelimiterValue());
                if (after && !hasMass) {
                    if (*n < 1) return "the count " + text + " is below 1.";
                    tokens.back() = withCount(tokens.back(), *n);
                    counted = true;
                } else if (s_[start] < 0x80 && nextIsSymbol()) {
                    massNumber = *n;
                    hasMass = true;
                } else {
                    return "the number " + text + " follows no element or closing bracket.";
                }
            } else if (c == U'(' || c == U'[') {
                if (hasMass) return "a mass number stands before a bracket.";
                tokens.push_back(MoleculeToken::leftDelimiter());
                counted = false;
                ++depth;
                ++i_;
            } else if (c == U')' || c == U']') {
                if (depth == 0) return "a bracket is closed that was not opened.";
                tokens.push_back(MoleculeToken::rightDelimiter(1));
                counted = false;
                --depth;
                ++i_;
            } else if (isUpper(c)) {
                const auto start = i_;
                auto element = symbol();
                if (!element) {
                    std::size_t end = start + 1;
                    while (end < s_.size() && isLower(s_[end])) ++end;
                    return "there is no element " + utf8(s_.substr(start, end - start)) + ".";
                }
                const std::int64_t mass = hasMass ? massNumber : 0; // 0: the element as found in nature
                if (mass != 0 && !hasMassNumber(*element, mass))
                    return element->symbol + " has no isotope of mass number " + std::to_string(mass) + ".";
                tokens.push_back(MoleculeToken::atom(mass, std::move(element), 1));
                counted = false;
                hasMass = false;
            } else if (isChargeSign(c) && trailingCharge()) {
                if (hasMass) break; // reported below
                return readCharge(tokens, counted, depth);
            } else if (isLower(c)) {
                std::size_t end = i_ + 1;
                while (end < s_.size() && isLower(s_[end])) ++end;
                return "an element symbol starts with a capital letter, not " + utf8(s_.substr(i_, end - i_)) + ".";
            } else {
                return "the character " + utf8(s_.substr(i_, 1)) + " is no part of a formula.";
            }
        }
        return finish(tokens, hasMass, depth);
    }

    /// The charge read at the end, if any.
    const std::optional<FormulaCharge>& charge() const noexcept { return charge_; }

private:
    static std::optional<std::string> finish(const std::vector<MoleculeToken>& tokens, bool hasMass, int depth) {
        if (hasMass) return "the last mass number stands before no element symbol.";
        if (depth > 0) return "a bracket is opened that is not closed.";
        if (tokens.empty()) return "it holds no element.";
        return std::nullopt;
    }

    /// The shape of a charge that ends the text from the position on: a number in ASCII or in
    /// superscript digits (or none), then one or more signs, then nothing but spaces.
    struct ChargeText {
        std::size_t digits = 0; ///< how many digits stand before the signs
        bool superscript = false;
        std::size_t plus = 0, minus = 0;
    };
    std::optional<ChargeText> trailingCharge() const {
        ChargeText charge;
        std::size_t j = i_;
        charge.superscript = j < s_.size() && superscriptValue(s_[j]) >= 0;
        while (j < s_.size() && (charge.superscript ? superscriptValue(s_[j]) >= 0 : countDigitValue(s_[j]) >= 0 &&
                                                                                         s_[j] < 0x80)) {
            ++j;
            ++charge.digits;
        }
        for (; j < s_.size() && isChargeSign(s_[j]); ++j)
            ++(s_[j] == U'+' || s_[j] == U'\u207A' ? charge.plus : charge.minus);
        if (charge.plus + charge.minus == 0) return std::nullopt;
        while (j < s_.size() && isSpace(s_[j])) ++j;
        if (j != s_.size()) return std::nullopt;
        return charge;
    }

    /// Reads the charge that ends the formula into `charge_` and ends the reading. A number
    /// written right after the last symbol in plain digits could be a count as well: it is the
    /// charge after a single metal atom ("Ca2+"), a count of one digit after a formula of several
    /// ("NH4+"), and refused when it could be either ("SO42-", "O2+"). A cation never carries more
    /// charges than it has electrons.
    std::optional<std::string> readCharge(std::vector<MoleculeToken>& tokens, bool counted, int depth) {
        // Said first: how a charge could be written matters not where none may stand.
        if (chargeUse_ == ChargeUse::refuse) return "a charge has no place in this formula.";
        const auto shape = *trailingCharge();
        const std::size_t start = i_;
        std::size_t end = s_.size();
        while (end > start && isSpace(s_[end - 1])) --end;
        const std::string text = utf8(s_.substr(start, end - start));
        const std::size_t signs = shape.plus + shape.minus;
        if (shape.plus > 0 && shape.minus > 0) return "the charge " + text + " mixes + and −.";
        const bool apart = start == 0 || isSpace(s_[start - 1]);
        const bool single = tokens.size() == 1 && tokens.front().atomValue() && !counted;
        const bool countable = !tokens.empty() && !counted &&
                               (tokens.back().atomValue() || tokens.back().rightDelimiterValue());
        std::int64_t degree = static_cast<std::int64_t>(signs);
        if (shape.digits > 0) {
            const auto number = shape.superscript ? this->number([](char32_t d) { return superscriptValue(d); })
                                                  : this->number(countDigitValue);
            const std::string digits = utf8(s_.substr(start, shape.digits));
            if (!number) return "the number " + digits + " is too large.";
            const bool plain = !shape.superscript && !apart;
            if (plain && !single && shape.digits == 1 && countable) {
                // "NH4+": the count of the last atom, the signs the charge.
                if (*number < 1) return "the count " + digits + " is below 1.";
                tokens.back() = withCount(tokens.back(), *number);
            } else if (plain && !single) {
                return "the " + digits + " before the charge could be a count or the charge: write the charge "
                       "with a space before it (SO4 2-) or in superscript digits (SO₄²⁻).";
            } else if (signs > 1) {
                return "the charge " + text + " has both a number and repeated signs.";
            } else if (plain && formsHomonuclearMolecules(*tokens.front().atomValue()->element)) {
                // Where the atom cannot lose that many electrons only the count remains (H2+ is
                // H₂⁺, C60+ is C₆₀⁺); a refusal never advises a form that is refused in turn.
                if (*number < 1) return neitherCountNorCharge(start, digits, shape.plus > 0);
                if (!impossibleCharge(tokens, shape.plus > 0, *number))
                    return countOrCharge(start, digits, shape.plus > 0);
                tokens.back() = withCount(tokens.back(), *number);
            } else {
                degree = *number;
            }
        }
        if (degree < 1) return "a charge of 0 is no charge.";
        const auto sentence = [](std::string problem) {
            problem.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(problem.front())));
            return problem + ".";
        };
        if (auto problem = chemistry::degreeOfIonisationProblem(degree)) return sentence(*problem);
        i_ = s_.size();
        if (const auto problem = finish(tokens, false, depth)) return problem;
        const auto ionType = shape.plus > 0 ? customunits::IonType::cation : customunits::IonType::anion;
        if (auto problem = chemistry::chargeProblem(molecule(tokens), ionType, degree)) return sentence(*problem);
        charge_ = FormulaCharge{ionType, degree};
        return std::nullopt;
    }

    /// Whether the tokens cannot hold the degree: beyond the limit of any ion, or, read as a
    /// cation (a plus sign), more charges than electrons.
    static bool impossibleCharge(const std::vector<MoleculeToken>& tokens, bool plus, std::int64_t degree) {
        if (chemistry::degreeOfIonisationProblem(degree)) return true;
        return plus && chemistry::chargeProblem(molecule(tokens), customunits::IonType::cation, degree);
    }

    /// The atom as typed before the position, without the spaces ahead of it.
    std::string atomText(std::size_t start) const {
        std::size_t from = 0;
        while (from < start && isSpace(s_[from])) ++from;
        return utf8(s_.substr(from, start - from));
    }

    /// The refusal of a plain 0 between a single atom and its sign ("H0+"): no atom is counted
    /// 0 times and no ion charged 0 times, so no way of writing the 0 reads; what does read is
    /// the atom without it.
    std::string neitherCountNorCharge(std::size_t start, const std::string& digits, bool plus) const {
        return "the " + digits + " before the charge is neither a count nor a charge, as neither can be 0: write " +
               atomText(start) + (plus ? "+" : "-") + " for the singly charged atom.";
    }

    /// The refusal of a plain number between a single atom and its sign ("O2+"), with the ways
    /// to write either reading, made from what was typed.
    std::string countOrCharge(std::size_t start, const std::string& digits, bool plus) const {
        const std::string atom = atomText(start);
        const std::string sign = plus ? "+" : "-";
        const std::string superscriptSign = plus ? "\u207A" : "\u207B";
        return "the " + digits + " before the charge could be a count or the charge: write the count in subscript "
               "digits (" + atom + scriptDigits(digits, false) + superscriptSign + ") or with a space after it (" +
               atom + digits + " " + sign + "), or the charge in superscript digits (" + atom +
               scriptDigits(digits, true) + superscriptSign + ") or with a space before it (" + atom + " " + digits +
               sign + ").";
    }

    /// The molecule the tokens write, for what it weighs and holds.
    static chemistry::Molecule molecule(const std::vector<MoleculeToken>& tokens) {
        chemistry::Atoms atoms;
        for (const auto& token : tokens)
            if (auto atom = token.toAtom()) atoms.push_back(std::move(atom));
        return chemistry::Molecule(std::nullopt, std::move(atoms), 1.0, 1, std::string());
    }

    template <typename Digit> std::optional<std::int64_t> number(Digit digit) {
        std::int64_t value = 0;
        bool overflow = false;
        for (; i_ < s_.size() && digit(s_[i_]) >= 0; ++i_) {
            const int d = digit(s_[i_]);
            if (value > (std::numeric_limits<std::int64_t>::max() - d) / 10) overflow = true;
            else value = value * 10 + d;
        }
        if (overflow) return std::nullopt;
        return value;
    }
    bool nextIsSymbol() const {
        std::size_t j = i_;
        while (j < s_.size() && isSpace(s_[j])) ++j;
        return j < s_.size() && isUpper(s_[j]);
    }
    /// The longest element symbol at the position (a capital and up to two small letters).
    chemistry::ElementPointer symbol() {
        std::size_t letters = 1;
        while (letters < 3 && i_ + letters < s_.size() && isLower(s_[i_ + letters])) ++letters;
        for (; letters >= 1; --letters) {
            if (auto element = chemistry::Element::element(utf8(s_.substr(i_, letters)))) {
                i_ += letters;
                return element;
            }
        }
        return nullptr;
    }
    static MoleculeToken withCount(const MoleculeToken& token, std::int64_t count) {
        if (const auto* atom = token.atomValue()) return MoleculeToken::atom(atom->massNumber, atom->element, count);
        return MoleculeToken::rightDelimiter(count);
    }

    std::u32string s_;
    ChargeUse chargeUse_;
    std::size_t i_ = 0;
    std::optional<FormulaCharge> charge_;
};

} // namespace

FormulaReading readFormulaText(std::string_view text, ChargeUse chargeUse) {
    FormulaReading reading;
    const auto refuse = [&](std::string_view piece, const std::string& problem) {
        reading.unread.emplace_back(piece);
        if (!reading.problem) reading.problem = "Could not read " + std::string(piece) + ": " + problem;
    };
    while (true) {
        const auto comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        const bool last = comma == std::string_view::npos ||
                          text.substr(comma + 1).find_first_not_of(", \t") == std::string_view::npos;
        const bool blank = piece.find_first_not_of(" \t") == std::string_view::npos;
        // A token text holds no charge; "Ca²⁺" is a formula, not the token Ca₂.
        const bool charged = piece.find_first_of("+-") != std::string_view::npos ||
                             piece.find("\u207A") != std::string_view::npos || piece.find("\u207B") != std::string_view::npos ||
                             piece.find("\u2212") != std::string_view::npos;
        if (!blank) {
            if (auto token = charged ? std::nullopt : MoleculeToken::fromString(piece)) {
                reading.tokens.push_back(std::move(*token));
            } else {
                std::vector<MoleculeToken> tokens;
                PlainFormula formula(platform::unicodeScalars(piece), chargeUse);
                if (const auto problem = formula.read(tokens)) {
                    refuse(piece, *problem);
                } else if (formula.charge() && !last) {
                    refuse(piece, "a charge stands only at the end of the formula.");
                } else {
                    reading.tokens.insert(reading.tokens.end(), tokens.begin(), tokens.end());
                    if (formula.charge()) reading.charge = formula.charge();
                }
            }
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return reading;
}

} // namespace chemistryui

/*
 * Turns token text and atom-list entries into immutable-looking values, and turns those values
 * back into atoms or display text. Reading first maps superscript and subscript digits to ASCII,
 * settles brackets from the first character, and cuts the rest into letter and digit runs whose
 * number and order decide what each run means. Elements come from the shared table by symbol when
 * text is read, while tokens made from atoms take over the element the atom already carries.
 * Equality and hashing work on the same stored fields, so a change to one has to be made in the
 * other.
 */
#include "ChemistryUI/MoleculeToken/MoleculeToken.hpp"

#include <charconv>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/UnicodeScalars.hpp"
#include "Support/ScriptText.hpp"

namespace chemistryui {

namespace {

using chemistry::AtomType;

// Superscript 0 to 9 and subscript 0 to 9: the twenty characters that typed and pasted text may
// use for digits besides ASCII.
constexpr char32_t superscriptDigits[10] = {U'\u2070', U'\u00B9', U'\u00B2', U'\u00B3', U'\u2074',
                                            U'\u2075', U'\u2076', U'\u2077', U'\u2078', U'\u2079'};

std::optional<char> asciiDigitOf(char32_t c) {
    // The superscripts need a table because 1, 2 and 3 lie apart from the others in Unicode; the
    // subscripts are contiguous, so an offset from U+2080 is enough.
    for (int d = 0; d < 10; ++d)
        if (c == superscriptDigits[d]) return static_cast<char>('0' + d);
    if (c >= U'\u2080' && c <= U'\u2089') return static_cast<char>('0' + (c - U'\u2080'));
    return std::nullopt;
}

bool isAsciiLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

/// A decimal integer of ASCII digits with an optional sign; none on any other character and on
/// 64-bit overflow (from_chars refuses both, and a leading "+" is ours to skip).
std::optional<std::int64_t> signedInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: from_chars alone would read "2x" as 2.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// A maximal run of ASCII letters or of decimal digits (of any script).
struct Run {
    bool letters = false;
    bool asciiOnly = true;
    std::string text; // the run's ASCII characters (all of them when `asciiOnly`)
};

// Characters that are neither letter nor digit are dropped but end the current run, so "13 C 2"
// gives the same three runs as "13C2", while "1 2" stays two numbers and does not become 12.
std::vector<Run> runsOf(const std::u32string& scalars) {
    std::vector<Run> runs;
    enum class Class { letter, digit, other };
    Class previous = Class::other;
    for (char32_t c : scalars) {
        const Class current = isAsciiLetter(c) ? Class::letter : platform::isDecimalDigit(c) ? Class::digit : Class::other;
        if (current == Class::other) {
            previous = current;
            continue;
        }
        if (current != previous) runs.push_back(Run{current == Class::letter, true, {}});
        // A run exists here, because `previous` starts as `other` and the first letter or digit
        // therefore opens one.
        Run& run = runs.back();
        // A digit of another script stays in the run but is not stored; the flag makes numberOf
        // refuse the whole run, so the digits that were kept are not taken for a shorter number.
        if (current == Class::digit && !isAsciiDigit(c))
            run.asciiOnly = false;
        else
            run.text.push_back(static_cast<char>(c));
        previous = current;
    }
    return runs;
}

// The run is looked up whole and is not split into several symbols: "KO" is one lookup, not K and
// O.
chemistry::ElementPointer symbolOf(const Run& run) {
    if (!run.letters) return nullptr;
    return chemistry::Element::element(run.text);
}

std::optional<std::int64_t> numberOf(const Run& run) {
    if (run.letters || !run.asciiOnly) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(run.text.data(), run.text.data() + run.text.size(), value);
    if (error != std::errc() || end != run.text.data() + run.text.size()) return std::nullopt;
    return value;
}

// 0 stands for no particular isotope and fits every element. Otherwise protons plus neutrons of a
// listed isotope must match, as 6 + 7 = 13 for carbon-13.
bool isMassNumberOf(std::int64_t massNumber, const chemistry::Element& element) {
    if (massNumber == 0) return true;
    for (const auto& isotope : element.isotopes)
        if (isotope.atomicNumber + isotope.neutronNumber == massNumber) return true;
    return false;
}

/// Subscript digits of a count, exact for every 64-bit value (the shared subscript text goes
/// through double precision and would misspell counts beyond 2^53, which then read back as
/// another token).
std::string subscriptCount(std::int64_t count) {
    if (count < 1) return {};
    std::string text;
    for (char digit : std::to_string(count)) text += support::subscriptDigit(digit - '0');
    return text;
}

} // namespace

MoleculeToken MoleculeToken::atom(std::int64_t massNumber, chemistry::ElementPointer element, std::int64_t count) {
    // toAtom, description, equality and hash all dereference the element unchecked, so a null must
    // be stopped here. Mass number and count are stored as given.
    if (!element) platform::fatalError("an atom token needs an element");
    return MoleculeToken(AtomToken{massNumber, std::move(element), count});
}

std::optional<MoleculeToken> MoleculeToken::fromString(std::string_view text) {
    std::u32string scalars = platform::unicodeScalars(text);
    // From here on a digit's height no longer matters, only its position: "C¹³" reads as a count
    // of 13, not as carbon-13.
    for (char32_t& c : scalars)
        if (const auto digit = asciiDigitOf(c)) c = static_cast<char32_t>(*digit);

    if (scalars == U"(") return leftDelimiter();
    if (!scalars.empty() && scalars.front() == U')') {
        // The multiplier is ASCII only; anything else after the bracket leaves it at 1.
        std::string rest;
        bool ascii = true;
        for (std::size_t i = 1; i < scalars.size(); ++i) {
            if (scalars[i] > 0x7F) ascii = false;
            rest.push_back(static_cast<char>(scalars[i]));
        }
        const auto n = ascii ? signedInteger(rest) : std::nullopt;
        // A text that starts with ")" gives a bracket whatever follows: ")₃" and ")+3" give 3,
        // while ")", ")0" and ")-4" give 1.
        return rightDelimiter(n && *n >= 2 ? *n : 1);
    }

    const auto runs = runsOf(scalars);
    switch (runs.size()) {
    case 1:
        if (auto element = symbolOf(runs[0])) return atom(0, std::move(element), 1);
        return std::nullopt;
    case 2: {
        const auto massNumber = numberOf(runs[0]);
        // "13C" is taken here. With "C2" the first run is no number, so the count reading below
        // applies. A number that is no mass number of the element, as in "99C", ends with no
        // token.
        if (auto element = massNumber ? symbolOf(runs[1]) : nullptr; element && isMassNumberOf(*massNumber, *element))
            return atom(*massNumber, std::move(element), 1);
        const auto count = numberOf(runs[1]);
        if (auto element = count ? symbolOf(runs[0]) : nullptr) return atom(0, std::move(element), *count);
        return std::nullopt;
    }
    case 3: {
        const auto massNumber = numberOf(runs[0]);
        const auto count = numberOf(runs[2]);
        auto element = massNumber && count ? symbolOf(runs[1]) : nullptr;
        // An unmatched mass number refuses the whole text; the element and count are not kept
        // without it.
        if (element && isMassNumberOf(*massNumber, *element)) return atom(*massNumber, std::move(element), *count);
        return std::nullopt;
    }
    // No runs at all, as in an empty text, or four and more, as in "C6H12", which is a formula of
    // several tokens.
    default:
        return std::nullopt;
    }
}

std::optional<MoleculeToken> MoleculeToken::fromAtom(const chemistry::Atom& atom) {
    const auto species = atom.species();
    switch (species.type) {
    case AtomType::leftDelimiter:
    case AtomType::leftIsotopeMoleculeDelimiter:
        return leftDelimiter();
    case AtomType::rightDelimiter:
    case AtomType::rightIsotopeMoleculeDelimiter:
        return rightDelimiter(species.multiplicity);
    case AtomType::atom:
        // Checked before the call because MoleculeToken::atom treats a null element as a fatal
        // error.
        if (!species.element) return std::nullopt;
        // The mass number is set to 0 whatever the species holds, since toAtom would turn any
        // other value into an isotope.
        return MoleculeToken::atom(0, species.element, species.multiplicity);
    case AtomType::isotope:
        if (!species.element) return std::nullopt;
        return MoleculeToken::atom(species.massNumber, species.element, species.multiplicity);
    case AtomType::unknown:
        return unknown();
    }
    // Reached only if the type holds a value outside the cases above.
    return unknown();
}

chemistry::AtomPointer MoleculeToken::toAtom() const {
    struct Visitor {
        chemistry::AtomPointer operator()(const LeftDelimiter&) const {
            return chemistry::Atom::lookup("", 0, 1, AtomType::leftDelimiter);
        }
        chemistry::AtomPointer operator()(const RightDelimiter& bracket) const {
            return chemistry::Atom::lookup("", 0, bracket.multiplier, AtomType::rightDelimiter);
        }
        chemistry::AtomPointer operator()(const AtomToken& a) const {
            return chemistry::Atom::lookup(a.element->symbol, a.massNumber, a.count,
                                           a.massNumber != 0 ? AtomType::isotope : AtomType::atom);
        }
        chemistry::AtomPointer operator()(const Unknown&) const { return nullptr; }
    };
    // std::visit needs an overload for every alternative of the variant, so a new token case does
    // not compile until the visitor handles it.
    return std::visit(Visitor{}, value_);
}

// Different tokens can share a text: counts 0 and 1 both show the bare symbol, so the text is no
// substitute for comparing tokens. The "?" of an unknown token does not read back through
// fromString.
std::string MoleculeToken::description() const {
    struct Visitor {
        std::string operator()(const LeftDelimiter&) const { return "("; }
        std::string operator()(const RightDelimiter& bracket) const {
            return bracket.multiplier < 2 ? ")" : ")" + subscriptCount(bracket.multiplier);
        }
        std::string operator()(const AtomToken& a) const {
            std::string text = a.massNumber >= 1 ? support::superscriptString(a.massNumber) : std::string();
            text += a.element->symbol;
            if (a.count >= 2) text += subscriptCount(a.count);
            return text;
        }
        std::string operator()(const Unknown&) const { return "?"; }
    };
    return std::visit(Visitor{}, value_);
}

bool operator==(const MoleculeToken& a, const MoleculeToken& b) noexcept {
    // With equal indices, `b` holds the same case as `a`, so the pointers taken from `b` below are
    // not null.
    if (a.value_.index() != b.value_.index()) return false;
    if (const auto* left = a.rightDelimiterValue()) return left->multiplier == b.rightDelimiterValue()->multiplier;
    if (const auto* left = a.atomValue()) {
        const auto* right = b.atomValue();
        return left->massNumber == right->massNumber && left->element->uuid == right->element->uuid &&
               left->count == right->count;
    }
    // Opening brackets and unknown tokens carry no values, so two of the same case are equal.
    return true;
}

std::size_t MoleculeToken::hash() const noexcept {
    std::size_t seed = std::hash<std::size_t>{}(value_.index());
    const auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    if (const auto* bracket = rightDelimiterValue()) combine(std::hash<std::int64_t>{}(bracket->multiplier));
    if (const auto* a = atomValue()) {
        combine(std::hash<std::int64_t>{}(a->massNumber));
        // Hashes the `uuid`, as equality compares it; hashing the pointer could give equal tokens
        // different hashes.
        combine(std::hash<platform::UUID>{}(a->element->uuid));
        combine(std::hash<std::int64_t>{}(a->count));
    }
    return seed;
}

} // namespace chemistryui

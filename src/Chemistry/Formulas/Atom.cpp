/*
 * Models a chemical formula as a flat list of tokens, where an atom, an isotope, a bracket or
 * unrecognised text carries its own count. Token text is split into symbol, mass number and count,
 * and the symbol is resolved against the process-wide element table, which loads on first lookup.
 * Lists are condensed by multiplying bracket groups out and merging equal species, and the list
 * check applies the same count limits without changing the tokens. Atoms are shared, mutable
 * objects whose fields sit in boxes on one queue, so work on a list starts from copies. For
 * storage an atom becomes a plain record that names its element by symbol.
 */
#include "Chemistry/Formulas/Atom.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <fmt/format.h>

#include "Chemistry/Formulas/Characters.hpp"
#include "Chemistry/Formulas/CodedMolecule.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Support/ScriptText.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "Atom");
    return log;
}

// Two missing elements count as equal, one missing element does not. Elements compare by atomic
// number and not by pointer, so atoms made before and after a table reload still match.
bool sameElement(const ElementPointer& a, const ElementPointer& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

bool isElementType(AtomType type) { return type == AtomType::atom || type == AtomType::isotope; }
// Both kinds of bracket open and close groups in the same way; the kind is not compared when a
// group is closed.
bool isOpening(AtomType type) {
    return type == AtomType::leftDelimiter || type == AtomType::leftIsotopeMoleculeDelimiter;
}
bool isClosing(AtomType type) {
    return type == AtomType::rightDelimiter || type == AtomType::rightIsotopeMoleculeDelimiter;
}

// No digits gives none rather than 0, so callers can tell an absent number from a written zero.
// Digits that parseInteger rejects give none as well.
std::optional<std::int64_t> digitsValue(const std::string& digits) {
    if (digits.empty()) return std::nullopt;
    long long value = 0;
    if (!detail::parseInteger(digits, value)) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// A count multiplied out or merged; none when it leaves the bound (or 64 bits on the way).
std::optional<std::int64_t> boundedCount(std::int64_t a, std::int64_t b, bool product) {
    std::int64_t result = 0;
    // The builtins return true on overflow and leave a wrapped value in result, so this test has
    // to come before the comparison with the limit. Only the upper bound is checked here.
    if (product ? __builtin_mul_overflow(a, b, &result) : __builtin_add_overflow(a, b, &result)) return std::nullopt;
    if (result > maximumAtomMultiplicity) return std::nullopt;
    return result;
}

// Logs the reason together with the formula text, then throws. Because it never returns, callers
// can dereference their optional count straight after the check that leads here.
[[noreturn]] void throwMalformed(const Atoms& atoms, const std::string& reason) {
    const auto message = fmt::format("Malformed formula {}: {}", formulaText(atoms), reason);
    logger().error("{}", message);
    throw FormulaError(message);
}

// Merges x into the result: added to the first entry of the same species, else appended.
void merge(Atoms& result, const AtomPointer& x, const Atoms& formula) {
    for (const auto& r : result) {
        // The comparison leaves the count out, so C₂ and C₃ meet in one entry of 5, while ¹³C and
        // plain C stay apart because their types differ.
        if (r->isSameAtom(*x)) {
            const auto sum = boundedCount(r->multiplicity(), x->multiplicity(), false);
            if (!sum)
                throwMalformed(formula, fmt::format("{} and {} together exceed the limit of {}", r->symbol(), x->symbol(),
                                                    maximumAtomMultiplicity));
            // This changes the atom object already in the result, so the list must hold private
            // copies and not the caller's atoms.
            r->setMultiplicity(*sum);
            return;
        }
    }
    result.push_back(x);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void AtomRecord::encode(platform::Encoder& encoder) const {
    // The key strings are the stored format and must stay the same as those in decode().
    auto c = encoder.container();
    c.encode("string", string);
    c.encode("element", element);
    c.encode("massNumber", massNumber);
    c.encode("multiplicity", multiplicity);
    c.encode("type", type);
    c.encode("moleculeMass", moleculeMass);
    c.encode("moleculeAbundance", moleculeAbundance);
}

// The string, mass number, multiplicity and type are required; the element symbol and the two
// molecule values may be absent.
AtomRecord AtomRecord::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    AtomRecord record;
    record.string = c.decode<std::string>("string");
    record.element = c.decodeIfPresent<std::string>("element");
    record.massNumber = c.decode<std::int64_t>("massNumber");
    record.multiplicity = c.decode<std::int64_t>("multiplicity");
    // Rejecting an excessive count here, before an atom exists, keeps stored data within the same
    // limit that the condensing applies.
    if (record.multiplicity > maximumAtomMultiplicity)
        throw platform::DecodingError::dataCorrupted(
            c.codingPath(), fmt::format("Atom multiplicity {} exceeds the limit of {}", record.multiplicity,
                                        maximumAtomMultiplicity));
    record.type = c.decode<AtomType>("type");
    record.moleculeMass = c.decodeIfPresent<double>("moleculeMass");
    record.moleculeAbundance = c.decodeIfPresent<double>("moleculeAbundance");
    return record;
}

// ---------------------------------------------------------------------------------------------

Atom::Atom()
    : type_(AtomType::unknown), string_(std::string()), element_(nullptr), massNumber_(0), multiplicity_(1),
      moleculeMass_(std::nullopt), moleculeAbundance_(std::nullopt) {}

Atom::Atom(Key, std::string string, ElementPointer element, std::int64_t massNumber, std::int64_t multiplicity,
           AtomType type, std::optional<double> moleculeMass, std::optional<double> moleculeAbundance)
    : type_(type), string_(std::move(string)), element_(std::move(element)), massNumber_(massNumber),
      multiplicity_(multiplicity), moleculeMass_(moleculeMass), moleculeAbundance_(moleculeAbundance) {}

// The boxes start with their values: nobody else can see the atom yet, so no queue pass is
// needed for them.
AtomPointer Atom::make(std::string string, ElementPointer element, std::int64_t massNumber, std::int64_t multiplicity,
                       AtomType type, std::optional<double> moleculeMass, std::optional<double> moleculeAbundance) {
    // The atom must be owned by a shared_ptr from the start, since multiplicity(value) later calls
    // shared_from_this().
    return std::make_shared<Atom>(Key(), std::move(string), std::move(element), massNumber, multiplicity, type,
                                  moleculeMass, moleculeAbundance);
}

// Resolves the string as an element symbol for atoms and isotopes only; other types never touch
// the element table. A symbol that is not found turns the type into unknown, but the string, mass
// number and count are kept.
AtomPointer Atom::lookup(std::string string, std::int64_t massNumber, std::int64_t multiplicity, AtomType type,
                         std::optional<double> moleculeMass, std::optional<double> moleculeAbundance) {
    ElementPointer element;
    if (isElementType(type)) {
        element = Element::element(string);
        if (!element) type = AtomType::unknown;
    }
    // The string is moved only now, because the lookup above still reads it.
    return make(std::move(string), std::move(element), massNumber, multiplicity, type, moleculeMass, moleculeAbundance);
}

// Turns one piece of formula text into an atom. It starts as unknown with the raw text, so any
// early return still shows what was written. For example "¹³C₂" splits into mass number 13, symbol
// C and count 2; if the table has C, the result is an isotope token with those values.
AtomPointer Atom::forToken(std::string_view token) {
    auto atom = make(std::string(token), nullptr, 0, 1, AtomType::unknown);
    if (token == "(") {
        atom->setType(AtomType::leftDelimiter);
        return atom;
    }
    if (token == ")") {
        atom->setType(AtomType::rightDelimiter);
        return atom;
    }
    const auto parts = tokenParts(token);
    const auto element = parts.symbol.empty() ? nullptr : Element::element(parts.symbol);
    if (!element) return atom;
    atom->setType(AtomType::atom);
    atom->setElement(element);
    // A written mass number is what makes the token an isotope. Whether the element has such an
    // isotope is not tested here; verify() does that.
    if (parts.massNumber) {
        atom->setMassNumber(*parts.massNumber);
        atom->setType(AtomType::isotope);
    }
    if (parts.count && *parts.count > maximumAtomMultiplicity) {
        logger().error("Atom count {} of {} exceeds the limit of {}", *parts.count, token, maximumAtomMultiplicity);
        // A fresh atom is needed because the first one already carries an element and an element
        // type; the caller gets an unknown token with the original text.
        return make(std::string(token), nullptr, 0, 1, AtomType::unknown);
    }
    if (parts.count) atom->setMultiplicity(*parts.count);
    return atom;
}

// The string holds the element's name, not its symbol. That works because make() stores the given
// element directly and looks nothing up.
AtomPointer Atom::ofElement(const ElementPointer& element) {
    return make(element ? element->name : std::string(), element, 0, 1, AtomType::atom);
}

// The mass number is Z + N, so atomic number 6 with 7 neutrons gives 13.
AtomPointer Atom::ofIsotope(const ElementPointer& element, const Isotope& isotope, std::int64_t multiplicity) {
    return make(element ? element->name : std::string(), element, isotope.atomicNumber + isotope.neutronNumber,
                multiplicity, AtomType::isotope);
}

// Goes through the table by symbol, so the atom holds the element found in the current table, not
// necessarily the pointer passed in.
AtomPointer Atom::ofMassNumber(const ElementPointer& element, std::int64_t massNumber, std::int64_t multiplicity) {
    return lookup(element ? element->symbol : std::string(), massNumber, multiplicity, AtomType::isotope);
}

AtomPointer Atom::ofType(AtomType type, std::int64_t multiplicity) { return make({}, nullptr, 0, multiplicity, type); }

// Reads the four fields in a single queue pass, so they belong to the same moment. Calling the
// separate getters would allow a write between two reads.
Atom::Species Atom::species() const {
    // the boxes of an atom share one queue
    return type_.syncQueue()->sync([this] {
        return Species{type_.valueOnQueue(), element_.valueOnQueue(), massNumber_.valueOnQueue(),
                       multiplicity_.valueOnQueue()};
    });
}

// ---------------------------------------------------------------------------------------------

std::int64_t Atom::atomicNumber() const {
    const auto t = type();
    if (t == AtomType::leftDelimiter || t == AtomType::rightDelimiter) return 0;
    const auto e = element();
    return e ? e->atomicNumber : 0;
}

std::int64_t Atom::neutronNumber() const {
    if (type() != AtomType::isotope) return 0;
    const auto e = element();
    // Mass number minus atomic number: 13 - 6 = 7 for ¹³C.
    return e ? massNumber() - e->atomicNumber : 0;
}

// The mass covers the whole count: two ¹³C at 13.0033548378 give 26.0067096756. Plain atoms use
// the element's atomic weight. Without an element, or when the table lacks the isotope, the mass
// is 0.
double Atom::mass() const {
    const auto t = type();
    const auto e = element();
    if (!e) return 0.0;
    const auto count = static_cast<double>(multiplicity());
    if (t == AtomType::atom) return e->atomicWeight * count;
    if (t == AtomType::isotope) {
        const auto isotope = e->isotope(massNumber() - e->atomicNumber);
        return isotope ? isotope->isotopicMass * count : 0.0;
    }
    return 0.0;
}

double Atom::abundance() const {
    const auto t = type();
    if (t == AtomType::atom) return 1.0;
    if (t != AtomType::isotope) return 0.0;
    const auto e = element();
    double base = 0.0;
    if (e) {
        if (const auto isotope = e->isotope(massNumber() - e->atomicNumber)) base = isotope->abundance;
    }
    // The chance that every one of the counted atoms is this isotope, hence a power and not a
    // product: two ¹³C at 0.0107 give 0.0107² = 0.00011449. A missing isotope has base 0.
    return std::pow(base, static_cast<double>(multiplicity()));
}

std::optional<Element::MolarEnergy> Atom::ionisationEnergy() const {
    const auto t = type();
    if (t == AtomType::leftDelimiter || t == AtomType::rightDelimiter) return std::nullopt;
    const auto e = element();
    if (!e) return std::nullopt;
    // This is the element's own value; the count does not scale it.
    return e->ionisationEnergy;
}

namespace {

// The token's text with a count of two or more and an isotope's mass number in the given
// notation; of atom objects and of coded atoms alike.
template <typename Token, typename CountText, typename MassText>
std::string notatedSymbol(const Token& atom, CountText countNotation, MassText massNotation) {
    const auto t = atom.type();
    const auto count = atom.multiplicity();
    // Counts of 1 or less are left out of the text, so a single carbon reads C.
    const std::string countText = count >= 2 ? countNotation(count) : std::string();
    switch (t) {
    case AtomType::leftDelimiter: return "(";
    // A group's count sits on its closing bracket, so the opening one shows none.
    case AtomType::rightDelimiter: return ")" + countText;
    // Brackets around an isotope molecule have no visible text, although their counts still take
    // part when a list is condensed.
    case AtomType::leftIsotopeMoleculeDelimiter:
    case AtomType::rightIsotopeMoleculeDelimiter: return "";
    case AtomType::unknown: return atom.string();
    case AtomType::atom:
    case AtomType::isotope: {
        const auto e = atom.element();
        if (!e) return "?";
        const std::string mass = t == AtomType::isotope ? massNotation(atom.massNumber()) : std::string();
        return mass + e->symbol + countText;
    }
    }
    return "";
}

template <typename Token> std::string plainSymbol(const Token& atom) {
    return notatedSymbol(
        atom, [](std::int64_t count) { return support::subscriptString(static_cast<double>(count)); },
        [](std::int64_t mass) { return support::superscriptString(mass); });
}

// Decides which tokens are merged: type, mass number and element must agree, the count is ignored.
template <typename Token> bool sameSpecies(const Token& a, const Token& b) {
    return a.type() == b.type() && a.massNumber() == b.massNumber() && sameElement(a.element(), b.element());
}

} // namespace

std::string Atom::symbol() const { return plainSymbol(*this); }

// Raised and lowered text is wrapped in !U and !L and ended by !N, so ¹³C₂ becomes !U13!NC!L2!N.
std::string Atom::symbolIDL() const {
    return notatedSymbol(
        *this, [](std::int64_t count) { return fmt::format("!L{}!N", count); },
        [](std::int64_t mass) { return fmt::format("!U{}!N", mass); });
}

// Builds the symbol from runs with their own size and baseline shift. At font size 12 the mass
// number is set at size 9 and shifted by 6, the count at size 9 and shifted by -4.
platform::RichText Atom::symbolString(double fontSize, const platform::PlatformColor& color) const {
    const auto normal = [&](std::string text) {
        return platform::RichTextRun{std::move(text), fontSize, platform::FontWeight::regular, 0.0, color};
    };
    const auto raised = [&](std::string text) {
        return platform::RichTextRun{std::move(text), 0.75 * fontSize, platform::FontWeight::regular, 0.5 * fontSize, color};
    };
    const auto lowered = [&](std::string text) {
        return platform::RichTextRun{std::move(text), 0.75 * fontSize, platform::FontWeight::regular, fontSize / -3.0, color};
    };
    platform::RichText text;
    const auto t = type();
    const auto count = multiplicity();
    switch (t) {
    case AtomType::leftDelimiter: text.append(normal("(")); break;
    case AtomType::rightDelimiter:
        text.append(normal(")"));
        if (count >= 2) text.append(lowered(std::to_string(count)));
        break;
    case AtomType::atom:
    case AtomType::isotope: {
        const auto e = element();
        if (!e) {
            text.append(normal("?"));
            break;
        }
        if (t == AtomType::isotope) text.append(raised(std::to_string(massNumber())));
        text.append(normal(e->symbol));
        if (count >= 2) text.append(lowered(std::to_string(count)));
        break;
    }
    // Unknown tokens and isotope molecule brackets give empty rich text; symbol() would still show
    // an unknown token's string.
    default: break;
    }
    return text;
}

// Checks that the element really has the isotope; other types pass at once. With correct set, the
// mass number is read again from the atom's string, or the atom becomes a plain atom when the
// string holds none.
bool Atom::verify(bool correct) {
    if (type() != AtomType::isotope) return true;
    const auto e = element();
    if (!e) return false;
    if (e->hasIsotope(massNumber() - e->atomicNumber)) return true;
    logger().error("Atom object {} has incorrect mass number {}", symbol(), massNumber());
    if (!correct) return false;
    const auto parts = tokenParts(string());
    if (!parts.massNumber) {
        setMassNumber(0);
        setType(AtomType::atom);
        logger().error("Changed type of Atom object {} from isotope to atom.", symbol());
    } else {
        setMassNumber(*parts.massNumber);
        logger().error("Changed mass number of Atom object {} to {}.", symbol(), *parts.massNumber);
    }
    // Passing false limits this to one more check, so a string whose own mass number is also
    // absent from the table ends with false instead of recursing again.
    return verify(false);
}

// Sorts characters by kind, not by position: letters form the symbol, superscript digits the mass
// number, subscript digits the count. Anything else is skipped.
Atom::TokenParts Atom::tokenParts(std::string_view token) {
    TokenParts parts;
    std::string mass;
    std::string count;
    for (const auto c : detail::characters(token)) {
        if (detail::isLetter(c)) {
            parts.symbol += c;
        } else if (const auto digit = support::superscriptDigitValue(c)) {
            mass += static_cast<char>('0' + *digit);
        } else if (const auto sub = support::subscriptDigitValue(c)) {
            count += static_cast<char>('0' + *sub);
        }
    }
    parts.massNumber = digitsValue(mass);
    parts.count = digitsValue(count);
    return parts;
}

// Overwrites the fields but keeps the object, so everyone holding this pointer sees the new
// values. The overload without arguments makes a separate atom instead.
void Atom::copy(const Atom& other) {
    if (&other == this) return;
    setString(other.string());
    setElement(other.element());
    setMassNumber(other.massNumber());
    setMultiplicity(other.multiplicity());
    setType(other.type());
    setMoleculeMass(other.moleculeMass());
    setMoleculeAbundance(other.moleculeAbundance());
}

// What a default atom given copy(*this) would hold, the values read in the same order; nobody
// sees the new atom before it is returned, so its boxes start with the values instead of
// taking seven writes.
AtomPointer Atom::copy() const {
    auto string = this->string();
    // Only the pointer is copied: both atoms then share one constant Element.
    auto element = this->element();
    const auto massNumber = this->massNumber();
    const auto multiplicity = this->multiplicity();
    const auto type = this->type();
    const auto moleculeMass = this->moleculeMass();
    const auto moleculeAbundance = this->moleculeAbundance();
    return make(std::move(string), std::move(element), massNumber, multiplicity, type, moleculeMass, moleculeAbundance);
}

// Changes this atom and returns it for chaining, not a copy. The atom must already be owned by a
// shared_ptr, otherwise shared_from_this() throws.
AtomPointer Atom::multiplicity(std::int64_t value) {
    setMultiplicity(value);
    return shared_from_this();
}

AtomPointer Atom::atomic() const {
    // The type is changed on a copy, so the original stays an isotope.
    auto result = copy();
    if (result->type() == AtomType::isotope) result->setType(AtomType::atom);
    return result;
}

bool Atom::isSameAtom(const Atom& other) const { return sameSpecies(*this, other); }

// Unlike isSameAtom(), this includes the count. The string and the molecule values take no part,
// and std::hash must use the same fields.
bool operator==(const Atom& a, const Atom& b) {
    if (&a == &b) return true;
    return a.type() == b.type() && a.massNumber() == b.massNumber() && a.multiplicity() == b.multiplicity() &&
           sameElement(a.element(), b.element());
}

// ---------------------------------------------------------------------------------------------

Atoms Atom::decompose(const Atoms& atoms) {
    if (atoms.empty()) return {};
    Atoms copies;
    copies.reserve(atoms.size());
    // Merging and multiplying change counts in place, so the caller's atoms must be copied first.
    for (const auto& atom : atoms) copies.push_back(atom->copy());

    Atoms result;
    Atoms group;
    std::int64_t depth = 0;
    for (const auto& c : copies) {
        const auto t = c->type();
        if (depth == 0) {
            // Outside a group, unknown tokens and stray closing brackets match neither branch and
            // are dropped.
            if (isElementType(t)) merge(result, c, atoms);
            else if (isOpening(t)) depth = 1;
            continue;
        }
        // Inner brackets stay in the group, so the group's own condensing multiplies them out.
        if (isElementType(t)) {
            group.push_back(c);
        } else if (isOpening(t)) {
            ++depth;
            group.push_back(c);
        } else if (isClosing(t)) {
            // Depth falls before the test, so only the bracket that closes the outermost group
            // reaches the else branch; inner ones are kept for the recursive call.
            if (--depth > 0) {
                group.push_back(c);
            } else {
                const auto m = c->multiplicity();
                // In (A(B)₂)₃ the group is A(B)₂, which condenses to one A and two B; times 3 that
                // gives A₃B₆. The recursive call returns its own copies, so their counts can be
                // changed here.
                for (const auto& s : decompose(group)) {
                    const auto count = boundedCount(s->multiplicity(), m, true);
                    if (!count)
                        throwMalformed(atoms, fmt::format("{} times {} exceeds the limit of {}", s->symbol(), m,
                                                          maximumAtomMultiplicity));
                    s->setMultiplicity(*count);
                    merge(result, s, atoms);
                }
                group.clear();
            }
        }
    }
    // The atoms of a group that is never closed cannot be counted: the formula is malformed.
    if (depth > 0) throwMalformed(atoms, "a bracket group is not closed");
    // Tokens without a mass number hold 0 and so come first. The stable sort keeps entries with
    // equal mass numbers in order of first appearance.
    std::stable_sort(result.begin(), result.end(),
                     [](const AtomPointer& a, const AtomPointer& b) { return a->massNumber() < b->massNumber(); });
    return result;
}

// Gives one isotope entry per element, in order of first appearance. Counts are added as written,
// and brackets are skipped because they have no element, so group counts are not multiplied in.
std::optional<Atoms> Atom::mergeIsotopes(const std::optional<Atoms>& atoms) {
    if (!atoms) return std::nullopt;
    std::vector<ElementPointer> elements;
    for (const auto& atom : *atoms) {
        const auto e = atom->element();
        if (!e) continue;
        if (std::none_of(elements.begin(), elements.end(), [&](const ElementPointer& x) { return *x == *e; }))
            elements.push_back(e);
    }
    Atoms result;
    for (const auto& e : elements) {
        std::int64_t total = 0;
        std::optional<std::int64_t> massNumber;
        for (const auto& atom : *atoms) {
            const auto ae = atom->element();
            if (!ae || !(*ae == *e)) continue;
            total += atom->multiplicity();
            // The first atom of the element decides the mass number: ¹²C₂ followed by ¹³C gives a
            // single ¹²C₃.
            if (!massNumber) massNumber = atom->massNumber();
        }
        result.push_back(lookup(e->symbol, massNumber.value_or(0), total, AtomType::isotope));
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

AtomRecord Atom::record() const {
    AtomRecord record;
    record.string = string();
    // Only the symbol is stored; fromRecord() finds the element again in whatever table is loaded
    // then.
    if (const auto e = element()) record.element = e->symbol;
    record.massNumber = massNumber();
    record.multiplicity = multiplicity();
    record.type = type();
    record.moleculeMass = moleculeMass();
    record.moleculeAbundance = moleculeAbundance();
    return record;
}

// The recorded type is taken as it stands. Unlike lookup(), a symbol that is not found leaves the
// element empty without changing the type to unknown.
AtomPointer Atom::fromRecord(const AtomRecord& record) {
    ElementPointer element;
    if (record.element) element = Element::element(*record.element);
    return make(record.string, element, record.massNumber, record.multiplicity, record.type, record.moleculeMass,
                record.moleculeAbundance);
}

std::string Atom::jsonData() const { return platform::JSONEncoder().encode(record()); }

AtomPointer Atom::fromJSONData(std::string_view json) {
    return fromRecord(platform::JSONDecoder().decode<AtomRecord>(json));
}

namespace {

// These overloads let the templates below treat a list of atom pointers and a list of coded atoms
// alike.
const Atom& token(const AtomPointer& atom) { return *atom; }
const CodedAtom& token(const CodedAtom& atom) { return atom; }

template <typename List> std::string formulaOf(const List& atoms) {
    std::string text;
    for (const auto& atom : atoms) text += plainSymbol(token(atom));
    return text;
}

// Counts are checked as written, multiplied out by their groups and summed over each species, so
// that a list that passes condenses without error.
template <typename List> std::optional<std::string> problemOf(const List& atoms) {
    using Token = std::remove_cvref_t<decltype(token(atoms.front()))>;
    // From the end, so that each group's count (on its closing bracket) is known before its atoms.
    std::vector<std::int64_t> factors{1};
    // The multiplied-out count of each species so far, as the condensing will merge them.
    std::vector<std::pair<const Token*, std::int64_t>> totals;
    // For (A(B)₂)₃ read backwards, the factors grow from 1 to 1, 3 and then 1, 3, 6. B counts 6,
    // its opening bracket removes the 6, A counts 3, and the last bracket leaves the 1.
    for (auto it = atoms.rbegin(); it != atoms.rend(); ++it) {
        const auto& atom = token(*it);
        const auto type = atom.type();
        if (isOpening(type)) {
            // The starting factor 1 must stay, because back() is read for every later token.
            if (factors.size() > 1) factors.pop_back();
            continue;
        }
        const auto count = boundedCount(factors.back(), atom.multiplicity(), true);
        if (!count)
            return fmt::format("{} times its groups' {} exceeds the limit of {}", plainSymbol(atom), factors.back(),
                               maximumAtomMultiplicity);
        if (isClosing(type)) {
            // The size includes the starting 1, so it equals the depth this group would have. The
            // limit also bounds how deep decompose() recurses.
            if (static_cast<std::int64_t>(factors.size()) > maximumGroupNesting)
                return fmt::format("Bracket groups nested deeper than {}", maximumGroupNesting);
            factors.push_back(*count);
        } else if (isElementType(type)) {
            const auto same = std::find_if(totals.begin(), totals.end(),
                                           [&](const auto& total) { return sameSpecies(*total.first, atom); });
            if (same == totals.end()) {
                // Storing the address is enough, since the list outlives this call and is not
                // changed during it.
                totals.emplace_back(&atom, *count);
            } else if (const auto sum = boundedCount(same->second, *count, false)) {
                same->second = *sum;
            } else {
                return fmt::format("The counts of {} add up past the limit of {}", plainSymbol(atom),
                                   maximumAtomMultiplicity);
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::string formulaText(const Atoms& atoms) { return formulaOf(atoms); }
std::string formulaText(const std::vector<CodedAtom>& atoms) { return formulaOf(atoms); }

std::optional<std::string> tokenListProblem(const Atoms& atoms) { return problemOf(atoms); }
std::optional<std::string> tokenListProblem(const std::vector<CodedAtom>& atoms) { return problemOf(atoms); }

} // namespace chemistry

// Mixes the same fields that == compares, so equal atoms hash alike. Atoms are mutable: changing
// one while it is a key in a hashed container would leave it in the wrong bucket.
std::size_t std::hash<chemistry::Atom>::operator()(const chemistry::Atom& atom) const {
    std::size_t seed = 0;
    const auto mix = [&seed](std::uint64_t word) {
        // The shifts feed the earlier state back in, so the order of the words matters and
        // swapping two values normally changes the hash.
        seed ^= std::hash<std::uint64_t>{}(word) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(static_cast<std::uint64_t>(atom.type()));
    mix(static_cast<std::uint64_t>(atom.massNumber()));
    mix(static_cast<std::uint64_t>(atom.multiplicity()));
    if (const auto e = atom.element()) {
        // The 1 or 0 marks whether an element is present, and the atomic number stands for the
        // element as it does in its equality.
        mix(1);
        mix(static_cast<std::uint64_t>(e->atomicNumber));
    } else {
        mix(0);
    }
    return seed;
}

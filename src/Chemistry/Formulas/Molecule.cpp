/*
 * Builds molecules from markup, atoms or coded data, and derives formulas, masses, counts and
 * abundances from their atom lists. Markup goes through a recursive reader that yields atoms and
 * bracket tokens in written order, with a group's count held by its closing token. Totals either
 * walk that list or use the decomposed one. Setting a new atom list recomputes the abundance,
 * while appending or inserting atoms does not. Atoms are held by shared pointer, so a change to
 * one shows in every molecule that holds it.
 */
#include "Chemistry/Formulas/Molecule.hpp"

#include <algorithm>
#include <limits>
#include <utility>
#include <fmt/format.h>

#include "Chemistry/Formulas/Characters.hpp"
#include "Chemistry/Formulas/CodedMolecule.hpp"
#include "Chemistry/Isotopologues/Isotopologue.hpp"
#include "Chemistry/Formulas/MarkupReader.hpp"
#include "Chemistry/Formulas/StructFormula.hpp"
#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "Molecule");
    return log;
}

// One limit for the whole process, starting at 20 and created on first use behind a lock.
GlobalLockBox<std::int64_t>& maximumMultiplicityBox() {
    static GlobalLockBox<std::int64_t> box(20);
    return box;
}

bool isElementType(AtomType type) { return type == AtomType::atom || type == AtomType::isotope; }
bool isOpening(AtomType type) {
    return type == AtomType::leftDelimiter || type == AtomType::leftIsotopeMoleculeDelimiter;
}
bool isClosing(AtomType type) {
    return type == AtomType::rightDelimiter || type == AtomType::rightIsotopeMoleculeDelimiter;
}

using Failure = std::pair<std::optional<Atoms>, std::int64_t>;
// An empty optional marks text that could not be read; an empty atom list is a valid result.
const Failure failure{std::nullopt, 0};

// Returns the atoms and the degree, which is the longest run of "+" after a symbol and at least 1.
// "Ca++" gives one atom and degree 2; the signs themselves are not kept in the list.
Failure read(std::string_view text) {
    Atoms atoms;
    std::int64_t degree = 1;
    if (text.empty()) return {atoms, degree};
    // The reporter holds a reference to this copy, so it must be declared before the reader and
    // outlive it.
    const std::string whole(text);
    detail::MarkupReader reader(detail::characters(text), [&whole](detail::MarkupReader::Problem problem,
                                                                   std::string_view argument) {
        using Problem = detail::MarkupReader::Problem;
        switch (problem) {
        case Problem::unknownMassDescriptor: logger().error("Found unknown descriptor: {}", argument); break;
        case Problem::massMarkerNotClosed:
        case Problem::countMarkerNotClosed: logger().error("Invalid descriptive string {}: !N is missing!", whole); break;
        case Problem::massNotAnInteger: logger().error("Cannot convert string {} into integer", argument); break;
        case Problem::unknownCountDescriptor:
            logger().error("Found unknown descriptor in {}: {}", whole, argument);
            break;
        case Problem::countNotAnInteger:
            logger().error("Cannot convert multiplicity string {} into integer", argument);
            break;
        case Problem::countTooLarge:
            logger().error("Multiplicity {} in {} exceeds the limit of {}", argument, whole, maximumAtomMultiplicity);
            break;
        case Problem::incomplete: logger().error("Incomplete descriptive string {}: {}", whole, whole); break;
        }
    });
    while (!reader.atEnd()) {
        if (reader.current() == "(") {
            atoms.push_back(Atom::forToken("("));
            const auto close = reader.find(")", reader.position() + 1);
            if (close >= reader.size()) {
                logger().error("Invalid descriptive string {}: ) is missing!", whole);
                return failure;
            }
            // The text inside the brackets is read as a formula of its own, so the isotope rule at
            // the end of this function is applied to the group first and to the whole list later.
            // A failure inside fails the whole text, and the group's degree counts towards the
            // overall one.
            const auto inner = read(reader.text(reader.position() + 1, close));
            if (!inner.first) return failure;
            atoms.insert(atoms.end(), inner.first->begin(), inner.first->end());
            degree = std::max(degree, inner.second);
            reader.setPosition(close + 1);
            auto right = Atom::forToken(")");
            // The count belongs to the closing token: walk multiplies the group's total by the
            // multiplicity it finds there.
            right->setMultiplicity(reader.count());
            if (reader.failed()) return failure;
            atoms.push_back(right);
            continue;
        }
        const auto massNumber = reader.massNumber();
        // Only failures end the read here. A mass prefix that was merely reported gives 0, and the
        // symbol is then read as a plain atom.
        if (reader.failed()) return failure;
        if (reader.atEnd()) {
            logger().error("Incomplete descriptive string {}: {}", whole, whole);
            return failure;
        }
        const auto symbol = reader.symbol();
        std::int64_t charges = 0;
        // Signs stand between symbol and count: "Ca++!L2!N" reads as Ca, two charges, then the
        // count 2.
        while (!reader.atEnd() && reader.current() == "+") {
            ++charges;
            reader.setPosition(reader.position() + 1);
        }
        degree = std::max(degree, std::max<std::int64_t>(charges, 1));
        auto atom = Atom::forToken(symbol);
        if (atom->type() == AtomType::atom) {
            // The mass number is applied only to a token known as an element, and zero or a
            // negative number leaves it a plain atom.
            if (massNumber > 0) {
                atom->setType(AtomType::isotope);
                atom->setMassNumber(massNumber);
            }
            atom->setMultiplicity(reader.count());
            if (reader.failed()) return failure;
            atoms.push_back(atom);
        } else if (symbol == "X") {
            // This symbol is refused without a log entry, unlike the other unknown ones below.
            return failure;
        } else {
            logger().error("Invalid symbol string {}: {}", whole, symbol);
            return failure;
        }
    }
    // A formula that names some isotopes means the others as their most abundant isotope.
    const bool hasAtom = std::any_of(atoms.begin(), atoms.end(), [](const AtomPointer& a) { return a->type() == AtomType::atom; });
    const bool hasIsotope =
        std::any_of(atoms.begin(), atoms.end(), [](const AtomPointer& a) { return a->type() == AtomType::isotope; });
    if (hasAtom && hasIsotope) {
        for (const auto& atom : atoms) {
            if (atom->type() != AtomType::atom) continue;
            // The atoms are changed in place through their pointers, so the list keeps its order
            // and its brackets. An element without a most abundant isotope stays a plain atom.
            const auto element = atom->element();
            const auto main = element ? element->mostAbundantIsotope() : std::nullopt;
            if (!main) continue;
            atom->setMassNumber(main->massNumber());
            atom->setType(AtomType::isotope);
        }
    }
    // Counts the condensing could not hold: the text is no formula (before any table is sized).
    if (const auto problem = tokenListProblem(atoms)) {
        logger().error("Invalid descriptive string {}: {}", whole, *problem);
        return failure;
    }
    return {atoms, degree};
}

// Totals over the written atoms; groups (nested ones included) are multiplied by their counts.
template <typename Value>
auto walk(const Atoms& atoms, Value value) -> decltype(value(std::declval<const Atom&>())) {
    // The total has the type the callback returns and starts at zero, so an empty list gives 0.
    decltype(value(std::declval<const Atom&>())) total{};
    std::int64_t depth = 0;
    Atoms collected;
    for (const auto& atom : atoms) {
        const auto type = atom->type();
        // Outside a group atoms are added directly, and a stray closing token is ignored.
        if (depth == 0) {
            if (isElementType(type)) total += value(*atom);
            else if (isOpening(type)) depth = 1;
            continue;
        }
        if (isElementType(type)) {
            collected.push_back(atom);
        } else if (isOpening(type)) {
            // Inner brackets are collected along with the atoms, so that the recursive call can
            // apply their counts.
            ++depth;
            collected.push_back(atom);
        } else if (isClosing(type)) {
            if (--depth > 0) {
                collected.push_back(atom);
            } else {
                // With atoms counted, A(BC!L3!N)!L2!N gives 1 + (1 + 3) * 2 = 9. The outermost
                // brackets are left out of the collected list; otherwise the recursion would meet
                // the same group again without end.
                total += walk(collected, value) * atom->multiplicity();
                collected.clear();
            }
        }
    }
    // Atoms of a group that is never closed are still in the collected list here and add nothing.
    return total;
}

// Every isotopic composition of the sum formula: the candidates whose number a molecule reports.
std::vector<Molecule> candidates(const Atoms& atoms, bool verbose, double threshold) {
    const auto groups = Atom::mergeIsotopes(Atom::decompose(atoms));
    std::vector<Molecule> result;
    for (const auto& group : *groups) {
        const auto variants = Isotopologue::isotopologues(group, threshold, verbose);
        // A group without variants is passed over, and the result so far stands.
        if (!variants) continue;
        // Each group's variants are combined with the result of the groups before it, which is
        // empty for the first group.
        result = Isotopologue::combine(*variants, result, threshold);
    }
    return result;
}

} // namespace

Molecule::Molecule() : id_(platform::UUID::random()) {}

Molecule::Molecule(std::optional<platform::UUID> id, AtomList atoms, double abundance, std::int64_t multiplicity,
                   std::string string)
    : atoms(std::move(atoms)), abundance(abundance), multiplicity(multiplicity), string(std::move(string)),
      id_(id ? *id : platform::UUID::random()) {} // value_or would draw a random id every time

Molecule Molecule::fromElement(const ElementPointer& element) {
    Molecule molecule;
    molecule.atoms.push_back(Atom::ofElement(element));
    return molecule;
}

// The atom is shared, not copied, and its count also becomes the multiplicity of the molecule.
Molecule Molecule::fromAtom(const AtomPointer& atom) {
    Molecule molecule;
    molecule.atoms.push_back(atom);
    molecule.multiplicity = atom->multiplicity();
    return molecule;
}

Molecule Molecule::fromAtoms(Atoms atoms, double threshold) {
    Molecule molecule;
    molecule.atoms = std::move(atoms);
    // Computed last, because the calculation reads the atoms already stored in the molecule.
    molecule.abundance = molecule.computeAbundance(false, threshold);
    return molecule;
}

Molecule Molecule::fromDescriptiveString(const std::string& descriptiveString, double threshold) {
    Molecule molecule;
    molecule.update(descriptiveString, false, threshold);
    return molecule;
}

Molecule Molecule::fromStructFormula(const StructFormula& formula, double threshold) {
    Molecule molecule;
    molecule.update(formula, false, threshold);
    return molecule;
}

// Text that cannot be read leaves the molecule without atoms but is still kept as its string. The
// result is then 1, the same as for uncharged text, so the return value alone does not show a
// failure.
std::int64_t Molecule::update(const std::string& descriptiveString, bool verbose, double threshold) {
    auto [parsed, degree] = parse(descriptiveString);
    atoms = parsed ? std::move(*parsed) : Atoms{};
    abundance = computeAbundance(verbose, threshold);
    string = descriptiveString;
    return parsed ? degree : 1;
}

void Molecule::update(const StructFormula& formula, bool verbose, double threshold) {
    atoms = formula.atoms();
    string = formula.markup();
    abundance = computeAbundance(verbose, threshold);
}

// The stored string and the multiplicity keep their old values.
void Molecule::setAtoms(Atoms newAtoms, bool verbose, double threshold) {
    atoms = std::move(newAtoms);
    abundance = computeAbundance(verbose, threshold);
}

// Needed after atoms were appended or inserted, since those calls change the list alone and leave
// the abundance as it was.
void Molecule::updateAbundance(bool verbose, double threshold) { abundance = computeAbundance(verbose, threshold); }

void Molecule::append(const AtomPointer& atom) { atoms.push_back(atom); }

void Molecule::append(const Atoms& other) { atoms.insert(atoms.end(), other.begin(), other.end()); }

void Molecule::append(const Molecule& molecule) {
    // Inserting a vector's own range into itself is undefined behaviour, so the pointers are
    // copied first. The atom objects stay shared between both molecules.
    const Atoms other = molecule.atoms; // the molecule may be this one
    append(other);
    // The abundances multiply instead of being recomputed: 0.9 and 0.5 give 0.45.
    abundance *= molecule.abundance;
}

void Molecule::insert(const AtomPointer& atom, std::size_t index) {
    // An index equal to the size is valid and adds the atom at the end.
    if (index > atoms.size()) platform::fatalError("Molecule.insert: index out of range");
    atoms.insert(atoms.begin() + static_cast<std::ptrdiff_t>(index), atom);
}

void Molecule::insert(const Atoms& other, std::size_t index) {
    if (index > atoms.size()) platform::fatalError("Molecule.insert: index out of range");
    atoms.insert(atoms.begin() + static_cast<std::ptrdiff_t>(index), other.begin(), other.end());
}

std::string Molecule::formula() const { return formulaText(atoms); }

std::string Molecule::descriptiveString() const {
    std::string text;
    for (const auto& atom : atoms) text += atom->symbolIDL();
    return text;
}

platform::RichText Molecule::attributedString(const platform::PlatformColor& color, double fontSize) const {
    platform::RichText text;
    for (const auto& atom : atoms) text.append(atom->symbolString(fontSize, color));
    return text;
}

// Any standard exception during encoding becomes an empty result, whereas jsonData lets it reach
// the caller. Dates are written as ISO 8601 here.
std::optional<std::string> Molecule::jsonString() const {
    try {
        platform::JSONEncoder encoder;
        encoder.dateEncodingStrategy = platform::JSONDateStrategy::iso8601;
        return encoder.encode(*this);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string Molecule::description() const {
    double m = 0;
    try {
        m = mass();
    } catch (const FormulaError&) {
        // A malformed formula has no mass, but it can still be described, with NaN in the mass
        // field.
        m = std::numeric_limits<double>::quiet_NaN();
    }
    return formula() + fmt::format(" mass: {:.7f}u abundance: {:.7f} multiplicity: {}", m, abundance, multiplicity);
}

Atoms Molecule::condensedAtoms() const { return Atom::decompose(atoms); }

// The result is a new molecule with a random id, abundance 1, multiplicity 1 and no markup string.
Molecule Molecule::condensed() const { return Molecule(std::nullopt, condensedAtoms(), 1.0, 1, {}); }

std::string Molecule::condensedFormula() const { return condensed().formula(); }

Molecule Molecule::elemental() const {
    Atoms copies;
    for (const auto& atom : atoms) {
        // The atoms are copied because they are shared: changing the type on the originals would
        // alter this molecule too.
        auto copy = std::make_shared<Atom>();
        copy->copy(*atom);
        if (copy->type() == AtomType::isotope) copy->setType(AtomType::atom);
        copies.push_back(copy);
    }
    return Molecule(std::nullopt, std::move(copies), 1.0, 1, {});
}

std::string Molecule::elementalFormula() const { return elemental().formula(); }

ElementPointer Molecule::element() const { return isElement() ? atoms.front()->element() : nullptr; }

// Zero stands for a list that does not hold exactly one entry; the two getters below follow the
// same rule.
std::int64_t Molecule::massNumber() const { return atoms.size() == 1 ? atoms.front()->massNumber() : 0; }

std::int64_t Molecule::atomicNumber() const { return atoms.size() == 1 ? atoms.front()->atomicNumber() : 0; }

std::int64_t Molecule::neutronNumber() const { return atoms.size() == 1 ? atoms.front()->neutronNumber() : 0; }

std::optional<Element::MolarEnergy> Molecule::ionisationEnergy() const {
    return atoms.size() == 1 ? atoms.front()->ionisationEnergy() : std::nullopt;
}

double Molecule::mass() const {
    if (atoms.empty()) return 0.0;
    double total = 0.0;
    // The decomposed list is summed, not the written one, so a FormulaError raised on the way
    // reaches the caller; description() catches it.
    for (const auto& atom : Atom::decompose(atoms)) total += atom->mass();
    return total;
}

std::int64_t Molecule::nominalMass() const {
    // For one atom of mass number 13 and four of mass number 1 this gives 13 * 1 + 1 * 4 = 17, and
    // group counts multiply on top.
    return walk(atoms, [](const Atom& atom) { return atom.massNumber() * atom.multiplicity(); });
}

std::int64_t Molecule::electronCount() const {
    // Summed as doubles: an absurd count saturates instead of overflowing.
    const double total = walk(atoms, [](const Atom& atom) {
        return static_cast<double>(atom.atomicNumber()) * static_cast<double>(atom.multiplicity());
    });
    // The bound lies just below the largest 64-bit value, about 9.223e18. Converting a double
    // beyond that range would be undefined, so the largest value is returned instead.
    return total >= 9.2e18 ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(total);
}

std::int64_t Molecule::atomCount() const {
    return walk(atoms, [](const Atom& atom) { return atom.multiplicity(); });
}

// Falls back to 1.0 in three cases: the multiplicity check fails, no abundance is found, or the
// formula is malformed. A result of 1.0 can therefore also mean that nothing was computed.
double Molecule::computeAbundance(bool verbose, double threshold) const {
    if (!hasValidMultiplicities()) return 1.0;
    try {
        // The abundance of the one candidate equal to this molecule, found without making the
        // candidates.
        return Isotopologue::sumFormulaAbundance(atoms, threshold, verbose).value_or(1.0);
    } catch (const FormulaError&) {
        // logged where found; a malformed formula has no computed abundance
    }
    return 1.0;
}

std::int64_t Molecule::isotopologueCount() const {
    try {
        // Unlike computeAbundance, this builds the candidates themselves, with a threshold of 0,
        // so the work grows with their number.
        return static_cast<std::int64_t>(candidates(atoms, false, 0.0).size());
    } catch (const FormulaError&) {
        return 0;
    }
}

// True only if at least one entry is an isotope and no count exceeds the limit, so an empty list
// gives false. Closing brackets are checked as well, since they carry group counts. With the
// starting limit of 20, a count of 21 gives false and computeAbundance returns 1.0.
bool Molecule::hasValidMultiplicities() const {
    // Read once, so that the whole list is checked against the same limit even if another thread
    // changes it meanwhile.
    const auto limit = maximumMultiplicity();
    bool hasIsotope = false;
    for (const auto& atom : atoms) {
        if (atom->multiplicity() > limit) return false;
        hasIsotope = hasIsotope || atom->type() == AtomType::isotope;
    }
    return hasIsotope;
}

std::int64_t Molecule::maximumMultiplicity() { return maximumMultiplicityBox().get(); }

// Applies to abundances computed from now on; values already stored in molecules do not change.
void Molecule::setMaximumMultiplicity(std::int64_t value) { maximumMultiplicityBox().set(value); }

std::pair<std::optional<Atoms>, std::int64_t> Molecule::parse(std::string_view descriptiveString) {
    return read(descriptiveString);
}

// The keys must match those CodedMolecule::decode reads. The id is always written, although
// reading accepts data without one.
void Molecule::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("id", id_);
    std::vector<AtomRecord> records;
    records.reserve(atoms.size());
    for (const auto& atom : atoms) records.push_back(atom->record());
    c.encode("atoms", records);
    c.encode("abundance", abundance);
    c.encode("multiplicity", multiplicity);
    c.encode("string", string.str());
}

// The values are checked before any atom object exists, so decoding passes through the chemistry
// queue not once.
Molecule Molecule::decode(platform::Decoder& decoder) { return CodedMolecule::decode(decoder).molecule(); }

std::string Molecule::jsonData() const { return platform::JSONEncoder().encode(*this); }

Molecule Molecule::fromJSONData(std::string_view json) { return platform::JSONDecoder().decode<Molecule>(json); }

// Two molecules are equal when their decomposed atoms match pair by pair. Id, abundance,
// multiplicity and markup string play no part, so a molecule written with groups can equal one
// written without them.
bool operator==(const Molecule& a, const Molecule& b) {
    const auto sameList = [](const Atoms& x, const Atoms& y) {
        // The sizes are compared first because this form of std::equal takes no end for the second
        // list and would run past a shorter one.
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(),
                                                  [](const AtomPointer& p, const AtomPointer& q) { return *p == *q; });
    };
    try {
        return sameList(Atom::decompose(a.atoms), Atom::decompose(b.atoms));
    } catch (const FormulaError&) {
        // A malformed formula has no sum formula: it equals only the same written atoms.
        return sameList(a.atoms, b.atoms);
    }
}

} // namespace chemistry

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Elements/Element.hpp"
#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/RichText.hpp"

namespace chemistry {

/// The kind of a formula token; the raw value is the case position.
enum class AtomType : std::int64_t {
    leftDelimiter = 0,
    rightDelimiter = 1,
    leftIsotopeMoleculeDelimiter = 2,
    rightIsotopeMoleculeDelimiter = 3,
    atom = 4,
    isotope = 5,
    unknown = 6,
};

// description: "Left delimiter", "Right delimiter", "Left isotope delimiter", ... "Unknown".
using platform::description;
using platform::rawValue;

/// A formula that cannot be condensed (a bracket group that is never closed).
class FormulaError : public platform::Error {
public:
    explicit FormulaError(std::string description) : platform::Error(std::move(description)) {}
};

/// The largest count of one species in a formula, written or multiplied out (titin, the largest
/// known protein, holds about 170,000 carbon atoms). Counts from outside are checked against it
/// where they enter, so that no table of the isotopologue search is sized by an absurd count.
inline constexpr std::int64_t maximumAtomMultiplicity = 1'000'000;
/// The deepest nesting of bracket groups in a token list (real formulas nest two or three deep).
inline constexpr std::int64_t maximumGroupNesting = 64;

class Atom;
using AtomPointer = std::shared_ptr<Atom>;
using Atoms = std::vector<AtomPointer>;

/// The coded form of an atom (keys "string", "element", "massNumber", "multiplicity", "type",
/// "moleculeMass", "moleculeAbundance"); the element travels as its symbol. Decoding refuses a
/// multiplicity above `maximumAtomMultiplicity` (dataCorrupted naming the value).
struct AtomRecord {
    std::string string;
    std::optional<std::string> element;
    std::int64_t massNumber = 0;
    std::int64_t multiplicity = 1;
    AtomType type = AtomType::unknown;
    std::optional<double> moleculeMass;
    std::optional<double> moleculeAbundance;

    void encode(platform::Encoder& encoder) const;
    static AtomRecord decode(platform::Decoder& decoder);
};

/// One token of a chemical formula: an atom of an element, an isotope, a bracket or an
/// unrecognised token, with its multiplicity. A shared, mutable object; each of its seven
/// properties sits in its own box on the chemistry queue, so every single read or write is safe
/// from any thread, while operations reading several properties are not atomic as a whole.
class Atom : public std::enable_shared_from_this<Atom> {
public:
    /// An `unknown` token with empty text.
    Atom();
    Atom(const Atom&) = delete;
    Atom& operator=(const Atom&) = delete;

private:
    struct Key {
        explicit Key() = default;
    };

public:
    /// The seven values stored as given; only `make` builds atoms this way.
    Atom(Key, std::string string, ElementPointer element, std::int64_t massNumber, std::int64_t multiplicity,
         AtomType type, std::optional<double> moleculeMass, std::optional<double> moleculeAbundance);

    /// The seven values stored as given, without lookup or check.
    static AtomPointer make(std::string string, ElementPointer element, std::int64_t massNumber,
                            std::int64_t multiplicity, AtomType type, std::optional<double> moleculeMass = {},
                            std::optional<double> moleculeAbundance = {});
    /// For `atom` and `isotope` the element is looked up by the whole text; when there is none
    /// the token becomes `unknown`. The mass number is stored unchecked.
    static AtomPointer lookup(std::string string, std::int64_t massNumber, std::int64_t multiplicity, AtomType type,
                              std::optional<double> moleculeMass = {}, std::optional<double> moleculeAbundance = {});
    /// A token read from its text: "(" and ")", or a symbol with superscript mass number and
    /// subscript count (¹³C₂); anything else, and a count above `maximumAtomMultiplicity`
    /// (logged), is `unknown`.
    static AtomPointer forToken(std::string_view token);
    /// An `atom` of the element, text its name.
    static AtomPointer ofElement(const ElementPointer& element);
    /// An `isotope` of the element, text its name.
    static AtomPointer ofIsotope(const ElementPointer& element, const Isotope& isotope, std::int64_t multiplicity);
    /// The lookup constructor with the element's symbol and type `isotope`.
    static AtomPointer ofMassNumber(const ElementPointer& element, std::int64_t massNumber, std::int64_t multiplicity);
    /// A token of the type without text or element.
    static AtomPointer ofType(AtomType type, std::int64_t multiplicity);

    // The seven properties, each one pass through its box.
    AtomType type() const { return type_.wrappedValue(); }
    void setType(AtomType value) { type_.setWrappedValue(value); }
    std::string string() const { return string_.wrappedValue(); }
    void setString(std::string value) { string_.setWrappedValue(std::move(value)); }
    ElementPointer element() const { return element_.wrappedValue(); }
    void setElement(ElementPointer value) { element_.setWrappedValue(std::move(value)); }
    std::int64_t massNumber() const { return massNumber_.wrappedValue(); }
    void setMassNumber(std::int64_t value) { massNumber_.setWrappedValue(value); }
    std::int64_t multiplicity() const { return multiplicity_.wrappedValue(); }
    void setMultiplicity(std::int64_t value) { multiplicity_.setWrappedValue(value); }
    std::optional<double> moleculeMass() const { return moleculeMass_.wrappedValue(); }
    void setMoleculeMass(std::optional<double> value) { moleculeMass_.setWrappedValue(value); }
    std::optional<double> moleculeAbundance() const { return moleculeAbundance_.wrappedValue(); }
    void setMoleculeAbundance(std::optional<double> value) { moleculeAbundance_.setWrappedValue(value); }

    /// Kind, element, mass number and count, read together in one pass through the queue.
    struct Species {
        AtomType type;
        ElementPointer element;
        std::int64_t massNumber;
        std::int64_t multiplicity;
    };
    Species species() const;

    // Derived values.
    std::int64_t atomicNumber() const;
    std::int64_t neutronNumber() const;
    /// Atomic weight × multiplicity for `atom`, isotopic mass × multiplicity for `isotope`, else 0.
    double mass() const;
    /// 1 for `atom`, the isotope's abundance to the power multiplicity for `isotope`, else 0.
    double abundance() const;
    std::optional<Element::MolarEnergy> ionisationEnergy() const;

    /// Plain text with superscript mass number and subscript count: ¹³C₂.
    std::string symbol() const;
    /// The same in formula markup: !U13!NC!L2!N.
    std::string symbolIDL() const;
    /// Typeset text: normal, raised (0.75 × size, offset 0.5 × size) and lowered
    /// (0.75 × size, offset −size/3) runs in the colour.
    platform::RichText symbolString(double fontSize, const platform::PlatformColor& color) const;
    std::string description() const { return symbol(); }

    /// Checks the mass number of an isotope against its element; with `correct` repairs it from
    /// the token text (no mass number there: the token becomes a plain `atom`).
    bool verify(bool correct);
    bool validateMassNumber(bool correct) { return verify(correct); }

    struct TokenParts {
        std::string symbol;
        std::optional<std::int64_t> massNumber;
        std::optional<std::int64_t> count;
        friend bool operator==(const TokenParts&, const TokenParts&) = default;
    };
    /// Letters form the symbol, superscript digits the mass number, subscript digits the count;
    /// every other character is skipped.
    static TokenParts tokenParts(std::string_view token);

    /// Copies the seven properties of `other` in, one box at a time; nothing for the atom itself.
    void copy(const Atom& other);
    /// A new, independent atom with this atom's values.
    AtomPointer copy() const;
    /// Sets the multiplicity and returns the atom itself.
    AtomPointer multiplicity(std::int64_t value);
    /// A copy in which an `isotope` is a plain `atom` (the mass number stays).
    AtomPointer atomic() const;

    /// Same type, mass number and element (by atomic number; both absent counts as the same).
    bool isSameAtom(const Atom& other) const;

    /// The sum formula: bracket groups expanded by their multiplicities, equal species merged,
    /// sorted by mass number (stable). New atoms; the input is left as it is. A group whose
    /// closing bracket never comes, or a count above `maximumAtomMultiplicity` once multiplied
    /// out and merged, makes the formula malformed: logged and thrown as FormulaError.
    static Atoms decompose(const Atoms& atoms);
    /// One `isotope` entry per element (in order of first appearance) carrying the element's
    /// total count and the mass number of its first atom; atoms without element add nothing.
    static std::optional<Atoms> mergeIsotopes(const std::optional<Atoms>& atoms);

    AtomRecord record() const;
    static AtomPointer fromRecord(const AtomRecord& record);
    void encode(platform::Encoder& encoder) const { record().encode(encoder); }
    static AtomPointer decode(platform::Decoder& decoder) { return fromRecord(AtomRecord::decode(decoder)); }
    /// The transfer form: the coded atom as JSON.
    std::string jsonData() const;
    static AtomPointer fromJSONData(std::string_view json);
    static constexpr std::string_view transferType = "com.Tolvo.Chemistry.atom";

    friend bool operator==(const Atom& a, const Atom& b);

private:
    Synchronized<AtomType> type_;
    Synchronized<std::string> string_;
    Synchronized<ElementPointer> element_;
    Synchronized<std::int64_t> massNumber_;
    Synchronized<std::int64_t> multiplicity_;
    Synchronized<std::optional<double>> moleculeMass_;
    Synchronized<std::optional<double>> moleculeAbundance_;
};

/// The formula text of a list of tokens (the plain text of each, joined).
std::string formulaText(const Atoms& atoms);

/// Why a token list read from outside cannot stand for a formula, or none when it can: a count
/// above `maximumAtomMultiplicity`, or groups nested deeper than `maximumGroupNesting`.
std::optional<std::string> tokenListProblem(const Atoms& atoms);

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::AtomType> {
    using E = chemistry::AtomType;
    static constexpr std::string_view name = "AtomType";
    static constexpr EnumerationCase<E> cases[]{
        {E::leftDelimiter, "Left delimiter"},
        {E::rightDelimiter, "Right delimiter"},
        {E::leftIsotopeMoleculeDelimiter, "Left isotope delimiter"},
        {E::rightIsotopeMoleculeDelimiter, "Right isotope delimiter"},
        {E::atom, "Atom"},
        {E::isotope, "Isotope"},
        {E::unknown, "Unknown"},
    };
};

template <>
struct std::hash<chemistry::Atom> {
    std::size_t operator()(const chemistry::Atom& atom) const;
};

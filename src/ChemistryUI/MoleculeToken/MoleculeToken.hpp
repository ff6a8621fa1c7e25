#pragma once

// One token of a chemical formula as the molecule editor shows and edits it: an element with an
// optional isotope mass number and a count, an opening bracket, a closing bracket with the
// multiplier of its group, or a placeholder for an atom of unresolved type. A plain value (free
// of Qt), usable on any thread; reading a token text looks elements up in the shared element
// table, which loads on first use.
//
//     auto token = MoleculeToken::fromString("13C2");   // atom(13, C, 2), shown as "¹³C₂"
//     auto atom = token->toAtom();                       // an isotope atom of carbon-13, count 2

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Chemistry/Elements/Element.hpp"
#include "Chemistry/Formulas/Atom.hpp"

namespace chemistryui {

class MoleculeToken {
public:
    /// The cases in their fixed order (the order takes part in hashing).
    enum class Kind : std::int64_t { leftDelimiter = 0, rightDelimiter = 1, atom = 2, unknown = 3 };

    struct LeftDelimiter {};
    /// A closing bracket; the multiplier applies to the whole group.
    struct RightDelimiter {
        std::int64_t multiplier = 1;
    };
    /// Mass number 0 is the element as found in nature; above 0 it names one isotope (Z + N).
    struct AtomToken {
        std::int64_t massNumber = 0;
        chemistry::ElementPointer element; ///< never null
        std::int64_t count = 1;
    };
    struct Unknown {};

    static MoleculeToken leftDelimiter() { return MoleculeToken(LeftDelimiter{}); }
    static MoleculeToken rightDelimiter(std::int64_t multiplier) { return MoleculeToken(RightDelimiter{multiplier}); }
    /// `element` must not be null.
    static MoleculeToken atom(std::int64_t massNumber, chemistry::ElementPointer element, std::int64_t count);
    static MoleculeToken unknown() { return MoleculeToken(Unknown{}); }

    /// Reads one token text: ASCII, superscript and subscript digits alike ("13C2", "¹³C₂",
    /// "13 C 2"), "(" and ")" with an optional multiplier. None when the text is no token; a
    /// number that does not fit 64 bits is no number.
    static std::optional<MoleculeToken> fromString(std::string_view text);
    /// The token of one entry of a molecule's atom list; none for an atom or isotope without
    /// element. Isotope-molecule brackets become plain brackets.
    static std::optional<MoleculeToken> fromAtom(const chemistry::Atom& atom);
    /// A new atom for the token (its element found again by symbol); null for `unknown`.
    chemistry::AtomPointer toAtom() const;

    /// The display text: superscript mass number, symbol and subscript count ("¹³C₂"; a count
    /// below 2 is not written), "(", ")" with a subscript multiplier of 2 or more, or "?".
    std::string description() const;

    Kind kind() const noexcept { return static_cast<Kind>(value_.index()); }
    /// The case's values, or null when the token is of another case.
    const RightDelimiter* rightDelimiterValue() const noexcept { return std::get_if<RightDelimiter>(&value_); }
    const AtomToken* atomValue() const noexcept { return std::get_if<AtomToken>(&value_); }

    /// The token is its own identity: equal tokens have equal identities.
    const MoleculeToken& id() const noexcept { return *this; }

    /// Same case and equal values; elements compare by `uuid` alone.
    friend bool operator==(const MoleculeToken& a, const MoleculeToken& b) noexcept;
    std::size_t hash() const noexcept;

private:
    using Value = std::variant<LeftDelimiter, RightDelimiter, AtomToken, Unknown>;
    explicit MoleculeToken(Value value) : value_(std::move(value)) {}
    Value value_;
};

} // namespace chemistryui

template <>
struct std::hash<chemistryui::MoleculeToken> {
    std::size_t operator()(const chemistryui::MoleculeToken& token) const noexcept { return token.hash(); }
};

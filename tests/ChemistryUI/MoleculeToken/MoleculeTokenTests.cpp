/*
 * Checks how a formula token converts to and from display text and chemistry atoms, and when two
 * tokens count as equal. Most tests walk a table of cases, each with an input and the token or
 * atom it must give, and name the running case in a trace so that a failure points to its row.
 * Refused input is expected as an empty optional, never as a special token. Expected tokens come
 * from the shared fixtures, which look elements up in the element table, so their symbols must
 * exist there.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Chemistry/Elements/Element.hpp"
#include "Chemistry/Formulas/Atom.hpp"
#include "ChemistryUI/MoleculeToken/MoleculeToken.hpp"
#include "ChemistryUI/MoleculeToken/TokenFixtures.hpp"

namespace chemistryui {

namespace {

using chemistry::AtomType;
using chemistry::Element;

using testing::atom;
using testing::element;

/// The same text with every ASCII digit written as a superscript, or as a subscript, digit.
std::string withScriptDigits(const std::string& text, bool superscript) {
    // Each script digit takes several bytes in UTF-8, so the tables hold strings rather than
    // characters and are indexed by the digit's value.
    static const char* const superscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    static const char* const subscripts[] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
    std::string out;
    // Going byte by byte is sound for UTF-8: the bytes of a longer character are all above the
    // ASCII range, so an é passes through unchanged.
    for (char c : text) {
        if (c >= '0' && c <= '9')
            out += (superscript ? superscripts : subscripts)[c - '0'];
        else
            out += c;
    }
    return out;
}

TEST(MoleculeTokenTest, ReadsTokenTextsInAsciiSuperscriptAndSubscriptDigits) {
    struct Case {
        std::vector<std::string> texts;
        std::optional<MoleculeToken> token;
    };
    // The texts of a row must all give the same token. In 13C2 the number before the symbol is the
    // mass number 13 and the one after it the count 2; a missing mass number is 0 and a missing
    // count 1. The number in front must also suit the element: 13C is read, 2C and 99C2 are not. A
    // bracket is more lenient than an atom: what follows it and makes no usable count leaves the
    // count at 1, whereas C with an unusable number is refused.
    const std::vector<Case> cases{
        {{""}, std::nullopt},
        {{"("}, MoleculeToken::leftDelimiter()},
        {{"((", "( "}, std::nullopt},
        {{")"}, MoleculeToken::rightDelimiter(1)},
        {{")3", ")+3"}, MoleculeToken::rightDelimiter(3)},
        {{")0", ")1", ")-2"}, MoleculeToken::rightDelimiter(1)},
        {{") 2", ")x", ")2)"}, MoleculeToken::rightDelimiter(1)},
        {{"C"}, atom(0, "C", 1)},
        {{"Co"}, atom(0, "Co", 1)},
        {{"CO", "co", "c"}, std::nullopt},
        {{"13C", "13 C"}, atom(13, "C", 1)},
        {{"0C"}, atom(0, "C", 1)},
        {{"2C"}, std::nullopt},
        {{"C2", "C 2", "C-2"}, atom(0, "C", 2)},
        {{"C13"}, atom(0, "C", 13)},
        {{"C0"}, atom(0, "C", 0)},
        {{"13C2"}, atom(13, "C", 2)},
        {{"99C2"}, std::nullopt},
        {{"H2O"}, std::nullopt},
        {{"NaCl"}, std::nullopt},
        // Outside text: numbers beyond 64 bits and digits of other scripts are no numbers, a
        // letter of another script only separates runs.
        {{"99999999999999999999C", "C99999999999999999999", "C\uFF12", "\uFF11\uFF13C"}, std::nullopt},
        {{")99999999999999999999", ")\uFF13"}, MoleculeToken::rightDelimiter(1)},
        {{"C9223372036854775807"}, atom(0, "C", 9223372036854775807)},
        {{"13\u00E9C"}, atom(13, "C", 1)},
    };
    for (const auto& [texts, token] : cases) {
        for (const auto& ascii : texts) {
            // The place of a digit decides its meaning, not its script: 13C2 must read the same
            // with both numbers raised or both lowered.
            for (const auto& text : {ascii, withScriptDigits(ascii, true), withScriptDigits(ascii, false)}) {
                SCOPED_TRACE(text);
                EXPECT_EQ(MoleculeToken::fromString(text), token);
            }
        }
    }
    // The display text's own form.
    EXPECT_EQ(MoleculeToken::fromString("¹³C₂"), atom(13, "C", 2));
    EXPECT_EQ(MoleculeToken::fromString(")₃"), MoleculeToken::rightDelimiter(3));
}

TEST(MoleculeTokenTest, DisplayTextsReadBackAsTheSameToken) {
    struct Case {
        MoleculeToken token;
        std::string text;
    };
    // Mass number 0 and count 1 are left out of the text, so O stands alone while ¹²C names its
    // isotope. 9007199254740993 is 2^53 + 1, which a detour through double would round.
    const std::vector<Case> cases{
        {MoleculeToken::leftDelimiter(), "("},
        {MoleculeToken::rightDelimiter(1), ")"},
        {MoleculeToken::rightDelimiter(12), ")₁₂"},
        {atom(0, "O", 1), "O"},
        {atom(12, "C", 1), "¹²C"},
        {atom(13, "C", 2), "¹³C₂"},
        {atom(0, "C", 75), "C₇₅"},
        // Exact also where a double has no integer any more.
        {atom(0, "C", 9007199254740993), "C₉₀₀₇₁₉₉₂₅₄₇₄₀₉₉₃"},
        {MoleculeToken::unknown(), "?"},
    };
    for (const auto& [token, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(token.description(), text);
        // The unknown token is the one row that does not survive the round trip, as its text is
        // refused below.
        if (token.kind() != MoleculeToken::Kind::unknown) {
            EXPECT_EQ(MoleculeToken::fromString(text), token);
        }
    }
    EXPECT_EQ(MoleculeToken::fromString("?"), std::nullopt);
    // A count of 0 is not shown and reads back as 1.
    EXPECT_EQ(atom(0, "C", 0).description(), "C");
    EXPECT_EQ(MoleculeToken::fromString(atom(0, "C", 0).description()), atom(0, "C", 1));
    // No mass number means no particular isotope, so C differs from ¹²C even though 12 is carbon's
    // commonest mass number.
    EXPECT_NE(atom(0, "C", 1), atom(12, "C", 1));
}

TEST(MoleculeTokenTest, ElementsCompareByUuidAlone) {
    auto carbon = element("C");
    // The copy keeps the uuid, so the changed name and weight must affect neither equality nor
    // hash.
    auto renamed = std::make_shared<Element>(*carbon);
    renamed->name = "Kohlenstoff";
    renamed->atomicWeight = 99;
    auto other = std::make_shared<Element>(*carbon);
    // Here all but the uuid stays the same, which must be enough to tell the two elements apart.
    other->uuid = platform::UUID();
    const auto token = MoleculeToken::atom(0, carbon, 1);
    EXPECT_EQ(token, MoleculeToken::atom(0, renamed, 1));
    EXPECT_EQ(token.hash(), MoleculeToken::atom(0, renamed, 1).hash());
    EXPECT_NE(token, MoleculeToken::atom(0, other, 1)) << "the same atomic number, another element";
    // The id is a reference to the token itself, hence the comparison of addresses.
    EXPECT_EQ(&token.id(), &token);

    // Seven tokens go in and five remain: the renamed carbon falls together with the first token
    // and the second left bracket with its twin, while the right brackets with counts 2 and 3 stay
    // apart. This works only if equal tokens also hash equally.
    const std::unordered_set<MoleculeToken> tokens{token,
                                                   MoleculeToken::atom(0, renamed, 1),
                                                   MoleculeToken::leftDelimiter(),
                                                   MoleculeToken::leftDelimiter(),
                                                   MoleculeToken::rightDelimiter(2),
                                                   MoleculeToken::rightDelimiter(3),
                                                   MoleculeToken::unknown()};
    EXPECT_EQ(tokens.size(), 5u);
}

TEST(MoleculeTokenTest, ConvertsAtomsBothWays) {
    auto carbon = element("C");
    struct FromAtom {
        const char* what;
        chemistry::AtomPointer atom;
        std::optional<MoleculeToken> token;
    };
    // The atom's type decides what is taken over. Carbon with mass number 13 keeps it as an
    // isotope but gets 0 as a plain atom. Both kinds of bracket give the same token, and an atom
    // or isotope without an element gives none.
    const std::vector<FromAtom> fromAtoms{
        {"left bracket", chemistry::Atom::ofType(AtomType::leftDelimiter, 1), MoleculeToken::leftDelimiter()},
        {"left isotope-molecule bracket", chemistry::Atom::ofType(AtomType::leftIsotopeMoleculeDelimiter, 1),
         MoleculeToken::leftDelimiter()},
        {"right bracket", chemistry::Atom::ofType(AtomType::rightDelimiter, 3), MoleculeToken::rightDelimiter(3)},
        {"right isotope-molecule bracket", chemistry::Atom::ofType(AtomType::rightIsotopeMoleculeDelimiter, 2),
         MoleculeToken::rightDelimiter(2)},
        {"atom", chemistry::Atom::make("C", carbon, 13, 2, AtomType::atom), MoleculeToken::atom(0, carbon, 2)},
        {"isotope", chemistry::Atom::make("C", carbon, 13, 2, AtomType::isotope), MoleculeToken::atom(13, carbon, 2)},
        {"unknown", chemistry::Atom::make("Xx", nullptr, 0, 1, AtomType::unknown), MoleculeToken::unknown()},
        {"atom without element", chemistry::Atom::make("C", nullptr, 0, 1, AtomType::atom), std::nullopt},
        {"isotope without element", chemistry::Atom::make("C", nullptr, 13, 1, AtomType::isotope), std::nullopt},
    };
    for (const auto& [what, atom, token] : fromAtoms) {
        SCOPED_TRACE(what);
        EXPECT_EQ(MoleculeToken::fromAtom(*atom), token);
    }

    struct ToAtom {
        MoleculeToken token;
        std::string string;
        std::int64_t massNumber, multiplicity;
        AtomType type;
        const char* element;
    };
    // A nonzero mass number makes an isotope, otherwise a plain atom results. Brackets come back
    // as the ordinary delimiter types, so the isotope-molecule kind is lost on a trip through a
    // token.
    const std::vector<ToAtom> toAtoms{
        {MoleculeToken::leftDelimiter(), "", 0, 1, AtomType::leftDelimiter, nullptr},
        {MoleculeToken::rightDelimiter(4), "", 0, 4, AtomType::rightDelimiter, nullptr},
        {atom(0, "O", 3), "O", 0, 3, AtomType::atom, "O"},
        {atom(13, "C", 2), "C", 13, 2, AtomType::isotope, "C"},
    };
    for (const auto& [token, string, massNumber, multiplicity, type, symbol] : toAtoms) {
        SCOPED_TRACE(token.description());
        const auto made = token.toAtom();
        // The lines below dereference the atom, so a null result has to end the test here.
        ASSERT_TRUE(made);
        EXPECT_EQ(made->string(), string);
        EXPECT_EQ(made->massNumber(), massNumber);
        EXPECT_EQ(made->multiplicity(), multiplicity);
        EXPECT_EQ(made->type(), type);
        // Brackets have no element; both sides then become an empty text, which avoids reading a
        // symbol through a null pointer.
        EXPECT_EQ(made->element() ? made->element()->symbol : "", symbol ? symbol : "");
        EXPECT_FALSE(made->moleculeMass());
        EXPECT_FALSE(made->moleculeAbundance());
        EXPECT_EQ(MoleculeToken::fromAtom(*made), token) << "back again";
    }
    EXPECT_EQ(MoleculeToken::unknown().toAtom(), nullptr);
}

} // namespace
} // namespace chemistryui

/*
 * Exercises the token field's logic without a widget: completions, menus, paste and copy, charges,
 * and the traffic between the field and its bindings. Much of it is static functions that turn
 * tokens or text into new values, tested on plain data. The rest needs a controller over a binding
 * to the fixture's token list, whose setter counts the writes. Those writes are queued, so a test
 * has to run the installed executor before it can see them. The last test lays a token binding
 * over a whole molecule and checks what survives an edit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Formulas/Molecule.hpp"
#include "ChemistryUI/MoleculeToken/TokenFixtures.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenFieldController.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"

namespace chemistryui {
namespace {

using testing::atom;
using Controller = MoleculeTokenFieldController;
using Strings = std::vector<std::string>;

// Flattens a menu to one string per item, with a separator shown as two hyphens, so that order and
// grouping can be compared in one go.
Strings titlesOf(const TokenMenu& menu) {
    Strings titles;
    for (const auto& item : menu.items) titles.push_back(item.isSeparator ? "--" : item.title);
    return titles;
}

// Builds the titles for the counts from one bound to the other, both included: base C with 9 to 11
// gives C₉, C₁₀, C₁₁. At most two digits are written, so the upper bound must stay below 100.
Strings subscriptSeries(const std::string& base, int from, int to) {
    static const char* const digits[] = {"₀", "₁", "₂", "₃", "₄", "₅", "₆", "₇", "₈", "₉"};
    Strings items;
    for (int k = from; k <= to; ++k)
        items.push_back(base + (k >= 10 ? std::string(digits[k / 10]) : std::string()) + digits[k % 10]);
    return items;
}

// Joins the lists in the order given, so that an expected menu can be written as fixed items
// followed by a series.
Strings concatenated(std::initializer_list<Strings> parts) {
    Strings all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Holds the token list that stands behind the controller's binding. Tests read the list and the
// write counter directly to see what the controller did.
class MoleculeTokenFieldControllerTest : public ::testing::Test {
protected:
    // The binding captures the fixture, not a copy of the list, so the controller reads and writes
    // this one list. A second call replaces the tokens but leaves the write counter as it was.
    std::shared_ptr<Controller> controllerOver(MoleculeTokens initial) {
        tokens = std::move(initial);
        return Controller::make(Controller::TokensBinding([this] { return tokens; },
                                                          [this](const MoleculeTokens& value) {
                                                              tokens = value;
                                                              ++writes;
                                                          }),
                                uiextensions::Binding<bool>::constant(true));
    }

    // Work the controller puts off waits here until a test calls runUntilIdle, which makes the
    // moment of a write testable.
    platform::TestExecutor::Installation executor;
    MoleculeTokens tokens;
    int writes = 0;
};

TEST_F(MoleculeTokenFieldControllerTest, CompletesElementSymbolsByAtomicWeightWithTheirCommonestMassNumber) {
    const auto controller = controllerOver({});
    // The order follows atomic weight, not the alphabet, so Cl comes before Ca and Co before Cu.
    // Case does not matter when matching, and each entry carries the mass number of the commonest
    // isotope, such as 114 for Cd.
    const Strings carbonLike{"¹²C", "³⁵Cl", "⁴⁰Ca", "⁵²Cr", "⁵⁹Co", "⁶³Cu", "¹¹⁴Cd", "¹³³Cs", "¹⁴⁰Ce"};
    EXPECT_EQ(controller->completions("c"), carbonLike);
    EXPECT_EQ(controller->completions("C"), carbonLike);
    EXPECT_EQ(controller->completions("cl"), Strings{"³⁵Cl"});
    // Only brackets start so: an empty answer, not none.
    EXPECT_EQ(controller->completions("("), Strings{});
    // No answer at all differs from an empty list: nothing in the completion list starts with Q,
    // while the brackets do match their own text.
    EXPECT_EQ(controller->completions("Q"), std::nullopt);
    // Typed text is taken literally, never as a pattern.
    EXPECT_EQ(controller->completions("."), std::nullopt);
    EXPECT_EQ(controller->completions("C*"), std::nullopt);

    const auto& list = controller->completionList();
    EXPECT_EQ(list.front(), "H");
    // The brackets stand at the end, after the elements.
    EXPECT_EQ(Strings(list.end() - 2, list.end()), (Strings{"(", ")"}));
    for (const char* left : {"Tc", "U", "Cm", "Og"})
        EXPECT_EQ(std::find(list.begin(), list.end(), left), list.end()) << left << " is radioactive or artificial";

    // Entries that are no symbol are never offered; the order among equal weights stays.
    const auto custom = Controller::make(controller->tokens(), uiextensions::Binding<bool>::constant(true),
                                         {"Cx", "O", "C", "c", "("});
    // Of the five entries Cx and the lower-case c are no symbols, the bracket is no element and O
    // does not match, which leaves carbon alone.
    EXPECT_EQ(custom->completions("c"), Strings{"¹²C"});
}

TEST_F(MoleculeTokenFieldControllerTest, MenusOfBracketsAndAtomsItemByItem) {
    const auto bracket = Controller::menu(MoleculeToken::rightDelimiter(3), {});
    ASSERT_TRUE(bracket);
    // The bracket without a count comes first, then the counts 2 to 44: 1 + 43 = 44 items, with no
    // separators.
    EXPECT_EQ(titlesOf(*bracket), concatenated({{")"}, subscriptSeries(")", 2, 44)}));
    EXPECT_EQ(bracket->items.size(), 44u);

    const auto carbon = Controller::menu(atom(0, "C", 1), {});
    ASSERT_TRUE(carbon);
    // An atom's menu has three groups: the element without a mass number, its isotopes, and the
    // counts up to 75. The first two keep the token's count, the last keeps its mass number.
    EXPECT_EQ(titlesOf(*carbon), concatenated({{"C", "--", "¹²C", "¹³C", "--"}, subscriptSeries("C", 2, 75)}));

    const auto heavy = Controller::menu(atom(13, "C", 2), {});
    ASSERT_TRUE(heavy);
    // For ¹³C₂ the first group therefore shows C₂, ¹²C₂ and ¹³C₂, and the last starts with ¹³C.
    // That item for count 1 is needed here, since no other item gives it.
    EXPECT_EQ(titlesOf(*heavy),
              concatenated({{"C₂", "--", "¹²C₂", "¹³C₂", "--", "¹³C"}, subscriptSeries("¹³C", 2, 75)}));

    // Without mass number and with a count: no count-1 item below the second separator.
    const auto pair = Controller::menu(atom(0, "C", 2), {});
    ASSERT_TRUE(pair);
    EXPECT_EQ(titlesOf(*pair), concatenated({{"C₂", "--", "¹²C₂", "¹³C₂", "--"}, subscriptSeries("C", 2, 75)}));

    EXPECT_FALSE(Controller::menu(MoleculeToken::leftDelimiter(), {}));
    EXPECT_FALSE(Controller::menu(MoleculeToken::unknown(), {}));
    // A field may also hold unfinished text, and text has no menu even when it would read as a
    // token.
    EXPECT_FALSE(Controller::hasMenu(std::string("C")));

    // Every item reads back as a token: a choice always applies.
    for (const auto& item : heavy->items)
        if (!item.isSeparator) {
            // A choice is passed on as its title and parsed again, so a title that did not read
            // back would make the item useless.
            EXPECT_TRUE(MoleculeToken::fromString(item.title)) << item.title;
        }
}

TEST_F(MoleculeTokenFieldControllerTest, AMenuChoiceReplacesTheRememberedOrTheFirstEqualToken) {
    // Two equal carbon tokens, at 0 and 2, make it visible which of them a choice replaces; the
    // text at the end is not yet a token.
    const std::vector<TokenFieldObject> field{atom(0, "C", 1), atom(0, "O", 1), atom(0, "C", 1), std::string("N")};
    const auto menu = Controller::menu(atom(0, "C", 1), field);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->payload.index, 0u) << "the first equal token, also for the second one's menu";
    EXPECT_EQ(Controller::menu(atom(0, "O", 1), field)->payload.index, 1u);
    // Index 0 also stands for a token that was not found, so the index alone does not prove the
    // token is there. Applying the choice compares the token again.
    EXPECT_EQ(Controller::menu(atom(0, "N", 1), field)->payload.index, 0u) << "not in the field";

    // Each call starts from the same unchanged field, so the cases below do not build on one
    // another.
    const auto tokensAfter = [&](std::string_view title, const TokenMenuPayload& payload)
        -> std::optional<std::vector<TokenFieldObject>> { return Controller::applyMenuChoice(field, title, payload); };
    auto chosen = tokensAfter("¹³C", menu->payload);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(Controller::tokensIn(*chosen), (MoleculeTokens{atom(13, "C", 1), atom(0, "O", 1), atom(0, "C", 1)}));
    EXPECT_EQ(std::get<std::string>(chosen->back()), "N") << "unfinished text stays";

    // A remembered index that still holds the token wins; one that does not falls back to the first.
    EXPECT_EQ(Controller::tokensIn(*tokensAfter("C₂", {atom(0, "C", 1), 2})),
              (MoleculeTokens{atom(0, "C", 1), atom(0, "O", 1), atom(0, "C", 2)}));
    // The stale indexes cover three situations: 1 holds another token, 3 holds text and 99 lies
    // past the end. All three must end at the first carbon, without reading outside the list.
    for (std::size_t stale : {std::size_t{1}, std::size_t{3}, std::size_t{99}})
        EXPECT_EQ(Controller::tokensIn(*tokensAfter("C₂", {atom(0, "C", 1), stale})),
                  (MoleculeTokens{atom(0, "C", 2), atom(0, "O", 1), atom(0, "C", 1)}));
    EXPECT_FALSE(tokensAfter("¹³C", {atom(0, "N", 1), 0})) << "the token is gone";
    EXPECT_FALSE(tokensAfter("xyz", menu->payload)) << "a title that is no token";
}

TEST_F(MoleculeTokenFieldControllerTest, TypedTextPasteAndCopy) {
    // Tokens and readable texts are taken in order, and a text that cannot be read is dropped
    // without holding up the rest.
    EXPECT_EQ(Controller::tokensToAdd({std::string("13C2"), std::string("xyz"), MoleculeToken::leftDelimiter(),
                                       std::string(")₂")}),
              (MoleculeTokens{atom(13, "C", 2), MoleculeToken::leftDelimiter(), MoleculeToken::rightDelimiter(2)}));

    // Empty pieces between commas and blanks around a piece are skipped.
    EXPECT_EQ(Controller::paste("C,,¹³C₂"), (MoleculeTokens{atom(0, "C", 1), atom(13, "C", 2)}));
    EXPECT_EQ(Controller::paste("C, O"), (MoleculeTokens{atom(0, "C", 1), atom(0, "O", 1)}));
    EXPECT_EQ(Controller::paste("xyz"), std::nullopt);
    // Text without a single token gives no result rather than an empty list, so a caller can tell
    // that there is nothing to paste.
    EXPECT_EQ(Controller::paste(","), std::nullopt);
    EXPECT_EQ(Controller::paste(std::nullopt), std::nullopt);

    const MoleculeTokens formula{MoleculeToken::leftDelimiter(), atom(13, "C", 1), atom(1, "H", 3),
                                 MoleculeToken::rightDelimiter(2), atom(0, "O", 1)};
    const std::string copied = Controller::copyText(formula);
    // Copying puts a comma between tokens, brackets included, which lets paste split the text into
    // the same tokens again. The joined text below uses blanks instead.
    EXPECT_EQ(copied, "(,¹³C,¹H₃,)₂,O");
    EXPECT_EQ(Controller::paste(copied), formula);
    EXPECT_EQ(Controller::joinedTokenText(formula), "( ¹³C ¹H₃ )₂ O");
}

TEST_F(MoleculeTokenFieldControllerTest, AChargeGoesToTheHandlerOrIsRefusedWithout) {
    const auto controller = controllerOver({});
    // Without a handler the charge would be lost, so the whole text is refused and not even Ca is
    // kept.
    const auto refused = controller->read("Ca2+");
    EXPECT_TRUE(refused.tokens.empty());
    EXPECT_EQ(refused.problem, "Could not read Ca2+: a charge has no place in this formula.");

    std::vector<std::optional<FormulaCharge>> charges;
    controller->setChargeHandler([&](const std::optional<FormulaCharge>& charge) { charges.push_back(charge); });
    // The flag tells whether the tokens read make up the whole formula (true) or are added to one
    // already there (false).
    controller->takeCharge(controller->read("K2O"), true);
    EXPECT_TRUE(charges.empty()) << "no charge was typed, so none ends";
    const auto read = controller->read("Ca2+");
    EXPECT_EQ(read.tokens, (MoleculeTokens{atom(0, "Ca", 1)}));
    controller->takeCharge(read, true);
    controller->takeCharge(controller->read("O"), false);
    EXPECT_EQ(charges.size(), 1u) << "tokens added to a formula keep its charge";
    controller->takeCharge(controller->read("K2O"), true);
    // The K2O before replaced the charged formula and so reported the end of its charge. Na finds
    // no charge left to end and reports nothing, which leaves two reports: the cation and the
    // empty one.
    controller->takeCharge(controller->read("Na"), true);
    EXPECT_EQ(charges, (std::vector<std::optional<FormulaCharge>>{FormulaCharge{customunits::IonType::cation, 2},
                                                                   std::nullopt}));
}

TEST_F(MoleculeTokenFieldControllerTest, WritesTheBindingLaterAndOnlyForChangedTokens) {
    const auto controller = controllerOver({atom(0, "C", 1)});
    // Asking has an effect: the controller remembers the tokens it handed out, so the same
    // question below gets no answer until the tokens change.
    EXPECT_EQ(controller->tokensToShow(), (MoleculeTokens{atom(0, "C", 1)}));
    EXPECT_EQ(controller->lastTokenString(), "C");
    EXPECT_EQ(controller->tokensToShow(), std::nullopt) << "unchanged: the field is left alone";

    int written = 0;
    controller->updateTokens({atom(0, "C", 1), std::string("O")}, [&] { ++written; });
    executor->runUntilIdle();
    EXPECT_EQ(writes, 0) << "unfinished text is no token, so nothing changed";

    controller->updateTokens({atom(0, "C", 1), atom(0, "O", 1)}, [&] { ++written; });
    EXPECT_EQ(writes, 0) << "not inside the call";
    executor->runUntilIdle();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(written, 1);
    // After its own write the controller offers the tokens again, so the field is redrawn from
    // what the binding now holds.
    EXPECT_EQ(controller->tokensToShow(), (MoleculeTokens{atom(0, "C", 1), atom(0, "O", 1)}));

    // A controller that is gone writes nothing.
    auto gone = controllerOver({});
    // The write is queued while the controller is alive and runs after it is gone. It must neither
    // keep the controller alive nor reach into it; the counter stays at the 1 from before.
    gone->updateTokens({atom(0, "N", 1)});
    gone.reset();
    executor->runUntilIdle();
    EXPECT_EQ(writes, 1);
}

TEST_F(MoleculeTokenFieldControllerTest, TokensOverAMoleculeKeepItsOtherFieldsAndDropUnknownAtoms) {
    // The markup gives five atoms, two of them brackets. With the unknown atom and the one without
    // an element added below, the molecule has seven.
    auto original = chemistry::Molecule::fromDescriptiveString("(!U13!NC!U1!NH!L3!N)!L2!N!U16!NO", 0);
    original.atoms.push_back(chemistry::Atom::make("Xx", nullptr, 0, 1, chemistry::AtomType::unknown));
    original.atoms.push_back(chemistry::Atom::make("C", nullptr, 0, 1, chemistry::AtomType::atom));
    original.abundance = 0.25;
    original.multiplicity = 3;
    original.string = "markup";
    chemistry::Molecule molecule = original;
    int sets = 0;
    // The setter receives a whole molecule, so the token binding has to put the new atoms into a
    // complete one. The fields checked below show that the rest came along.
    const auto binding = Controller::tokensOf(uiextensions::Binding<chemistry::Molecule>(
        [&] { return molecule; }, [&](const chemistry::Molecule& value) { molecule = value, ++sets; }));

    const MoleculeTokens read = binding.get();
    EXPECT_EQ(read, (MoleculeTokens{MoleculeToken::leftDelimiter(), atom(13, "C", 1), atom(1, "H", 3),
                                    MoleculeToken::rightDelimiter(2), atom(16, "O", 1), MoleculeToken::unknown()}))
        << "the atom without element gives no token";

    MoleculeTokens edited = read;
    edited.push_back(atom(0, "N", 2));
    // Writing turns each token into an atom again. The unknown token has none to give and drops
    // out, so six tokens plus the added N₂ read back as six.
    binding.set(edited);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(molecule.id(), original.id());
    EXPECT_EQ(molecule.abundance, 0.25);
    EXPECT_EQ(molecule.multiplicity, 3);
    EXPECT_EQ(molecule.string, "markup");
    EXPECT_EQ(binding.get(), (MoleculeTokens{MoleculeToken::leftDelimiter(), atom(13, "C", 1), atom(1, "H", 3),
                                             MoleculeToken::rightDelimiter(2), atom(16, "O", 1), atom(0, "N", 2)}))
        << "unknown tokens give no atom";
    // The bound molecule began as a copy of this one, so an edit must replace the atom list of the
    // copy and not change one that both share.
    EXPECT_EQ(original.atoms.size(), 7u) << "the molecule it was copied from keeps its atoms";
}

} // namespace
} // namespace chemistryui

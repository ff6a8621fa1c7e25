/*
 * Runs the SMILES parser on whole texts and checks the resulting tree, the error or the log it
 * leaves. Trees are compared mostly through their text form, with separate tests for fields that
 * form does not spell out, such as ring closure partners. Failures are compared in message, found
 * character, span and the ordered list of expectations. The last tests use texts of about 2,000
 * characters to hold the parser to deep recursion and to linear time on failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LogCapture.hpp"
#include "SmilesDrawer/Parsing/Parser.hpp"

namespace {

using smilesdrawer::Bond;
using smilesdrawer::Bracket;
using smilesdrawer::Element;
using smilesdrawer::Node;
using smilesdrawer::Parser;
using smilesdrawer::ParserError;
using Expectation = ParserError::Expectation;
using Type = ParserError::ExpectationType;

// A new parser for each call, so that nothing kept from an earlier text can reach the next one.
std::shared_ptr<Node> parse(const std::string& text) { return Parser().parse(text); }

std::string treeText(const std::string& text) {
    const auto root = parse(text);
    // An empty text gives a null root, which must not be dereferenced for its text form.
    return root ? root->description() : "(none)";
}

TEST(ParserTest, TextFormsOfTrees) {
    // In the text form the sign after an atom is its bond to the next atom, and "-" also stands at
    // the end of a chain. Ring bonds follow as a number with their own bond sign, branches in
    // parentheses with the bond that joins them. So in "C=1CC1" the "=" belongs to ring bond 1,
    // and the first atom's bond to its successor stays "-".
    const std::pair<const char*, const char*> cases[] = {
        {"C", "{N1: C-}"},
        {"CCO", "{N1: C-} -> {N2: C-} -> {N3: O-}"},
        {"CC(=O)O", "{N1: C-} -> {N2: C- ({N3: O-})=} -> {N4: O-}"},
        {"C1CC1", "{N1: C- \u274D1-} -> {N2: C-} -> {N3: C- \u274D1-}"},
        {"[NH4+]", "{N1: [N, c: 1, hc:4]}"},
        {"C[NH4+]=C", "{N1: C-} -> {N2: [N, c: 1, hc:4]} -> {N3: C-}"},
        {"c1ccccc1", "{N1: c- \u274D1-} -> {N2: c-} -> {N3: c-} -> {N4: c-} -> {N5: c-} -> {N6: c- \u274D1-}"},
        {"C=1CC1", "{N1: C- \u274D1=} -> {N2: C-} -> {N3: C- \u274D1-}"},
        {"C%12CC%12", "{N1: C- \u274D12-} -> {N2: C-} -> {N3: C- \u274D12-}"},
        // 0 and %00 are ring numbers like the others.
        {"C0CC0", "{N1: C- \u274D0-} -> {N2: C-} -> {N3: C- \u274D0-}"},
        {"C%05CC%05", "{N1: C- \u274D5-} -> {N2: C-} -> {N3: C- \u274D5-}"},
        {"C12CC1C2", "{N1: C- \u274D1- \u274D2-} -> {N2: C-} -> {N3: C- \u274D1-} -> {N4: C- \u274D2-}"},
        {"C.C", "{N1: C.} -> {N2: C-}"},
        {"C/C=C/C", "{N1: C/} -> {N2: C=} -> {N3: C/} -> {N4: C-}"},
        {"F\\C=C\\F", "{N1: F\\} -> {N2: C=} -> {N3: C\\} -> {N4: F-}"},
        {"C#N", "{N1: C\u2261} -> {N2: N-}"},
        {"C$C", "{N1: C\u2263} -> {N2: C-}"},
        {"c:c", "{N1: c\u2B21} -> {N2: c-}"},
        {"CC(C)(C)C", "{N1: C-} -> {N2: C- ({N3: C-})- ({N4: C-})-} -> {N5: C-}"},
        {"C(C(O))N", "{N1: C- ({N2: C- ({N3: O-})-})-} -> {N4: N-}"},
        {"C(C)1CC1", "{N1: C- ({N2: C-})- \u274D1-} -> {N3: C-} -> {N4: C- \u274D1-}"},
        {"B", "{N1: B-}"},
        {"CB", "{N1: C-} -> {N2: B-}"},
        {"Br", "{N1: Br-}"},
        {"BrCl", "{N1: Br-} -> {N2: Cl-}"},
        {"*C", "{N1: *-} -> {N2: C-}"},
        {"OCS(=O)(=O)NI", "{N1: O-} -> {N2: C-} -> {N3: S- ({N4: O-})= ({N5: O-})=} -> {N6: N-} -> {N7: I-}"},
        {"bcnops", "{N1: b-} -> {N2: c-} -> {N3: n-} -> {N4: o-} -> {N5: p-} -> {N6: s-}"},
        // A combining mark joins the bond or digit before it into one character, read by its
        // first code point.
        {"C=\u0301C", "{N1: C=} -> {N2: C-}"},
        {"C1\u0301CC1", "{N1: C- \u274D1-} -> {N2: C-} -> {N3: C- \u274D1-}"},
    };
    for (const auto& [text, form] : cases) EXPECT_EQ(treeText(text), form) << text;
}

TEST(ParserTest, EmptyTextGivesNoTreeAndNoError) {
    // The entry for an empty text has debug level, so the capture is opened at that level.
    testsupport::LogCapture log("SmilesDrawer", "Parser", spdlog::level::debug);
    EXPECT_EQ(Parser().parse(""), nullptr);
    EXPECT_EQ(log.entries(), std::vector<std::string>{"debug|The smiles string is empty."});
}

TEST(ParserTest, NodeFieldsAndBranchBonds) {
    const auto root = parse("C(O)(=S)N");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->id, 1);
    EXPECT_EQ(root->atom, Element::C);
    EXPECT_EQ(root->bracket, std::nullopt);
    EXPECT_EQ(root->bond, Bond::single);
    EXPECT_EQ(root->branchBond, Bond::noBond);
    ASSERT_EQ(root->branches.size(), 2u);
    // The first atom of a branch holds the bond to its parent in branchBond: single when none is
    // written, as in "(O)", and double for "(=S)". Atoms of the main chain keep noBond there.
    EXPECT_EQ(root->branches[0]->branchBond, Bond::single);
    EXPECT_EQ(root->branches[1]->branchBond, Bond::double_);
    EXPECT_EQ(root->branches[1]->atom, Element::S);
    ASSERT_NE(root->next, nullptr);
    // Ids follow the text, branches included: C is 1, O is 2, S is 3, so the N after both branches
    // is 4.
    EXPECT_EQ(root->next->id, 4);
    EXPECT_EQ(root->next->branchBond, Bond::noBond);
    EXPECT_EQ(root->next->next, nullptr);

    const auto ring = parse("C=1CC1");
    EXPECT_EQ(ring->ringbonds, (std::vector<smilesdrawer::RingBond>{{1, Bond::double_}}));
    // Partners are stored as atom ids, not ring numbers. In "C=1CC1" the ring bond joins atoms 1
    // and 3, so the atom between them has none.
    EXPECT_EQ(ring->ringClosurePartners, std::vector<std::int64_t>{3});
    EXPECT_EQ(ring->next->ringClosurePartners, std::vector<std::int64_t>{});

    // Pairs in text order: the "1" after the branch is read after the branch's atoms and opens
    // a ring bond anew, which the branch's last atom closes.
    const auto bicycle = parse("C1CC(C1CC1)1");
    const Node& third = *bicycle->next->next;
    // The digits stand at atoms 1, 4, 6 and 3 in the order they are read. The first two pair up as
    // 1 and 4, which frees the number, and the last two as 6 and 3. Each end names the other.
    EXPECT_EQ(bicycle->ringClosurePartners, std::vector<std::int64_t>{4});
    EXPECT_EQ(third.ringClosurePartners, std::vector<std::int64_t>{6});
    EXPECT_EQ(third.branches[0]->ringClosurePartners, std::vector<std::int64_t>{1});
    EXPECT_EQ(third.branches[0]->next->next->ringClosurePartners, std::vector<std::int64_t>{3});
    const auto bracket = parse("[13CH4]");
    // For a bracket atom the node's own element stays undefined; the element is kept in the
    // bracket, together with isotope, hydrogens and charge.
    EXPECT_EQ(bracket->atom, Element::undefined);
    ASSERT_TRUE(bracket->bracket.has_value());
    EXPECT_EQ(bracket->bracket->isotope, 13);
}

// MARK: Bracket atoms

TEST(ParserTest, BracketAtoms) {
    // An absent part is nullopt and differs from a written zero: "[C]" has no hydrogen count but
    // "[CH0]" has 0, and "[Cu+0]" has charge 0. A lone "H" counts 1, and repeated signs add up, so
    // "[O--]" equals "[O-2]". Isotopes are numbers, so "007" becomes 7, while the class stays text
    // and keeps its zeros. In "[2H@@H2-3:45]" the first H is the element with isotope 2, the
    // second gives two hydrogens, then come charge -3 and class "45".
    const std::optional<std::int64_t> none;
    const std::optional<std::string> noText;
    // element, hcount, charge, isotope, chirality, class
    const std::pair<const char*, Bracket> cases[] = {
        {"[C]", {Element::C, none, none, none, noText, noText}},
        {"[13CH4]", {Element::C, 4, none, 13, noText, noText}},
        {"[NH4+]", {Element::N, 4, 1, none, noText, noText}},
        {"[O-2]", {Element::O, none, -2, none, noText, noText}},
        {"[O--]", {Element::O, none, -2, none, noText, noText}},
        {"[O-]", {Element::O, none, -1, none, noText, noText}},
        {"[Fe+3]", {Element::Fe, none, 3, none, noText, noText}},
        {"[Fe++]", {Element::Fe, none, 2, none, noText, noText}},
        {"[Fe+12]", {Element::Fe, none, 12, none, noText, noText}},
        {"[Cu+0]", {Element::Cu, none, 0, none, noText, noText}},
        {"[Cl-15]", {Element::Cl, none, -15, none, noText, noText}},
        {"[nH]", {Element::n, 1, none, none, noText, noText}},
        {"[se]", {Element::se, none, none, none, noText, noText}},
        {"[as]", {Element::as, none, none, none, noText, noText}},
        {"[Se]", {Element::Se, none, none, none, noText, noText}},
        {"[s]", {Element::s, none, none, none, noText, noText}},
        {"[Co]", {Element::Co, none, none, none, noText, noText}},
        {"[Sc]", {Element::Sc, none, none, none, noText, noText}},
        {"[Cn]", {Element::Cn, none, none, none, noText, noText}},
        {"[*]", {Element::wildcard, none, none, none, noText, noText}},
        {"[2H]", {Element::H, none, none, 2, noText, noText}},
        {"[007C]", {Element::C, none, none, 7, noText, noText}},
        {"[CH0]", {Element::C, 0, none, none, noText, noText}},
        {"[C@@H]", {Element::C, 1, none, none, "@@", noText}},
        {"[C@H]", {Element::C, 1, none, none, "@", noText}},
        {"[C@]", {Element::C, none, none, none, "@", noText}},
        {"[C@TH1]", {Element::C, none, none, none, "@TH1", noText}},
        {"[C@TH2]", {Element::C, none, none, none, "@TH2", noText}},
        {"[C@AL2]", {Element::C, none, none, none, "@AL2", noText}},
        {"[C@SP3]", {Element::C, none, none, none, "@SP3", noText}},
        {"[C@TB12]", {Element::C, none, none, none, "@TB12", noText}},
        {"[C@TB1]", {Element::C, none, none, none, "@TB1", noText}},
        {"[C@TB20]", {Element::C, none, none, none, "@TB20", noText}},
        {"[C@OH9]", {Element::C, none, none, none, "@OH9", noText}},
        {"[C@OH30H]", {Element::C, 1, none, none, "@OH30", noText}},
        {"[C:0]", {Element::C, none, none, none, noText, "0"}},
        {"[C:7]", {Element::C, none, none, none, noText, "7"}},
        {"[C:12]", {Element::C, none, none, none, noText, "12"}},
        {"[C:007]", {Element::C, none, none, none, noText, "007"}},
        {"[2H@@H2-3:45]", {Element::H, 2, -3, 2, "@@", "45"}},
        {"[NH4+:1]", {Element::N, 4, 1, none, noText, "1"}},
    };
    for (const auto& [text, bracket] : cases) {
        SCOPED_TRACE(text);
        // Declared outside the macro, because ASSERT_NO_THROW runs its statement in a block of its
        // own and the tree is needed after it.
        std::shared_ptr<Node> root;
        ASSERT_NO_THROW(root = parse(text));
        ASSERT_NE(root, nullptr);
        // Holds for each row, "[*]" included: the element has to be read from the bracket.
        EXPECT_EQ(root->atom, Element::undefined);
        ASSERT_TRUE(root->bracket.has_value());
        EXPECT_EQ(*root->bracket, bracket);
        EXPECT_EQ(root->next, nullptr);
    }
}

// MARK: Failures

Expectation literal(const char* text) { return {Type::literal, text, {}, false, false}; }
Expectation pattern(const char* text) { return {Type::pattern, text, {}, false, false}; }
// The range is held as its two bounds in the parts, and the text is empty. The description
// therefore does not show the bounds.
Expectation digitClass() { return {Type::class_, "", {"1", "9"}, false, false}; }

// One expected error. `end` is where the found character stands and `start` the place the parser
// had got to, so `start` may lie behind `end`: for "C%1X" the found "%" is at offset 1, while the
// missing digit was looked for at offset 3. Positions are offset, line and column, the offset from
// 0 and the others from 1. An absent `expected` means that the error carries no list at all, which
// differs from an empty list.
struct Failure {
    std::string text;
    std::string message;
    std::optional<std::string> found;
    ParserError::Position start;
    ParserError::Position end;
    std::optional<std::vector<Expectation>> expected;
};

// Returns a copy of the error, so it outlives the handler. If the text parses after all, the
// failure is recorded and an empty error returned, and the caller's table goes on to its next row.
ParserError errorOf(const std::string& text) {
    try {
        Parser().parse(text);
    } catch (const ParserError& error) {
        return error;
    }
    ADD_FAILURE() << "no error for " << text;
    return ParserError("", std::nullopt, std::nullopt, {});
}

TEST(ParserTest, FailuresWithTheirMessageSpanAndExpectations) {
    // This error concerns the text as a whole, so it names no character and lies at the origin. It
    // depends on the two counts alone: ")(" has one of each and fails later, at the ")" itself. In
    // the row with a combining mark on the "(", that character is no longer a parenthesis, which
    // leaves one ")" without a counterpart.
    const std::string unbalanced =
        "The number of opening parentheses does not match the number of closing parentheses.";
    const auto repeated = [](const std::string& symbol) {
        return "The bond \"" + symbol + "\" is written twice in a row.";
    };
    const ParserError::Position origin{0, 1, 1};
    // What is tried after an atom, in the order it is tried. The "(" occurs twice because branches
    // may stand before and after the ring bonds, as in "C(C)1CC1".
    const std::vector<Expectation> afterAtom{literal("("), literal("%"), pattern("^[0-9]"), literal("(")};
    // The six tests for the start of an atom. A text that fails at its first character yields just
    // these.
    const std::vector<Expectation> noAtom{literal("B"),         literal("C"), pattern("^[NOPSFI]"),
                                          pattern("^[bcnops]"), literal("["), literal("*")};
    // Keeps order and duplicates, as the expectations are compared as exact sequences.
    const auto join = [](std::vector<std::vector<Expectation>> parts) {
        std::vector<Expectation> all;
        for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The tests left when no further atom follows: those for an atom, then one more "(". For "CX"
    // the whole list is "l", since "C" might have been "Cl", then the tests after an atom, then
    // these.
    const auto noChain = join({noAtom, {literal("(")}});
    // What is wrong, in words.
    const auto noAtomSymbol = [](const std::string& symbol) {
        return "\"" + symbol +
               "\" is no atom symbol: without brackets only B, C, N, O, P, S, F, Cl, Br, I, the aromatic b, c, n, o, "
               "p, s and * are written, other elements in brackets (\"[Na]\").";
    };
    // Used where a bracket atom has a valid beginning but the next character does not fit. In
    // "[CH12]" the hydrogen count takes a single digit, so the "2" at offset 4 is the misplaced
    // one, although the error is reported at the "[".
    const auto misplacedInBracket = [](const std::string& character) {
        return "\"" + character +
               "\" cannot stand here in the bracket atom, which holds an isotope, an element symbol, a chirality, "
               "hydrogens, a charge and a class, in this order, and ends with \"]\".";
    };
    // For a ")" met where no branch is open while the counts agree, as in "C(C))(", where the
    // second ")" stands at offset 4.
    const std::string unmatched = "The \")\" closes no branch.";
    // A single digit is not taken as a one-digit number: "C%1X" and "C%0X" both fail at the place
    // of the second digit.
    const std::string shortRingNumber = "A ring number after \"%\" has two digits.";
    const std::string unclosedBracket = "The bracket atom is not closed with \"]\".";
    // The character is quoted whole, with its combining marks or joined emoji, and not as a single
    // code point.
    const auto foreign = [](const std::string& character) { return "\"" + character + "\" is no part of a SMILES text."; };
    const auto noElement = [](const std::string& symbol) {
        return "\"" + symbol + "\" in the bracket atom is no element symbol.";
    };
    const Failure cases[] = {
        {"CX", noAtomSymbol("X"), "X", {1, 1, 2}, {1, 1, 2}, join({{literal("l")}, afterAtom, noChain})},
        {"BR", noAtomSymbol("R"), "R", {1, 1, 2}, {1, 1, 2}, join({{literal("r")}, afterAtom, noChain})},
        // A doubled bond symbol is refused at the second one, after an atom, at a branch's
        // start, among ring bonds and after a branch.
        {"C==C", repeated("="), "=", {2, 1, 3}, {2, 1, 3}, std::nullopt},
        {"C(==C)C", repeated("="), "=", {3, 1, 4}, {3, 1, 4}, std::nullopt},
        {"CC(==O)", repeated("="), "=", {4, 1, 5}, {4, 1, 5}, std::nullopt},
        {"C1..C", repeated("."), ".", {3, 1, 4}, {3, 1, 4}, std::nullopt},
        {"C(C)C..", repeated("."), ".", {6, 1, 7}, {6, 1, 7}, std::nullopt},
        {"C1##1C", repeated("#"), "#", {3, 1, 4}, {3, 1, 4}, std::nullopt},
        {"C(C)//C", repeated("/"), "/", {5, 1, 6}, {5, 1, 6}, std::nullopt},
        {"C=-C", "The bond is not followed by an atom.", "=", {1, 1, 2}, {1, 1, 2}, std::nullopt},
        {"C(C", unbalanced, std::nullopt, origin, origin, std::nullopt},
        {"C)C", unbalanced, std::nullopt, origin, origin, std::nullopt},
        {")(", unmatched, ")", origin, origin, noAtom},
        {"C(C))(", unmatched, ")", {4, 1, 5}, {4, 1, 5},
         join({afterAtom, noChain})},
        {"C%1X", shortRingNumber, "%", {3, 1, 4}, {1, 1, 2}, std::vector{pattern("^[0-9]")}},
        {"C%0X", shortRingNumber, "%", {3, 1, 4}, {1, 1, 2}, std::vector{pattern("^[0-9]")}},
        // A failed branch is tried once: its expectations are not repeated by the retries.
        {"C(X)", noAtomSymbol("X"), "(", {2, 1, 3}, {1, 1, 2}, noAtom},
        {"C(C(C(X)))", noAtomSymbol("X"), "(", {6, 1, 7}, {1, 1, 2}, noAtom},
        {"C(C)(X)", noAtomSymbol("X"), "(", {5, 1, 6}, {4, 1, 5}, noAtom},
        // Bracket atoms fail as a whole; the error is at the "[" and the expectations at the
        // furthest test inside.
        {"[C@TH3]", "The chirality \"@TH3\" is none of its class (@TH1 to @TH2, @AL1 to @AL2, @SP1 to @SP3, "
                    "@TB1 to @TB20, @OH1 to @OH30).", "[", {5, 1, 6}, origin, std::vector{pattern("^[12]")}},
        {"[0007C]", "The isotope of the bracket atom has more than three digits.", "[", {4, 1, 5}, origin,
         std::vector{literal("se"), literal("as"), pattern("^[bcnops]"), pattern("^[A-Z]"), literal("*")}},
        {"[Cx]", noElement("Cx"), "[", {1, 1, 2}, origin,
         std::vector{digitClass(), literal("se"), literal("as"), pattern("^[bcnops]"), literal("*")}},
        {"[Xx]", noElement("Xx"), "[", {1, 1, 2}, origin,
         std::vector{digitClass(), literal("se"), literal("as"), pattern("^[bcnops]"), literal("*")}},
        {"[C", unclosedBracket, "[", {2, 1, 3}, origin, std::vector{literal("]")}},
        {"[C+", unclosedBracket, "[", {3, 1, 4}, origin, std::vector{literal("+"), literal("]")}},
        {"[CH12]", misplacedInBracket("2"), "[", {4, 1, 5}, origin,
         std::vector{literal("+"), literal("-"), literal(":"), literal("]")}},
        {"[C:]", "The atom class after \":\" has no digits.", "[", {3, 1, 4}, origin, std::vector{digitClass()}},
        {"[C:1x]", misplacedInBracket("x"), "[", {4, 1, 5}, origin, std::vector{digitClass(), literal("]")}},
        {"C[", "The bracket atom has no element symbol after its \"[\".", "[", {2, 1, 3}, {1, 1, 2}, std::vector{literal("se"), literal("as")}},
        // Characters with combining marks and emoji are single characters: literal tests
        // compare whole characters, offsets count characters.
        {"CC\u0301", foreign("C\u0301"), "C\u0301", {1, 1, 2}, {1, 1, 2}, join({{literal("l")}, afterAtom, noChain})},
        {"\xF0\x9F\x98\x80" "C", foreign("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80", origin, origin, noAtom},
        {"C1\u0301C\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
         foreign("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"),
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", {3, 1, 4}, {3, 1, 4},
         join({{literal("l")}, afterAtom, noChain, {literal("(")}})}, // the last from the first atom
        {"C(\u0301C)", unbalanced, std::nullopt, origin, origin, std::nullopt},
        {"[C\u0301]", noElement("C\u0301"), "[", {2, 1, 3}, origin, std::vector{pattern("^[a-z]")}},
        // A line feed is never read, so an error lies on the first line.
        {"C\nC", "The text holds a space or a line break, which no SMILES text has.", "\n", {1, 1, 2}, {1, 1, 2}, join({{literal("l")}, afterAtom, noChain})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ParserError error = errorOf(c.text);
        EXPECT_EQ(error.message(), c.message);
        // The text kept for std::exception must be the same as the message.
        EXPECT_STREQ(error.what(), c.message.c_str());
        EXPECT_EQ(error.found(), c.found);
        EXPECT_EQ(error.location().start, c.start);
        EXPECT_EQ(error.location().end, c.end);
        // An ASSERT, because both lists are dereferenced below; the next line skips rows where
        // neither side has one.
        ASSERT_EQ(error.expected().has_value(), c.expected.has_value());
        if (!c.expected) continue;
        std::vector<std::string> actual, wanted;
        // Descriptions are compared first, so that a mismatch prints readable texts.
        for (const auto& e : *error.expected()) actual.push_back(e.description());
        for (const auto& e : *c.expected) wanted.push_back(e.description());
        EXPECT_EQ(actual, wanted);
        // The full comparison is still needed: the description of a class leaves out its bounds,
        // so two different classes would look the same above.
        EXPECT_EQ(*error.expected(), *c.expected);
    }
}

TEST(ParserTest, IncompleteTextsAndStereoClassesOutOfRangeFailAtTheirPosition) {
    // Reported at the bond symbol left without an atom: offset 2 in "CC=", and 3 in "C(C=)C",
    // where the branch ends after the bond.
    const std::string dangling = "The bond is not followed by an atom.";
    // Reported where the open number stands. In "C1CC2CC1" number 1 is closed by the last digit,
    // so the error points at the "2" at offset 4. For "C%12CC" it points at the "%".
    const std::string unclosed = "The ring bond is not closed.";
    const auto outOfClass = [](const std::string& chirality) {
        return "The chirality \"" + chirality +
               "\" is none of its class (@TH1 to @TH2, @AL1 to @AL2, @SP1 to @SP3, @TB1 to @TB20, @OH1 to @OH30).";
    };

    // Only the message and the end offset are compared here. Errors about what a ring bond joins
    // lie at the digit that closes it. In "C1(CC(C)1111NO1)" the digit at offset 8 closes the ring
    // opened at offset 1, the one at 9 opens a new one, and the one at 10 closes that on the same
    // atom. In "C12CCCCC12" both numbers join the first and the last atom: ring 1 is accepted and
    // ring 2, closed at offset 9, is the second bond between them.
    const struct {
        const char* text;
        std::string message;
        std::int64_t offset;
    } cases[] = {
        {"C1CC", unclosed, 1},
        {"C1CC2CC1", unclosed, 4},
        {"C%12CC", unclosed, 1},
        // The last digit stands at the atom before both branches and opens a ring bond anew.
        {"C1CC(CC1)(C)1", unclosed, 12},
        {"CC=", dangling, 2},
        {"C.", dangling, 1},
        // A ring bond needs two atoms not bonded otherwise.
        {"C11", "The ring bond 1 bonds an atom to itself.", 2},
        {"C[N+]1=33cccc1", "The ring bond 3 bonds an atom to itself.", 8},
        {"C1(CC(C)1111NO1)", "The ring bond 1 bonds an atom to itself.", 10},
        {"C1C1", "The ring bond 1 bonds two atoms that are bonded already.", 3},
        {"C1(C1)", "The ring bond 1 bonds two atoms that are bonded already.", 4},
        {"C12CCCCC12", "The ring bond 2 bonds two atoms that are bonded already.", 9},
        {"C=(C)", dangling, 1},
        {"C(C=)C", dangling, 3},
        // Past the largest number of a class, the second digit is left over.
        {"[C@TB21]", outOfClass("@TB21"), 0},
        {"[C@OH31]", outOfClass("@OH31"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ParserError error = errorOf(c.text);
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(error.location().end.offset, c.offset);
    }
    // Reused numbers close in turn; atoms apart in the text ("." joins none) may be ring-bonded.
    EXPECT_NO_THROW(Parser().parse("C1CC1C1CC1"));
    EXPECT_NO_THROW(Parser().parse("C1.C1"));
}

TEST(ParserTest, UnbalancedParenthesesAreLoggedAsErrors) {
    testsupport::LogCapture log("SmilesDrawer", "Parser");
    // The error is both thrown and logged, and the comparison below allows one log entry only.
    EXPECT_THROW(Parser().parse("C(C"), ParserError);
    EXPECT_EQ(log.entries(), std::vector<std::string>{
                                 "error|The number of opening parentheses does not match the number of "
                                 "closing parentheses."});
}

TEST(ParserTest, ExpectationTexts) {
    EXPECT_EQ(literal("se").description(), "literal: se");
    EXPECT_EQ(pattern("^[A-Z]").description(), "pattern: ^[A-Z]");
    // Nothing follows the colon, since a class keeps its characters in the parts and not in the
    // text.
    EXPECT_EQ(digitClass().description(), "class: ");
    // The outer parentheses keep the commas of the braced value from splitting the macro's
    // arguments.
    EXPECT_EQ((Expectation{Type::any, "", {}, false, false}.description()), "any: ");
    EXPECT_EQ((Expectation{Type::end, "", {}, false, false}.description()), "end: ");
    EXPECT_EQ((Expectation{Type::other, "x", {}, false, false}.description()), "other: x");
}

TEST(ParserTest, PositionDetailsCountLinesAfterLineFeeds) {
    Parser parser;
    const std::string text = "C\nCC\r\nC";
    // Has to run before the lookups: positionDetails takes an index alone and works on the text
    // given to parse, which stays available although parsing failed.
    EXPECT_THROW(parser.parse(text), ParserError);
    const std::pair<std::size_t, Parser::LineColumn> cases[] = {
        {0, {1, 1}}, {1, {1, 2}}, {2, {2, 1}}, {4, {2, 3}}, {5, {3, 1}}, {3, {2, 2}}, {6, {3, 2}},
    };
    for (const auto& [index, details] : cases) EXPECT_EQ(parser.positionDetails(index), details) << index;
}

TEST(ParserTest, DebugTraceFollowsTheRules) {
    testsupport::LogCapture log("SmilesDrawer", "Parser", spdlog::level::debug);
    // The second argument turns the trace on. The text has a branch, a ring bond around a "." and
    // a second chain part, so each kind of entry occurs.
    const auto root = Parser().parse("C(O)1.C1", true);
    EXPECT_EQ(root->description(), "{N1: C. ({N2: O-})- \u274D1-} -> {N3: C- \u274D1-}");
    // Each entry names the node, the offset reached and the text read up to there: "<@3 C(O>"
    // means three characters read. An atom is read first, but its node is created only after its
    // successor, so N3 is created before N1, whose text form already holds the whole chain.
    const std::vector<std::string> expected{
        "debug|parse N1 <@1 C> atom: C",
        "debug|parse N2 <@3 C(O> atom: O",
        "debug|parse N2 <@3 C(O> bond: Single Bond",
        "debug|parse N2 <@3 C(O> next node: nil",
        "debug|parse N2 <@3 C(O> create node {N2: O-}",
        "debug|extracted branch: {N2: O-}",
        "debug|parse N1 <@4 C(O)> branches: (1: {N2: O-})",
        "debug|parse N1 <@5 C(O)1> ring bonds: 1",
        "debug|parse N1 ring bond0: ID: 1, ring bond: Single Bond)",
        "debug|parse N1 <@6 C(O)1.> bond: No Bond",
        "debug|parse N3 <@7 C(O)1.C> atom: C",
        "debug|parse N3 <@8 C(O)1.C1> ring bonds: 1",
        "debug|parse N3 ring bond0: ID: 1, ring bond: Single Bond)",
        "debug|parse N3 <@8 C(O)1.C1> bond: Single Bond",
        "debug|parse N3 <@8 C(O)1.C1> next node: nil",
        "debug|parse N3 <@8 C(O)1.C1> create node {N3: C- \u274D1-}",
        "debug|parse N1 <@8 C(O)1.C1> next node: {N3: C- \u274D1-}",
        "debug|parse N1 <@8 C(O)1.C1> create node {N1: C. ({N2: O-})- \u274D1-} -> {N3: C- \u274D1-}",
    };
    EXPECT_EQ(log.entries(), expected);

    // Without the argument there is no trace, even though this capture also takes debug entries.
    testsupport::LogCapture quiet("SmilesDrawer", "Parser", spdlog::level::debug);
    Parser().parse("C(O)1.C1");
    EXPECT_TRUE(quiet.entries().empty());
}

TEST(ParserTest, DeepChainsAndBranchesWithinTheViewsLimit) {
    // 2,000 characters: the longest text the structure view hands over.
    std::string chain(2000, 'C');
    // Each atom is the successor of the one before, so the tree is 2,000 nodes long.
    EXPECT_EQ(parse(chain)->next->next->id, 3);
    std::string nested;
    // 666 times "C(", then "CC", then 666 closing parentheses make 1332 + 2 + 666 = 2000
    // characters, here with the depth in the branches instead of the chain.
    for (int i = 0; i < 666; ++i) nested += "C(";
    nested += "CC";
    nested += std::string(666, ')');
    EXPECT_EQ(parse(nested)->branches.front()->id, 2);
}

TEST(ParserTest, AFailureDeepInsideNestedBranchesIsFoundInLinearTime) {
    // Without remembering failed branches every level would retry the one inside it three times.
    std::string text;
    // The "X" stands behind 666 pairs of characters, at offset 1332, inside the innermost branch.
    // With three retries a level, the work would grow by a power of three with the depth.
    for (int i = 0; i < 666; ++i) text += "C(";
    text += "X";
    text += std::string(666, ')');
    const ParserError error = errorOf(text);
    // The found character is the "(" of the outermost branch, as that is where the first atom
    // could not go on, while `start` still points at the "X".
    EXPECT_EQ(error.found(), "(");
    EXPECT_EQ(error.location().start.offset, 1332);
    // Six are the tests for an atom, recorded once. Repeated attempts at the outer levels must not
    // add them again.
    EXPECT_EQ(error.expected()->size(), 6u);
}

} // namespace

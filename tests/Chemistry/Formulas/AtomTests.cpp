/*
 * Checks Atom, one token of a chemical formula: how it is read from text, written as plain text,
 * markup and typeset runs, compared, copied, coded and repaired. The later tests work on whole
 * token lists, which decompose multiplies out and condenses to a sum formula and mergeIsotopes
 * reduces to one entry per element. Elements come from the process-wide element table, which must
 * be loaded before a token is read. Counts are limited to maximumAtomMultiplicity on each way in,
 * and tokenListProblem reports the excesses for which decompose throws.
 */
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "Chemistry/ChemistryFixtures.hpp"
#include "Chemistry/Formulas/Atom.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace chemistry;

// The tests look symbols up without loading a table first, so they depend on the base class for
// it; one of them loads the same small table again on purpose.
class AtomTest : public chemistry::testing::SmallTable {};

TEST_F(AtomTest, TokensReadFromText) {
    struct Case {
        const char* token;
        AtomType type;
        const char* symbol; // element symbol, "" for none
        std::int64_t massNumber;
        std::int64_t multiplicity;
        const char* text;     // symbol
        const char* markup;   // symbolIDL
    };
    // A token that can't be read keeps its text but gets type unknown, no element and count 1,
    // even where it carries digits, as "₂" does. Only a bare bracket is read as a delimiter: ")₃"
    // is unknown here, and a counted bracket is made with ofType.
    const Case cases[] = {
        {"¹³C₂", AtomType::isotope, "C", 13, 2, "¹³C₂", "!U13!NC!L2!N"},
        {"C", AtomType::atom, "C", 0, 1, "C", "C"},
        {"H", AtomType::atom, "H", 0, 1, "H", "H"},
        {"Na₁₂", AtomType::atom, "Na", 0, 12, "Na₁₂", "Na!L12!N"},
        {"Qx", AtomType::unknown, "", 0, 1, "Qx", "Qx"},
        {"₂", AtomType::unknown, "", 0, 1, "₂", "₂"},
        {"(", AtomType::leftDelimiter, "", 0, 1, "(", "("},
        {")", AtomType::rightDelimiter, "", 0, 1, ")", ")"},
        {")₃", AtomType::unknown, "", 0, 1, ")₃", ")₃"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        const auto atom = Atom::forToken(c.token);
        EXPECT_EQ(atom->type(), c.type);
        EXPECT_EQ(atom->element() ? atom->element()->symbol : "", c.symbol);
        EXPECT_EQ(atom->massNumber(), c.massNumber);
        EXPECT_EQ(atom->multiplicity(), c.multiplicity);
        EXPECT_EQ(atom->string(), c.token);
        EXPECT_EQ(atom->symbol(), c.text);
        EXPECT_EQ(atom->description(), c.text);
        EXPECT_EQ(atom->symbolIDL(), c.markup);
    }
    // Splitting is more lenient than forToken: the count of ")₃" is still found, and the helper
    // tokens() below relies on that.
    EXPECT_EQ(Atom::tokenParts(")₃"), (Atom::TokenParts{"", std::nullopt, 3}));
    EXPECT_EQ(Atom::tokenParts("Fe"), (Atom::TokenParts{"Fe", std::nullopt, std::nullopt}));
    // a number beyond 64 bits is no number
    EXPECT_EQ(Atom::tokenParts("C₉₉₉₉₉₉₉₉₉₉₉₉₉₉₉₉₉₉₉₉₉").count, std::nullopt);
}

TEST_F(AtomTest, TextFormsOfSpecialTokens) {
    const auto carbon = Element::element("C");
    EXPECT_EQ(Atom::make("C", carbon, 0, 1, AtomType::isotope)->symbol(), "C");
    // An isotope with mass number 0 shows no number as plain text, but the markup still writes the
    // 0.
    EXPECT_EQ(Atom::make("C", carbon, 0, 1, AtomType::isotope)->symbolIDL(), "!U0!NC");
    // Counts below 1 are left out of the text, just like a count of 1.
    EXPECT_EQ(Atom::make("C", carbon, 0, 0, AtomType::atom)->symbol(), "C");
    EXPECT_EQ(Atom::make("C", carbon, 0, -3, AtomType::atom)->symbolIDL(), "C");
    // Without an element the text is a lone "?": mass number 13 and count 2 are dropped too.
    EXPECT_EQ(Atom::make("C", nullptr, 13, 2, AtomType::isotope)->symbol(), "?");
    EXPECT_EQ(Atom::ofType(AtomType::rightDelimiter, 3)->symbolIDL(), ")!L3!N");
    EXPECT_EQ(Atom::ofType(AtomType::rightDelimiter, 3)->symbol(), ")₃");
    EXPECT_EQ(Atom::ofType(AtomType::leftIsotopeMoleculeDelimiter, 1)->symbol(), "");

    const platform::PlatformColor red = platform::PlatformColor::sRGB(1, 0, 0, 1);
    const auto typeset = Atom::forToken("¹³C₂")->symbolString(12, red);
    ASSERT_EQ(typeset.runs().size(), 3u);
    // At size 12 the numbers are set in size 9, the mass number shifted by 6 and the count by -4,
    // while the symbol keeps the full size and baseline.
    EXPECT_EQ(typeset.runs()[0], (platform::RichTextRun{"13", 9, 0, 6, red}));
    EXPECT_EQ(typeset.runs()[1], (platform::RichTextRun{"C", 12, 0, 0, red}));
    EXPECT_EQ(typeset.runs()[2], (platform::RichTextRun{"2", 9, 0, -4, red}));
    // Typesetting differs from symbol(), which gives "Qx" back for the same token.
    EXPECT_TRUE(Atom::forToken("Qx")->symbolString(12, red).empty());
    EXPECT_EQ(Atom::make("C", nullptr, 0, 1, AtomType::atom)->symbolString(12, red).string(), "?");
}

TEST_F(AtomTest, Constructors) {
    const auto oxygen = Element::element("O");
    // The index relies on file order: the third oxygen isotope has 10 neutrons, hence mass number
    // 8 + 10 = 18. This maker uses the element's name as its string, whereas ofMassNumber uses the
    // symbol.
    const auto byName = Atom::ofIsotope(oxygen, oxygen->isotopes[2], 3);
    EXPECT_EQ(byName->type(), AtomType::isotope);
    EXPECT_EQ(byName->string(), "Oxygen");
    EXPECT_EQ(byName->massNumber(), 18);
    EXPECT_EQ(byName->neutronNumber(), 10);
    EXPECT_EQ(byName->multiplicity(), 3);
    const auto looked = Atom::ofMassNumber(oxygen, 17, 2);
    EXPECT_EQ(looked->string(), "O");
    EXPECT_EQ(looked->type(), AtomType::isotope);
    // An unknown symbol overrides the requested type. Decoding behaves differently and keeps the
    // type it was given.
    EXPECT_EQ(Atom::lookup("Zz", 0, 1, AtomType::atom)->type(), AtomType::unknown);
    // A delimiter gets no element, even when its text is a known symbol.
    EXPECT_FALSE(Atom::lookup("C", 0, 1, AtomType::rightDelimiter)->element());
    EXPECT_EQ(Atom::ofElement(oxygen)->string(), "Oxygen");
    const Atom blank;
    EXPECT_EQ(blank.type(), AtomType::unknown);
    EXPECT_EQ(blank.multiplicity(), 1);
    EXPECT_EQ(description(AtomType::leftIsotopeMoleculeDelimiter), "Left isotope delimiter");
    EXPECT_FALSE(platform::enumFromRawValue<AtomType>(7));
}

TEST_F(AtomTest, DerivedValues) {
    const auto c13 = Atom::forToken("¹³C₂");
    EXPECT_EQ(c13->atomicNumber(), 6);
    EXPECT_EQ(c13->neutronNumber(), 7);
    // An isotope's mass is its own mass times the count, and its abundance is raised to the count:
    // 0.0107 squared is 0.00011449, the chance that both atoms are carbon-13.
    EXPECT_DOUBLE_EQ(c13->mass(), 2 * 13.00335483507);
    EXPECT_DOUBLE_EQ(c13->abundance(), 0.0107 * 0.0107);
    // A plain atom uses the average atomic weight, 3 times 12.011. It names no isotope, so its
    // abundance is 1 and its neutron number 0.
    EXPECT_DOUBLE_EQ(Atom::forToken("C₃")->mass(), 3 * 12.011);
    EXPECT_EQ(Atom::forToken("C₃")->abundance(), 1.0);
    EXPECT_EQ(Atom::forToken("C₃")->neutronNumber(), 0);
    EXPECT_EQ(Atom::forToken("(")->mass(), 0.0);
    EXPECT_FALSE(Atom::forToken(")")->ionisationEnergy());
    EXPECT_DOUBLE_EQ(Atom::forToken("Na")->ionisationEnergy()->value(), 495800.0);
    // The token is read, but the table lists no such oxygen isotope, so mass and abundance are 0
    // and no error is raised.
    const auto missing = Atom::forToken("¹⁵O");
    EXPECT_EQ(missing->mass(), 0.0);
    EXPECT_EQ(missing->abundance(), 0.0);
}

TEST_F(AtomTest, VerifyRepairsWrongMassNumbers) {
    const auto carbon = Element::element("C");
    const auto bare = Atom::make("C", carbon, 15, 1, AtomType::isotope);
    // With false, verify only reports the mismatch; with true it may change the atom. The string
    // "C" holds no mass number to restore, so the repair turns the isotope into a plain atom.
    EXPECT_FALSE(bare->verify(false));
    EXPECT_EQ(bare->massNumber(), 15);
    EXPECT_TRUE(bare->verify(true));
    EXPECT_EQ(bare->type(), AtomType::atom);
    EXPECT_EQ(bare->massNumber(), 0);

    const auto labelled = Atom::make("¹³C", carbon, 15, 1, AtomType::isotope);
    // Here the string does hold a mass number, and 13 replaces the wrong 15.
    EXPECT_TRUE(labelled->verify(true));
    EXPECT_EQ(labelled->massNumber(), 13);
    const auto wrongLabel = Atom::make("¹⁴C", carbon, 15, 1, AtomType::isotope);
    // A failed repair still leaves its mark: 14 is taken from the string although carbon lists no
    // such isotope, so the result is false and the mass number has changed.
    EXPECT_FALSE(wrongLabel->verify(true));
    EXPECT_EQ(wrongLabel->massNumber(), 14);

    EXPECT_TRUE(Atom::forToken("C")->verify(false));
    EXPECT_FALSE(Atom::make("C", nullptr, 13, 1, AtomType::isotope)->verify(true));
}

TEST_F(AtomTest, EqualityHashingAndCopies) {
    const auto a = Atom::forToken("¹³C₂");
    // Differs from the first atom in its string, molecule mass and molecule abundance, none of
    // which may count in equality or hashing.
    const auto b = Atom::make("Carbon", Element::element("C"), 13, 2, AtomType::isotope, 1.0, 0.5);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(std::hash<Atom>{}(*a), std::hash<Atom>{}(*b));
    EXPECT_FALSE(*a == *a->atomic());
    // String, element, mass number and count agree; the type alone makes these two unequal.
    EXPECT_FALSE(*Atom::forToken("C") == *Atom::make("C", Element::element("C"), 0, 1, AtomType::isotope));
    // isSameAtom leaves out the count, so two and five atoms of carbon-13 match.
    EXPECT_TRUE(a->isSameAtom(*Atom::forToken("¹³C₅")));

    const auto copy = b->copy();
    EXPECT_NE(copy.get(), b.get());
    EXPECT_EQ(copy->jsonData(), b->jsonData()); // all seven values
    EXPECT_EQ(copy->moleculeMass(), 1.0);
    EXPECT_EQ(copy->string(), "Carbon");
    copy->setMultiplicity(9);
    EXPECT_EQ(b->multiplicity(), 2);
    b->copy(*b); // copying from itself changes nothing
    EXPECT_EQ(b->multiplicity(), 2);
    // Called with a number, multiplicity changes the atom itself and returns it, so anyone else
    // holding that atom sees the new count. Call copy() first where the original must stay.
    EXPECT_EQ(b->multiplicity(4).get(), b.get());
    EXPECT_EQ(b->multiplicity(), 4);
    EXPECT_EQ(a->atomic()->massNumber(), 13);

    // the same formula read before and after a reload of the table compares equal
    const auto before = Atom::forToken("O₂");
    // Each load gives oxygen a new uuid, so a comparison by identity would fail on the next line.
    Element::load(chemistry::testing::fixture("SmallElements.plist"));
    EXPECT_EQ(*before, *Atom::forToken("O₂"));
}

TEST_F(AtomTest, BoxesShareTheModuleQueue) {
    // Taken before any box exists, as the baseline for the check that boxes add no share.
    const auto shares = chemistry::detail::sharedSynchronizedQueue().use_count();
    const Synchronized<int> first(1);
    const Synchronized<int> second(2);
    EXPECT_EQ(first.syncQueue().get(), second.syncQueue().get());
    EXPECT_EQ(chemistry::detail::sharedSynchronizedQueue().use_count(), shares) << "boxes refer to the queue, hold no share";
    EXPECT_EQ(first.syncQueue()->label(), "Chemistry.synchronized.queue");
    Synchronized<std::vector<int>> list(std::vector<int>{1});
    list.modify([](std::vector<int>& v) { v.push_back(2); });
    EXPECT_EQ(list.wrappedValue().size(), 2u);
    // a change that throws still stores the copy it was handed
    EXPECT_THROW(list.modify([](std::vector<int>& v) {
        v.push_back(3);
        throw std::runtime_error("interrupted");
    }),
                 std::runtime_error);
    // There is no rollback: the 3 added before the exception stays. A change that may throw
    // halfway must leave a usable value at every step.
    EXPECT_EQ(list.wrappedValue(), (std::vector<int>{1, 2, 3}));

    // a box given its own queue uses it and keeps it alive
    auto own = std::make_shared<const primitives::SerialQueue>("own");
    Synchronized<int> separate(5, own);
    const auto* queue = own.get();
    // Drops the test's own share. If the box held none, the queue would be gone and the checks
    // below would use a dead pointer.
    own.reset();
    EXPECT_EQ(separate.syncQueue().get(), queue);
    EXPECT_EQ(separate.syncQueue()->label(), "own");
    separate.setWrappedValue(6);
    EXPECT_EQ(separate.wrappedValue(), 6);

    const auto atom = Atom::forToken("C");
    std::thread writer([&] { atom->setMultiplicity(7); });
    // Joining first orders the write before the read, so this checks that a value set on one
    // thread is seen on another, not a race.
    writer.join();
    EXPECT_EQ(atom->multiplicity(), 7);
}

TEST_F(AtomTest, CodedForm) {
    const auto atom = Atom::make("¹³C₂", Element::element("C"), 13, 2, AtomType::isotope, std::nullopt, 0.25);
    // Parsed before comparing, so the order of keys and the spacing don't matter.
    const auto json = nlohmann::json::parse(atom->jsonData());
    // The element is stored as its symbol alone, so decoding depends on the table loaded at that
    // time. An absent molecule mass is written as null, not left out.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"string":"¹³C₂","element":"C","massNumber":13,"multiplicity":2,
        "type":5,"moleculeMass":null,"moleculeAbundance":0.25})"));
    const auto back = Atom::fromJSONData(atom->jsonData());
    EXPECT_EQ(*back, *atom);
    EXPECT_EQ(back->string(), "¹³C₂");
    EXPECT_EQ(back->moleculeAbundance(), 0.25);
    EXPECT_FALSE(back->moleculeMass());

    // property lists write the absent values as "$null"
    const auto plist = platform::PropertyListEncoder().encodeToValue(*atom);
    EXPECT_EQ(plist.find("moleculeMass")->asString(), "$null");
    EXPECT_EQ(*platform::PropertyListDecoder().decode<AtomRecord>(plist).element, "C");

    // an unknown symbol gives no element and keeps the type
    const auto unknown = Atom::fromJSONData(R"({"string":"Zz","element":"Zz","massNumber":0,"multiplicity":1,"type":4})");
    // The text above also omits both molecule values, so those keys may be missing as well as
    // null.
    EXPECT_FALSE(unknown->element());
    EXPECT_EQ(unknown->type(), AtomType::atom);
    EXPECT_EQ(unknown->symbol(), "?");
    EXPECT_THROW(Atom::fromJSONData(R"({"string":"C","massNumber":0,"multiplicity":1,"type":9})"), platform::DecodingError);
    EXPECT_THROW(Atom::fromJSONData(R"({"string":"C","massNumber":0,"type":4})"), platform::DecodingError);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Tokens as the formula editor makes them; a closing bracket carries the group's count.
Atoms tokens(std::initializer_list<const char*> texts) {
    Atoms atoms;
    for (const std::string text : texts) {
        // forToken would make ")₂" an unknown token, which decompose drops, leaving the group
        // unclosed. Closing brackets are therefore built by type, with count 1 when none is
        // written.
        if (text.starts_with(")"))
            atoms.push_back(Atom::ofType(AtomType::rightDelimiter, Atom::tokenParts(text).count.value_or(1)));
        else
            atoms.push_back(Atom::forToken(text));
    }
    return atoms;
}

} // namespace

TEST_F(AtomTest, DecomposeCondensesToTheSumFormula) {
    struct Case {
        Atoms input;
        const char* condensed;
    };
    // Counts multiply outwards through nested groups: in the last bracketed case C is 1 × 2 × 3 =
    // 6 and O is 1 × 3 = 3. Plain atoms keep the order in which they first appear, hence OH₂,
    // whereas the isotopes follow them with ¹²C before ¹³C. A closing bracket without an opening
    // one and unknown tokens are skipped.
    const Case cases[] = {
        {tokens({"H", "H", "O"}), "H₂O"},
        {tokens({"C", "(", "H₂", ")₂"}), "CH₄"},
        {tokens({"C", "H₄"}), "CH₄"},
        {tokens({"¹³C", "H₄", "¹²C"}), "H₄¹²C¹³C"},
        {tokens({")", "C", "Qx", "O"}), "CO"},
        {tokens({"(", "O", "H", ")", "H"}), "OH₂"},
        {tokens({"(", "(", "C", "H", ")₂", "O", ")₃"}), "C₆H₆O₃"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condensed);
        EXPECT_EQ(formulaText(Atom::decompose(c.input)), c.condensed);
    }
    // isotopes stay apart; the input keeps its counts
    const auto input = tokens({"C", "(", "H₂", ")₂"});
    const auto condensed = Atom::decompose(input);
    // The multiplied count 2 × 2 = 4 must go into a new atom. Writing it into the shared one would
    // alter the caller's formula, and a second call would multiply again.
    EXPECT_EQ(input[2]->multiplicity(), 2);
    EXPECT_NE(condensed[1].get(), input[2].get());
    EXPECT_EQ(*condensed[1], *Atom::forToken("H₄"));
}

TEST_F(AtomTest, UnclosedGroupIsAMalformedFormula) {
    // Only a missing closing bracket is an error; a surplus one is ignored, as the cases above
    // show.
    EXPECT_THROW(Atom::decompose(tokens({"C", "(", "H₂", "O"})), FormulaError);
    try {
        Atom::decompose(tokens({"C", "(", "H₂"}));
    } catch (const FormulaError& error) {
        EXPECT_STREQ(error.what(), "Malformed formula C(H₂: a bracket group is not closed");
    }
}

TEST_F(AtomTest, CountsAreBoundedWhereTheyEnter) {
    // a typed-in token
    EXPECT_EQ(Atom::forToken("C₁₀₀₀₀₀₀")->multiplicity(), maximumAtomMultiplicity);
    // One past the limit makes the whole token unknown; the count is not cut down to the limit.
    // Decoding and condensing throw instead.
    EXPECT_EQ(Atom::forToken("C₁₀₀₀₀₀₁")->type(), AtomType::unknown);

    // a coded atom
    const auto coded = [](std::int64_t multiplicity) {
        return Atom::fromJSONData(R"({"string":"C","element":"C","massNumber":0,"type":4,"multiplicity":)" +
                                  std::to_string(multiplicity) + "}");
    };
    EXPECT_EQ(coded(maximumAtomMultiplicity)->multiplicity(), maximumAtomMultiplicity);
    try {
        coded(100'000'000);
        // Reached only if decoding accepts the count; without it the test would pass when nothing
        // is thrown.
        ADD_FAILURE() << "decoded";
    } catch (const platform::DecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("Atom multiplicity 100000000 exceeds the limit of 1000000"),
                  std::string::npos)
            << error.what();
    }

    // counts multiplied out by groups or merged
    EXPECT_EQ(formulaText(Atom::decompose(tokens({"(", "C₁₀₀₀", ")₁₀₀₀"}))), "C₁₀₀₀₀₀₀");
    // In turn: 1000 × 1001 = 1001000; 1000000 + 1 carbon atoms, which add up although H stands
    // between them; and a product that must be refused before it wraps round to a harmless-looking
    // number.
    const Atoms tooLarge[] = {
        tokens({"(", "C₁₀₀₀", ")₁₀₀₁"}),
        tokens({"C₁₀₀₀₀₀₀", "H", "C"}),
        tokens({"(", "(", "(", "C₁₀₀₀₀₀₀", ")₁₀₀₀₀₀₀", ")₁₀₀₀₀₀₀", ")₁₀₀₀₀₀₀"}), // 10²⁴: past 64 bits
    };
    try {
        Atom::decompose(tooLarge[1]);
        ADD_FAILURE() << "condensed";
    } catch (const FormulaError& error) {
        EXPECT_STREQ(error.what(), "Malformed formula C₁₀₀₀₀₀₀HC: C₁₀₀₀₀₀₀ and C together exceed the limit of 1000000");
    }
    for (const auto& atoms : tooLarge) {
        EXPECT_THROW(Atom::decompose(atoms), FormulaError) << formulaText(atoms);
        // The check and decompose must agree, so that a list the check passes doesn't then fail on
        // its counts.
        EXPECT_TRUE(tokenListProblem(atoms)) << formulaText(atoms);
    }
    // Plain carbon reaches 999999 + 1, exactly the limit, which is allowed. The carbon-13 atoms
    // have a total of their own.
    EXPECT_FALSE(tokenListProblem(tokens({"C₉₉₉₉₉₉", "H", "C", "¹³C₁₀₀₀₀₀₀"}))); // isotopes count apart
}

TEST_F(AtomTest, TokenListsFromOutsideAreChecked) {
    // Builds the given number of opening brackets, one C and as many closing ones, so the depth
    // equals the argument.
    const auto nested = [](std::int64_t depth) {
        Atoms atoms;
        for (std::int64_t i = 0; i < depth; ++i) atoms.push_back(Atom::ofType(AtomType::leftDelimiter, 1));
        atoms.push_back(Atom::forToken("C"));
        for (std::int64_t i = 0; i < depth; ++i) atoms.push_back(Atom::ofType(AtomType::rightDelimiter, 1));
        return atoms;
    };
    EXPECT_FALSE(tokenListProblem(nested(maximumGroupNesting)));
    EXPECT_EQ(tokenListProblem(nested(maximumGroupNesting + 1)), "Bracket groups nested deeper than 64");
    EXPECT_FALSE(tokenListProblem(tokens({"(", "C₁₀₀₀", ")₁₀₀₀"})));
    // The groups' factors are multiplied together and reported apart from the atom's own count, so
    // the message shows which token went over.
    EXPECT_EQ(tokenListProblem(tokens({"(", "C₁₀₀₀", ")₁₀₀₁"})),
              "C₁₀₀₀ times its groups' 1001 exceeds the limit of 1000000");
    EXPECT_FALSE(tokenListProblem({}));
}

TEST_F(AtomTest, MergeIsotopesGivesOneEntryPerElement) {
    EXPECT_FALSE(Atom::mergeIsotopes(std::nullopt));
    // The two carbon isotopes become one entry with count 1 + 1 = 2 and mass number 12. Hydrogen
    // had no mass number, yet its entry also gets type isotope, with mass number 0.
    const auto merged = *Atom::mergeIsotopes(Atom::decompose(tokens({"¹³C", "H₄", "¹²C"})));
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0]->type(), AtomType::isotope);
    EXPECT_EQ(merged[0]->string(), "H");
    EXPECT_EQ(merged[0]->massNumber(), 0);
    EXPECT_EQ(merged[0]->multiplicity(), 4);
    EXPECT_EQ(merged[1]->massNumber(), 12);
    EXPECT_EQ(merged[1]->multiplicity(), 2);
    // brackets are not applied: atoms are counted as listed
    const auto listed = *Atom::mergeIsotopes(tokens({"(", "O", ")₃", "Qx"}));
    ASSERT_EQ(listed.size(), 1u);
    // The group's 3 is not applied, so run decompose first wherever bracket counts matter. The
    // unknown token gives no entry.
    EXPECT_EQ(listed[0]->multiplicity(), 1);
}

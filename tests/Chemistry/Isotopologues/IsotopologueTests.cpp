#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Chemistry/ChemistryFixtures.hpp"
#include "Chemistry/Clusters/ClusterIon.hpp"
#include "Chemistry/Isotopologues/Isotopologue.hpp"
#include "NumericalMethods/SpecialFunctions/Multinomial.hpp"

using namespace chemistry;

class IsotopologueTest : public chemistry::testing::SmallTable {};

namespace {

struct Pattern {
    const char* markup;
    std::vector<std::pair<double, double>> peaks; // (mass, abundance) sorted by mass
};

// Tabled by tests/fixtures/chemistry/make_isotopologue_patterns.py by brute-force enumeration.
const std::vector<Pattern> patterns{
#include "fixtures/chemistry/IsotopologuePatterns.inc"
};

std::vector<std::pair<double, double>> peaks(const MoleculeList& molecules) {
    std::vector<std::pair<double, double>> result;
    for (const auto& molecule : molecules) result.emplace_back(molecule.mass(), molecule.abundance);
    std::sort(result.begin(), result.end());
    return result;
}

Molecule read(const char* markup) { return Molecule::fromDescriptiveString(markup, 0.0); }

// A stand-in with the fields the isotopologue line types use.
struct FakeLineType {
    Molecule molecule;
    bool unknownStructure = false;
    customunits::IonType ionType = customunits::IonType::undefined;
    std::string iuapacName, pubChem, shortName, note, source;
    std::int64_t degreeOfIonisation = 1;
    std::optional<ClusterIon> clusterIon;
    double mass = 0;
    std::vector<double> massRange;
    int updates = 0;
    void update(bool, double) {
        ++updates;
        mass = molecule.mass() / static_cast<double>(degreeOfIonisation);
    }
    void updateMassRange(double halfWidth) { massRange = {mass - halfWidth, mass, mass + halfWidth}; }
};

} // namespace

TEST_F(IsotopologueTest, PatternsMatchAnIndependentEnumeration) {
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(pattern.markup);
        const Isotopologue isotopologue(read(pattern.markup));
        for (const bool concurrent : {false, true}) {
            const auto molecules = concurrent ? isotopologue.getMoleculesConcurrently(false, 0.0, false)
                                              : isotopologue.getMolecules(false, 0.0, true);
            ASSERT_TRUE(molecules);
            const auto found = peaks(*molecules);
            ASSERT_EQ(found.size(), pattern.peaks.size());
            double total = 0;
            for (std::size_t i = 0; i < found.size(); ++i) {
                EXPECT_NEAR(found[i].first, pattern.peaks[i].first, 1e-9);
                EXPECT_NEAR(found[i].second, pattern.peaks[i].second, 1e-12 * std::max(1.0, pattern.peaks[i].second));
                total += found[i].second;
            }
            EXPECT_NEAR(total, 1.0, 1e-12);
        }
    }
}

TEST_F(IsotopologueTest, LabelledIsotopesStayFixed) {
    const auto molecules = *Isotopologue(read("!U13!NCH!L4!N")).getMolecules(false, 0.0, false);
    ASSERT_EQ(molecules.size(), 5u); // the five splits of H₄ with ¹³C
    for (const auto& molecule : molecules) {
        EXPECT_EQ(molecule.atoms.back()->massNumber(), 13);
        EXPECT_EQ(molecule.atoms.back()->multiplicity(), 1);
    }
    EXPECT_NEAR(molecules.front().abundance, std::pow(0.999885, 4), 1e-15);
    // the main isotope written out is expanded like a plain atom
    EXPECT_EQ(Isotopologue(read("!U12!NC!L2!N")).getMolecules(false, 0.0, false)->size(), 3u);
}

TEST_F(IsotopologueTest, CompositionsOfOneAtom) {
    EXPECT_EQ(Isotopologue::getPartition(3, 2),
              (std::vector<std::vector<std::int64_t>>{{2, 0, 0}, {1, 1, 0}, {1, 0, 1}, {0, 2, 0}, {0, 1, 1}, {0, 0, 2}}));
    EXPECT_EQ(Isotopologue::getPartition(2, 0), (std::vector<std::vector<std::int64_t>>{{0, 0}}));

    const auto carbon = *Isotopologue::isotopologues(Atom::forToken("C₂"), 0.0, false);
    ASSERT_EQ(carbon.size(), 3u);
    EXPECT_NEAR(carbon[0].abundance, 0.9893 * 0.9893, 1e-15);
    EXPECT_NEAR(carbon[1].abundance, 2 * 0.9893 * 0.0107, 1e-15);
    EXPECT_NEAR(carbon[2].abundance, 0.0107 * 0.0107, 1e-15);
    EXPECT_EQ(carbon[1].formula(), "¹²C¹³C");
    EXPECT_EQ(carbon[1].atoms[0]->string(), "Carbon");
    EXPECT_EQ(carbon[2].multiplicity, 1);
    EXPECT_EQ(Isotopologue::isotopologues(Atom::forToken("C₂"), 0.001, false)->size(), 2u);

    const auto sodium = Atom::forToken("Na₃");
    const auto single = *Isotopologue::isotopologues(sodium, 0.0, false);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].atoms[0].get(), sodium.get()); // the atom itself, not expanded
    EXPECT_EQ(single[0].abundance, 1.0);
    EXPECT_EQ(single[0].multiplicity, 3);
    EXPECT_EQ(Isotopologue::isotopologues(Atom::forToken("O"), 0.001, false)->size(), 2u);
    EXPECT_EQ(Isotopologue::isotopologues(Atom::forToken("O"), 0.01, false)->size(), 1u);
    EXPECT_FALSE(Isotopologue::isotopologues(Atom::forToken("Qx"), 0.0, false));
}

TEST_F(IsotopologueTest, CombinationOrderAndPruning) {
    const auto a = *Isotopologue::isotopologues(Atom::forToken("C"), 0.0, false);
    const auto b = *Isotopologue::isotopologues(Atom::forToken("N"), 0.0, false);
    const auto both = Isotopologue::combine(b, a, 0.0);
    std::vector<std::string> formulas;
    for (const auto& m : both) formulas.push_back(m.formula());
    EXPECT_EQ(formulas, (std::vector<std::string>{"¹²C¹⁴N", "¹³C¹⁴N", "¹²C¹⁵N", "¹³C¹⁵N"}));
    EXPECT_EQ(both[0].id(), a[0].id()); // copies keep the accumulated molecule's id
    EXPECT_EQ(both[2].id(), a[0].id());
    EXPECT_EQ(Isotopologue::combine(b, {}, 0.5).size(), 2u); // the first list is taken unfiltered
    EXPECT_EQ(Isotopologue::combine(b, a, 0.5).size(), 1u);
    EXPECT_EQ(Isotopologue::append(a[0], {}, 0.0).size(), 1u);
    EXPECT_EQ(Isotopologue::append(b[1], a, 0.0).front().formula(), "¹²C¹⁵N");

    // a composition exactly at the minimum survives alone, but no product with it does
    const double carbon13 = 0.0107;
    EXPECT_EQ(Isotopologue::isotopologues(Atom::forToken("C"), carbon13, false)->size(), 1u);
    const auto molecule = *Isotopologue(read("CN")).getMolecules(false, 0.9, false);
    EXPECT_EQ(molecule.size(), 1u);
    // no split of Cl₃₀ reaches 0.2: nothing is left, wherever chlorine stands
    EXPECT_TRUE(Isotopologue(read("CCl!L30!N")).getMolecules(false, 0.2, false)->empty());
    EXPECT_TRUE(Isotopologue(read("Cl!L30!NC")).getMolecules(false, 0.2, false)->empty());
    EXPECT_EQ(Isotopologue(read("C!L20!NN!L20!N")).getMolecules(false, 0.99, false)->size(), 1u);
}

TEST_F(IsotopologueTest, AbsentAndEmptyLists) {
    EXPECT_FALSE(Isotopologue(std::optional<Atoms>{}).getMolecules(false, 0.0, false));
    EXPECT_FALSE(Isotopologue(std::optional<Atoms>{}).getMoleculesConcurrently(false, 0.0, false));
    const Isotopologue unknowns(std::optional<Atoms>{Atoms{Atom::forToken("Qx")}});
    EXPECT_TRUE(unknowns.getMolecules(false, 0.0, false)->empty());
    EXPECT_TRUE(unknowns.getMoleculesConcurrently(false, 0.0, false)->empty());
    EXPECT_EQ(Isotopologue(read("C!L2!N")).getMolecules(false, 0.0, false)->size(), 3u);
}

TEST_F(IsotopologueTest, LineTypesOfAParent) {
    FakeLineType parent;
    parent.molecule = read("!U12!NC!U16!NO");
    parent.shortName = "carbon monoxide";
    parent.note = "note";
    parent.source = "source";
    parent.iuapacName = "carbon monoxide";
    parent.pubChem = "281";
    parent.degreeOfIonisation = 2;
    parent.ionType = customunits::IonType::anion;
    const auto lineTypes = *isotopologues(parent, 0.0);
    ASSERT_EQ(lineTypes.size(), 6u);
    for (const auto& lineType : lineTypes) {
        EXPECT_EQ(lineType.shortName, "carbon monoxide");
        EXPECT_EQ(lineType.pubChem, "281");
        EXPECT_EQ(lineType.degreeOfIonisation, 2);
        EXPECT_EQ(lineType.ionType, customunits::IonType::anion);
        EXPECT_EQ(lineType.updates, 2);
        EXPECT_NEAR(lineType.mass, lineType.molecule.mass(), 1e-12); // computed as a single charge
        EXPECT_EQ(lineType.massRange.size(), 3u);
    }
    const Isotopologue none(std::optional<Atoms>{Atoms{}});
    EXPECT_TRUE(none.getLineTypes<FakeLineType>(nullptr, false, 0.0, false)->empty());
    const auto plain = *Isotopologue(read("O")).getLineTypesConcurrently<FakeLineType>(nullptr, false, 0.0, false);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].ionType, customunits::IonType::cation);
}

namespace {

// The former enumeration, kept as a reference: every composition of every element is listed and
// scored, and the lists are joined with `combine`. Written for atom lists of plain atoms.
std::vector<Molecule> formerIsotopologues(const AtomPointer& atom, double minimumAbundance) {
    const auto element = atom->element();
    std::vector<Isotope> selected;
    for (const auto& isotope : element->isotopes)
        if (isotope.abundance > minimumAbundance) selected.push_back(isotope);
    if (selected.size() < 2) {
        // merged plain atoms carry no valid mass number: the one isotope left stands for them
        if (element->hasIsotope(atom->massNumber() - element->atomicNumber)) return {Molecule::fromAtom(atom)};
        return {Molecule::fromAtom(selected.size() == 1 ? Atom::ofIsotope(element, selected.front(), atom->multiplicity())
                                                        : atom->atomic())};
    }
    const numericalmethods::Multinomial multinomial;
    std::vector<Molecule> result;
    for (const auto& composition :
         Isotopologue::getPartition(static_cast<std::int64_t>(selected.size()), atom->multiplicity())) {
        std::vector<std::int64_t> counts;
        for (const auto c : composition)
            if (c > 0) counts.push_back(c);
        double p = multinomial.multinomial(counts, numericalmethods::Multinomial::Method::recursive);
        for (std::size_t i = 0; i < selected.size(); ++i) {
            if (composition[i] == 0) continue;
            if (!(p > minimumAbundance)) break;
            p *= std::pow(selected[i].abundance, static_cast<double>(composition[i]));
        }
        if (p < minimumAbundance) continue;
        Molecule molecule;
        for (std::size_t i = 0; i < selected.size(); ++i)
            if (composition[i] > 0) molecule.atoms.push_back(Atom::ofIsotope(element, selected[i], composition[i]));
        molecule.abundance = p;
        result.push_back(std::move(molecule));
    }
    return result;
}

std::vector<Molecule> formerMolecules(const char* markup, double minimumAbundance) {
    bool started = false;
    std::vector<Molecule> accumulated;
    const auto merged = *Atom::mergeIsotopes(Isotopologue(read(markup)).brother);
    for (const auto& atom : merged) {
        if (started && accumulated.empty()) break;
        const auto list = formerIsotopologues(atom, minimumAbundance);
        accumulated = started ? Isotopologue::combine(list, accumulated, minimumAbundance) : list;
        started = true;
    }
    return accumulated;
}

// A list of the enumeration or one made from molecules.
template <typename Found, typename Expected>
void expectSameList(const Found& found, const Expected& expected) {
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].formula(), expected[i].formula());
        EXPECT_EQ(found[i].abundance, expected[i].abundance);
        EXPECT_EQ(found[i].multiplicity, expected[i].multiplicity);
    }
}

} // namespace

// Same molecules, same order, same abundances to the last bit as listing every composition,
// with the natural table, down to thresholds met exactly by one element's composition.
TEST(IsotopologueSearch, MatchesTheFormerEnumeration) {
    Element::load(chemistry::testing::elementsResource());
    // ¹²C₅₆¹³C₄, below the abundance of ¹³C: kept alone, dropped beside sodium's factor 1
    const double carbon56 = formerMolecules("C!L60!N", 0.0)[4].abundance;
    const std::vector<std::pair<const char*, double>> cases{
        {"(H!L2!NO)!L20!NH", 1e-6},
        {"C!L60!N", 1e-6},
        {"C!L100!NH!L202!N", 1e-6},
        {"C!L254!NH!L377!NN!L65!NO!L75!NS!L6!N", 1e-6},
        {"(H!L2!NO)!L20!NH", 0.0},
        {"C!L60!N", 0.0},
        {"C!L60!N", 1e-3},
        {"C!L60!N", carbon56},
        {"C!L60!NNa", carbon56},
        {"NaC!L60!N", carbon56},
        {"H!L2!NC!L60!N", carbon56},
        {"Fe!L30!NS!L20!NCl!L10!NBr!L8!NSn!L4!N", 1e-4},
        {"C!L20!NH!L30!NCl!L6!N", 0.05},
        {"C!L254!NH!L377!NN!L65!NO!L75!NS!L6!N", 1e-3},
        {"C!L600!NO!L2!N", 1e-6},
        // more elements than the joining loops of fixed length cover
        {"C!L12!NH!L20!NN!L3!NO!L4!NS!L2!NCl!NBr!L2!N", 1e-6},
    };
    for (const auto& [markup, minimum] : cases) {
        SCOPED_TRACE(std::string(markup) + " " + std::to_string(minimum));
        expectSameList(*Isotopologue(read(markup)).getMolecules(false, minimum, false), formerMolecules(markup, minimum));
    }
}

// Elements of many isotopes give parts of hundreds of compositions, of which a branch keeps an
// irregular subset: still the former list, bit for bit.
TEST(IsotopologueSearch, ManyIsotopesMatchTheFormerEnumeration) {
    Element::load(chemistry::testing::elementsResource());
    for (const auto& [markup, minimum] : std::vector<std::pair<const char*, double>>{
             {"Sn!L6!NC!L10!N", 1e-7}, {"C!L10!NSn!L6!NXe!L2!N", 1e-6}, {"Xe!L5!NO!L3!NSn!L2!N", 1e-5}}) {
        SCOPED_TRACE(markup);
        const auto found = *Isotopologue(read(markup)).getMolecules(false, minimum, false);
        EXPECT_GT(found.size(), 100u);
        expectSameList(found, formerMolecules(markup, minimum));
    }
}

// The concurrent form gives the serial list, also where it shares the work among threads.
TEST(IsotopologueSearch, ConcurrentFormGivesTheSerialList) {
    Element::load(chemistry::testing::elementsResource());
    for (const auto& [markup, minimum] : std::vector<std::pair<const char*, double>>{
             {"C!L254!NH!L377!NN!L65!NO!L75!NS!L6!N", 1e-6}, {"(H!L2!NO)!L20!NH", 0.0}, {"C!L60!N", 1e-6}}) {
        SCOPED_TRACE(markup);
        const Isotopologue isotopologue(read(markup));
        const auto serial = *isotopologue.getMolecules(false, minimum, false);
        const auto concurrent = *isotopologue.getMoleculesConcurrently(false, minimum, false);
        expectSameList(concurrent, serial);
        // molecules grown from one record of the first element share its id, in both forms
        for (std::size_t i = 1; i < serial.size(); ++i)
            EXPECT_EQ(serial[i].id() == serial[i - 1].id(), concurrent[i].id() == concurrent[i - 1].id());
    }
}

// A running product that lands exactly on the minimum before all factors are in is not the
// composition's abundance: ¹⁶O¹⁷O₂¹⁸O would be kept at 12·a₁₆·a₁₇² although its abundance is
// that times a₁₈.
TEST_F(IsotopologueTest, AbundanceIsTheWholeProductAtTheMinimum) {
    const double minimum = 12.0 * std::pow(0.99757, 1.0) * std::pow(0.00038, 2.0);
    const auto oxygen = *Isotopologue::isotopologues(Atom::forToken("O₄"), minimum, false);
    ASSERT_FALSE(oxygen.empty());
    for (const auto& molecule : oxygen) {
        EXPECT_NE(molecule.formula(), "¹⁶O¹⁷O₂¹⁸O");
        EXPECT_GE(molecule.abundance, minimum);
    }
}

// Each thread keeps working lists between patterns: patterns searched side by side on several
// threads give the lists of a lone search, and the lists hold no atom after the search returns.
TEST(IsotopologueSearch, ThreadsAndLaterSearchesShareNoState) {
    Element::load(chemistry::testing::elementsResource());
    const std::vector<std::pair<const char*, double>> cases{{"C!L254!NH!L377!NN!L65!NO!L75!NS!L6!N", 1e-6},
                                                            {"(H!L2!NO)!L20!NH", 0.0},
                                                            {"C!L60!N", 1e-6},
                                                            {"Fe!L30!NS!L20!NCl!L10!NBr!L8!NSn!L4!N", 1e-4}};
    std::vector<MoleculeList> alone;
    for (const auto& [markup, minimum] : cases)
        alone.push_back(*Isotopologue(read(markup)).getMolecules(false, minimum, false));

    std::vector<std::vector<MoleculeList>> found(4);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < found.size(); ++t)
            threads.emplace_back([&, t] {
                for (int round = 0; round < 3; ++round)
                    for (std::size_t c = 0; c < cases.size(); ++c) {
                        const auto& [markup, minimum] = cases[(c + t) % cases.size()];
                        auto molecules = *Isotopologue(read(markup)).getMolecules(false, minimum, false);
                        if (round == 2) found[t].push_back(std::move(molecules));
                    }
            });
    }
    for (std::size_t t = 0; t < found.size(); ++t)
        for (std::size_t c = 0; c < cases.size(); ++c) {
            SCOPED_TRACE(std::to_string(t) + " " + cases[(c + t) % cases.size()].first);
            expectSameList(found[t][c], alone[(c + t) % cases.size()]);
        }

    std::weak_ptr<Atom> atom;
    {
        const auto molecules = *Isotopologue(read("C!L100!NH!L202!N")).getMolecules(false, 1e-6, false);
        atom = molecules.back().atoms.front();
    }
    EXPECT_TRUE(atom.expired());
}

// The compact pattern is the molecule list without objects: the same isotopologues in the same
// order with the same abundances, each configuration the isotopes of its molecule.
TEST(IsotopologuePattern, DescribesTheMoleculeList) {
    Element::load(chemistry::testing::elementsResource());
    const std::vector<std::pair<const char*, double>> cases{
        {"C!L254!NH!L377!NN!L65!NO!L75!NS!L6!N", 1e-6}, {"(H!L2!NO)!L20!NH", 0.0}, {"C!L60!N", 1e-6},
        {"!U13!NCH!L4!N", 0.0},       // a labelled isotope kept whole
        {"NaC!L2!N", 0.0},            // an element of one isotope kept whole, first
        {"CCl!L30!N", 0.2},           // nothing left
        {"Fe!L30!NS!L20!NCl!L10!NBr!L8!NSn!L4!N", 1e-4}};
    IsotopologuePattern reused;
    std::vector<std::int64_t> counts;
    for (const auto& [markup, minimum] : cases) {
        SCOPED_TRACE(markup);
        const Isotopologue isotopologue(read(markup));
        const auto molecules = *isotopologue.getMolecules(false, minimum, false);
        const auto pattern = *isotopologue.getPattern(false, minimum);
        ASSERT_TRUE(isotopologue.getPattern(false, minimum, reused)); // after a different pattern
        for (const IsotopologuePattern* p : {&pattern, static_cast<const IsotopologuePattern*>(&reused)}) {
            ASSERT_EQ(p->size(), molecules.size());
            ASSERT_EQ(p->mass.size(), molecules.size());
            for (std::size_t q = 0; q < molecules.size(); ++q) {
                SCOPED_TRACE(q);
                EXPECT_EQ(p->abundance[q], molecules[q].abundance);
                EXPECT_NEAR(p->mass[q], molecules[q].mass(), 1e-9 * molecules[q].mass());
                // the configuration lists the counts of the molecule's atoms, part by part
                p->configuration(q, counts);
                std::vector<std::int64_t> expected;
                std::size_t atom = 0;
                const auto choice = p->compositionsOf(q);
                for (std::size_t j = 0; j < p->parts.size(); ++j) {
                    const auto& part = p->parts[j];
                    for (const auto c : part.countsOf(choice[j])) {
                        expected.push_back(c);
                        if (c == 0) continue;
                        ASSERT_LT(atom, molecules[q].atoms.size());
                        EXPECT_EQ(molecules[q].atoms[atom]->multiplicity(), c);
                        ++atom;
                    }
                }
                EXPECT_EQ(atom, molecules[q].atoms.size());
                EXPECT_EQ(counts, expected);
            }
        }
    }
}

TEST_F(IsotopologueTest, PatternParts) {
    const auto pattern = *Isotopologue(read("!U13!NCH!L4!N")).getPattern(false, 0.0);
    ASSERT_EQ(pattern.parts.size(), 2u);
    const auto& hydrogen = pattern.parts[0];
    EXPECT_TRUE(hydrogen.isSplit());
    EXPECT_EQ(hydrogen.width, hydrogen.isotopes.size());
    EXPECT_EQ(hydrogen.size(), 5u);
    EXPECT_EQ(std::vector<std::int64_t>(hydrogen.countsOf(1).begin(), hydrogen.countsOf(1).end()),
              (std::vector<std::int64_t>{3, 1}));
    const auto& carbon = pattern.parts[1];
    EXPECT_FALSE(carbon.isSplit());
    ASSERT_TRUE(carbon.atom);
    EXPECT_EQ(carbon.atom->massNumber(), 13);
    EXPECT_EQ(carbon.size(), 1u);
    EXPECT_EQ(carbon.abundance[0], 1.0);
    EXPECT_EQ(carbon.countsOf(0)[0], 1);

    EXPECT_FALSE(Isotopologue(std::optional<Atoms>{}).getPattern(false, 0.0));
    IsotopologuePattern reused = pattern;
    EXPECT_FALSE(Isotopologue(std::optional<Atoms>{}).getPattern(false, 0.0, reused));
    EXPECT_EQ(reused.size(), 0u);
    EXPECT_TRUE(reused.parts.empty());
    // atoms without element leave no part
    EXPECT_EQ(Isotopologue(std::optional<Atoms>{Atoms{Atom::forToken("Qx")}}).getPattern(false, 0.0)->size(), 0u);
}

// The molecules of a list make their atoms on first read: readers on several threads at once
// get the same atom objects, copies share them, molecules built on one composition share that
// composition's atoms, and an edited copy becomes a list of its own.
TEST_F(IsotopologueTest, MoleculesMakeTheirAtomsOnceOnFirstRead) {
    const auto molecules = *Isotopologue(read("C!L20!NH!L30!NO!L3!N")).getMolecules(false, 1e-5, false);
    ASSERT_GT(molecules.size(), 8u);
    const auto copies = molecules;
    std::vector<std::vector<Atoms>> seen(4);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back([&, t] {
                for (std::size_t q = 0; q < molecules.size(); ++q) {
                    const auto& molecule = (t % 2 == 0 ? molecules : copies)[(q + t) % molecules.size()];
                    seen[t].push_back(molecule.atoms);
                }
            });
    }
    for (std::size_t q = 0; q < molecules.size(); ++q) {
        const Atoms& atoms = molecules[q].atoms;
        EXPECT_EQ(copies[q].atoms, atoms); // the same objects
        for (std::size_t t = 0; t < seen.size(); ++t) EXPECT_EQ(seen[t][(q + molecules.size() - t) % molecules.size()], atoms);
    }
    // The first two molecules differ only in carbon, which varies fastest: their oxygen atoms
    // are the same objects.
    EXPECT_NE(molecules[0].atoms.front(), molecules[1].atoms.front());
    EXPECT_EQ(molecules[0].atoms.back(), molecules[1].atoms.back());

    auto edited = molecules[2];
    edited.atoms.push_back(Atom::forToken("Na"));
    EXPECT_EQ(edited.atoms.size(), molecules[2].atoms.size() + 1);
    EXPECT_EQ(edited.formula(), molecules[2].formula() + "Na");
    const auto reread = *Isotopologue(read("C!L20!NH!L30!NO!L3!N")).getMolecules(false, 1e-5, false);
    EXPECT_EQ(molecules[2].formula(), reread[2].formula());
}

static_assert(std::random_access_iterator<MoleculeList::const_iterator>);

// A list makes its molecules as they are read: every read of an index gives the same molecule,
// and a molecule read (or all of them, taken at once) keeps its atoms after the list is gone.
TEST_F(IsotopologueTest, MoleculesReadOffAListOutliveIt) {
    std::optional<MoleculeList> list = *Isotopologue(read("C!L20!NH!L30!NO!L3!N")).getMolecules(false, 1e-5, false);
    ASSERT_GT(list->size(), 8u);
    const auto all = list->vector();
    ASSERT_EQ(all.size(), list->size());
    std::size_t q = 0;
    for (const auto& molecule : *list) {
        SCOPED_TRACE(q);
        const auto again = (*list)[q];
        EXPECT_EQ(molecule.id(), again.id());
        EXPECT_EQ(molecule.abundance, all[q].abundance);
        EXPECT_EQ(molecule.multiplicity, all[q].multiplicity);
        EXPECT_EQ(Atoms(molecule.atoms), Atoms(all[q].atoms)); // the same objects
        ++q;
    }
    EXPECT_EQ(q, list->size());
    EXPECT_EQ((list->end() - list->begin()), static_cast<std::ptrdiff_t>(list->size()));
    EXPECT_EQ(list->begin()[3].id(), (*list)[3].id());

    const auto kept = list->back();
    const auto formula = list->back().formula();
    std::weak_ptr<Atom> atom = kept.atoms.front();
    // Molecules read through the iterators borrow the list; what is made of them is their own.
    std::vector<Molecule> copied, moved;
    for (const auto& molecule : *list) copied.push_back(molecule);
    for (Molecule molecule : *list) moved.push_back(std::move(molecule));
    auto first = *list->begin();
    const Molecule last = list->begin()[static_cast<std::ptrdiff_t>(list->size() - 1)];
    const auto firstFormula = list->front().formula();
    list.reset();
    EXPECT_EQ(kept.formula(), formula);
    EXPECT_EQ(all.back().formula(), formula);
    EXPECT_FALSE(atom.expired());
    ASSERT_EQ(copied.size(), all.size());
    ASSERT_EQ(moved.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(copied[i].formula(), all[i].formula());
        EXPECT_EQ(Atoms(moved[i].atoms), Atoms(all[i].atoms));
    }
    EXPECT_EQ(first.formula(), firstFormula);
    EXPECT_EQ(last.formula(), formula);
    first.atoms.push_back(Atom::forToken("Na"));
    EXPECT_EQ(first.formula(), firstFormula + "Na");

    EXPECT_TRUE(MoleculeList().empty());
    EXPECT_EQ(MoleculeList().begin(), MoleculeList().end());
}

namespace {

// The former abundance of a molecule: its sum formula's candidates (each element's atoms merged
// and spread, the lists joined with `combine`) made in full and searched for the molecule.
double formerAbundance(const Molecule& molecule, double minimumAbundance) {
    if (!molecule.hasValidMultiplicities()) return 1.0;
    std::vector<Molecule> candidates;
    const auto groups = Atom::mergeIsotopes(Atom::decompose(molecule.atoms));
    for (const auto& group : *groups) {
        const auto variants = Isotopologue::isotopologues(group, minimumAbundance, false);
        if (variants) candidates = Isotopologue::combine(*variants, candidates, minimumAbundance);
    }
    for (const auto& candidate : candidates)
        if (candidate == molecule) return candidate.abundance;
    return 1.0;
}

} // namespace

// A molecule's abundance is found on the compact pattern; it is the candidate search's, to the
// bit, for every isotopologue and for compositions the minimum leaves out.
TEST_F(IsotopologueTest, AbundanceOfAMoleculeIsThatOfItsCandidate) {
    const std::vector<std::pair<const char*, double>> lists{
        {"C!L6!NH!L6!N", 0.0}, {"(H!L2!NO)!L3!NH", 1e-6}, {"C!L3!NH!L8!NO!L2!NS", 1e-7}, {"NaCl!L2!N", 0.0},
        {"C!L10!NH!L4!NO!L2!N", 1e-4}};
    for (const auto& [markup, minimum] : lists) {
        const auto molecules = *Isotopologue(read(markup)).getMolecules(false, 0.0, false);
        for (const auto& molecule : molecules) {
            SCOPED_TRACE(std::string(markup) + " " + molecule.formula());
            const auto copy = Molecule(std::nullopt, molecule.atoms, 1.0, 1, "");
            EXPECT_EQ(copy.computeAbundance(false, minimum), formerAbundance(copy, minimum));
        }
    }
    const char* formulas[] = {"!U13!NC!U2!NH!L4!N", "!U12!NC!L2!N!U13!NC(H!L2!NO)!L2!N", "!U14!NC!L2!N", "CH!L4!N",
                              "!U13!NC!L25!N", "!U2!NH!U1!NH!U18!NO"};
    for (const auto* formula : formulas)
        for (const double minimum : {0.0, 1e-4, 0.3}) {
            SCOPED_TRACE(std::string(formula) + " " + std::to_string(minimum));
            const auto molecule = read(formula);
            EXPECT_EQ(molecule.computeAbundance(false, minimum), formerAbundance(molecule, minimum));
        }
}

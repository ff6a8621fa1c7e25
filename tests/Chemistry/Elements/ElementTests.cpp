/*
 * Checks the element table that Element keeps behind its static functions: how it is read from
 * property lists, how it is looked up, and how it behaves while it is being replaced. The table is
 * shared by the whole process, so tests load the file they need before they look anything up, and
 * the ElementLookups tests rely on their base class for that. A successful load replaces the
 * table, while a failed one must leave the table in use untouched. The last test needs a process
 * in which nothing has been loaded, so it runs its checks in a child and reads the result from the
 * exit code.
 */
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "Chemistry/ChemistryFixtures.hpp"
#include "Chemistry/Elements/Element.hpp"

using namespace chemistry;
using chemistry::testing::fixture;

namespace {

// Returns a reference into the caller's vector, so that vector must outlive the result. The first
// match wins, and a missing name throws, which ends the test there instead of letting it go on
// without an element.
const Element& byName(const std::vector<Element>& elements, const std::string& name) {
    for (const auto& e : elements)
        if (e.name == name) return e;
    throw std::runtime_error("no element " + name);
}

} // namespace

class ElementReading : public chemistry::testing::RestoresElements {};
class ElementLoading : public chemistry::testing::RestoresElements {};

TEST_F(ElementReading, EmptyDictionaryGivesEveryDefault) {
    Element::load(fixture("EdgeElements.plist"));
    const auto elements = Element::elements();
    // An assertion that stops the test, because elements[0] below needs a non-empty table.
    ASSERT_EQ(elements.size(), 3u);
    const auto& e = elements[0];
    EXPECT_EQ(e.name, "?");
    EXPECT_EQ(e.symbol, "?");
    EXPECT_EQ(e.casNumber, "?");
    EXPECT_EQ(e.discoveryYear, "?");
    EXPECT_EQ(e.atomicNumber, 0);
    EXPECT_EQ(e.elementCategory, ElementCategory::unknown);
    EXPECT_EQ(e.stateOfMatter, StateOfMatter::unknown);
    EXPECT_TRUE(e.isotopes.empty());
    // The first ionisation energy is a plain quantity, so a missing entry reads as 0 J/mol. The
    // fields tested together below are optional and stay without a value instead.
    EXPECT_EQ(e.ionisationEnergy.value(), 0.0);
    EXPECT_EQ(e.ionisationEnergy.unit()->symbol(), "J/mol");
    EXPECT_FALSE(e.ionisationEnergySecond || e.oxidationStates || e.electronConfiguration || e.meltingPoint ||
                 e.brinellHardness || e.crystalStructure || e.magneticOrdering || e.density);
    EXPECT_EQ(e.maxIsotopeAbundance(), 0.0);
}

TEST_F(ElementReading, ValuesUnitsAndMalformedEntries) {
    // A malformed value costs only its own field: the load succeeds and the entry's other fields
    // are still read.
    Element::load(fixture("EdgeElements.plist"));
    const auto elements = Element::elements();
    const auto& e = byName(elements, "Testium");
    EXPECT_DOUBLE_EQ(e.ionisationEnergy.value(), 13598.0);
    EXPECT_EQ(e.ionisationEnergy.unit()->symbol(), "J/mol");
    ASSERT_TRUE(e.ionisationEnergySecond);
    EXPECT_DOUBLE_EQ(e.ionisationEnergySecond->value(), 2000.0); // an integer stands for a real
    EXPECT_FALSE(e.ionisationEnergyThird);
    EXPECT_TRUE(e.isRadioactive);
    EXPECT_EQ(e.group, 17);
    EXPECT_EQ(e.horizontalPosition, 17);
    EXPECT_EQ(e.verticalPosition, 7);
    EXPECT_EQ(e.elementCategory, ElementCategory::nobleGas);
    EXPECT_EQ(e.stateOfMatter, StateOfMatter::arteficial);
    EXPECT_FALSE(e.brinellHardness); // a text is no array of numbers
    // An empty array and a wrongly typed value are kept apart: this list has a value with no
    // entries, whereas brinellHardness above has no value at all.
    ASSERT_TRUE(e.vickersHardness);
    EXPECT_TRUE(e.vickersHardness->empty());
    EXPECT_FALSE(e.crystalStructure); // "rhombohedral" lacks its zero-width space
    EXPECT_FALSE(e.magneticOrdering);
    // Comparing the optional directly with a vector also covers absence, since an empty optional
    // equals no vector.
    EXPECT_EQ(e.oxidationStates, (std::vector<std::int64_t>{-1, 1, 3}));
    ASSERT_TRUE(e.meltingPoint);
    EXPECT_EQ(e.meltingPoint->value(), 700.0);
    EXPECT_EQ(e.density->unit()->symbol(), "kg/m³");
    // exactly one isotope: the largest abundance is 1 whatever is stored
    EXPECT_EQ(e.maxIsotopeAbundance(), 1.0);
    EXPECT_EQ(e.isotopes[0].atomicNumber, 117);

    const auto& carbon = byName(elements, "Carbon");
    ASSERT_EQ(carbon.isotopes.size(), 2u);
    EXPECT_EQ(carbon.isotopes[0].neutronNumber, 7); // file order is kept
    EXPECT_EQ(carbon.crystalStructure, CrystalStructure::hcp);
    ASSERT_TRUE(carbon.brinellHardness);
    EXPECT_EQ(carbon.brinellHardness->size(), 2u);
    EXPECT_EQ((*carbon.brinellHardness)[1].value(), 2.0);
    EXPECT_EQ((*carbon.brinellHardness)[1].unit()->symbol(), "MPa");
}

TEST_F(ElementReading, TextForms) {
    Element::load(fixture("SmallElements.plist"));
    const auto carbon = Element::element("C");
    ASSERT_TRUE(carbon);
    // One line for the element, then one per isotope, with a line break between lines but none at
    // the end. Whole masses are written without decimals, so 12 rather than 12.0.
    EXPECT_EQ(carbon->description(),
              "name: Carbon symbol: C a: 6 atomic weight: 12.011u\n"
              " a: 6 n: 6 mass: 12 abundance: 0.9893\n"
              " a: 6 n: 7 mass: 13.00335483507 abundance: 0.0107");
    // The edge-case file gives carbon hcp and this one fcdc, so the structure comes from the
    // loaded file and is not tied to the symbol.
    EXPECT_EQ(carbon->crystalStructure, CrystalStructure::fcdc);
    EXPECT_EQ(carbon->magneticOrdering, MagneticOrdering::diamagnetic);
}

TEST_F(ElementLoading, UnreadableFilesAreReportedAndRetried) {
    for (const auto* name : {"Corrupt.plist", "NotAnArray.plist", "MixedEntries.plist", "Missing.plist"}) {
        SCOPED_TRACE(name);
        // Loaded anew for every name, so that each failing load starts from a known good table.
        Element::load(fixture("SmallElements.plist"));
        const auto before = Element::elements();
        EXPECT_THROW(Element::load(fixture(name)), ElementError);
        // the table in use stays whole
        EXPECT_TRUE(Element::isLoaded());
        EXPECT_EQ(Element::elements().size(), before.size());
        // Every load hands out new uuids, as the next test shows. An unchanged uuid therefore
        // proves that the old table was kept, not rebuilt with equal contents.
        EXPECT_EQ(Element::elements().front().uuid, before.front().uuid);
    }
    // get() belongs inside the checked expression: it waits for the load, and a failure in the
    // background reaches the caller through it.
    EXPECT_THROW(Element::loadAsync(fixture("Corrupt.plist")).get(), ElementError);
}

TEST_F(ElementLoading, ReloadGivesNewIdentitiesThatStillCompareEqual) {
    Element::load(fixture("SmallElements.plist"));
    const auto first = Element::element("O");
    Element::loadAsync(fixture("SmallElements.plist")).get();
    const auto second = Element::element("O");
    ASSERT_TRUE(first && second);
    // The first oxygen stays usable after the table it came from has been replaced.
    EXPECT_NE(first->uuid, second->uuid);
    EXPECT_EQ(*first, *second);
    // Equal elements must hash alike, so the uuid has to stay out of the hash as well as out of
    // the comparison.
    EXPECT_EQ(std::hash<Element>{}(*first), std::hash<Element>{}(*second));
    EXPECT_FALSE(*first == *Element::element("C"));
}

TEST_F(ElementLoading, ConcurrentLookupsNeverSeeAnEmptyTable) {
    Element::load(fixture("SmallElements.plist"));
    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    // Declared after the two atomics, so the threads are joined before the variables they refer to
    // are destroyed.
    std::vector<std::jthread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop)
                if (!Element::element("Na")) ++misses;
        });
    for (int i = 0; i < 30; ++i) {
        // Odd rounds load in the background and even ones directly, 15 of each. Waiting in get()
        // keeps loads from overlapping one another, so only the readers run alongside a load.
        if (i % 2) Element::loadAsync(fixture("SmallElements.plist")).get();
        else Element::load(fixture("SmallElements.plist"));
    }
    // The readers watch this flag and not the stop token of std::jthread; without it the joins in
    // clear() would wait forever. Once clear() returns, the count of misses is final.
    stop = true;
    readers.clear();
    EXPECT_EQ(misses, 0);
}

class ElementLookups : public chemistry::testing::SmallTable {};

TEST_F(ElementLookups, BySymbolAndByAtomicNumber) {
    EXPECT_FALSE(Element::element(std::nullopt));
    EXPECT_FALSE(Element::element("Xx"));
    EXPECT_FALSE(Element::element("c")); // case matters
    EXPECT_EQ(Element::atomicNumberFor("Cl"), 17);
    EXPECT_EQ(Element::symbolForAtomicNumber(8), std::vector<std::string>{"O"});
    // The result is a list, so an unknown number gives an empty one, where the single-value
    // lookups give no value.
    EXPECT_TRUE(Element::symbolForAtomicNumber(99).empty());
    EXPECT_EQ(Element::atomicWeightFor("Na"), 22.98976928);
    EXPECT_EQ(Element::atomicWeightForAtomicNumber(6), 12.011);
    EXPECT_FALSE(Element::atomicWeightForAtomicNumber(5));
    EXPECT_DOUBLE_EQ(Element::ionisationEnergyFor("Na")->value(), 495800.0);
    EXPECT_DOUBLE_EQ(Element::ionisationEnergyForAtomicNumber(1)->value(), 1312000.0);
    EXPECT_EQ(Element::isotopesFor("O")->size(), 3u);
    // Element 43 is in the table without isotopes and gives an empty list; the unknown symbol Q
    // gives no list at all.
    EXPECT_EQ(Element::isotopesForAtomicNumber(43)->size(), 0u);
    EXPECT_FALSE(Element::isotopesFor("Q"));
    EXPECT_EQ(Element::maxIsotopicAbundanceFor("Cl"), 0.7576);
    EXPECT_EQ(Element::maxIsotopicAbundanceForAtomicNumber(11), 1.0);
    EXPECT_EQ(Element::maxIsotopicAbundanceFor("Tc"), 0.0);
}

TEST_F(ElementLookups, IsotopesByNeutronAndMassNumber) {
    EXPECT_TRUE(Element::isotopeExist("C", 7));
    EXPECT_FALSE(Element::isotopeExist("C", 8));
    EXPECT_FALSE(Element::isotopeExist("Q", 7));
    // The neutron number comes first here: 10 neutrons and atomic number 8, so mass number 18. The
    // other lookups by atomic number in this test take the atomic number first, and as both are
    // integers a swap still compiles.
    EXPECT_TRUE(Element::isotopeExistForAtomicNumber(10, 8));
    EXPECT_EQ(Element::massNumberFor("C", 8), 14); // no isotope test by symbol
    // By atomic number the isotope must be listed: 6 + 8 gives nothing, while 6 + 7 gives 13.
    EXPECT_FALSE(Element::massNumberForAtomicNumber(6, 8));
    EXPECT_EQ(Element::massNumberForAtomicNumber(6, 7), 13);
    EXPECT_EQ(Element::isotopicMassFor("O", 10), 17.99915961286);
    EXPECT_EQ(Element::isotopicMassForAtomicNumber(17, 20), 36.965902602);
    EXPECT_EQ(Element::abundanceFor("H", 1), 0.000115);
    EXPECT_EQ(Element::abundanceForAtomicNumber(20, 26), 0.00004);
    EXPECT_FALSE(Element::abundanceFor("H", 2));
    EXPECT_EQ(Element::isotopicMassWithMassNumber("C", 13), 13.00335483507);
    EXPECT_EQ(Element::abundanceWithMassNumber("Cl", 37), 0.2424);
    EXPECT_FALSE(Element::abundanceWithMassNumber("Cl", 36));

    const auto oxygen = Element::element("O");
    EXPECT_FALSE(oxygen->isotope(11));
    // Asked for the mass alone, a missing isotope gives 0.0, which a caller can't tell from a
    // stored zero; isotope() shows the absence.
    EXPECT_EQ(oxygen->isotopeMass(11), 0.0);
    EXPECT_EQ(oxygen->isotopeAbundance(9), 0.00038);
    EXPECT_EQ(oxygen->numberOfStableIsotopes(), 3);
    EXPECT_EQ(oxygen->mostAbundantIsotope()->neutronNumber, 8);
    const Isotope isotope(8, 9, 16.99913175650, 0.00038);
    EXPECT_EQ(isotope.massNumber(), 17);
    EXPECT_EQ(isotope.description(), "a: 8 n: 9 mass: 16.9991317565 abundance: 0.00038");
}

// The shipped table: a few checks against independent values.
TEST(ElementsResource, AbundancesSumToOneAndWaterHasItsMonoisotopicMass) {
    Element::load(chemistry::testing::elementsResource());
    const auto elements = Element::elements();
    EXPECT_EQ(elements.size(), 118u);
    for (const auto& e : elements) {
        SCOPED_TRACE(e.symbol);
        double sum = 0;
        for (const auto& i : e.isotopes) sum += i.abundance;
        // An element without isotopes would sum to 0 and fail, so every shipped element needs at
        // least one, unlike element 43 in the small table.
        EXPECT_NEAR(sum, 1.0, 1e-6);
        // The pointer difference is the element's index, so the table must run from 1 to 118 in
        // order and without gaps. The loop has to bind by reference for this to work.
        EXPECT_EQ(e.atomicNumber, &e - elements.data() + 1);
    }
    const double water = 2 * *Element::isotopicMassWithMassNumber("H", 1) + *Element::isotopicMassWithMassNumber("O", 16);
    EXPECT_NEAR(water, 18.010565, 1e-6);
    EXPECT_EQ(Element::element("Fe")->crystalStructure, CrystalStructure::bcc);
    EXPECT_EQ(Element::element("C")->crystalStructure, CrystalStructure::fcdc);
    EXPECT_EQ(Element::element("He")->elementCategory, ElementCategory::nobleGas);
    EXPECT_EQ(Element::element("Fe")->elementCategory, ElementCategory::transitionMetal);
    EXPECT_EQ(Element::element("Og")->stateOfMatter, StateOfMatter::arteficial);
    EXPECT_NEAR(Element::ionisationEnergyFor("H")->value(), 1312000.0, 1000.0);
}

// Property texts of the sources carry their unit's power of ten; a text without a number of its
// own ("high") gives no value, never the unit's factor.
TEST(ElementsResource, ResistivitiesAreTheNumbersOfTheSource) {
    Element::load(chemistry::testing::elementsResource());
    ASSERT_TRUE(Element::element("Cu")->resistivity);
    EXPECT_DOUBLE_EQ(Element::element("Cu")->resistivity->value(), 1.72e-8);
    EXPECT_EQ(Element::element("Cu")->resistivity->unit()->symbol(), "Ω∙m");
    EXPECT_DOUBLE_EQ(Element::element("Fe")->resistivity->value(), 10e-8);
    EXPECT_DOUBLE_EQ(Element::element("C")->resistivity->value(), 1000e-8); // "about 1000"
    EXPECT_FALSE(Element::element("Se")->resistivity);                       // "high"
    EXPECT_FALSE(Element::element("B")->resistivity);                        // "> 10¹²"
}

// Runs in a fresh process, where no table has been loaded yet.
TEST(ElementLoadingDeathTest, FailedFirstLoadLeavesTheTableUnloaded) {
    // This style runs the test binary again for the child. A plain fork would inherit whatever
    // table earlier tests had loaded, and the first check of isLoaded() would fail.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = !Element::isLoaded();
            try {
                Element::load(fixture("Corrupt.plist"));
                // Reached only if the corrupt file loads without an error. The child reports
                // through its exit code alone, so every check is folded into ok.
                ok = false;
            } catch (const ElementError&) {
            }
            ok = ok && !Element::isLoaded() && Element::elements().empty();
            Element::load(fixture("SmallElements.plist")); // a later load retries
            ok = ok && Element::isLoaded() && Element::element("Ca");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

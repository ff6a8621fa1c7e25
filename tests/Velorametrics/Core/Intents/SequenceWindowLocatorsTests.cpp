/*
 * Checks how window locators are written to and read from JSON and property lists, and how they
 * compare and hash. Small helpers send a locator through an encoder and the matching decoder, and
 * the result must equal what went in. Two fixed ids serve throughout, so the JSON can be compared
 * as exact text. Locators that hold only a project share one template of checks, run once per
 * type.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Velorametrics/Core/Intents/WindowLocators.hpp"

namespace velorametrics {
namespace {

// Written in upper case because the encoder prints ids that way; the expected JSON repeats these
// texts literally. Both are valid ids, so the dereference finds a value.
const auto projectID = *platform::UUID::fromString("0A1B2C3D-0000-4000-8000-00000000000A");
const auto spectrumID = *platform::UUID::fromString("0A1B2C3D-0000-4000-8000-00000000000B");

// Text that can't be decoded throws, so a broken round trip fails the calling test even before the
// comparison.
template <class Locator> Locator throughJSON(const Locator& locator) {
    return platform::JSONDecoder().decode<Locator>(platform::JSONEncoder().encode(locator));
}
template <class Locator> Locator throughPlist(const Locator& locator) {
    return platform::PropertyListDecoder().decode<Locator>(platform::PropertyListEncoder().encode(locator));
}

TEST(SequenceWindowLocators, CodeWithTheirTwoKeys) {
    const MoleculeSequenceWindowLocator molecule{projectID, spectrumID};
    // Compares the whole text, so key names, key order and the lack of blanks are all fixed by
    // this line.
    EXPECT_EQ(platform::JSONEncoder().encode(molecule),
              R"({"id":"0A1B2C3D-0000-4000-8000-00000000000A","spectrumID":"0A1B2C3D-0000-4000-8000-00000000000B"})");
    EXPECT_EQ(throughJSON(molecule), molecule);
    EXPECT_EQ(throughPlist(molecule), molecule);

    // Only the cluster locator may lack its spectrum; the molecule locator needs both ids.
    const ClusterSequenceWindowLocator cluster{projectID, spectrumID}, bare{projectID, std::nullopt};
    EXPECT_EQ(throughJSON(cluster), cluster);
    EXPECT_EQ(throughPlist(cluster), cluster);
    EXPECT_EQ(platform::JSONEncoder().encode(bare), R"({"id":"0A1B2C3D-0000-4000-8000-00000000000A"})")
        << "an absent spectrum is left out";
    EXPECT_EQ(throughPlist(bare), bare);
    // Lower-case ids are read; a null spectrum reads as absent.
    EXPECT_EQ(platform::JSONDecoder().decode<ClusterSequenceWindowLocator>(
                  R"({"id":"0a1b2c3d-0000-4000-8000-00000000000a","spectrumID":null})"),
              bare);
}

TEST(SequenceWindowLocators, MissingKeysFailToDecode) {
    const platform::JSONDecoder decoder;
    const auto id = R"({"id":"0A1B2C3D-0000-4000-8000-00000000000A"})";
    const auto spectrum = R"({"spectrumID":"0A1B2C3D-0000-4000-8000-00000000000B"})";
    // The same text that decodes to a cluster locator without a spectrum is refused for a molecule
    // locator.
    EXPECT_THROW(decoder.decode<MoleculeSequenceWindowLocator>(id), platform::DecodingError);
    EXPECT_THROW(decoder.decode<MoleculeSequenceWindowLocator>(spectrum), platform::DecodingError);
    EXPECT_THROW(decoder.decode<ClusterSequenceWindowLocator>(spectrum), platform::DecodingError);
    // A malformed id is an error of its own and doesn't count as a missing value.
    EXPECT_THROW(decoder.decode<ClusterSequenceWindowLocator>(R"({"id":"not an id"})"), platform::DecodingError);
}

TEST(SequenceWindowLocators, EqualityAndHashingTellSpectraApart) {
    const auto other = platform::UUID::random();
    const ClusterSequenceWindowLocator a{projectID, spectrumID}, b{projectID, other}, none{projectID, std::nullopt};
    EXPECT_NE(a, b);
    EXPECT_NE(a, none);
    EXPECT_EQ(a, (ClusterSequenceWindowLocator{projectID, spectrumID}));
    std::unordered_set<ClusterSequenceWindowLocator> clusters{a, b, none, a};
    // Four entries go in, but a is there twice, so three remain. If the spectrum were left out of
    // the comparison, windows for different spectra of one project would merge into one.
    EXPECT_EQ(clusters.size(), 3u);
    // Unequal values may share a hash by the rules of std::hash; this asks for more, namely that
    // an absent spectrum changes the result.
    EXPECT_NE(std::hash<ClusterSequenceWindowLocator>{}(a), std::hash<ClusterSequenceWindowLocator>{}(none));
    std::unordered_set<MoleculeSequenceWindowLocator> molecules{{projectID, spectrumID}, {projectID, other},
                                                                {projectID, spectrumID}};
    EXPECT_EQ(molecules.size(), 2u);
    EXPECT_NE(WindowLocator(a), WindowLocator(b));
}

// The type can't be deduced from the empty parameter list, so callers must name it. It has to be
// constructible from a project id alone.
template <class Locator> void expectProjectLocatorCoding() {
    const Locator locator{projectID};
    EXPECT_EQ(platform::JSONEncoder().encode(locator), R"({"id":"0A1B2C3D-0000-4000-8000-00000000000A"})");
    EXPECT_EQ(throughJSON(locator), locator);
    EXPECT_EQ(throughPlist(locator), locator);
    EXPECT_THROW(platform::JSONDecoder().decode<Locator>("{}"), platform::DecodingError);
    // A number where the id text belongs is refused just as a missing key is.
    EXPECT_THROW(platform::JSONDecoder().decode<Locator>(R"({"id":7})"), platform::DecodingError);
    EXPECT_EQ(std::hash<Locator>{}(locator), std::hash<Locator>{}(Locator{projectID}));
    // The spectrum's id merely serves as a second, different id here.
    EXPECT_NE(locator, Locator{spectrumID});
}

TEST(SpeedDependenceWindowLocators, CodeTheirProjectAndAreDistinctWindowValues) {
    expectProjectLocatorCoding<MoleculeSpeedDependenceWindowLocator>();
    expectProjectLocatorCoding<CompositionSpeedDependenceWindowLocator>();
    expectProjectLocatorCoding<LineAreaSpeedDependenceWindowLocator>();
    // All of these hold the same project id, so only the kind of window can make the wrapped
    // values differ.
    EXPECT_NE(WindowLocator(MoleculeSpeedDependenceWindowLocator{projectID}),
              WindowLocator(CompositionSpeedDependenceWindowLocator{projectID}));
    EXPECT_NE(WindowLocator(LineAreaSpeedDependenceWindowLocator{projectID}),
              WindowLocator(CompositionSpeedDependenceWindowLocator{projectID}));
}

} // namespace
} // namespace velorametrics

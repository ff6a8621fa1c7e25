/*
 * Checks how body names, numeric codes and catalogue cases map onto each other. The fixture tests
 * go through the toolkit's name tables, which kernel text can extend or override, and through the
 * display names that depend on them. The catalogue tests cover the enumeration's fixed data:
 * codes, names, classification, parent bodies, groups and the stored form. Lookups that find
 * nothing return an empty optional, whereas parent and frame queries answer with an explicit
 * unknown or undefined case.
 */
#include <gtest/gtest.h>

#include "LogCapture.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Spice/Bodies/SpiceObject.hpp"
#include "Spice/Frames/SpiceFrame.hpp"
#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/Bodies.hpp"
#include "Spice/Toolkit/Pool.hpp"

using namespace spice;
using O = SpiceObject;

namespace {
// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class BodyLookups : public spicetest::SpiceTest {};
} // namespace

TEST_F(BodyLookups, NamesMatchWithoutCaseAndWithBlanksCompressed) {
    EXPECT_EQ(Spice::bodn2c("SATURN"), 699);
    EXPECT_EQ(Spice::bodn2c("  saturn "), 699);
    // Runs of blanks and a tab count as one space. The result 0 is a real code, so callers must
    // test for presence and not for a non-zero value.
    EXPECT_EQ(Spice::bodn2c("solar   system\tbarycenter"), 0);
    EXPECT_EQ(Spice::bodn2c("Earth-Moon Barycenter"), 3); // an alias
    EXPECT_EQ(Spice::bodn2c("cas"), -82);
    EXPECT_EQ(Spice::bodn2c("Europa Clipper"), -159);
    EXPECT_FALSE(Spice::bodn2c("Vulcan"));
    EXPECT_FALSE(Spice::bodn2c(""));
    EXPECT_EQ(Spice::bodc2n(-82), "CASSINI"); // the last name of a code is its preferred one
    EXPECT_EQ(Spice::bodc2n(-77), "GALILEO ORBITER");
    EXPECT_FALSE(Spice::bodc2n(9999));
    EXPECT_EQ(spiceObjectFromName("saturn"), O::saturn);
    EXPECT_FALSE(spiceObjectFromName("Vulcan"));
    EXPECT_FALSE(spiceObjectFromName("DSS-14")); // known to the toolkit, not catalogued
}

TEST_F(BodyLookups, KernelNamesTakePrecedence) {
    // Names and codes pair up by position: 'My  Probe' goes with -999 and 'SATURN' with -82.
    toolkit::lmpool_c({"\\begindata", "NAIF_BODY_NAME += ( 'My  Probe' 'SATURN' )", "NAIF_BODY_CODE += ( -999 -82 )"});
    EXPECT_EQ(Spice::bodn2c("MY PROBE"), -999);
    // Blanks are compressed for matching only; the way back returns the name as it was written,
    // with both spaces.
    EXPECT_EQ(Spice::bodc2n(-999), "My  Probe");
    // The kernel assignment wins over the built-in code 699 that the previous test finds for the
    // same name.
    EXPECT_EQ(Spice::bodn2c("saturn"), -82);
    EXPECT_EQ(Spice::bodc2n(-82), "SATURN");
    EXPECT_FALSE(Spice::bodc2n(699)); // its only name now names another body
    // Appends a code without a name. The lookup then throws, even though the entry for saturn
    // itself is still in place.
    toolkit::lmpool_c({"\\begindata", "NAIF_BODY_CODE += ( 1 )"});
    EXPECT_THROW(Spice::bodn2c("saturn"), SpiceError); // the lists no longer pair up
}

TEST_F(BodyLookups, EveryCataloguedBodyResolves) {
    std::size_t resolved = 0;
    for (O object : platform::allCases<O>()) {
        const bool known = Spice::bodc2n(naifID(object)).has_value();
        const auto code = static_cast<std::int64_t>(object);
        // These seven codes are in the catalogue but have no name in the toolkit. With 272 cases
        // in total, 265 remain, the count expected after the loop.
        const bool unnamed = code == 9999 || code == -1000 || code == -1003 || code == -1004 || code == -1005 ||
                             code == -1007 || code == -650;
        EXPECT_EQ(known, !unnamed) << code;
        resolved += known;
    }
    EXPECT_EQ(resolved, 265u);
}

TEST_F(BodyLookups, DisplayNamesOfSpacecraftComeFromTheToolkit) {
    testsupport::LogCapture log("Spice", "Spice");
    EXPECT_EQ(displayName(O::geotail), "GEOTAIL");
    EXPECT_EQ(displayName(O::europa_orbiter), "Europa Clipper (obsolete)");
    EXPECT_EQ(displayName(O::europa_clipper), "Europa Clipper");
    // Successful lookups must not log anything; this also empties the capture before the failing
    // ones.
    EXPECT_TRUE(log.take().empty());
    // Gives GEOTAIL to another code, so the spacecraft's own code is left without a name.
    toolkit::lmpool_c({"\\begindata", "NAIF_BODY_NAME = 'GEOTAIL'", "NAIF_BODY_CODE = -12345"});
    EXPECT_EQ(displayName(O::geotail), "???");
    // Asked twice on purpose: the failure is not remembered, and each call logs its own error.
    EXPECT_EQ(displayName(O::geotail), "???");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"error|Undefined Spice ID -1", "error|Undefined Spice ID -1"}));
}

TEST(SpiceObjectCatalogue, CasesCodesAndNames) {
    const auto& all = platform::allCases<O>();
    ASSERT_EQ(all.size(), 272u);
    // Position in the list is independent of the code: the unknown case comes first although its
    // code is 9999.
    EXPECT_EQ(all[0], O::unknown);
    EXPECT_EQ(all[1], O::solarSystemBarycenter);
    EXPECT_EQ(all[266], O::europa_clipper);
    EXPECT_EQ(spiceObjectFromRawValue(9999), O::unknown);
    EXPECT_EQ(spiceObjectFromRawValue(10), O::sun);
    EXPECT_EQ(spiceObjectFromRawValue(-650), O::europa_orbiter);
    EXPECT_EQ(spiceObjectFromRawValue(-82), O::cassini);
    // Numbers that belong to no case give an empty optional, not the unknown case.
    EXPECT_FALSE(spiceObjectFromRawValue(11));
    EXPECT_FALSE(spiceObjectFromRawValue(551));
    EXPECT_EQ(static_cast<std::int64_t>(O::aegaeon), 653);
    EXPECT_EQ(static_cast<std::int64_t>(O::neso), 813);

    // Two names exist side by side, a short one for display and one in the toolkit's style; the
    // Galileo pair below differs in the same way.
    EXPECT_EQ(displayName(O::earthBarycenter), "Earth BC");
    EXPECT_EQ(naifName(O::earthBarycenter), "Earth_Barycenter");
    EXPECT_EQ(displayName(O::solarSystemBarycenter), "Solar System BC");
    EXPECT_EQ(displayName(O::galileo), "Galileo");
    EXPECT_EQ(naifName(O::galileo), "Galileo Orbiter");
    EXPECT_EQ(naifName(O::pioneer10), "Pioneer-10");
    EXPECT_EQ(displayName(O::mundilfari), "Mundilfari");
    EXPECT_EQ(displayName(O::retrogradeDustRam), "Retrograde Dust RAM");
    EXPECT_EQ(description(O::cassini), "Cassini");

    EXPECT_TRUE(isMoon(O::moon));
    EXPECT_FALSE(isMoon(O::mars));
    EXPECT_FALSE(isPlanet(O::sun));
    EXPECT_FALSE(isSpacecraft(O::plasmaRam));
    EXPECT_TRUE(isSpacecraft(O::europa_clipper));
    EXPECT_TRUE(isBarycenter(O::plutoBarycenter));
    EXPECT_TRUE(isDustMission(O::europa_clipper));
    EXPECT_FALSE(isDustMission(O::voyager1));

    // The primary body and the orbit centre are separate questions: Titan belongs to Saturn but
    // orbits the barycentre of the Saturn system. The planet itself has the Sun as its orbit
    // centre.
    EXPECT_EQ(primaryBody(O::titan), O::saturn);
    EXPECT_EQ(orbitCenter(O::titan), O::saturnBarycenter);
    EXPECT_EQ(orbitCenter(O::saturn), O::sun);
    // A spacecraft has no fixed centre, so the answer is the unknown case.
    EXPECT_EQ(orbitCenter(O::cassini), O::unknown);
    EXPECT_EQ(primaryBody(O::moon), O::earth);
    EXPECT_EQ(orbitCenter(O::moon), O::earthBarycenter);
    EXPECT_EQ(orbitCenter(O::hydra), O::plutoBarycenter);
    EXPECT_EQ(primaryBody(O::marsBarycenter), O::sun);
    EXPECT_EQ(primaryBody(O::solarSystemBarycenter), O::unknown);

    // Not every body has a fixed frame here: the Sun, a barycentre and the moon Ymir all give
    // undefined, so callers have to check before using the result.
    EXPECT_EQ(bodyFixedFrame(O::sun), SpiceFrame::undefined);
    EXPECT_EQ(bodyFixedFrame(O::saturn), SpiceFrame::iau_saturn);
    EXPECT_EQ(bodyFixedFrame(O::ganymede), SpiceFrame::iau_ganymede);
    EXPECT_EQ(bodyFixedFrame(O::saturnBarycenter), SpiceFrame::undefined);
    EXPECT_EQ(bodyFixedFrame(O::ymir), SpiceFrame::undefined);
}

TEST(SpiceObjectCatalogue, GroupsAndSystems) {
    // A planet and its barycentre lead to the same list, which starts with the planet itself.
    EXPECT_EQ(systemMembers(O::jupiter), systemMembers(O::jupiterBarycenter));
    EXPECT_EQ(systemMembers(O::jupiter).size(), 51u);
    EXPECT_EQ(systemMembers(O::jupiter).front(), O::jupiter);
    EXPECT_EQ(systemMembers(O::jupiter).back(), O::herse);
    EXPECT_EQ(systemMembers(O::saturn).size(), 54u);
    EXPECT_EQ(systemMembers(O::uranus).size(), 28u);
    EXPECT_EQ(systemMembers(O::neptuneBarycenter).size(), 14u);
    // The solar system barycentre stands for the planets, while the Sun, like a moon, has no
    // members.
    EXPECT_EQ(systemMembers(O::solarSystemBarycenter), SpiceObjectGroups::planets());
    EXPECT_TRUE(systemMembers(O::io).empty());
    EXPECT_TRUE(systemMembers(O::sun).empty());
    EXPECT_EQ(SpiceObjectGroups::solarSystemBodies().size(), 16u);
    EXPECT_EQ(SpiceObjectGroups::spacecraft().size(), 15u);
    EXPECT_EQ(SpiceObjectGroups::shortSpacecraftList().back(), O::europa_clipper);
    EXPECT_EQ(SpiceObjectGroups::directions().size(), 5u);
    EXPECT_EQ(gravitationalConstant, 6.67408e-11);
}

TEST(SpiceObjectCatalogue, StoredFormIsTheCode) {
    // The stored form is the bare integer code, so changing a case's code would change what
    // existing data decodes to.
    EXPECT_EQ(platform::JSONEncoder().encode(O::cassini), "-82");
    EXPECT_EQ(platform::JSONDecoder().decode<O>("-82"), O::cassini);
    EXPECT_EQ(platform::JSONDecoder().decode<O>("699"), O::saturn);
    // A number without a matching case is an error when decoding and does not fall back to the
    // unknown case.
    EXPECT_THROW(platform::JSONDecoder().decode<O>("12345"), platform::DecodingError);
}

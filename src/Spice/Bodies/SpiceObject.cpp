/*
 * Classifies the catalogue of bodies, spacecraft and directions, and derives names, parents,
 * frames and groups from it. The barycentre, moon and spacecraft tests compare an object's
 * position in the enumeration, so they hold only while its order stays as it is. Parents and
 * system lists instead use the numeric code, whose hundreds digit names the planetary system.
 * Display names feed the NAIF names and the body-fixed frame names, so changing a display name can
 * change a frame lookup too. The toolkit is needed only for name and code translation.
 */
#include "Spice/Bodies/SpiceObject.hpp"

#include <cctype>

#include "Spice/Frames/SpiceFrame.hpp"
#include "Spice/Spice.hpp"

namespace spice {

namespace {

using O = SpiceObject;

std::string_view caseName(SpiceObject object) { return platform::description(object); }

// Puts the planet first, then one entry for each code from first to last inclusive. The lookup
// result is dereferenced unchecked, so every code in the range must be a case of the enumeration.
// With 501 to 550 the list has 51 entries.
std::vector<SpiceObject> codeRange(SpiceObject planet, std::int64_t first, std::int64_t last) {
    std::vector<SpiceObject> result{planet};
    for (std::int64_t code = first; code <= last; ++code) result.push_back(*spiceObjectFromRawValue(code));
    return result;
}

// Names listed here win over the toolkit's own in displayName, so these spacecraft get a name even
// when no kernel or toolkit table knows them.
std::optional<std::string_view> ownSpacecraftName(SpiceObject object) {
    switch (object) {
    case SpiceObject::pioneer6: return "Pioneer 6";
    case SpiceObject::pioneer7: return "Pioneer 7";
    case SpiceObject::pioneer8: return "Pioneer 8";
    case SpiceObject::pioneer10: return "Pioneer 10";
    case SpiceObject::pioneer11: return "Pioneer 11";
    case SpiceObject::stardust: return "Stardust";
    case SpiceObject::voyager1: return "Voyager 1";
    case SpiceObject::voyager2: return "Voyager 2";
    case SpiceObject::ulysses: return "Ulysses";
    case SpiceObject::galileo: return "Galileo";
    case SpiceObject::giotto: return "Giotto";
    case SpiceObject::cassini: return "Cassini";
    case SpiceObject::new_horizons: return "New Horizons";
    case SpiceObject::europa_orbiter: return "Europa Clipper (obsolete)";
    case SpiceObject::rosetta: return "Rosetta";
    case SpiceObject::europa_clipper: return "Europa Clipper";
    default: return std::nullopt;
    }
}

} // namespace

// A linear search that yields the zero-based declaration order. An object missing from the list
// also gives 0, the same as the first case, and 0 lies outside all the ranges tested in this code.
std::size_t cataloguePosition(SpiceObject object) {
    const auto& cases = platform::allCases<SpiceObject>();
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i] == object) return i;
    return 0;
}

std::optional<SpiceObject> spiceObjectFromRawValue(std::int64_t code) { return platform::enumFromRawValue<SpiceObject>(code); }

// An unknown name, a code without a case in the enumeration and a toolkit error all end as
// nothing, so the caller can't tell them apart.
std::optional<SpiceObject> spiceObjectFromName(std::string_view name) {
    try {
        auto code = Spice::bodn2c(std::string(name));
        if (!code) return std::nullopt;
        return spiceObjectFromRawValue(*code);
    } catch (const SpiceError&) {
        return std::nullopt;
    }
}

bool isBarycenter(SpiceObject o) {
    const auto p = cataloguePosition(o);
    return p >= 1 && p <= 10;
}

bool isPlanet(SpiceObject o) {
    switch (o) {
    case O::mercury: case O::venus: case O::earth: case O::mars: case O::jupiter:
    case O::saturn: case O::uranus: case O::neptune: case O::pluto: return true;
    default: return false;
    }
}

bool isMoon(SpiceObject o) {
    const auto p = cataloguePosition(o);
    // Planets are interleaved with their moons in this range, so they have to be taken out
    // explicitly.
    return p >= 15 && p <= 169 && !isPlanet(o);
}

bool isSpacecraft(SpiceObject o) {
    const auto p = cataloguePosition(o);
    return p >= 170 && p <= 266;
}

bool isDustMission(SpiceObject o) {
    switch (o) {
    case O::stardust: case O::ulysses: case O::galileo: case O::giotto:
    case O::cassini: case O::rosetta: case O::europa_clipper: return true;
    default: return false;
    }
}

std::string displayName(SpiceObject o) {
    // These names are settled before the general rules. Without its entry the solar system
    // barycentre would fall into the barycentre branch and come out as "SolarSystem BC".
    switch (o) {
    case O::unknown: return "Unknown";
    case O::solarSystemBarycenter: return "Solar System BC";
    case O::apex: return "Apex";
    case O::antiapex: return "Anti Apex";
    case O::dustRam: return "Dust RAM";
    case O::retrogradeDustRam: return "Retrograde Dust RAM";
    case O::plasmaRam: return "Plasma RAM";
    default: break;
    }
    std::string name(caseName(o));
    if (isBarycenter(o)) {
        // Relies on every barycentre's case name ending in "Barycenter": earthBarycenter loses
        // those ten letters, gets a capital and becomes "Earth BC".
        name = name.substr(0, name.size() - std::string_view("Barycenter").size());
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        return name + " BC";
    }
    if (isSpacecraft(o)) {
        if (auto own = ownSpacecraftName(o)) return std::string(*own);
        std::optional<std::string> found;
        try {
            found = Spice::bodc2n(naifID(o));
        } catch (const SpiceError&) {
        }
        if (found) return *found;
        Spice::logger().error("Undefined Spice ID {}", static_cast<long>(o));
        return "???";
    }
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// The toolkit looks bodies up by these spellings, which differ from the display form: "Earth BC"
// is no NAIF name, while "Earth_Barycenter" is. Objects without an entry keep their display name.
std::string naifName(SpiceObject o) {
    switch (o) {
    case O::solarSystemBarycenter: return "Solar_System_Barycenter";
    case O::mercuryBarycenter: return "Mercury_Barycenter";
    case O::venusBarycenter: return "Venus_Barycenter";
    case O::earthBarycenter: return "Earth_Barycenter";
    case O::marsBarycenter: return "Mars_Barycenter";
    case O::jupiterBarycenter: return "Jupiter_Barycenter";
    case O::saturnBarycenter: return "Saturn_Barycenter";
    case O::uranusBarycenter: return "Uranus_Barycenter";
    case O::neptuneBarycenter: return "Neptune_Barycenter";
    case O::plutoBarycenter: return "Pluto_Barycenter";
    case O::pioneer6: return "Pioneer-6";
    case O::pioneer7: return "Pioneer-7";
    case O::pioneer8: return "Pioneer-8";
    case O::pioneer10: return "Pioneer-10";
    case O::pioneer11: return "Pioneer-11";
    case O::galileo: return "Galileo Orbiter";
    default: return displayName(o);
    }
}

SpiceObject primaryBody(SpiceObject o) {
    // The solar system barycentre is excluded here and, being no moon either, ends as unknown
    // further down.
    if (isPlanet(o) || (isBarycenter(o) && o != O::solarSystemBarycenter)) return O::sun;
    // The moons of Earth and Mars are named one by one because the switch below starts at the
    // Jupiter system.
    if (o == O::moon) return O::earth;
    if (o == O::phobos || o == O::deimos) return O::mars;
    if (!isMoon(o)) return O::unknown;
    const auto code = static_cast<std::int64_t>(o);
    // Integer division leaves the system number: Io, code 501, gives 5 and so Jupiter.
    switch (code / 100) {
    case 5: return O::jupiter;
    case 6: return O::saturn;
    case 7: return O::uranus;
    case 8: return O::neptune;
    case 9: return O::pluto;
    default: return O::unknown;
    }
}

SpiceObject orbitCenter(SpiceObject o) {
    // Planets and their barycentres orbit the Sun here, and an object without a primary gives
    // unknown, which callers must check before asking for a state.
    if (!isMoon(o)) return primaryBody(o);
    // A moon circles the barycentre of its planet's system, whose code is the hundreds digit.
    return *spiceObjectFromRawValue(static_cast<std::int64_t>(o) / 100);
}

SpiceFrame bodyFixedFrame(SpiceObject o) {
    if (o == O::sun) return SpiceFrame::undefined;
    // Built from the display name and then capitalised as a whole, so Jupiter becomes
    // "IAU_JUPITER". A display name that differs from the toolkit's frame name would not be
    // matched.
    std::string name = "IAU_" + displayName(o);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return spiceFrameFromSpiceName(name);
}

// Like the other groups, the list is built on the first call and lives until the program ends, so
// callers may keep the reference. Initialisation of a local static is thread-safe, and the list is
// constant afterwards.
const std::vector<SpiceObject>& SpiceObjectGroups::solarSystemBodies() {
    // Mercury and Venus appear only as bodies and Pluto only as its barycentre, while the planets
    // from Earth to Neptune appear as both.
    static const std::vector<SpiceObject> list{O::solarSystemBarycenter, O::mercury, O::venus, O::earthBarycenter,
                                               O::earth, O::marsBarycenter, O::mars, O::jupiterBarycenter,
                                               O::jupiter, O::saturnBarycenter, O::saturn, O::uranusBarycenter,
                                               O::uranus, O::neptuneBarycenter, O::neptune, O::plutoBarycenter};
    return list;
}
const std::vector<SpiceObject>& SpiceObjectGroups::planets() {
    static const std::vector<SpiceObject> list{O::mercury, O::venus, O::earth, O::mars, O::jupiter,
                                               O::saturn, O::uranus, O::neptune, O::pluto};
    return list;
}
const std::vector<SpiceObject>& SpiceObjectGroups::jupiterSystem() {
    static const std::vector<SpiceObject> list = codeRange(O::jupiter, 501, 550);
    return list;
}
const std::vector<SpiceObject>& SpiceObjectGroups::saturnSystem() {
    static const std::vector<SpiceObject> list = codeRange(O::saturn, 601, 653);
    return list;
}
const std::vector<SpiceObject>& SpiceObjectGroups::directions() {
    static const std::vector<SpiceObject> list{O::apex, O::antiapex, O::dustRam, O::retrogradeDustRam, O::plasmaRam};
    return list;
}
const std::vector<SpiceObject>& SpiceObjectGroups::spacecraft() {
    static const std::vector<SpiceObject> list{O::europa_clipper, O::cassini,   O::galileo,   O::ulysses, O::stardust,
                                               O::voyager1,       O::voyager2,  O::pioneer6,  O::pioneer7, O::pioneer8,
                                               O::pioneer10,      O::pioneer11, O::rosetta,   O::new_horizons, O::giotto};
    return list;
}
const std::vector<SpiceObject>& SpiceObjectGroups::shortSpacecraftList() {
    static const std::vector<SpiceObject> list{O::ulysses, O::galileo, O::stardust, O::cassini, O::rosetta, O::europa_clipper};
    return list;
}

// A planet and its barycentre give the same list, with the planet first and its moons after it.
// The solar system barycentre gives the nine planets without the Sun. Moons, spacecraft and
// directions give an empty list. The result is a copy, so callers may change it without touching
// the shared groups.
std::vector<SpiceObject> systemMembers(SpiceObject o) {
    switch (o) {
    case O::solarSystemBarycenter: return SpiceObjectGroups::planets();
    case O::mercuryBarycenter: case O::mercury: return {O::mercury};
    case O::venusBarycenter: case O::venus: return {O::venus};
    case O::earthBarycenter: case O::earth: return {O::earth, O::moon};
    case O::marsBarycenter: case O::mars: return {O::mars, O::phobos, O::deimos};
    case O::jupiterBarycenter: case O::jupiter: return SpiceObjectGroups::jupiterSystem();
    case O::saturnBarycenter: case O::saturn: return SpiceObjectGroups::saturnSystem();
    // Codes 701 to 727 give 28 entries including Uranus, and the Neptune range below gives 14.
    // Widening a range needs matching cases in the enumeration.
    case O::uranusBarycenter: case O::uranus: return codeRange(O::uranus, 701, 727);
    case O::neptuneBarycenter: case O::neptune: return codeRange(O::neptune, 801, 813);
    case O::plutoBarycenter: case O::pluto: return {O::pluto, O::charon, O::nix, O::hydra};
    default: return {};
    }
}

} // namespace spice

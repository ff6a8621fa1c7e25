/*
 * Hand-built keyed archives are turned into binary property lists, decoded through the keyed
 * unarchiver into the wrapper types, and the chemistry values inside the wrappers are checked. The
 * builder appends objects to one table and hands back their UIDs, so an object must be added
 * before another can refer to it; the finished table is then written around a chosen root. The
 * tests cover fields that arrive intact, and the values that stand in for absent, mistyped or
 * out-of-range ones. They also check which identifiers are made anew on each read, and that the
 * wrappers refuse to be encoded.
 */
#include <gtest/gtest.h>

#include "../ChemistryFixtures.hpp"
#include "Chemistry/Colours/Color.hpp"
#include "Chemistry/Legacy/LegacyArchives.hpp"
#include "Platform/Coding/PlistValue.hpp"

using namespace chemistry;
using platform::PlistValue;

namespace {

/// Builds a keyed archive by hand in the platform's layout: "$objects" starting with "$null",
/// objects naming their class through "$class", references as UIDs.
class ArchiveBuilder {
public:
    using Uid = PlistValue::Uid;

    // The UID is the value's index in the table. Slot 0 holds "$null", so the first value added
    // gets UID 1. Equal values are not merged: adding "H" twice makes two entries with different
    // UIDs.
    Uid add(PlistValue value) {
        objects_.push_back(std::move(value));
        return Uid{objects_.size() - 1};
    }
    // The class record goes into the table before the object itself when the class is new: in a
    // fresh builder, an object without fields gets UID 2 and its class UID 1. `chain` counts only
    // the first time a class name is used.
    Uid object(const std::string& className, PlistValue::Dictionary fields, std::vector<std::string> chain = {}) {
        fields["$class"] = classReference(className, std::move(chain));
        return add(std::move(fields));
    }
    // Stores references only, so the elements keep their own table entries and may be shared with
    // other objects.
    Uid array(const std::vector<Uid>& elements) {
        PlistValue::Array references(elements.begin(), elements.end());
        return object("NSArray", {{"NS.objects", references}});
    }
    // The components are kept as text with a terminating zero byte, as a C string would be: "1 0
    // 0" becomes six bytes. The text carries no alpha unless the caller writes one.
    Uid rgbColour(const char* components) {
        std::string text(components);
        platform::Data bytes(text.begin(), text.end());
        bytes.push_back(0);
        return object("NSColor", {{"NSColorSpace", 1}, {"NSRGB", bytes}});
    }
    /// A measurement in the platform's layout, its unit of class `unitClass` (a dimension).
    Uid measurement(double value, const std::string& unitClass, const char* symbol, double coefficient) {
        // Converter, unit and measurement are added in this order because each refers to the one
        // before it by UID. The coefficient scales to the dimension's base unit: 5 MPa with 1e6
        // stands for 5,000,000 Pa.
        const auto converter = object("NSUnitConverterLinear", {{"NS.coefficient", coefficient}, {"NS.constant", 0.0}},
                                      {"NSUnitConverterLinear", "NSUnitConverter", "NSObject"});
        // The full chain is given here because the default one would leave out "NSDimension" and
        // "NSUnit" between the unit's class and "NSObject".
        const auto unit = object(unitClass, {{"NS.symbol", add(symbol)}, {"NS.converter", converter}},
                                 {unitClass, "NSDimension", "NSUnit", "NSObject"});
        return object("NSMeasurement", {{"NS.value", value}, {"NS.unit", unit}});
    }
    // Copies the table and leaves the builder unchanged, so one builder can write several archives
    // with different roots. Objects the root doesn't reach are written too.
    platform::Data archive(Uid root) const {
        PlistValue::Dictionary top{{"root", root}};
        return PlistValue(PlistValue::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                                 {"$version", 100000},
                                                 {"$top", top},
                                                 {"$objects", objects_}})
            .toBinary();
    }

private:
    // Each class name gets one record, shared by its later objects. A chain passed for a name
    // already known is ignored, so the first use of a name fixes its ancestry.
    Uid classReference(const std::string& name, std::vector<std::string> chain) {
        if (const auto found = classes_.find(name); found != classes_.end()) return found->second;
        // A class without a given chain is described as a direct child of "NSObject".
        if (chain.empty()) chain = {name, "NSObject"};
        const auto uid = add(PlistValue::Dictionary{{"$classname", name},
                                                    {"$classes", PlistValue::Array(chain.begin(), chain.end())}});
        classes_[name] = uid;
        return uid;
    }

    // "$null" must stay first: in a keyed archive UID 0 is the null reference, and a real object
    // in that slot would be taken for null.
    PlistValue::Array objects_{PlistValue("$null")};
    // Class name to the UID of its record in `objects_`.
    std::map<std::string, Uid> classes_;
};

class LegacyArchives : public chemistry::testing::ProgramTable {
protected:
    // The returned wrapper is shared and usually lives only until the end of the calling
    // statement, so the tests copy the wrapped value out of it with `const auto`.
    template <typename T> static std::shared_ptr<T> read(const platform::Data& data) {
        return platform::KeyedUnarchiver::unarchivedObject<T>(data);
    }
};

} // namespace

TEST_F(LegacyArchives, AtomsKeepTheirValuesAndDefaultTheRest) {
    ArchiveBuilder b;
    // "LineType.Atom", "Spectrum.Atom" and "AtomObjc" are all archived names that must decode to
    // the same wrapper type.
    const auto root = b.object("LineType.Atom", {{"string", b.add("O")},
                                                 {"element", b.add("O")},
                                                 {"massNumber", 16},
                                                 {"multiplicity", 2},
                                                 {"type", 5},
                                                 {"moleculeMass", 31.98}});
    const auto atom = read<AtomObjc>(b.archive(root))->atom;
    EXPECT_EQ(atom->string(), "O");
    ASSERT_TRUE(atom->element());
    EXPECT_EQ(atom->element()->symbol, "O");
    EXPECT_EQ(atom->massNumber(), 16);
    EXPECT_EQ(atom->multiplicity(), 2);
    EXPECT_EQ(atom->type(), AtomType::isotope);
    EXPECT_EQ(atom->moleculeMass(), 31.98);
    // The mass was archived and the abundance was not: an absent abundance stays empty rather than
    // becoming zero.
    EXPECT_EQ(atom->moleculeAbundance(), std::nullopt);

    ArchiveBuilder odd;
    // Two kinds of bad value: a type number without a matching case gives `unknown`, and a mass
    // number that refers to a string gives 0. Neither makes the decoding fail.
    const auto other = read<AtomObjc>(odd.archive(odd.object("Spectrum.Atom", {{"type", 9}, {"massNumber", odd.add("x")}})))->atom;
    EXPECT_EQ(other->type(), AtomType::unknown);
    EXPECT_EQ(other->massNumber(), 0);
    EXPECT_EQ(other->string(), "");
    EXPECT_EQ(other->element(), nullptr);

    // An absent type is not treated like an unmatched one: it gives `leftDelimiter`, where the 9
    // above gave `unknown`.
    ArchiveBuilder bare;
    EXPECT_EQ(read<AtomObjc>(bare.archive(bare.object("AtomObjc", {})))->atom->type(), AtomType::leftDelimiter);
}

TEST_F(LegacyArchives, CountsAreBounded) {
    // The limit is inclusive, so the largest permitted value must be read and the next one refused
    // with an error instead of being clamped.
    for (const std::int64_t degree : {maximumDegreeOfIonisation, maximumDegreeOfIonisation + 1}) {
        ArchiveBuilder b;
        const auto data = b.archive(b.object("Spectrum.LineType", {{"degreeOfIonisation", degree}}));
        if (degree == maximumDegreeOfIonisation)
            EXPECT_EQ(read<LineTypeObjc>(data)->lineType.degreeOfIonisation, degree);
        else
            EXPECT_THROW(read<LineTypeObjc>(data), platform::ArchiveError);
    }

    for (const std::int64_t multiplicity : {maximumAtomMultiplicity, maximumAtomMultiplicity + 1}) {
        ArchiveBuilder b;
        const auto c = b.object("LineType.Atom", {{"string", b.add("C")}, {"element", b.add("C")},
                                                  {"multiplicity", multiplicity}, {"type", 4}});
        const auto data = b.archive(b.object("LineType.Molecule", {{"atoms", b.array({c})}, {"multiplicity", 1}}));
        if (multiplicity == maximumAtomMultiplicity) {
            // The atom is archived as a root of its own from the builder that also holds the
            // molecule, which separates the atom's own bound from the molecule's handling of a
            // failed atom.
            EXPECT_EQ(read<AtomObjc>(b.archive(c))->atom->multiplicity(), multiplicity);
            EXPECT_EQ(read<MoleculeObjc>(data)->molecule.atoms.size(), 1u);
        } else {
            // Read alone, the oversized atom throws; read inside a molecule, the error stops at
            // the molecule, which is still returned.
            EXPECT_THROW(read<AtomObjc>(b.archive(c)), platform::Error);
            EXPECT_TRUE(read<MoleculeObjc>(data)->molecule.atoms.empty()); // the atoms are left out, logged
        }
    }
}

TEST_F(LegacyArchives, MoleculesReadTheirAtomsAndGetNewIdentifiers) {
    ArchiveBuilder b;
    // The two atoms use different class name prefixes, so one array has to accept both.
    const auto h = b.object("Spectrum.Atom", {{"string", b.add("H")}, {"element", b.add("H")}, {"multiplicity", 2}, {"type", 4}});
    const auto o = b.object("LineType.Atom", {{"string", b.add("O")}, {"element", b.add("O")}, {"multiplicity", 1}, {"type", 4}});
    const auto root = b.object("LineType.Molecule", {{"atoms", b.array({h, o})},
                                                     {"abundance", 0.997},
                                                     {"multiplicity", 1},
                                                     {"string", b.add("H2O")}});
    const auto data = b.archive(root);
    // The same bytes are decoded twice to show that the identifier belongs to the read and not to
    // the archive.
    const auto first = read<MoleculeObjc>(data)->molecule;
    const auto second = read<MoleculeObjc>(data)->molecule;
    ASSERT_EQ(first.atoms.size(), 2u);
    EXPECT_EQ(first.atoms[0]->string(), "H");
    EXPECT_EQ(first.atoms[0]->multiplicity(), 2);
    EXPECT_EQ(first.atoms[1]->string(), "O");
    EXPECT_EQ(first.abundance, 0.997);
    EXPECT_EQ(first.multiplicity, 1);
    EXPECT_EQ(first.string, "H2O");
    EXPECT_NE(first.id(), second.id());

    ArchiveBuilder empty;
    const auto bare = read<MoleculeObjc>(empty.archive(empty.object("Spectrum.Molecule", {})))->molecule;
    EXPECT_TRUE(bare.atoms.empty());
    EXPECT_EQ(bare.abundance, 0.0);
    // A missing multiplicity reads as 0, not as the 1 of a single molecule.
    EXPECT_EQ(bare.multiplicity, 0);
}

TEST_F(LegacyArchives, ClusterTypesTakeTheirIonAndColourAndAlwaysWater) {
    ArchiveBuilder b;
    const auto ion = b.object("Spectrum.LineType", {{"degreeOfIonisation", 1}, {"ionType", 7}});
    const auto root = b.object("Spectrum.ClusterType", {{"name", b.add("WxNa")},
                                                        {"ion", ion},
                                                        {"group", b.add("W")},
                                                        {"color", b.rgbColour("1 0 0")}});
    const auto type = read<ClusterTypeObjc>(b.archive(root))->clusterType;
    EXPECT_EQ(type.name, "WxNa");
    EXPECT_EQ(type.group, "W");
    EXPECT_NE(type.ionUUID, LineType::hydrogenUUID()); // the archived ion, with a new identifier
    EXPECT_FALSE(type.moleculeUUID);
    // No cluster molecule is archived here, yet the field is set to water; the bare archive below
    // gives the same.
    EXPECT_EQ(type.clusterUUID, LineType::waterUUID());
    // The three archived components come back with an alpha of 1.
    EXPECT_EQ(type.color, platform::PlatformColor::calibratedRGB(1, 0, 0, 1));
    EXPECT_EQ(type.clusterId, -1);
    EXPECT_EQ(type.createdOn, "");

    ArchiveBuilder bare;
    // The group refers to the number 3, which is not converted to "3" but read as an empty string.
    // Without an ion the type falls back to hydrogen, and without a colour to white.
    const auto plain = read<ClusterTypeObjc>(bare.archive(bare.object("LineType.ClusterType", {{"group", bare.add(3)}})))->clusterType;
    EXPECT_EQ(plain.color, whiteColor());
    EXPECT_EQ(plain.ionUUID, LineType::hydrogenUUID());
    EXPECT_EQ(plain.clusterUUID, LineType::waterUUID());
    EXPECT_EQ(plain.group, "");
    EXPECT_EQ(plain.name, "");
}

TEST_F(LegacyArchives, ClusterIonsNameTheirArchivedClusterType) {
    ArchiveBuilder b;
    const auto type = b.object("LineType.ClusterType", {{"name", b.add("WxH")}});
    // The cluster ion holds an identifier of its type and not the type itself, so only its
    // presence can be checked here.
    const auto ion = read<ClusterIonObjc>(b.archive(b.object("LineType.ClusterIon", {{"clusterType", type}, {"length", 4}})))->clusterIon;
    EXPECT_TRUE(ion.clusterTypeUUID);
    EXPECT_EQ(ion.length, 4);
    EXPECT_TRUE(ion.uuid);

    ArchiveBuilder bare;
    // A length that refers to text counts as 0, and without an archived type no identifier is made
    // up.
    const auto empty = read<ClusterIonObjc>(bare.archive(bare.object("Spectrum.ClusterIon", {{"length", bare.add("four")}})))->clusterIon;
    EXPECT_FALSE(empty.clusterTypeUUID);
    EXPECT_EQ(empty.length, 0);
}

TEST_F(LegacyArchives, LineTypesReadEveryArchivedField) {
    ArchiveBuilder b;
    const auto h = b.object("Spectrum.Atom", {{"string", b.add("H")}, {"element", b.add("H")}, {"multiplicity", 1}, {"type", 4}});
    const auto molecule = b.object("Spectrum.Molecule", {{"atoms", b.array({h})}, {"multiplicity", 1}});
    // `first` is archived under the single "alternative" key and the other two under
    // "alternatives", to show which key wins when both are present.
    const auto first = b.object("LineType.Molecule", {{"string", b.add("first")}});
    const auto second = b.object("LineType.Molecule", {{"string", b.add("second")}});
    const auto third = b.object("LineType.Molecule", {{"string", b.add("third")}});
    const auto type = b.object("Spectrum.ClusterType", {{"name", b.add("WxH")}});
    const auto clusterIon = b.object("Spectrum.ClusterIon", {{"clusterType", type}, {"length", 3}});
    // Repeated calls share one class record for the pressure unit but add a new unit and converter
    // each time.
    const auto pressure = [&](double value) { return b.measurement(value, "NSUnitPressure", "MPa", 1e6); };
    const auto root = b.object(
        "Spectrum.LineType",
        {{"massRange", b.array({b.add(17.5), b.add(18), b.add(18.5)})},
         {"weight", 0.25},
         {"isotopologue", true},
         {"molecule", molecule},
         {"alternative", first},
         {"alternatives", b.array({second, third})},
         {"degreeOfIonisation", 2},
         {"descriptiveString", b.add("!U1!NH")},
         {"canTrigger", true},
         {"clusterIon", clusterIon},
         {"unknownStructure", true},
         {"descriptiveName", b.add("proton")},
         {"shortName", b.add("p")},
         {"iuapacName", b.add("hydron")},
         {"note", b.add("a note")},
         {"source", b.add("a source")},
         {"ionType", 1},
         {"pubChem", b.add("1038")},
         {"meltingPoint", b.measurement(14.01, "NSUnitTemperature", "K", 1)},
         {"boilingPoint", b.measurement(20.28, "NSUnitLength", "m", 1)}, // another dimension: not used
         {"youngModulus", pressure(5)},
         {"brinellHardness", b.array({pressure(1), pressure(2)})},
         {"vickersHardness", b.array({pressure(3), b.add("hard")})},
         {"cristalStructure", 42},
         {"magneticOrdering", 7}});
    const auto lineType = read<LineTypeObjc>(b.archive(root))->lineType;
    // The middle element was archived as the integer 18 and must come back as a double beside the
    // fractional ones.
    EXPECT_EQ(lineType.massRange, (std::vector<double>{17.5, 18, 18.5}));
    EXPECT_EQ(lineType.weight, 0.25);
    EXPECT_TRUE(lineType.isotopologue);
    EXPECT_EQ(lineType.molecule.atoms.size(), 1u);
    ASSERT_TRUE(lineType.alternatives);
    ASSERT_EQ(lineType.alternatives->size(), 2u);
    // The list starts with "second": the single alternative is neither put in front nor appended.
    EXPECT_EQ((*lineType.alternatives)[0].string, "second");
    EXPECT_EQ(lineType.degreeOfIonisation, 2);
    EXPECT_EQ(lineType.descriptiveString, "!U1!NH");
    EXPECT_TRUE(lineType.canTrigger);
    ASSERT_TRUE(lineType.clusterIon);
    EXPECT_EQ(lineType.clusterIon->length, 3);
    EXPECT_TRUE(lineType.unknownStructure);
    EXPECT_EQ(lineType.descriptiveName, "proton");
    EXPECT_EQ(lineType.shortName, "p");
    EXPECT_EQ(lineType.iuapacName, "hydron");
    EXPECT_EQ(lineType.note, "a note");
    EXPECT_EQ(lineType.source, "a source");
    EXPECT_EQ(lineType.ionType, customunits::IonType::anion);
    EXPECT_EQ(lineType.pubChem, "1038");
    EXPECT_EQ(lineType.meltingPoint.value(), 14.01);
    EXPECT_EQ(lineType.meltingPoint.unit()->symbol(), "K");
    // A length can't serve as a boiling point, so the value falls back to 0 and the archived 20.28
    // is dropped.
    EXPECT_EQ(lineType.boilingPoint.value(), 0.0);
    // The value stays in its archived unit: 5 MPa is read as 5, not multiplied by the coefficient
    // 1e6.
    EXPECT_EQ(lineType.youngModulus.value(), 5);
    EXPECT_EQ(lineType.bulkModulus.value(), 0.0);
    // An absent quantity still has a unit, so its zero can be shown and converted like any other
    // value.
    EXPECT_EQ(lineType.bulkModulus.unit()->symbol(), "MPa");
    ASSERT_TRUE(lineType.brinellHardness);
    EXPECT_EQ(lineType.brinellHardness->size(), 2u);
    // One element that is not a measurement discards the whole list; the valid 3 MPa beside it is
    // not kept as a list of one.
    EXPECT_FALSE(lineType.vickersHardness);
    // The numbers 42 and 7 match no case and give `undefined`. Absent keys behave differently: the
    // bare archive below gives `cubic` and `diamagnetic`.
    EXPECT_EQ(lineType.cristalStructure, CrystalStructure::undefined);
    EXPECT_EQ(lineType.magneticOrdering, MagneticOrdering::undefined);
    EXPECT_EQ(lineType.mass(), 0.0); // no mass is computed

    ArchiveBuilder bare;
    const auto plain = read<LineTypeObjc>(bare.archive(bare.object("Spectrum.LineType", {{"ionType", 5}})))->lineType;
    EXPECT_EQ(plain.cristalStructure, CrystalStructure::cubic);
    EXPECT_EQ(plain.magneticOrdering, MagneticOrdering::diamagnetic);
    // The range has three entries even when nothing was archived, so code that indexes lower
    // bound, centre and upper bound finds them.
    EXPECT_EQ(plain.massRange, (std::vector<double>{0, 0, 0}));
    // The unmatched ion type 5 becomes a cation, not an undefined type.
    EXPECT_EQ(plain.ionType, customunits::IonType::cation);
    EXPECT_EQ(plain.degreeOfIonisation, 0);
    EXPECT_FALSE(plain.alternatives);
    EXPECT_FALSE(plain.clusterIon);
    EXPECT_EQ(plain.heatCapacity.unit()->symbol(), "kJ/mol∙K");
}

TEST_F(LegacyArchives, RatiosFallBackToSodiumOverPotassium) {
    ArchiveBuilder b;
    const auto ratio = read<LineTypeRatioObjc>(b.archive(b.object("LineTypeRatioObjc", {})))->ratio;
    // Comparing by `uuid` works only because the built-in sodium and potassium give the same
    // identifier on each call, unlike line types read from an archive.
    EXPECT_EQ(ratio.upper.uuid, LineType::sodium().uuid);
    EXPECT_EQ(ratio.lower.uuid, LineType::potassium().uuid);
    EXPECT_EQ(ratio.upper.molecule.string, "!U23!NNa");
    EXPECT_EQ(ratio.lower.molecule.string, "!U39!NK");

    ArchiveBuilder c;
    const auto upper = c.object("Spectrum.LineType", {{"descriptiveString", c.add("upper")}});
    // The fallback is applied to each side on its own: the archived upper line type is kept while
    // the missing lower one becomes potassium.
    const auto given = read<LineTypeRatioObjc>(c.archive(c.object("LineTypeRatioObjc", {{"upper", upper}})))->ratio;
    EXPECT_EQ(given.upper.descriptiveString, "upper");
    EXPECT_EQ(given.lower.uuid, LineType::potassium().uuid);
    EXPECT_NE(given.id, ratio.id);
}

TEST_F(LegacyArchives, LineTypesReadTheirStructure) {
    ArchiveBuilder b;
    const auto h = b.object("Spectrum.Atom", {{"string", b.add("H")}, {"element", b.add("H")}, {"multiplicity", 1}, {"type", 4}});
    const auto molecule = b.object("Spectrum.Molecule", {{"atoms", b.array({h})}, {"multiplicity", 1}});
    const auto root = b.object("Spectrum.LineType", {{"molecule", molecule},
                                                     {"degreeOfIonisation", 2},
                                                     {"descriptiveString", b.add("!U1!NH")},
                                                     {"unknownStructure", true},
                                                     {"ionType", 1}});
    const auto first = read<LineTypeObjc>(b.archive(root))->lineType;
    const auto second = read<LineTypeObjc>(b.archive(root))->lineType;
    EXPECT_EQ(first.molecule.atoms.size(), 1u);
    EXPECT_EQ(first.degreeOfIonisation, 2);
    EXPECT_EQ(first.descriptiveString, "!U1!NH");
    EXPECT_TRUE(first.unknownStructure);
    EXPECT_EQ(first.ionType, customunits::IonType::anion);
    // Both reads come from the same table, so the differing identifiers can only have been made
    // during decoding.
    EXPECT_NE(first.uuid, second.uuid);
}

TEST_F(LegacyArchives, WrappersAreNeverWritten) {
    ArchiveBuilder b;
    const auto wrapper = read<AtomObjc>(b.archive(b.object("AtomObjc", {})));
    // The process has to end, not throw, so the call runs as a death test in a child process and
    // this one carries on. The message is matched as a regular expression, hence the escaped
    // parentheses.
    EXPECT_DEATH(platform::KeyedArchiver::archivedData(wrapper), "encode\\(with coder: NSCoder\\) not implemented");
}

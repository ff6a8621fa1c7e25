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

    Uid add(PlistValue value) {
        objects_.push_back(std::move(value));
        return Uid{objects_.size() - 1};
    }
    Uid object(const std::string& className, PlistValue::Dictionary fields) {
        fields["$class"] = classReference(className);
        return add(std::move(fields));
    }
    Uid array(const std::vector<Uid>& elements) {
        PlistValue::Array references(elements.begin(), elements.end());
        return object("NSArray", {{"NS.objects", references}});
    }
    Uid rgbColour(const char* components) {
        std::string text(components);
        platform::Data bytes(text.begin(), text.end());
        bytes.push_back(0);
        return object("NSColor", {{"NSColorSpace", 1}, {"NSRGB", bytes}});
    }
    platform::Data archive(Uid root) const {
        PlistValue::Dictionary top{{"root", root}};
        return PlistValue(PlistValue::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                                 {"$version", 100000},
                                                 {"$top", top},
                                                 {"$objects", objects_}})
            .toBinary();
    }

private:
    Uid classReference(const std::string& name) {
        if (const auto found = classes_.find(name); found != classes_.end()) return found->second;
        const auto uid = add(PlistValue::Dictionary{{"$classname", name}, {"$classes", PlistValue::Array{name, "NSObject"}}});
        classes_[name] = uid;
        return uid;
    }

    PlistValue::Array objects_{PlistValue("$null")};
    std::map<std::string, Uid> classes_;
};

class LegacyArchives : public chemistry::testing::SmallTable {
protected:
    void SetUp() override {
        SmallTable::SetUp();
        registerLegacyArchiveClasses();
    }
    template <typename T> static std::shared_ptr<T> read(const platform::Data& data) {
        return platform::KeyedUnarchiver::unarchivedObject<T>(data);
    }
};

} // namespace

TEST_F(LegacyArchives, AtomsKeepTheirValuesAndDefaultTheRest) {
    ArchiveBuilder b;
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
    EXPECT_EQ(atom->moleculeAbundance(), std::nullopt);

    ArchiveBuilder odd;
    const auto other = read<AtomObjc>(odd.archive(odd.object("Spectrum.Atom", {{"type", 9}, {"massNumber", odd.add("x")}})))->atom;
    EXPECT_EQ(other->type(), AtomType::unknown);
    EXPECT_EQ(other->massNumber(), 0);
    EXPECT_EQ(other->string(), "");
    EXPECT_EQ(other->element(), nullptr);

    ArchiveBuilder bare;
    EXPECT_EQ(read<AtomObjc>(bare.archive(bare.object("AtomObjc", {})))->atom->type(), AtomType::leftDelimiter);
}

TEST_F(LegacyArchives, MoleculesReadTheirAtomsAndGetNewIdentifiers) {
    ArchiveBuilder b;
    const auto h = b.object("Spectrum.Atom", {{"string", b.add("H")}, {"element", b.add("H")}, {"multiplicity", 2}, {"type", 4}});
    const auto o = b.object("LineType.Atom", {{"string", b.add("O")}, {"element", b.add("O")}, {"multiplicity", 1}, {"type", 4}});
    const auto root = b.object("LineType.Molecule", {{"atoms", b.array({h, o})},
                                                     {"abundance", 0.997},
                                                     {"multiplicity", 1},
                                                     {"string", b.add("H2O")}});
    const auto data = b.archive(root);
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
    EXPECT_EQ(type.clusterUUID, LineType::waterUUID());
    EXPECT_EQ(type.color, platform::PlatformColor::calibratedRGB(1, 0, 0, 1));
    EXPECT_EQ(type.clusterId, -1);
    EXPECT_EQ(type.createdOn, "");

    ArchiveBuilder bare;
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
    const auto ion = read<ClusterIonObjc>(b.archive(b.object("LineType.ClusterIon", {{"clusterType", type}, {"length", 4}})))->clusterIon;
    EXPECT_TRUE(ion.clusterTypeUUID);
    EXPECT_EQ(ion.length, 4);
    EXPECT_TRUE(ion.uuid);

    ArchiveBuilder bare;
    const auto empty = read<ClusterIonObjc>(bare.archive(bare.object("Spectrum.ClusterIon", {{"length", bare.add("four")}})))->clusterIon;
    EXPECT_FALSE(empty.clusterTypeUUID);
    EXPECT_EQ(empty.length, 0);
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
    EXPECT_NE(first.uuid, second.uuid);
}

TEST_F(LegacyArchives, WrappersAreNeverWritten) {
    ArchiveBuilder b;
    const auto wrapper = read<AtomObjc>(b.archive(b.object("AtomObjc", {})));
    EXPECT_DEATH(platform::KeyedArchiver::archivedData(wrapper), "encode\\(with coder: NSCoder\\) not implemented");
}

/*
 * Tests the keyed archiver and unarchiver by round trips, by a fixture file from the platform's
 * own archiver, and by archives altered or built by hand as property lists. Small archivable
 * classes stand for application objects, and the unarchiver finds them through a registry of class
 * names that lasts longer than a single test. The suite fills this registry once before its first
 * test, and a test that rebinds a name has to put it back. An archive is a flat $objects array
 * whose entries refer to each other by UID, with entry 0 as nil and, for the archives read here,
 * the root named under $top. Many tests follow these UIDs to find the entry they check or change.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Foundation/Files.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"

namespace {

using platform::ArchiveError;
using platform::ArchiveValue;
using platform::Data;
using platform::Date;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;
using platform::PlistValue;
using platform::UUID;

// Shows the first of two ways to be readable: a static decode function that returns a finished
// object. TestMolecule shows the other, a constructor taking the unarchiver; registerClass accepts
// both.
struct TestAtom : platform::ArchivableObject {
    std::string string;
    std::int64_t massNumber = 0;

    std::string archiveClassName() const override { return "TestAtom"; }
    void encode(KeyedArchiver& archiver) const override {
        archiver.encodeObject("string", string);
        archiver.encode("massNumber", massNumber);
    }
    static std::shared_ptr<TestAtom> decode(KeyedUnarchiver& unarchiver) {
        auto atom = std::make_shared<TestAtom>();
        // Text has no built-in default, so an absent string turns into an empty one here. The
        // number on the next line needs no such step, because decodeInteger returns 0 for an
        // absent key.
        atom->string = unarchiver.decodeString("string").value_or("");
        atom->massNumber = unarchiver.decodeInteger("massNumber");
        return atom;
    }
};

struct TestMolecule : platform::ArchivableObject {
    // The same atom may stand in this list more than once. The archive keeps that identity, so
    // after reading, equal pointers are equal pointers again.
    std::vector<std::shared_ptr<TestAtom>> atoms;
    double abundance = 0;
    std::string string;

    std::string archiveClassName() const override { return "TestMolecule"; }
    void encode(KeyedArchiver& archiver) const override {
        ArchiveValue::Array list(atoms.begin(), atoms.end());
        archiver.encodeObject("atoms", list);
        archiver.encode("abundance", abundance);
        archiver.encodeObject("string", string);
    }
    // Members are initialised in the order of their declaration, whatever the order written here;
    // the two agree. Keyed reading does not depend on that order, since each field is looked up by
    // name.
    explicit TestMolecule(KeyedUnarchiver& unarchiver)
        : atoms(unarchiver.decodeArrayOfObjects<TestAtom>("atoms").value_or(std::vector<std::shared_ptr<TestAtom>>{})),
          abundance(unarchiver.decodeDouble("abundance")), string(unarchiver.decodeString("string").value_or("")) {}
    // Declaring the constructor above removes the implicit default one, which the tests need to
    // build molecules by hand.
    TestMolecule() = default;
};

struct TestLineType : platform::ArchivableObject {
    std::string name;
    double mass = 0;
    std::int64_t charge = 0;
    bool isDefault = false;
    std::shared_ptr<TestMolecule> molecule;
    // An owning pointer, so two line types that are each other's parent keep each other alive
    // until one link is reset by hand.
    std::shared_ptr<TestLineType> parent; // may point back (a cycle)

    std::string archiveClassName() const override { return "TestLineType"; }
    void encode(KeyedArchiver& archiver) const override {
        archiver.encodeObject("name", name);
        archiver.encode("mass", mass);
        archiver.encode("charge", charge);
        archiver.encode("isDefault", isDefault);
        // A null molecule or parent is written as a reference to entry 0, the archive's nil, and
        // comes back as a null pointer.
        archiver.encodeObject("molecule", molecule);
        archiver.encodeObject("parent", parent);
    }
    // The object is handed back only after all its fields have been read. A parent chain that
    // leads back to it would therefore ask for an object that does not exist yet, which is why
    // cycles are refused on reading.
    static std::shared_ptr<TestLineType> decode(KeyedUnarchiver& unarchiver) {
        auto lineType = std::make_shared<TestLineType>();
        lineType->name = unarchiver.decodeString("name").value_or("");
        lineType->mass = unarchiver.decodeDouble("mass");
        lineType->charge = unarchiver.decodeInteger("charge");
        lineType->isDefault = unarchiver.decodeBool("isDefault");
        lineType->molecule = unarchiver.decodeObject<TestMolecule>("molecule");
        lineType->parent = unarchiver.decodeObject<TestLineType>("parent");
        return lineType;
    }
};

class KeyedArchive : public ::testing::Test {
protected:
    // Runs once for the suite, before its first test. Several archive names may lead to one type,
    // so archives that carry an older name still open as the current class.
    static void SetUpTestSuite() {
        KeyedUnarchiver::registerClass<TestAtom>("TestAtom");
        KeyedUnarchiver::registerClass<TestMolecule>("TestMolecule");
        KeyedUnarchiver::registerClass<TestLineType>("TestLineType");
        // Old class names of earlier builds.
        KeyedUnarchiver::registerClass<TestAtom>("LineType.Atom");
        KeyedUnarchiver::registerClass<TestMolecule>("LineType.Molecule");
        KeyedUnarchiver::registerClass<TestLineType>("Spectrum.LineType");
    }
};

TEST_F(KeyedArchive, ReadsAnArchiveOfThePlatformArchiver) {
    const Data bytes = platform::readWholeFile(std::filesystem::path(VELO_FIXTURES_DIR) / "Platform" / "legacy-archive.bplist");
    auto lineType = KeyedUnarchiver::unarchivedObject<TestLineType>(bytes);
    ASSERT_TRUE(lineType);
    EXPECT_EQ(lineType->name, "H₂O");
    EXPECT_DOUBLE_EQ(lineType->mass, 18.0106);
    EXPECT_EQ(lineType->charge, -1);
    EXPECT_TRUE(lineType->isDefault);
    ASSERT_TRUE(lineType->molecule);
    EXPECT_DOUBLE_EQ(lineType->molecule->abundance, 0.99);
    ASSERT_EQ(lineType->molecule->atoms.size(), 3u);
    EXPECT_EQ(lineType->molecule->atoms[0]->string, "H");
    EXPECT_EQ(lineType->molecule->atoms[1]->massNumber, 16);
    // This compares pointers and not contents: the first and third atom must be one object, read
    // once and handed out twice.
    EXPECT_EQ(lineType->molecule->atoms[0], lineType->molecule->atoms[2]); // one shared object
    EXPECT_FALSE(lineType->parent);

    // The second argument switches the class check off. Only then may decodeObject be called
    // without a list of allowed classes; the same call in secure mode throws.
    KeyedUnarchiver insecure(bytes, false);
    EXPECT_TRUE(insecure.decodeObject("root").objectAs<TestLineType>());
}

// Reads the fields of the fixture's root object that no test class covers.
struct RootFields : platform::ArchivableObject {
    ArchiveValue tags, blob, createdAt, id, note, missing, count, plain, molecule;
    std::string archiveClassName() const override { return "RootFields"; }
    // The base class demands this method, but the type is only used for reading, so it writes
    // nothing.
    void encode(KeyedArchiver&) const override {}
    // The checks sit inside decode because the keys of the root object can be read only while the
    // unarchiver is working on that object. Later the values alone remain, kept in the fields.
    static std::shared_ptr<RootFields> decode(KeyedUnarchiver& u) {
        auto r = std::make_shared<RootFields>();
        // The list has to name the classes inside a container as well as the container itself,
        // here the dictionary and its texts.
        r->tags = u.decodeObject("tags", {"NSDictionary", "NSString"});
        r->blob = u.decodeObject("blob", {"NSData"});
        r->createdAt = u.decodeObject("createdAt", {"NSDate"});
        r->id = u.decodeObject("id", {"NSUUID"});
        r->note = u.decodeObject("note", {"NSString"});
        // The key does not exist in the fixture. Reading it gives a nil value and no exception, as
        // the test below confirms.
        r->missing = u.decodeObject("missing", {"NSString"});
        r->count = u.decodeObject("count", {"NSNumber"});
        r->plain = u.decodeObject("plain", {"NSData"});
        EXPECT_THROW(u.decodeObject("molecule", {"NSString"}), ArchiveError); // refused in secure mode
        EXPECT_FALSE(u.decodeString("count"));                                 // a number is no text
        EXPECT_EQ(u.decodeInteger("count"), 42);                               // a referenced number reads as one
        // An absent key gives 0 or false, whereas a key that is present with another type throws,
        // as "name" does two lines further on. A caller that must tell a stored 0 from an absent
        // one needs containsValue.
        EXPECT_EQ(u.decodeInteger("absent"), 0);
        EXPECT_FALSE(u.decodeBool("absent"));
        EXPECT_THROW((void)u.decodeInteger("name"), ArchiveError);
        return r;
    }
};

TEST_F(KeyedArchive, ReadsThePlatformValueObjects) {
    const Data bytes = platform::readWholeFile(std::filesystem::path(VELO_FIXTURES_DIR) / "Platform" / "legacy-archive.bplist");
    // Read the root through another registration of its class name.
    KeyedUnarchiver::registerClass<RootFields>("Spectrum.LineType");
    auto fields = KeyedUnarchiver::unarchivedObject<RootFields>(bytes);
    // The registry is shared with the other tests, so the usual type has to be put back. This
    // happens before the first ASSERT, which could leave the test early and let later tests read
    // line types as RootFields.
    KeyedUnarchiver::registerClass<TestLineType>("Spectrum.LineType");
    ASSERT_TRUE(fields);
    ASSERT_TRUE(fields->tags.dictionary());
    EXPECT_EQ(*fields->tags.dictionary()->at("origin").string(), "library");
    EXPECT_EQ(*fields->blob.data(), (Data{0, 1, 2}));
    EXPECT_EQ(*fields->createdAt.date(), Date(604672215.5));
    EXPECT_EQ(fields->id.uuid()->uuidString(), "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(*fields->note.string(), "checked");
    EXPECT_TRUE(fields->missing.isNil());
    EXPECT_EQ(*fields->count.integer(), 42);
    EXPECT_EQ(*fields->plain.data(), platform::dataFromString("raw"));
}

TEST_F(KeyedArchive, WritesTheLayoutAndReadsBackNestedAndSharedObjects) {
    auto hydrogen = std::make_shared<TestAtom>();
    hydrogen->string = "H";
    hydrogen->massNumber = 1;
    auto oxygen = std::make_shared<TestAtom>();
    oxygen->string = "O";
    oxygen->massNumber = 16;
    auto molecule = std::make_shared<TestMolecule>();
    // Hydrogen is listed twice on purpose: a water molecule with two references to one object.
    molecule->atoms = {hydrogen, oxygen, hydrogen};
    molecule->abundance = 0.5;
    molecule->string = "H₂O";
    auto lineType = std::make_shared<TestLineType>();
    lineType->name = "water";
    lineType->mass = 18.0106;
    lineType->charge = 1;
    lineType->molecule = molecule;

    const Data bytes = KeyedArchiver::archivedData(lineType);
    const PlistValue archive = PlistValue::fromBytes(bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    EXPECT_EQ(archive.find("$archiver")->asString(), "NSKeyedArchiver");
    EXPECT_EQ(archive.find("$version")->asInteger(), 100000);
    // Entry 0 is reserved for "$null", so the root object gets entry 1. Other tests here rely on
    // this position when they change the root.
    EXPECT_EQ(archive.find("$top")->find("root")->asUid().value, 1u);
    const auto& objects = archive.find("$objects")->asArray();
    EXPECT_EQ(objects[0].asString(), "$null");
    // An object does not hold its class name. It refers to a class description elsewhere in the
    // array, and that entry carries the name and the chain of base classes.
    const PlistValue& rootClass = objects.at(objects[1].find("$class")->asUid().value);
    EXPECT_EQ(rootClass.find("$classname")->asString(), "TestLineType");
    EXPECT_EQ(*rootClass.find("$classes"), (PlistValue::Array{"TestLineType", "NSObject"}));
    // Numbers written with encode stand directly in the object's dictionary, while values written
    // with encodeObject are references into $objects.
    EXPECT_EQ(objects[1].find("mass")->asReal(), 18.0106);  // inline value
    EXPECT_EQ(objects[1].find("parent")->asUid().value, 0u); // nil

    auto back = KeyedUnarchiver::unarchivedObject<TestLineType>(bytes);
    ASSERT_TRUE(back && back->molecule);
    EXPECT_EQ(back->name, "water");
    EXPECT_EQ(back->charge, 1);
    ASSERT_EQ(back->molecule->atoms.size(), 3u);
    // Sharing has to survive in both directions: what was one atom is one atom again, and the
    // oxygen stays a separate object.
    EXPECT_EQ(back->molecule->atoms[0], back->molecule->atoms[2]);
    EXPECT_NE(back->molecule->atoms[0], back->molecule->atoms[1]);
    EXPECT_EQ(back->molecule->atoms[1]->string, "O");
    EXPECT_EQ(back->molecule->string, "H₂O");
}

TEST_F(KeyedArchive, ObjectsGivenAsTemporariesKeepTheirOwnValues) {
    // Each object lives only for its encodeObject call; a later one may reuse the same address.
    KeyedArchiver archiver;
    // An archiver that recognises shared objects by address has to keep them alive until it is
    // finished. Otherwise the second atom could land on the address of the destroyed first one, be
    // taken for it, and come back with mass number 0 instead of 1.
    for (int i = 0; i < 8; ++i) {
        auto atom = std::make_shared<TestAtom>();
        atom->massNumber = i;
        archiver.encodeObject("atom" + std::to_string(i), atom);
    }
    KeyedUnarchiver unarchiver(archiver.encodedData());
    for (int i = 0; i < 8; ++i) {
        auto atom = unarchiver.decodeObject<TestAtom>("atom" + std::to_string(i));
        ASSERT_TRUE(atom);
        EXPECT_EQ(atom->massNumber, i);
    }
}

// Writes one value before it throws, so the archiver is interrupted with a half-filled object.
struct FailingObject : platform::ArchivableObject {
    std::string archiveClassName() const override { return "FailingObject"; }
    void encode(KeyedArchiver& archiver) const override {
        archiver.encode("partial", 1);
        throw ArchiveError("cannot archive");
    }
};

TEST_F(KeyedArchive, AnObjectThatFailsToEncodeLeavesTheArchiverUsable) {
    KeyedArchiver archiver;
    EXPECT_THROW(archiver.encodeObject("failing", std::make_shared<FailingObject>()), ArchiveError);
    // These writes must reach the top level again. If the archiver stayed inside the failed
    // object, "count" and "name" would end up there and could not be found when reading.
    archiver.encode("count", 5);
    archiver.encodeObject("name", "kept");
    KeyedUnarchiver unarchiver(archiver.encodedData());
    EXPECT_EQ(unarchiver.decodeInteger("count"), 5);
    EXPECT_EQ(unarchiver.decodeString("name"), "kept");
    // The value written before the exception must not have leaked into the surrounding container.
    EXPECT_FALSE(unarchiver.containsValue("partial"));
}

TEST_F(KeyedArchive, SecureModeRefusesClassesNotAllowed) {
    auto atom = std::make_shared<TestAtom>();
    const Data bytes = KeyedArchiver::archivedData(atom);
    EXPECT_THROW((void)KeyedUnarchiver::unarchivedObject<TestMolecule>(bytes), ArchiveError);
    EXPECT_THROW((void)KeyedUnarchiver::unarchivedObject(bytes, {"NSString"}), ArchiveError);
    // With the check switched off an empty list is accepted, and the registry alone decides which
    // type is built.
    EXPECT_TRUE(KeyedUnarchiver::unarchivedObject(bytes, {}, false).objectAs<TestAtom>());
    KeyedUnarchiver secure(bytes);
    EXPECT_THROW((void)secure.decodeObject("root"), ArchiveError); // secure reads name their classes

    // A class nobody registered.
    PlistValue archive = PlistValue::fromBytes(bytes);
    // Follows the root's class reference and overwrites the name in its description. The read
    // below lists the new name as allowed, so the refusal can only come from the registry, which
    // has no type for it.
    auto& objects = archive.asDictionary()["$objects"].asArray();
    objects.at(objects[1].find("$class")->asUid().value).asDictionary()["$classname"] = "Unknown.Class";
    EXPECT_THROW((void)KeyedUnarchiver::unarchivedObject(archive.toBinary(), {"Unknown.Class"}), ArchiveError);
}

// The class description of the object at `index` renamed, as another program's archive names it.
Data renamingClass(const Data& bytes, std::uint64_t index, const std::string& name) {
    PlistValue archive = PlistValue::fromBytes(bytes);
    auto& objects = archive.asDictionary()["$objects"].asArray();
    auto& description = objects.at(objects.at(index).find("$class")->asUid().value).asDictionary();
    description["$classname"] = name;
    description["$classes"] = PlistValue::Array{name, "NSObject"};
    return archive.toBinary();
}

TEST_F(KeyedArchive, DictionariesKeyedByObjectsOfAnyClass) {
    auto atom = std::make_shared<TestAtom>();
    atom->string = "C";
    const UUID uuid = UUID::fromString("3F2504E0-4F89-11D3-9A0C-0305E82C3301").value();
    // Three kinds of key in one dictionary, none of them text. Such a dictionary is kept as a list
    // of pairs, and the checks below expect the pairs in the order in which they were written.
    const Data bytes = KeyedArchiver::archivedData(
        ArchiveValue(ArchiveValue::ObjectKeyedDictionary{{uuid, "by id"}, {std::int64_t{5}, "by number"}, {atom, "by atom"}}));

    const auto value = KeyedUnarchiver::unarchivedObject(bytes, {"NSDictionary", "NSUUID", "NSNumber", "NSString", "TestAtom"});
    const auto* pairs = value.objectKeyedDictionary();
    ASSERT_TRUE(pairs);
    ASSERT_EQ(pairs->size(), 3u);
    EXPECT_EQ(*(*pairs)[0].first.uuid(), uuid);
    EXPECT_EQ(*(*pairs)[1].first.integer(), 5);
    EXPECT_EQ((*pairs)[2].first.objectAs<TestAtom>()->string, "C");
    EXPECT_EQ(*(*pairs)[2].second.string(), "by atom");
    // Text keys alone still give a text-keyed dictionary.
    const Data textKeys = KeyedArchiver::archivedData(ArchiveValue(ArchiveValue::Dictionary{{"a", 1}}));
    EXPECT_TRUE(KeyedUnarchiver::unarchivedObject(textKeys, {"NSDictionary", "NSString", "NSNumber"}).dictionary());

    // Keys pass the secure check of values: neither a refused object nor a refused text gets through.
    try {
        (void)KeyedUnarchiver::unarchivedObject(bytes, {"NSDictionary", "NSUUID", "NSNumber", "NSString"});
        ADD_FAILURE() << "a key of a refused class was read";
    } catch (const platform::ArchiveClassError& error) {
        EXPECT_NE(std::string(error.what()).find("\"TestAtom\""), std::string::npos) << error.what();
    }
    // The text occurs only as the key "a" while the value is a number, so leaving out NSString
    // tests the key and nothing else.
    EXPECT_THROW((void)KeyedUnarchiver::unarchivedObject(textKeys, {"NSDictionary", "NSNumber"}),
                 platform::ArchiveClassError);
    EXPECT_TRUE(KeyedUnarchiver::unarchivedObject(bytes, {}, false).objectKeyedDictionary());
}

TEST_F(KeyedArchive, RefusalsNameTheArchivedClass) {
    // TestAtom is also registered as "LineType.Atom", which sorts first.
    const Data bytes = KeyedArchiver::archivedData(std::make_shared<TestAtom>());
    try {
        (void)KeyedUnarchiver::unarchivedObject<TestMolecule>(bytes);
        ADD_FAILURE() << "an atom was read as a molecule";
    } catch (const platform::ArchiveClassError& error) {
        // One type is registered under two names. The message has to quote the name found in the
        // archive, since a lookup from the type back to a name could just as well return
        // "LineType.Atom".
        EXPECT_NE(std::string(error.what()).find("unexpected class \"TestAtom\""), std::string::npos) << error.what();
    }
}

TEST_F(KeyedArchive, AnUnknownClassFailsAlikeInBothModes) {
    auto lineType = std::make_shared<TestLineType>();
    lineType->molecule = std::make_shared<TestMolecule>();
    lineType->name = "x";
    const Data bytes = KeyedArchiver::archivedData(lineType);
    // The molecule (a typed read) and, as the root, the line type itself of a class nobody knows.
    PlistValue archive = PlistValue::fromBytes(bytes);
    const auto& objects = archive.find("$objects")->asArray();
    const auto molecule = objects.at(1).find("molecule")->asUid().value;
    // Two places are tested: a class unknown in a field that is read with a fixed type, and a
    // class unknown at the root itself. The root is entry 1, and the molecule's entry is found
    // through its UID.
    for (const auto& unknown : {renamingClass(bytes, molecule, "Other.Molecule"), renamingClass(bytes, 1, "Other.LineType")})
        for (const bool secure : {true, false}) {
            EXPECT_THROW((void)KeyedUnarchiver::unarchivedObject(unknown, {"TestLineType"}, secure), ArchiveError)
                << secure;
            // ArchiveClassError is a kind of ArchiveError, so the EXPECT_THROW above cannot tell
            // them apart. Here the more special handler has to come first, or the general one
            // would take both. In secure mode the renamed root is also not on the allowed list,
            // yet being unknown takes precedence over being refused.
            try {
                (void)KeyedUnarchiver::unarchivedObject(unknown, {"TestLineType"}, secure);
            } catch (const platform::ArchiveClassError&) {
                ADD_FAILURE() << "an unknown class is no refused class";
            } catch (const ArchiveError& error) {
                EXPECT_NE(std::string(error.what()).find("the class is not known"), std::string::npos);
            }
        }
}

TEST_F(KeyedArchive, ValuesPropertyListsAndCodableRecords) {
    KeyedArchiver archiver;
    const UUID id = UUID::random();
    archiver.encodeObject("id", id);
    archiver.encodeObject("date", Date(12.5));
    // Mixes types in one array, with a null at the end. The null must keep its place as a nil
    // element, so five elements are expected back and not four.
    archiver.encodeObject("list", ArchiveValue::Array{"a", 1, 2.5, true, nullptr});
    const PlistValue plist(PlistValue::Dictionary{{"name", "x"}, {"values", PlistValue::Array{1, 2.5}},
                                                  {"when", Date(3)}, {"bytes", Data{9}}});
    // Two more ways to store structure: a property list, which is compared as a whole after
    // reading, and any encodable value, here a standard map, which is read back by naming its
    // type.
    archiver.encodePropertyList("plist", plist);
    archiver.encodeEncodable("codable", std::map<std::string, std::vector<double>>{{"peaks", {1.5, 2.5}}});
    const Data bytes = archiver.encodedData();

    KeyedUnarchiver unarchiver(bytes);
    EXPECT_EQ(unarchiver.decodeUUID("id"), id);
    EXPECT_EQ(unarchiver.decodeDate("date"), Date(12.5));
    const ArchiveValue list = unarchiver.decodeObject("list", {"NSArray", "NSString", "NSNumber"});
    ASSERT_TRUE(list.array());
    ASSERT_EQ(list.array()->size(), 5u);
    EXPECT_EQ(*(*list.array())[0].string(), "a");
    EXPECT_EQ(*(*list.array())[1].integer(), 1);
    EXPECT_TRUE((*list.array())[4].isNil());
    EXPECT_EQ(unarchiver.decodePropertyList("plist"), plist);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the template argument list.
    EXPECT_EQ((unarchiver.decodeDecodable<std::map<std::string, std::vector<double>>>("codable")->at("peaks")),
              (std::vector<double>{1.5, 2.5}));
    EXPECT_FALSE(unarchiver.decodePropertyList("absent"));
}

TEST_F(KeyedArchive, DataAtTheRootIsStoredInline) {
    const Data payload{1, 2, 3};
    const PlistValue archive = PlistValue::fromBytes(KeyedArchiver::archivedData(payload));
    // Entry 1 is the byte string itself and not a dictionary with a $class reference, so it can be
    // compared directly.
    EXPECT_EQ(archive.find("$objects")->asArray().at(1).asData(), payload);
    EXPECT_EQ(*KeyedUnarchiver::unarchivedObject(KeyedArchiver::archivedData(payload), {"NSData"}).data(), payload);
}

TEST_F(KeyedArchive, CyclesAreWrittenButRefusedOnReading) {
    auto a = std::make_shared<TestLineType>();
    auto b = std::make_shared<TestLineType>();
    a->parent = b;
    b->parent = a;
    const Data bytes = KeyedArchiver::archivedData(a);
    // Has to follow the archiving, which needs the cycle, and is done before the check so that
    // both objects are released whatever its outcome.
    a->parent.reset(); // break the cycle for the test's own memory
    EXPECT_THROW((void)KeyedUnarchiver::unarchivedObject<TestLineType>(bytes), ArchiveError);
}

TEST_F(KeyedArchive, SharedArraysCannotMultiplyWithoutBound) {
    // Each array holds its successor twice: 2^60 strings if every reference were expanded.
    PlistValue::Array objects{"$null",
                              PlistValue::Dictionary{{"$classname", "NSArray"},
                                                     {"$classes", PlistValue::Array{"NSArray", "NSObject"}}}};
    const std::uint64_t levels = 60;
    // Entry 0 is nil and entry 1 the class description, so the arrays take entries 2 to 61 and the
    // leaf entry 62. The size is read before the push, which makes size + 1 the entry after the
    // one being added: the first array sits at 2 and names 3 twice.
    for (std::uint64_t level = 0; level < levels; ++level) {
        const PlistValue::Uid next{objects.size() + 1};
        objects.push_back(PlistValue::Dictionary{{"$class", PlistValue::Uid{1}}, {"NS.objects", PlistValue::Array{next, next}}});
    }
    objects.push_back("leaf");
    const PlistValue archive(PlistValue::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                                    {"$version", 100000},
                                                    {"$top", PlistValue::Dictionary{{"root", PlistValue::Uid{2}}}},
                                                    {"$objects", std::move(objects)}});
    // The file is tiny, yet a full expansion doubles at each of the 60 levels. The reader has to
    // give up with an error instead of running out of time or memory.
    EXPECT_THROW((void)KeyedUnarchiver::unarchivedObject(archive.toBinary(), {"NSArray", "NSString"}), ArchiveError);
}

// Equal strings are stored once: an archive may hold far more references than objects.
TEST_F(KeyedArchive, ManyReferencesToOneStoredStringReadBack) {
    // 1,052,672 references to one string, somewhat more than 2^20. This is the counterpart of the
    // test before: whatever bound stops the nested arrays must still admit a long flat list.
    const ArchiveValue::Array many((std::size_t{1} << 20) + 4096, ArchiveValue("same"));
    const auto read = KeyedUnarchiver::unarchivedObject(KeyedArchiver::archivedData(ArchiveValue(many)),
                                                        {"NSArray", "NSString"});
    ASSERT_TRUE(read.array());
    ASSERT_EQ(read.array()->size(), many.size());
    EXPECT_EQ(*read.array()->back().string(), "same");
}

TEST_F(KeyedArchive, CorruptArchivesFail) {
    const Data good = KeyedArchiver::archivedData(ArchiveValue("text"));
    // Parses the good archive anew for each case, so every variant differs from it by exactly one
    // change.
    auto variant = [&](auto change) {
        PlistValue archive = PlistValue::fromBytes(good);
        change(archive.asDictionary());
        return archive.toBinary();
    };
    // The damage ranges from bytes that are no property list to single wrong entries: a root
    // reference beyond the end of the array, a root that is a number and not a UID, or an object
    // without a class.
    const Data cases[] = {
        platform::dataFromString("not an archive"),
        PlistValue(PlistValue::Array{}).toBinary(),
        variant([](auto& d) { d["$archiver"] = "Other"; }),
        variant([](auto& d) { d["$version"] = 1; }),
        variant([](auto& d) { d["$version"] = UINT64_MAX; }),
        variant([](auto& d) { d.erase("$objects"); }),
        variant([](auto& d) { d["$top"] = PlistValue::Dictionary{{"root", PlistValue::Uid{99}}}; }),
        variant([](auto& d) { d["$top"] = PlistValue::Dictionary{{"root", 5}}; }),
        variant([](auto& d) { d["$objects"].asArray()[1] = PlistValue::Dictionary{{"x", 1}}; }),
        variant([](auto& d) { d.erase("$top"); }),
    };
    // All of them have to surface as ArchiveError, including those that fail while the property
    // list is parsed, so a caller needs one handler for a damaged file.
    for (const auto& bytes : cases)
        EXPECT_THROW((void)KeyedUnarchiver::unarchivedObject(bytes, {"NSString"}), ArchiveError);
}

} // namespace

namespace {

/// An archive as the platform's archiver writes a URL at the root, with `relative` and `base`
/// as the root object's fields.
Data urlArchive(PlistValue relative, PlistValue base = PlistValue(PlistValue::Uid{0})) {
    // The order is fixed, because the UIDs are written out by hand: 1 is the URL, 2 its text and 3
    // the class description. The default base, UID 0, is nil. A base of 2 would point at the text.
    PlistValue::Array objects{
        "$null",
        PlistValue::Dictionary{{"$class", PlistValue::Uid{3}}, {"NS.base", base}, {"NS.relative", PlistValue::Uid{2}}},
        std::move(relative),
        PlistValue::Dictionary{{"$classname", "NSURL"}, {"$classes", PlistValue::Array{"NSURL", "NSObject"}}},
    };
    const PlistValue archive = PlistValue::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                                      {"$version", std::int64_t(100000)},
                                                      {"$top", PlistValue::Dictionary{{"root", PlistValue::Uid{1}}}},
                                                      {"$objects", std::move(objects)}};
    return platform::detail::plistBytes(archive, platform::PropertyListFormat::binary);
}

} // namespace

TEST_F(KeyedArchive, URLsWithTextAndBase) {
    const Data written = urlArchive("file:///Users/a/My%20Scope.trc");
    const auto root = KeyedUnarchiver::unarchivedObject(written, {"NSURL"});
    ASSERT_TRUE(root.url());
    // The text is kept exactly as archived, with its percent escapes. Only filePath() decodes
    // them, so %20 becomes a space there.
    EXPECT_EQ(root.url()->relative, "file:///Users/a/My%20Scope.trc");
    EXPECT_EQ(root.url()->filePath(), std::filesystem::path("/Users/a/My Scope.trc"));
    EXPECT_THROW(KeyedUnarchiver::unarchivedObject(written, {"NSString"}), platform::ArchiveClassError);

    // Our own archive of a file URL and of a URL with a base read back alike.
    const auto file = platform::ArchivedURL::fileURL("/data/scope 1/C1 #2.trc");
    // Spaces and # are escaped but slashes are not. An unescaped # would begin a fragment in a
    // URL, and the rest of the file name would no longer belong to the path.
    EXPECT_EQ(file.relative, "file:///data/scope%201/C1%20%232.trc");
    EXPECT_EQ(file.filePath(), std::filesystem::path("/data/scope 1/C1 #2.trc"));
    const platform::ArchivedURL relative{"C1.trc", std::make_shared<const platform::ArchivedURL>(
                                                       platform::ArchivedURL::fileURL("/data/"))};
    for (const auto& url : {file, relative}) {
        const auto read = KeyedUnarchiver::unarchivedObject(KeyedArchiver::archivedData(url), {"NSURL"});
        ASSERT_TRUE(read.url());
        EXPECT_EQ(*read.url(), url);
    }
    // The text "C1.trc" alone is no file URL, and filePath() does not join it to the base, even
    // though the base is a file URL. The same empty result stands for another scheme and for an
    // escape cut short, as in "%2".
    EXPECT_EQ(relative.filePath(), std::nullopt);
    EXPECT_EQ((platform::ArchivedURL{"https://example.org/a", nullptr}.filePath()), std::nullopt);
    EXPECT_EQ((platform::ArchivedURL{"file:///a%2", nullptr}.filePath()), std::nullopt);
}

TEST_F(KeyedArchive, URLsWithoutTextOrWithAForeignBaseAreCorrupt) {
    // The number 7 takes the place of the URL's text. It must be reported as a corrupt archive and
    // not converted to a string.
    EXPECT_THROW(KeyedUnarchiver::unarchivedObject(urlArchive(std::int64_t(7)), {"NSURL"}), ArchiveError);
    // The base points at the URL's own text, which is no URL.
    EXPECT_THROW(KeyedUnarchiver::unarchivedObject(urlArchive("a", PlistValue::Uid{2}), {"NSURL"}), ArchiveError);
}

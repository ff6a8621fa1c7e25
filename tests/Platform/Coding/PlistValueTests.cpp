/*
 * Exercises the property-list value through its binary and XML forms, its typed accessors and its
 * file functions. One helper builds a dictionary of boundary values that both round-trip tests
 * share, each adapting its copy to what its format can hold. Further tests read stored fixtures,
 * feed in damaged or hostile bytes and expect PlistError, and write files inside a temporary
 * folder that is removed when its owner goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Files.hpp"
#include "Platform/Coding/PlistValue.hpp"

namespace {

using platform::Data;
using platform::Date;
using platform::PlistError;
using platform::PlistValue;

namespace fs = std::filesystem;

// Owns a scratch folder for one test. The process id and the object's address form the name, so
// parallel test processes and several live instances do not share a folder.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("velo-plist-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// One value of every type and the size boundaries of the binary encoding.
PlistValue everyType() {
    PlistValue::Array many;
    // The values all differ, so the object count stays above 255 even if a writer stores equal
    // values once.
    for (int i = 0; i < 300; ++i) many.push_back(PlistValue(i * 1000)); // > 255 objects: two-byte references
    PlistValue::Dictionary d;
    d["string"] = "Velorametrics";
    d["unicode"] = "Ωμ∙m ≈ 1 😀";
    // Binary lengths up to 14 fit in the marker byte. This length of 40, like the 100 bytes of
    // "long data", needs a separate length integer.
    d["long string"] = std::string(40, 'x');
    d["escaped"] = "a < b & c > d";
    d["empty string"] = "";
    PlistValue::Array integers;
    // Neighbours on both sides of the one-, two- and four-byte limits, such as 255 and 256, then
    // both ends of the signed 64-bit range.
    for (std::int64_t i : {std::int64_t{0}, std::int64_t{255}, std::int64_t{256}, std::int64_t{65535},
                           std::int64_t{65536}, std::int64_t{4294967295}, std::int64_t{4294967296}, INT64_MAX,
                           std::int64_t{-1}, INT64_MIN})
        integers.emplace_back(i);
    d["integers"] = integers;
    d["unsigned"] = UINT64_MAX;
    PlistValue::Array reals;
    // 0.1 has no exact binary form, so the XML text must carry enough digits to read back as the
    // same double.
    for (double r : {0.0, -2.5, 1e-300, 0.1, 123456789.123456789}) reals.emplace_back(r);
    d["reals"] = reals;
    d["booleans"] = PlistValue::Array{true, false};
    // A whole number of seconds, because the XML form has no fraction and the round trip would
    // otherwise not compare equal.
    d["date"] = Date(604672215.0);
    d["data"] = Data{0, 1, 2, 254, 255};
    d["long data"] = Data(100, 7);
    d["empty data"] = Data{};
    PlistValue::Array uids;
    // The values need one, two, three and six bytes: 300 passes the one-byte limit, 70000 the
    // two-byte limit, and 2^40 the four-byte limit.
    for (std::uint64_t u : {0ull, 255ull, 300ull, 70000ull, 1ull << 40}) uids.emplace_back(PlistValue::Uid{u});
    d["uids"] = uids;
    PlistValue::Array inner;
    inner.emplace_back(PlistValue::Dictionary{});
    inner.emplace_back(PlistValue::Array{});
    d["nested"] = PlistValue::Dictionary{{"inner", inner}};
    d["many"] = many;
    return PlistValue(d);
}

TEST(PlistValue, BinaryRoundTripKeepsEveryTypeExactly) {
    PlistValue value = everyType();
    value.asDictionary()["date"] = Date(604672215.123456789); // binary keeps the full double
    const Data bytes = value.toBinary();
    // Stops the test here if the output is too short, since the next line reads eight bytes from
    // the start.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    const PlistValue back = PlistValue::fromBytes(bytes);
    EXPECT_EQ(back, value);
    EXPECT_EQ(back.find("unsigned")->asUnsignedInteger(), UINT64_MAX);
    EXPECT_EQ(back.find("date")->asDate(), Date(604672215.123456789));
}

TEST(PlistValue, XMLRoundTripKeepsEveryType) {
    PlistValue value = everyType();
    // XML integers are read within the signed 64-bit range.
    value.asDictionary().erase("unsigned");
    const std::string xml = value.toXML();
    // XML has no element for a UID, so it is written as a dictionary with this key and must be
    // recognised again on reading.
    EXPECT_NE(xml.find("<key>CF$UID</key>"), std::string::npos);
    // 604672215 seconds are 6998 days and 45015 seconds after 1 January 2001, which gives 29
    // February 2020 at 12:30:15.
    EXPECT_NE(xml.find("<date>2020-02-29T12:30:15Z</date>"), std::string::npos);
    EXPECT_EQ(PlistValue::fromBytes(xml), value);
}

// The offsets do not fit a signed 32-bit count of seconds. The first, -6342969600, is 73414 days
// before 2001, or 1 January 1800.
TEST(PlistValue, XMLDatesFarFromTheReferenceDateKeepTheirValue) {
    // Beyond 2^31 seconds from 2001: the years 1800, 2318 and 4001.
    const PlistValue value(PlistValue::Array{Date(-6342969600.0), Date(10031536000.0), Date(63113904000.0)});
    EXPECT_EQ(PlistValue::fromBytes(value.toXML()), value);
}

TEST(PlistValue, ReadsFixturesWrittenByAnotherImplementation) {
    const fs::path folder = fs::path(VELO_FIXTURES_DIR) / "Platform";
    for (const char* name : {"sample.bplist", "sample.xml.plist"}) {
        // Adds the file name to failures below, as both formats run through the same expectations.
        SCOPED_TRACE(name);
        const PlistValue value = PlistValue::readFile(folder / name);
        EXPECT_EQ(value.find("string")->asString(), "Velorametrics");
        EXPECT_EQ(value.find("unicode")->asString(), "Ωμ∙m ≈ 1 😀");
        EXPECT_EQ(value.find("negative")->asInteger(), -5);
        EXPECT_EQ(value.find("small")->asInteger(), 200);
        EXPECT_EQ(value.find("wide")->asInteger(), 70000);
        EXPECT_EQ(value.find("huge")->asInteger(), INT64_MAX);
        EXPECT_EQ(value.find("real")->asReal(), 3.25);
        EXPECT_TRUE(value.find("yes")->asBoolean());
        EXPECT_FALSE(value.find("no")->asBoolean());
        EXPECT_EQ(value.find("date")->asDate(), *Date::fromISO8601("2020-02-29T12:30:15Z"));
        Data expected;
        for (int i = 0; i < 20; ++i) expected.push_back(static_cast<std::uint8_t>(i));
        EXPECT_EQ(value.find("data")->asData(), expected);
        EXPECT_EQ(*value.find("array"), (PlistValue::Array{1, "two", PlistValue::Array{3.5}}));
        EXPECT_EQ(*value.find("empty"), PlistValue::Dictionary{});
    }
    const PlistValue binary = PlistValue::readFile(folder / "sample.bplist");
    EXPECT_EQ(binary.find("uid")->asUid().value, 300u);
    EXPECT_EQ(binary.find("unsigned")->asUnsignedInteger(), UINT64_MAX);
    // The value exceeds INT64_MAX, so the signed accessor throws instead of wrapping to a negative
    // number.
    EXPECT_THROW((void)binary.find("unsigned")->asInteger(), PlistError);
}

TEST(PlistValue, AccessorsRefuseOtherTypes) {
    const PlistValue text("x");
    EXPECT_THROW((void)text.asInteger(), PlistError);
    EXPECT_THROW((void)text.asDictionary(), PlistError);
    // Numeric accessors do not convert: an integer is refused as a real, and a negative one as
    // unsigned.
    EXPECT_THROW((void)PlistValue(2).asReal(), PlistError);
    EXPECT_THROW((void)PlistValue(-2).asUnsignedInteger(), PlistError);
    // Unlike the accessors, find does not throw on a value that is no dictionary. It returns null,
    // also for a default-constructed value.
    EXPECT_EQ(text.find("key"), nullptr);
    EXPECT_EQ(PlistValue().find("key"), nullptr);
    try {
        (void)text.asData();
        FAIL();
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Expected a property-list data but found a string.");
    }
}

TEST(PlistValue, NonFiniteRealsSurviveBothFormats) {
    const PlistValue value(PlistValue::Array{INFINITY, -INFINITY});
    EXPECT_EQ(PlistValue::fromBytes(value.toBinary()), value);
    EXPECT_EQ(PlistValue::fromBytes(value.toXML()), value);
    const auto nan = PlistValue::fromBytes(PlistValue(NAN).toBinary());
    // NaN is unequal to itself, so comparing whole values as above would fail even after a correct
    // round trip.
    EXPECT_TRUE(std::isnan(nan.asReal()));
}

TEST(PlistValue, WritingMalformedUTF8Fails) {
    // 0xC3 opens a two-byte UTF-8 sequence, but the string ends there. Both writers must refuse it
    // instead of emitting bytes that cannot be read back.
    const PlistValue value(std::string("caf\xC3", 4));
    EXPECT_THROW((void)value.toBinary(), PlistError);
    EXPECT_THROW((void)value.toXML(), PlistError);
}

// Takes the bytes by value, so the caller's original stays intact for the next case. Positions
// count back from 1, the last byte. For example, 9 hits the low byte of the top object's index in
// the trailer, and 0x7F turns it into 127, while the sample has at most five objects.
Data corrupted(Data bytes, std::size_t fromEnd, std::uint8_t value) {
    bytes.at(bytes.size() - fromEnd) = value;
    return bytes;
}

TEST(PlistValue, CorruptInputFailsWithAnError) {
    const Data good = PlistValue(PlistValue::Dictionary{{"a", PlistValue::Array{1, 2}}}).toBinary();
    // The binary trailer is found from the end of the data, so losing one byte shifts every field
    // read from it.
    Data truncated(good.begin(), good.end() - 1);
    // An array whose only element is itself.
    const Data selfContaining{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xA1, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 1, 1,
                              0,   0,   0,   0,   0,   0,   0,   1,   0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
    const Data cases[] = {
        Data{},
        platform::dataFromString("hello"),
        platform::dataFromString("bplist00"),
        truncated,
        corrupted(good, 26, 0),  // object reference size 0
        corrupted(good, 1, 0xFF), // offset table beyond the data
        corrupted(good, 9, 0x7F), // top object out of range
        selfContaining,
        platform::dataFromString("<?xml version=\"1.0\"?><plist><dict><key>a</key></plist>"),
    };
    // The size printed on failure helps to tell which case was accepted.
    for (const auto& bytes : cases) EXPECT_THROW((void)PlistValue::fromBytes(bytes), PlistError) << bytes.size();
}

TEST(PlistValue, XMLTextMustBeUTF8WithoutNulBytes) {
    const auto xml = [](std::string_view key, std::string_view text) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + std::string(key) + "</key><string>" +
               std::string(text) + "</string></dict></plist>";
    };
    using namespace std::string_literals;
    // A valid two-byte character in the key and a three-byte one in the text show that the
    // refusals below are not aimed at non-ASCII text as such.
    EXPECT_EQ(PlistValue::fromBytes(xml("k\xC3\xA4", "\xE2\x82\xAC")).find("k\xC3\xA4")->asString(), "\xE2\x82\xAC");
    // The s suffix keeps the bytes after an embedded NUL, where a plain literal would stop at it
    // and leave valid input. The last text, ED A0 80, has the shape of a three-byte sequence but
    // encodes the surrogate U+D800, which UTF-8 forbids.
    for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
             {"k", "a\0b"s}, {"k\0"s, "text"}, {"k", "\xC3"}, {"k\xFF\xFE", "text"}, {"k", "\xED\xA0\x80"}})
        EXPECT_THROW((void)PlistValue::fromBytes(xml(key, text)), PlistError) << text;
}

TEST(PlistValue, DeeplyNestedXMLFailsWithAnError) {
    // Deep enough to exhaust the stack of a recursive reader or of freeing its tree.
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 1000000; ++i) xml += "<array>";
    // Every array is closed again, so the markup is well formed and the refusal cannot come from
    // unbalanced tags.
    for (int i = 0; i < 1000000; ++i) xml += "</array>";
    xml += "</plist>";
    EXPECT_THROW((void)PlistValue::fromBytes(xml), PlistError);
}

TEST(PlistValue, FilesAreWrittenAtomicallyInEitherFormat) {
    TempDir dir;
    const fs::path file = dir.path / "value.plist";
    const PlistValue value(PlistValue::Dictionary{{"name", "first"}});
    value.writeFile(file);
    EXPECT_EQ(PlistValue::readFile(file), value);
    const PlistValue second(PlistValue::Dictionary{{"name", "second"}});
    // The second write replaces an existing file and uses the other format. Reading takes no
    // format argument, so it must be recognised from the content.
    second.writeFile(file, false);
    EXPECT_EQ(PlistValue::readFile(file), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1); // no temporary left

    // writeFile does not create the missing parent folder but reports the failure as a PlistError.
    EXPECT_THROW(value.writeFile(dir.path / "missing" / "value.plist"), PlistError);
    EXPECT_THROW((void)PlistValue::readFile(dir.path / "absent.plist"), PlistError);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(dir.path / "junk.plist") << "not a property list";
    EXPECT_THROW((void)PlistValue::readFile(dir.path / "junk.plist"), PlistError);
    EXPECT_THROW((void)PlistValue::readFile(dir.path), PlistError); // a folder is no file
}

} // namespace

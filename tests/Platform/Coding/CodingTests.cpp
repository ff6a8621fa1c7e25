/*
 * Encodes sample records as binary and XML property lists and as JSON, decodes them again, and
 * pins down the written forms, the leniencies and the errors with their coding paths. Record is
 * the main sample: its `encode` and `decode` pass through Peak, Source and IonType, and
 * `fullRecord` fills what a default one leaves empty. A second group of helpers builds binary
 * property lists byte by byte, for lists read one element at a time and for input that expands far
 * beyond its size. Tests that install executors put the previous ones back at their end, since the
 * setting outlives the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PlistObjectReader.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "ThreadExecutor.hpp"

namespace {

using platform::Data;
using platform::Date;
using platform::DecodingError;
using platform::PlistValue;
using platform::UUID;
using Kind = DecodingError::Kind;

// The number is what gets written, not the name: `anion` is stored as 1, and a stored 5, which
// matches no case, is refused as corrupt data.
enum class IonType : std::int64_t { cation = 0, anion = 1, undefined = 2 };

} // namespace

// The unnamed namespace is closed around this because a specialization has to be declared in a
// namespace that encloses the template. It must also come before the first code that encodes or
// decodes an IonType.
template <> struct platform::EnumerationTraits<IonType> {
    static constexpr std::string_view name = "IonType";
    static constexpr EnumerationCase<IonType> cases[]{
        {IonType::cation, "cation"}, {IonType::anion, "anion"}, {IonType::undefined, "undefined"}};
};

namespace {

// An enumeration with cases: {"gs": {}} or {"user": {"_0": "<UUID>"}}.
struct Source {
    std::optional<UUID> user; // empty: the case "gs"

    // The case is the single key of the outer container and its values sit one level deeper. For
    // "gs" the returned container is dropped on purpose: asking for it is enough to leave an empty
    // dictionary under the key.
    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        if (user)
            c.nestedContainer("user").encode("_0", *user);
        else
            c.nestedContainer("gs");
    }
    static Source decode(platform::Decoder& decoder) {
        auto c = decoder.container();
        // Insists on exactly one key, so an object with both "gs" and "user" fails here with a
        // type mismatch before either case is tried.
        const std::string name = c.singleKey();
        if (name == "gs") return {};
        if (name == "user") return {c.nestedContainer("user").decode<UUID>("_0")};
        throw DecodingError::dataCorrupted(c.codingPath(), "Unknown case " + name);
    }
    friend bool operator==(const Source&, const Source&) = default;
};

// Both keys are required when decoding: the defaults serve only objects made in code, and a
// missing "charge" is an error, not 1. The narrow type of `charge` gives the tests a range to
// exceed, as 300 does.
struct Peak {
    double mass = 0;
    std::int8_t charge = 1;
    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("mass", mass);
        c.encode("charge", charge);
    }
    static Peak decode(platform::Decoder& decoder) {
        auto c = decoder.container();
        return {c.decode<double>("mass"), c.decode<std::int8_t>("charge")};
    }
    friend bool operator==(const Peak&, const Peak&) = default;
};

// A field added here has to go into `encode`, `decode` and `operator==` alike. `decode` starts
// from a default Record, so a field it forgot would quietly keep its default. Since `id` is
// random, two default records are never meant to be equal; the tests compare a record with its own
// decoded copy.
struct Record {
    UUID id = UUID::random();
    std::string name = "Olivine";
    std::optional<std::string> note;    // written only when present
    std::optional<std::string> comment; // always written: null when absent
    // The half second is exact in a double, so formats that keep fractions must return it
    // unchanged, while XML loses it.
    Date createdAt = Date(604672215.5);
    Data blob{1, 2, 3};
    // 0.1f is not the double 0.1; it shows whether JSON writes the short text of the float or its
    // widened digits.
    float ratio = 0.1f;
    IonType ionType = IonType::anion;
    std::vector<Peak> peaks{{12.0, 1}, {24.5, -2}};
    std::map<std::string, double> weights{{"C", 12.011}};
    std::map<UUID, std::int64_t> counts;
    platform::CodedMeasurement density{3.3, "g/cm³", 1000, 0};
    Source source;
    std::shared_ptr<Peak> parent;

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("id", id);
        c.encode("name", name);
        // An empty optional leaves no key here, while plain `encode` in the next line writes a
        // null: "$null" in property lists, null in JSON.
        c.encodeIfPresent("note", note);
        c.encode("comment", comment);
        c.encode("createdAt", createdAt);
        c.encode("blob", blob);
        c.encode("ratio", ratio);
        c.encode("ionType", ionType);
        c.encode("peaks", peaks);
        c.encode("weights", weights);
        c.encode("counts", counts);
        c.encode("density", density);
        c.encode("source", source);
        c.encodeIfPresent("parent", parent);
    }
    // `decodeIfPresent` gives an empty optional for a missing key and for a null alike, so `note`
    // and `comment` are read the same way although they are written differently. The other fields
    // throw in both cases.
    static Record decode(platform::Decoder& decoder) {
        auto c = decoder.container();
        Record r;
        r.id = c.decode<UUID>("id");
        r.name = c.decode<std::string>("name");
        r.note = c.decodeIfPresent<std::string>("note");
        r.comment = c.decodeIfPresent<std::string>("comment");
        r.createdAt = c.decode<Date>("createdAt");
        r.blob = c.decode<Data>("blob");
        r.ratio = c.decode<float>("ratio");
        r.ionType = c.decode<IonType>("ionType");
        r.peaks = c.decode<std::vector<Peak>>("peaks");
        r.weights = c.decode<std::map<std::string, double>>("weights");
        r.counts = c.decode<std::map<UUID, std::int64_t>>("counts");
        r.density = c.decode<platform::CodedMeasurement>("density");
        r.source = c.decode<Source>("source");
        // Decoded by value and then put into a new shared object, so the record read back never
        // shares its parent with the one written.
        if (auto parent = c.decodeIfPresent<Peak>("parent")) r.parent = std::make_shared<Peak>(*parent);
        return r;
    }
    // Written out because a defaulted comparison would compare the `parent` pointers by address,
    // and a decoded parent is another object. Here both must be empty, or both set with equal
    // contents.
    bool operator==(const Record& other) const {
        return id == other.id && name == other.name && note == other.note && comment == other.comment &&
               createdAt == other.createdAt && blob == other.blob && ratio == other.ratio &&
               ionType == other.ionType && peaks == other.peaks && weights == other.weights &&
               counts == other.counts && density == other.density && source == other.source &&
               (parent ? other.parent && *parent == *other.parent : !other.parent);
    }
};

// Sets the fields that a default Record leaves empty, except `comment`, which stays empty so that
// its written null is covered here too.
Record fullRecord() {
    Record r;
    r.note = "checked";
    r.counts = {{UUID::random(), 3}, {UUID::random(), 4}};
    r.source.user = UUID::random();
    r.parent = std::make_shared<Peak>(Peak{56.0, 2});
    return r;
}

} // namespace

namespace {

/// A binary property list of hand-made objects, object 0 the top, references two bytes wide.
Data binaryPlistOf(const std::vector<std::string>& objects) {
    std::string bytes = "bplist00";
    // Where each object begins, counted from the start of the file. The first is 8, just after the
    // eight characters of "bplist00".
    std::vector<std::size_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(bytes.size());
        bytes += object;
    }
    const std::size_t table = bytes.size();
    // Appends a number with its highest byte first, as the format wants: 300 in four bytes becomes
    // 00 00 01 2C.
    const auto put = [&](std::uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) bytes.push_back(static_cast<char>(value >> (8 * i)));
    };
    for (const auto offset : offsets) put(offset, 4);
    // The trailer, 32 bytes in all: six zeros, the width of an offset (4), the width of a
    // reference (2), then three 8-byte numbers for the object count, the index of the top object
    // and the position of the offset table. Readers find it from the end of the file, so nothing
    // may follow it.
    bytes.append(6, '\0');
    bytes.push_back(4);
    bytes.push_back(2);
    put(objects.size(), 8);
    put(0, 8);
    put(table, 8);
    return Data(bytes.begin(), bytes.end());
}

// An array object: a marker with the count, then the references, two bytes each. The marker has
// four bits for the count, and the value 15 in them means that the count follows as an integer
// object. So 2 references start with A2, and 3000 start with AF 11 0B B8, where 11 announces a
// two-byte integer. The count has to fit in 16 bits.
std::string arrayObject(const std::vector<std::uint16_t>& references) {
    std::string object;
    const auto put16 = [&](std::size_t value) {
        object.push_back(static_cast<char>(value >> 8));
        object.push_back(static_cast<char>(value & 0xFF));
    };
    if (references.size() < 15) {
        object.push_back(static_cast<char>(0xA0 | references.size()));
    } else {
        object += "\xAF\x11";
        put16(references.size());
    }
    for (const auto reference : references) put16(reference);
    return object;
}

/// {"spectra": [...]} of the given references, followed by the objects `rest`, numbered from 3.
Data listOfElements(const std::vector<std::uint16_t>& elements, const std::vector<std::string>& rest) {
    // Object 0 is a dictionary of one pair (D1) with key 1 and value 2, object 1 the seven-letter
    // key, object 2 the array; that is why `rest` starts at 3. The length 5 is given because the
    // bytes contain zeros, at the first of which a string made from the bare literal would end.
    std::vector<std::string> objects{std::string("\xD1\x00\x01\x00\x02", 5), "\x57spectra", arrayObject(elements)};
    objects.insert(objects.end(), rest.begin(), rest.end());
    return binaryPlistOf(objects);
}

/// Every element of `list` read on its own, straight from the bytes and then the generic way (as
/// a list of integers); the description of the first that cannot be read (empty when all read).
std::string readEachElement(const platform::DeferredPropertyList& list) {
    for (std::size_t i = 0; i < list.deferredCount(); ++i) {
        try {
            // Read straight and then given up, as a record of a form it does not know: read again
            // the generic way.
            (void)list.decodeElement<std::vector<int>>(
                i, [](platform::PlistObjectReader& reader, std::uint64_t element) -> std::vector<int> {
                    (void)reader.tree(element);
                    // The lambda returns nothing after this, so the call must not come back: it
                    // leaves the lambda and sends the element to the generic reading. The tree was
                    // read just before, so the element is gone through twice.
                    platform::PlistObjectReader::unread();
                });
        } catch (const DecodingError& error) {
            // Other kinds of error are passed over, since an element may hold nested lists where
            // integers are asked for. That mismatch says nothing about whether the bytes could be
            // read.
            if (error.kind() == Kind::dataCorrupted) return error.what();
        }
    }
    return {};
}

TEST(Coding, RecordsRoundTripThroughEveryFormat) {
    for (const Record& record : {Record(), fullRecord()}) {
        platform::PropertyListEncoder binary;
        platform::PropertyListEncoder xml;
        xml.outputFormat = platform::PropertyListFormat::xml;
        // One decoder reads both outputs: it is not told the format and has to find it in the
        // bytes.
        const platform::PropertyListDecoder plistDecoder;
        EXPECT_TRUE(plistDecoder.decode<Record>(binary.encode(record)) == record);
        Record xmlRecord = plistDecoder.decode<Record>(xml.encode(record));
        EXPECT_EQ(xmlRecord.createdAt, Date(604672215)); // XML dates keep whole seconds
        // The date was checked on its own above and is put back, so that the comparison covers all
        // the other fields without failing on the lost half second.
        xmlRecord.createdAt = record.createdAt;
        EXPECT_TRUE(xmlRecord == record);

        const platform::JSONEncoder jsonEncoder;
        const platform::JSONDecoder jsonDecoder;
        EXPECT_TRUE(jsonDecoder.decode<Record>(jsonEncoder.encode(record)) == record);
    }
}

TEST(Coding, PropertyListFormsFollowThePlatformCoder) {
    Record record = fullRecord();
    const PlistValue value = platform::PropertyListEncoder().encodeToValue(record);
    EXPECT_EQ(value.find("id")->asString(), record.id.uuidString());
    // Property lists have no null of their own, so the text "$null" stands for it.
    EXPECT_EQ(value.find("comment")->asString(), "$null");
    EXPECT_EQ(value.find("createdAt")->asDate(), record.createdAt);
    EXPECT_EQ(value.find("blob")->asData(), (Data{1, 2, 3}));
    EXPECT_EQ(value.find("ionType")->asInteger(), 1);
    EXPECT_EQ(*value.find("density"),
              PlistValue(PlistValue::Dictionary{
                  {"value", 3.3},
                  {"unit", PlistValue::Dictionary{{"symbol", "g/cm³"},
                                                  {"converter", PlistValue::Dictionary{{"coefficient", 1000.0},
                                                                                       {"constant", 0.0}}}}}}));
    EXPECT_EQ(value.find("source")->find("user")->find("_0")->asString(), record.source.user->uuidString());
    // A map whose keys are no texts: one array alternating key and value.
    EXPECT_EQ(value.find("counts")->asArray().size(), 4u);

    const PlistValue plain = platform::PropertyListEncoder().encodeToValue(Record());
    // Fields written with `encodeIfPresent` leave no key at all, so `find` gives a null pointer
    // and not a "$null" text.
    EXPECT_EQ(plain.find("note"), nullptr);
    EXPECT_EQ(plain.find("parent"), nullptr);
    EXPECT_EQ(*plain.find("source"), PlistValue(PlistValue::Dictionary{{"gs", PlistValue::Dictionary{}}}));
}

TEST(Coding, PropertyListNullAndMissingKeyReadAlike) {
    PlistValue value = platform::PropertyListEncoder().encodeToValue(fullRecord());
    auto& dictionary = value.asDictionary();
    // The two optionals trade their usual forms: `note`, normally left out, becomes a null, and
    // `comment`, normally a null, is left out.
    dictionary["note"] = "$null";
    dictionary.erase("comment");
    dictionary["parent"] = "$null";
    const Record record = platform::PropertyListDecoder().decode<Record>(value);
    EXPECT_FALSE(record.note);
    EXPECT_FALSE(record.comment);
    EXPECT_FALSE(record.parent);

    // The field wants a text and "$null" is one, yet it must count as a missing value and not come
    // back as a name.
    dictionary["name"] = "$null";
    try {
        (void)platform::PropertyListDecoder().decode<Record>(value);
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::valueNotFound);
        EXPECT_EQ(platform::codingPathText(error.codingPath()), "name");
    }
}

TEST(Coding, JSONFormsFollowTheServiceRecords) {
    Record record = fullRecord();
    // 1.5 s after 1970 is 1500 ms, expected without a decimal point since the number is whole. The
    // default strategy for dates is thus milliseconds.
    record.createdAt = Date::fromTimeIntervalSince1970(1.5);
    const nlohmann::json json = platform::JSONEncoder().encodeToJSON(record);
    EXPECT_EQ(json["createdAt"].dump(), "1500");
    EXPECT_EQ(json["blob"], "AQID");
    EXPECT_EQ(json["id"], record.id.uuidString());
    EXPECT_TRUE(json["comment"].is_null());
    EXPECT_EQ(json["ratio"].dump(), "0.1");
    EXPECT_EQ(json["ionType"], 1);

    record.createdAt = Date::fromTimeIntervalSince1970(1.0005);
    record.blob.clear();
    const nlohmann::json fractional = platform::JSONEncoder().encodeToJSON(record);
    // 1.0005 has no exact double, so the milliseconds are compared within a tolerance, not as
    // text.
    EXPECT_NEAR(fractional["createdAt"].get<double>(), 1000.5, 1e-3);
    EXPECT_EQ(fractional["blob"], "");
    EXPECT_FALSE(fractional.contains("note") && Record().note);
}

TEST(Coding, JSONReadsLeniently) {
    nlohmann::json json = platform::JSONEncoder().encodeToJSON(fullRecord());
    // Kept to show that the case of the letters is not carried over: a UUID read from lower case
    // gives its text in upper case again.
    const std::string upper = json["id"];
    std::string lower = upper;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    json["id"] = lower;
    json["createdAt"] = 0;
    json["density"]["value"] = 3;    // an integer where a real is expected
    json["peaks"][0]["charge"] = 2.0; // a whole real where an integer is expected
    json["comment"] = nullptr;
    json["unknown"] = "ignored";
    json["Name"] = "ignored as well";
    const Record record = platform::JSONDecoder().decode<Record>(json);
    EXPECT_EQ(record.id.uuidString(), upper);
    EXPECT_EQ(record.createdAt, Date::fromTimeIntervalSince1970(0));
    EXPECT_EQ(record.density.value, 3.0);
    EXPECT_EQ(record.peaks[0].charge, 2);
    EXPECT_FALSE(record.comment);
}

// One way to spoil a good record, with the error it must cause. `path` joins the keys with dots
// and writes a place in a list as "Index n", counted from 0: the mass of the second peak is
// "peaks.Index 1.mass".
struct ErrorCase {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    Kind kind;
    const char* path;
};

TEST(Coding, DecodingErrorsNameKindAndPath) {
    // A value of the wrong JSON type is a typeMismatch; one of the right type with unusable
    // content is dataCorrupted. So 5 for a name is a mismatch, while a charge of 300, beyond the
    // 127 of its type, or of 1.5 is corrupt. "AQI" has three characters where Base64 comes in
    // fours, and the last group of the UUID is two digits short. For "two cases", the record
    // already holds "user", so adding "gs" gives two keys.
    const ErrorCase cases[] = {
        {"missing key", [](auto& j) { j.erase("name"); }, Kind::keyNotFound, "name"},
        {"missing nested key", [](auto& j) { j["peaks"][1].erase("mass"); }, Kind::keyNotFound, "peaks.Index 1.mass"},
        {"null value", [](auto& j) { j["name"] = nullptr; }, Kind::valueNotFound, "name"},
        {"null element", [](auto& j) { j["peaks"][0] = nullptr; }, Kind::valueNotFound, "peaks.Index 0"},
        {"wrong kind", [](auto& j) { j["name"] = 5; }, Kind::typeMismatch, "name"},
        {"object expected", [](auto& j) { j["density"] = "3.3 g/cm³"; }, Kind::typeMismatch, "density"},
        {"date as text", [](auto& j) { j["createdAt"] = "2020-01-01T00:00:00Z"; }, Kind::typeMismatch, "createdAt"},
        {"bad UUID", [](auto& j) { j["id"] = "3F2504E0-4F89-11D3-9A0C-0305E82C33"; }, Kind::dataCorrupted, "id"},
        {"bad Base64", [](auto& j) { j["blob"] = "AQI"; }, Kind::dataCorrupted, "blob"},
        {"integer too wide", [](auto& j) { j["peaks"][0]["charge"] = 300; }, Kind::dataCorrupted, "peaks.Index 0.charge"},
        {"fraction for integer", [](auto& j) { j["peaks"][0]["charge"] = 1.5; }, Kind::dataCorrupted,
         "peaks.Index 0.charge"},
        {"raw value of no case", [](auto& j) { j["ionType"] = 5; }, Kind::dataCorrupted, "ionType"},
        {"two cases", [](auto& j) { j["source"]["gs"] = nlohmann::json::object(); }, Kind::typeMismatch, "source"},
        {"bad measurement", [](auto& j) { j["density"]["unit"].erase("converter"); }, Kind::keyNotFound,
         "density.unit.converter"},
    };
    const nlohmann::json good = platform::JSONEncoder().encodeToJSON(fullRecord());
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh copy for each case, so that one change does not leak into the next.
        nlohmann::json json = good;
        test.change(json);
        try {
            (void)platform::JSONDecoder().decode<Record>(json);
            // Records the failure and goes on with the next case; FAIL() would leave the whole
            // test.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), test.kind) << error.what();
            EXPECT_EQ(platform::codingPathText(error.codingPath()), test.path) << error.what();
            EXPECT_NE(std::string(error.what()).find(test.path), std::string::npos);
        }
    }
}

TEST(Coding, DecodingErrorDescription) {
    try {
        (void)platform::JSONDecoder().decode<Peak>(std::string_view(R"({"mass": 1})"));
        FAIL();
    } catch (const platform::Error& error) {
        // The whole text is fixed, so rewording a message in the decoder breaks this test.
        // Catching the base class also shows that a DecodingError can be handled as a
        // platform::Error.
        EXPECT_STREQ(error.what(), "Key not found: No value associated with key \"charge\". Coding path: charge");
    }
    // Input that cannot even be parsed, a JSON text cut short or bytes that are no property list,
    // has to surface as a DecodingError too, not as the parser's own exception.
    EXPECT_THROW((void)platform::JSONDecoder().decode<Peak>(std::string_view("{\"mass\": ")), DecodingError);
    EXPECT_THROW((void)platform::PropertyListDecoder().decode<Peak>(platform::dataFromString("junk")), DecodingError);
}

TEST(Coding, NonFiniteRealsFailJSONEncodingWithTheirPath) {
    // The fault sits in the second map so that the path has to name both the place in the list and
    // the key. JSON has no way to write NaN or infinity, hence the error.
    const std::vector<std::map<std::string, double>> values{{{"a", 1.0}}, {{"b", NAN}}};
    try {
        (void)platform::JSONEncoder().encode(values);
        FAIL();
    } catch (const platform::EncodingError& error) {
        EXPECT_EQ(platform::codingPathText(error.codingPath()), "Index 1.b");
    }
    EXPECT_THROW((void)platform::JSONEncoder().encode(std::vector<double>{INFINITY}), platform::EncodingError);
    // Property lists hold them.
    const auto bytes = platform::PropertyListEncoder().encode(std::vector<double>{INFINITY});
    EXPECT_EQ(platform::PropertyListDecoder().decode<std::vector<double>>(bytes), std::vector<double>{INFINITY});
}

TEST(Coding, JSONDateStrategies) {
    const Date date = *Date::fromISO8601("2020-02-29T12:30:15Z");
    // One instant in four forms. Seconds since 1970 are 1582979415; `deferredToDate` counts from
    // the start of 2001, which is 978307200 s later, and so gives 604672215.
    const std::tuple<platform::JSONDateStrategy, std::string> table[] = {
        {platform::JSONDateStrategy::millisecondsSince1970, "1582979415000"},
        {platform::JSONDateStrategy::secondsSince1970, "1582979415"},
        {platform::JSONDateStrategy::deferredToDate, "604672215"},
        {platform::JSONDateStrategy::iso8601, "\"2020-02-29T12:30:15Z\""},
    };
    for (const auto& [strategy, text] : table) {
        platform::JSONEncoder encoder;
        encoder.dateEncodingStrategy = strategy;
        platform::JSONDecoder decoder;
        // Both sides need the same strategy: a bare number does not tell its unit or its starting
        // point, so a mismatch could yield a wrong date without an error.
        decoder.dateDecodingStrategy = strategy;
        EXPECT_EQ(encoder.encode(date), text);
        EXPECT_EQ(decoder.decode<Date>(std::string_view(text)), date) << text;
    }
    platform::JSONDecoder iso;
    iso.dateDecodingStrategy = platform::JSONDateStrategy::iso8601;
    EXPECT_THROW((void)iso.decode<Date>(std::string_view("\"yesterday\"")), DecodingError);

    platform::JSONEncoder custom;
    custom.dateEncodingStrategy = platform::JSONDateStrategy::custom;
    // The first ten characters of the ISO text are the day, here "2020-02-29". The function
    // returns a JSON value, which may be of any kind.
    custom.customDateEncoder = [](Date d) { return nlohmann::json(d.iso8601().substr(0, 10)); };
    EXPECT_EQ(custom.encode(date), "\"2020-02-29\"");
}

TEST(Coding, DatesThatHaveNoTextFailTextualForms) {
    // -1e300 is a finite number but lies far outside any calendar, so checking for NaN and
    // infinity alone would not be enough.
    for (double seconds : {double(NAN), double(INFINITY), -1e300}) {
        SCOPED_TRACE(seconds);
        platform::JSONEncoder iso;
        iso.dateEncodingStrategy = platform::JSONDateStrategy::iso8601;
        EXPECT_THROW((void)iso.encode(std::vector<Date>{Date(seconds)}), platform::EncodingError);
        // The tree is turned into text without an encoder, so the error is a PlistError and not an
        // EncodingError.
        EXPECT_THROW((void)platform::PlistValue(Date(seconds)).toXML(), platform::PlistError);
    }
}

TEST(Coding, ContainersOfEveryKind) {
    // Written as a list without keys, so only the order ties the values to the fields. `decode`
    // has to take them in the order in which `encode` put them.
    struct Pair {
        std::int64_t a = 0;
        std::optional<std::string> b;
        void encode(platform::Encoder& encoder) const {
            auto c = encoder.unkeyedContainer();
            c.encode(a);
            if (b)
                c.encode(*b);
            else
                c.encodeNil();
            c.nestedUnkeyedContainer().encode(true);
        }
        static Pair decode(platform::Decoder& decoder) {
            auto c = decoder.unkeyedContainer();
            Pair p;
            p.a = c.decode<std::int64_t>();
            // Has to move past the null as well as read it; otherwise the nested list would be
            // looked for in the place of the null.
            p.b = c.decodeIfPresent<std::string>();
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function has
            // to return a Pair.
            EXPECT_TRUE(c.nestedUnkeyedContainer().decode<bool>());
            EXPECT_TRUE(c.isAtEnd());
            // Reading past the end is a missing value: a list has no key that could be missing.
            try {
                (void)c.decode<int>();
                ADD_FAILURE();
            } catch (const DecodingError& error) {
                EXPECT_EQ(error.kind(), Kind::valueNotFound);
            }
            return p;
        }
    };
    const Pair pair{7, std::nullopt};
    EXPECT_EQ(platform::JSONEncoder().encode(pair), "[7,null,[true]]");
    const auto plist = platform::PropertyListEncoder().encodeToValue(pair);
    EXPECT_EQ(plist.asArray()[1].asString(), "$null");
    const Pair back = platform::PropertyListDecoder().decode<Pair>(plist);
    EXPECT_EQ(back.a, 7);
    EXPECT_FALSE(back.b);

    // Integer-keyed maps are objects keyed by the integer's text.
    const std::map<std::int64_t, std::string> byNumber{{1, "H"}, {8, "O"}};
    EXPECT_EQ(platform::JSONEncoder().encode(byNumber), R"({"1":"H","8":"O"})");
    using ByNumber = std::map<std::int64_t, std::string>;
    EXPECT_EQ(platform::JSONDecoder().decode<ByNumber>(R"({"1":"H","8":"O"})"), byNumber);
}

TEST(Coding, BinaryPropertyListsKeepEveryValueForm) {
    // The bytes the coder writes are those of the property-list tree, and read back as it, for
    // every value form; the large arrays of a tree are converted side by side.
    struct Forms {
        // Values around the widths of stored integers: 255 fits one byte, 65536 needs four, and
        // negative numbers take eight because the shorter forms are unsigned.
        std::vector<std::int64_t> integers{0, -1, 255, 65536, INT64_MIN, INT64_MAX};
        // Beyond the range of a signed 64-bit integer, so it shows that the value is not forced
        // through one.
        std::uint64_t large = UINT64_MAX;
        std::optional<double> none;
        // Not ASCII, so it is stored as UTF-16, where the emoji takes two units.
        std::string text = "Fe²⁺ 😀 and \u00e9";
        // "a" stands twice because the format lets several places refer to one stored object; the
        // list must still come back with three entries.
        std::vector<std::string> repeated{"a", "b", "a"};
        void encode(platform::Encoder& encoder) const {
            auto c = encoder.container();
            c.encode("integers", integers);
            c.encode("large", large);
            c.encode("none", none);
            c.encode("text", text);
            c.encode("repeated", repeated);
        }
        static Forms decode(platform::Decoder& decoder) {
            auto c = decoder.container();
            return {c.decode<std::vector<std::int64_t>>("integers"), c.decode<std::uint64_t>("large"),
                    c.decodeIfPresent<double>("none"), c.decode<std::string>("text"),
                    c.decode<std::vector<std::string>>("repeated")};
        }
    };
    const platform::PropertyListEncoder encoder;
    const platform::PropertyListDecoder decoder;
    const Record record = fullRecord();
    const Data bytes = encoder.encode(record);
    // Ties the direct writer to the one that goes through a tree. A change to how either orders or
    // shares objects has to be made in both.
    EXPECT_EQ(bytes, encoder.encodeToValue(record).toBinary());
    EXPECT_TRUE(decoder.decode<Record>(bytes) == record);
    EXPECT_TRUE(decoder.decode<Record>(PlistValue::fromBytes(bytes)) == record);

    const Forms forms;
    const Data formBytes = encoder.encode(forms);
    EXPECT_EQ(formBytes, encoder.encodeToValue(forms).toBinary());
    const Forms back = decoder.decode<Forms>(formBytes);
    EXPECT_EQ(back.integers, forms.integers);
    EXPECT_EQ(back.large, forms.large);
    EXPECT_FALSE(back.none);
    EXPECT_EQ(back.text, forms.text);
    EXPECT_EQ(back.repeated, forms.repeated);

    // Errors name their path in binary input as in any other.
    PlistValue value = encoder.encodeToValue(record);
    // The key is removed in the tree, which is then written again, so the bytes are well formed
    // and only the record is incomplete.
    value.asDictionary()["peaks"].asArray()[1].asDictionary().erase("mass");
    try {
        (void)decoder.decode<Record>(value.toBinary());
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::keyNotFound);
        EXPECT_EQ(platform::codingPathText(error.codingPath()), "peaks.Index 1.mass");
    }
    // The three bytes cut off belong to the trailer, so the reader no longer finds the table of
    // offsets where it looks for it.
    EXPECT_THROW((void)decoder.decode<Record>(Data(bytes.begin(), bytes.end() - 3)), DecodingError);
}

// Each element read by a reader of its own, as the spectra of a project are: a list of many
// small elements is counted as one read whole, and reads back.
TEST(Coding, ManySmallElementsReadOneByOneStayWithinTheListsBudget) {
    std::vector<std::uint16_t> elements;
    std::vector<std::string> values;
    for (std::uint16_t i = 0; i < 3000; ++i) {
        // Element i is object 3 + 2i, an array whose one reference leads to object 4 + 2i, the
        // integer 7 in one byte. The highest index, 4 + 2 · 2999 = 6002, fits the two-byte
        // references.
        elements.push_back(static_cast<std::uint16_t>(3 + 2 * i));
        values.push_back(arrayObject({static_cast<std::uint16_t>(4 + 2 * i)}));
        values.push_back("\x10\x07");
    }
    const Data bytes = listOfElements(elements, values);
    const platform::DeferredPropertyList list(std::make_shared<const Data>(bytes), "spectra");
    ASSERT_EQ(list.deferredCount(), 3000u);
    // `readEachElement` goes over each element twice, straight and generic, and 3000 elements must
    // still not use up the budget.
    EXPECT_EQ(readEachElement(list), "");
    EXPECT_EQ(list.decodeElement<std::vector<int>>(2999), std::vector<int>{7});
}

// A small list whose elements all share one sub-tree that doubles at every level: each element
// alone is within the budget, all of them are not, read whole or element by element.
TEST(Coding, AListThatExpandsWithoutBoundIsRefused) {
    // Each of the 12 levels lists the next level twice, and the last leads to a single integer.
    // One element thus unfolds into 2^12 = 4096 integers, and the 1000 elements into about four
    // million, from little more than 2 KB. The references start at 3, after the objects that
    // `listOfElements` puts in front.
    constexpr std::uint16_t depth = 12, first = 3;
    std::vector<std::string> levels;
    for (std::uint16_t level = 0; level < depth; ++level)
        levels.push_back(arrayObject({static_cast<std::uint16_t>(first + level + 1), static_cast<std::uint16_t>(first + level + 1)}));
    levels.push_back("\x10\x01");
    const Data bytes = listOfElements(std::vector<std::uint16_t>(1000, first), levels);
    // Guards the premise of the test: the input must stay small, so that the refusal is due to
    // what it expands to and not to its size.
    ASSERT_LT(bytes.size(), 4096u);

    EXPECT_THROW((void)PlistValue::fromBytes(bytes), platform::PlistError);
    try {
        (void)platform::detail::nodeOfPlistBytes(bytes);
        ADD_FAILURE() << "read whole";
    } catch (const DecodingError& error) {
        // The text is checked because other damage would also raise a DecodingError, and the test
        // would then pass for the wrong reason.
        EXPECT_NE(std::string(error.what()).find("too many objects"), std::string::npos) << error.what();
    }
    const platform::DeferredPropertyList list(std::make_shared<const Data>(bytes), "spectra");
    ASSERT_EQ(list.deferredCount(), 1000u);
    // Each reading here covers one element and would pass alone, so the refusal shows that the
    // count is carried over from one element to the next.
    EXPECT_NE(readEachElement(list).find("too many objects"), std::string::npos);
}

TEST(Coding, LargeArraysAreConvertedSideBySideAsOneByOne) {
    std::vector<std::vector<Peak>> series(40);
    for (std::size_t s = 0; s < series.size(); ++s)
        for (int p = 0; p < 50; ++p) series[s].push_back({0.5 * p + static_cast<double>(s), static_cast<std::int8_t>(p % 5)});
    // Encoded before the executor is installed, as the measure for the bytes written with it.
    const Data bytes = platform::PropertyListEncoder().encode(series);
    const auto worker = std::make_shared<testsupport::ThreadExecutor>(4);
    const auto previous = platform::installExecutors({nullptr, worker});
    EXPECT_EQ(platform::PropertyListEncoder().encode(series), bytes);
    EXPECT_EQ(platform::PropertyListDecoder().decode<std::vector<std::vector<Peak>>>(bytes), series);
    // Puts the earlier executors back so that later tests do not run with these workers. The
    // checks above are EXPECTs, which go on after a mismatch, so this line is still reached.
    platform::installExecutors(previous);
    EXPECT_EQ(platform::PropertyListDecoder().decode<std::vector<std::vector<Peak>>>(bytes), series);
}

TEST(Coding, LargeDocumentsCodeAsThePropertyListCoders) {
    // The coders of large documents write the bytes of the property-list coders and read what
    // they read, errors and their paths included, with workers beside the calling thread.
    std::vector<std::vector<Peak>> series(40);
    for (std::size_t s = 0; s < series.size(); ++s)
        for (int p = 0; p < 50; ++p) series[s].push_back({0.5 * p + static_cast<double>(s), static_cast<std::int8_t>(p % 5)});
    const platform::PropertyListEncoder encoder;
    const platform::PropertyListDecoder decoder;
    const auto worker = std::make_shared<testsupport::ThreadExecutor>(4);
    const auto previous = platform::installExecutors({nullptr, worker});
    const Record record = fullRecord();
    EXPECT_EQ(platform::binaryPropertyList(record), encoder.encode(record));
    EXPECT_TRUE(platform::decodePropertyList<Record>(encoder.encode(record)) == record);
    const Data bytes = platform::binaryPropertyList(series);
    EXPECT_EQ(bytes, encoder.encode(series));
    EXPECT_EQ(platform::decodePropertyList<std::vector<std::vector<Peak>>>(bytes), series);
    // XML reads too.
    const std::string xml = encoder.encodeToValue(series).toXML();
    EXPECT_EQ(platform::decodePropertyList<std::vector<std::vector<Peak>>>(Data(xml.begin(), xml.end())), series);

    PlistValue value = encoder.encodeToValue(series);
    // Two faults far apart: the one at 33, 2 is a missing key, the one at 5, 9 a charge out of
    // range. Workers may meet them in either order, yet both decoders must report the same one.
    // With different kinds and paths, a mix-up shows.
    value.asArray()[33].asArray()[2].asDictionary().erase("mass");
    value.asArray()[5].asArray()[9].asDictionary()["charge"] = PlistValue(std::int64_t{300});
    for (const auto& corrupt : {value.toBinary(), Data(bytes.begin(), bytes.end() - 3)}) {
        // The errors are copied out of their catch blocks so that the two can be compared
        // afterwards. An empty one means that the decoder accepted the corrupt input.
        std::optional<DecodingError> expected, found;
        try {
            (void)decoder.decode<std::vector<std::vector<Peak>>>(corrupt);
        } catch (const DecodingError& error) {
            expected = error;
        }
        try {
            (void)platform::decodePropertyList<std::vector<std::vector<Peak>>>(corrupt);
        } catch (const DecodingError& error) {
            found = error;
        }
        ASSERT_TRUE(expected && found);
        EXPECT_EQ(found->kind(), expected->kind());
        EXPECT_EQ(platform::codingPathText(found->codingPath()), platform::codingPathText(expected->codingPath()));
    }
    platform::installExecutors(previous);
}

TEST(Coding, UserInfoReachesRecords) {
    // Reads nothing from the document, so "{}" is enough; its value comes only from what the
    // caller gave the decoder. The any_cast asks for exactly an int, so storing another number
    // type under "version" would throw.
    struct Versioned {
        int version = 0;
        static Versioned decode(platform::Decoder& decoder) {
            return {std::any_cast<int>(decoder.userInfo().at("version"))};
        }
    };
    platform::JSONDecoder decoder;
    decoder.userInfo["version"] = 3;
    EXPECT_EQ(decoder.decode<Versioned>(std::string_view("{}")).version, 3);
}

} // namespace

/*
 * Exercises a fit parameter's description from construction to storage: defaults, the soundness
 * check, copying, texts, change messages and use by several threads, then JSON, property lists and
 * keyed archives. Two rules recur. A tie to another description is read back as that description's
 * uuid, and the minimum step and the tie index are working data that copies and JSON leave out.
 * Bad input is treated differently by format: JSON decoding throws when a required key is missing
 * or malformed, while the archive reader falls back to default values.
 */
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace numericalmethods;
using Side = ParameterInfo::Side;

namespace {

// Two fraction digits with a decimal comma: its texts differ from the plain decimal ones both
// ways, so a test sees which side wrote or read a text.
std::shared_ptr<const platform::NumberFormatter> commaFormatter() {
    auto formatter = std::make_shared<platform::NumberFormatter>();
    formatter->locale = platform::Locale("de_DE");
    // Equal minimum and maximum fix the digit count, so 1.0 is written as "1,00" and 1e-5 loses
    // its digits and becomes "0,00".
    formatter->minimumFractionDigits = 2;
    formatter->maximumFractionDigits = 2;
    return formatter;
}

// Adds nothing to its base, so the copy test can compare dynamic types and see which class
// makeCopy builds.
class DerivedParameterInfo : public ParameterInfo {};

} // namespace

TEST(ParameterInfo, DefaultsAndDesignatedInitializer) {
    // Two default objects are needed because a fresh uuid can only be tested by comparing it with
    // another one.
    const ParameterInfo a, b;
    EXPECT_EQ(a.value(), 0.0);
    EXPECT_FALSE(a.fixed());
    EXPECT_EQ(a.limited(), (std::array<bool, 2>{false, false}));
    EXPECT_EQ(a.limits(), (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ(a.tieFactor(), 1.0);
    EXPECT_EQ(a.side(), Side::oneSidedAutomatic);
    EXPECT_EQ(a.tiedToIndex(), -1);
    // The optionals are tested for presence, not for their content: a step of 0.0 would count as
    // set and fail here.
    EXPECT_FALSE(a.name() || a.tiedToUUID() || a.step() || a.relStep() || a.maxStep() || a.minStep());
    EXPECT_FALSE(a.formatter());
    EXPECT_NE(a.uuid(), b.uuid());

    auto target = std::make_shared<ParameterInfo>();
    // The tie is handed over as an object, yet what is read back below is its uuid. The
    // constructor has no argument for the minimum step or the tie index, so these stay empty and
    // -1 until their setters are called.
    const ParameterInfo c(2.5, true, {true, false}, {1.0, 4.0}, target, 3.0, 0.1, 0.01, 0.5, Side::twoSided,
                          std::string("amp"), commaFormatter());
    EXPECT_EQ(c.value(), 2.5);
    EXPECT_TRUE(c.fixed());
    EXPECT_EQ(c.tiedToUUID(), target->uuid());
    EXPECT_EQ(c.tieFactor(), 3.0);
    EXPECT_EQ(c.step(), 0.1);
    EXPECT_EQ(c.relStep(), 0.01);
    EXPECT_EQ(c.maxStep(), 0.5);
    EXPECT_FALSE(c.minStep());
    EXPECT_EQ(c.tiedToIndex(), -1);
    EXPECT_EQ(c.name(), "amp");
    EXPECT_EQ(description(Side::twoSided), "Two-sided derivative");
    EXPECT_EQ(description(Side::leftSided), "Left-side derivative");
    // Raw values are what JSON and archives store, so they must stay stable. A number without a
    // side, such as 3, gives an empty result instead of an invalid enumerator.
    EXPECT_EQ(platform::enumFromRawValue<Side>(-1), Side::rightSided);
    EXPECT_FALSE(platform::enumFromRawValue<Side>(3));
}

// A limit counts only while its flag in limited is set, and a fixed parameter is sound whatever
// its limits say. The setters accept unsound combinations without complaint; only isSound reports
// them.
TEST(ParameterInfo, SoundnessOfLimitsAndValue) {
    const double nan = std::nan("");
    struct Case {
        bool fixed;
        std::array<bool, 2> limited;
        std::array<double, 2> limits;
        double value;
        bool sound;
    };
    // Some cases traced: value 9 outside 1 to 5 passes because it is fixed; limits 5 and 1 fail
    // when both are active, but pass with only the upper one active, since 0 is not above 1. Value
    // 5 with upper limit 5 passes, so the bounds are inclusive. The NaN cases pass too: NaN
    // compares false with any number, so it does not count as a violation.
    const std::vector<Case> cases{
        {true, {true, true}, {1, 5}, 9, true},   {false, {true, true}, {5, 1}, 3, false},
        {false, {false, true}, {5, 1}, 0, true}, {false, {true, false}, {1, 0}, 0.5, false},
        {false, {false, true}, {0, 1}, 1.5, false}, {false, {true, true}, {1, 5}, 5, true},
        {false, {true, true}, {1, 5}, nan, true}, {false, {true, true}, {nan, 5}, 2, true},
    };
    for (const auto& c : cases) {
        ParameterInfo p;
        p.setFixed(c.fixed);
        p.setLimited(c.limited);
        p.setLimits(c.limits);
        p.setValue(c.value);
        EXPECT_EQ(p.isSound(), c.sound) << c.limits[0] << " " << c.limits[1] << " " << c.value;
    }
}

TEST(ParameterInfo, CopiesKeepTheUuidButNotMinStepOrTieIndex) {
    // The fields set here get values other than their defaults, so one that is not carried over
    // shows up as a default in the copy.
    auto original = std::make_shared<DerivedParameterInfo>();
    original->setValue(4.0);
    original->setMinStep(0.5);
    original->setMaxStep(1.5);
    original->setTiedToIndex(3);
    original->setTiedToUUID(platform::UUID::random());
    original->setName(std::string("width"));
    original->setFormatter(commaFormatter());
    const auto copy = original->makeCopy();
    EXPECT_EQ(typeid(*copy), typeid(ParameterInfo)); // the subclass does not override makeCopy
    // The uuid is the identity that ties refer to. Because the copy keeps it, a tie to the
    // original also matches the copy.
    EXPECT_EQ(copy->uuid(), original->uuid());
    EXPECT_EQ(copy->value(), 4.0);
    EXPECT_EQ(copy->maxStep(), 1.5);
    EXPECT_EQ(copy->tiedToUUID(), original->tiedToUUID());
    EXPECT_EQ(copy->name(), "width");
    // Both sides are pointers, so equality means that the copy shares the formatter object and
    // does not clone it.
    EXPECT_EQ(copy->formatter(), original->formatter());
    EXPECT_FALSE(copy->minStep());
    EXPECT_EQ(copy->tiedToIndex(), -1);
}

TEST(ParameterInfo, FormattedTextsWithAndWithoutFormatter) {
    ParameterInfo p;
    p.setValue(0.1);
    // Without a formatter the text is a short decimal that still shows the number is floating
    // point: 3.0 keeps its ".0", and small values switch to an exponent of at least two digits.
    EXPECT_EQ(p.valueFormatted(), "0.1");
    p.setValue(3.0);
    EXPECT_EQ(p.valueFormatted(), "3.0");
    p.setValue(1e-5);
    EXPECT_EQ(p.valueFormatted(), "1e-05");
    p.setValueFormatted("2.75");
    EXPECT_EQ(p.value(), 2.75);
    p.setValueFormatted("+2.5");
    EXPECT_EQ(p.value(), 2.5);
    // The whole text must be a number. One leading plus is accepted, as in "+2.5" above, but not a
    // plus followed by another sign or a space, nor blanks in front or letters behind.
    for (const char* bad : {"abc", " 1.0", "1.0x", "", "+", "+-5", "++5", "+ 5"}) {
        // Starting from 9 shows that an unreadable text stores 0 and does not leave the old value
        // in place.
        p.setValue(9.0);
        p.setValueFormatted(bad);
        EXPECT_EQ(p.value(), 0.0) << bad;
    }

    p.setFormatter(commaFormatter());
    // -2.125 is exact in binary, so it is a true tie between two digits: half to even gives
    // "-2,12", where rounding away from zero would give "-2,13".
    p.setLimits({1.0, -2.125});
    p.setValue(1e-5);
    EXPECT_EQ(p.limits0Formatted(), "1,00");
    EXPECT_EQ(p.limits1Formatted(), "-2,12"); // rounded half to even
    // Only the text is rounded by the formatter; the stored value is still 1e-5.
    EXPECT_EQ(p.valueFormatted(), "0,00");
    // Writing one limit through its text must leave the other alone, so the lower limit stays 1.0
    // while the upper one becomes 7.5.
    p.setLimits1Formatted("7,5");
    EXPECT_EQ(p.limits(), (std::array<double, 2>{1.0, 7.5}));
    p.setLimits0Formatted("0.25"); // the formatter cannot read it: decimal reading
    EXPECT_EQ(p.limits0(), 0.25);
    // Reading goes through the formatter first, then plain decimal, and ends at 0 when both refuse
    // the text.
    for (const char* bad : {"abc", "1,2,3", " 1,5", ""}) {
        p.setValue(9.0);
        p.setValueFormatted(bad); // neither the formatter nor decimal reading takes it
        EXPECT_EQ(p.value(), 0.0) << bad;
    }
    p.setFormatter(nullptr);
    p.setValue(3.0);
    EXPECT_EQ(p.valueFormatted(), "3.0"); // back to plain decimal texts
}

TEST(ParameterInfo, ChangesAreAnnouncedWithTheirDependentKeys) {
    ParameterInfo p;
    // Set before anyone subscribes, so this change is not heard, and limited1 is already true when
    // limited0 is switched on below.
    p.setLimited({false, true});
    // Declared outside the inner block because the sink holds it by reference and it is checked
    // again after the subscription has ended.
    std::vector<std::string> keys;
    {
        auto subscription = p.propertyChanged().sink([&](const std::string& key) { keys.push_back(key); });
        p.setLimited0(true);
        EXPECT_EQ(p.limited(), (std::array<bool, 2>{true, true}));
        // The array and its two elements are one stored field seen under three keys. Changing one
        // element therefore announces all three, limited1 included, although its value did not
        // change.
        EXPECT_EQ(keys, (std::vector<std::string>{"limited", "limited0", "limited1"}));

        keys.clear();
        p.setLimits1(2.0);
        // The limits also have text forms that depend on them, so those keys follow. Without them
        // a view bound to a text would keep showing the old limit.
        EXPECT_EQ(keys, (std::vector<std::string>{"limits", "limits0", "limits1", "limits0Formatted",
                                                  "limits1Formatted"}));
        keys.clear();
        p.setValueFormatted("1.5");
        // Writing through the text announces the same keys in the same order as writing the number
        // would: the stored field first, its dependent text second.
        EXPECT_EQ(keys, (std::vector<std::string>{"value", "valueFormatted"}));

        keys.clear();
        p.setTiedToIndex(2);
        p.setMaxStep(1.0);
        EXPECT_TRUE(keys.empty()); // not observable

        keys.clear();
        ParameterInfo source;
        p.copy(source);
        // Copying announces without comparing old and new: name and formatter are empty on both
        // sides and are still reported. The uuid, the tie and the steps have no key in this list.
        EXPECT_EQ(keys, (std::vector<std::string>{"value", "valueFormatted", "fixed", "limited", "limited0",
                                                  "limited1", "limits", "limits0", "limits1", "limits0Formatted",
                                                  "limits1Formatted", "tieFactor", "side", "name", "formatter"}));
    }
    keys.clear();
    p.setValue(3.0);
    EXPECT_TRUE(keys.empty()); // the subscription ended with its cancellable
}

TEST(ParameterInfo, FitSettingsAndFittedValuesPassInOneTurnEach) {
    const auto target = std::make_shared<ParameterInfo>();
    const auto p = std::make_shared<ParameterInfo>(2.5, true, std::array<bool, 2>{true, false},
                                                   std::array<double, 2>{-1.0, 4.0}, target, 3.0, 0.1, 0.01, 0.5,
                                                   Side::twoSided, "p", nullptr);
    p->setMinStep(0.05);
    p->setTiedToIndex(7);
    // The settings come back as one value taken in a single turn, so a fit cannot see the value
    // from before another thread's change together with limits from after it. The minimum step and
    // tie index, lost in copies, are included here because the fit needs them.
    const auto s = p->fitSettings();
    EXPECT_EQ(s.uuid, p->uuid());
    EXPECT_EQ(s.value, 2.5);
    EXPECT_TRUE(s.fixed);
    EXPECT_EQ(s.limited, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(s.limits, (std::array<double, 2>{-1.0, 4.0}));
    EXPECT_EQ(s.tiedToUUID, target->uuid());
    EXPECT_EQ(s.tieFactor, 3.0);
    EXPECT_EQ(s.tiedToIndex, 7);
    EXPECT_EQ(s.step, 0.1);
    EXPECT_EQ(s.relStep, 0.01);
    EXPECT_EQ(s.maxStep, 0.5);
    EXPECT_EQ(s.minStep, 0.05);
    EXPECT_EQ(s.side, Side::twoSided);

    // Observers hear of every stored value after the turn, so they may read the descriptions.
    const std::vector<std::shared_ptr<ParameterInfo>> infos{p, nullptr, target};
    std::vector<std::string> heard;
    auto first = p->propertyChanged().sink([&](const std::string& key) { heard.push_back(key + "=" + p->valueFormatted()); });
    auto third = target->propertyChanged().sink([&](const std::string& key) { heard.push_back(key + " " + std::to_string(target->value())); });
    ParameterInfo::setValues(infos, std::vector<double>{1.25, 9.0, -2.0});
    EXPECT_EQ(p->value(), 1.25);
    EXPECT_EQ(target->value(), -2.0);
    // Messages come in list order, both keys of p before those of target. The six decimals in the
    // last two come from std::to_string, not from the parameter.
    EXPECT_EQ(heard, (std::vector<std::string>{"value=1.25", "valueFormatted=1.25", "value -2.000000",
                                               "valueFormatted -2.000000"}));
    // The value list may be shorter than the list of descriptions; an empty one leaves them
    // untouched, and the count of heard messages stays at 4.
    ParameterInfo::setValues(infos, std::vector<double>{}); // nothing to store, nothing announced
    EXPECT_EQ(heard.size(), 4u);
}

TEST(ParameterInfo, FieldsCanBeWrittenAndReadFromSeveralThreads) {
    auto p = std::make_shared<ParameterInfo>();
    // The jthreads join when the vector is destroyed at the end of the test, so the 4 times 500
    // rounds finish first. Each lambda holds its own shared pointer to the parameter.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([p, t] {
            for (int i = 0; i < 500; ++i) {
                p->setLimits({static_cast<double>(t), static_cast<double>(i)});
                const auto limits = p->limits();
                // Another thread may store its own limits between the write and the read, so only
                // what is true of any thread's values can be checked. For the same reason the name
                // is tested by its common prefix alone.
                EXPECT_GE(limits[0], 0.0);
                p->setName("thread " + std::to_string(t));
                EXPECT_TRUE(p->name()->starts_with("thread "));
            }
        });
    }
}

TEST(ParameterInfoCoding, JSONWritesNullsAndRoundTrips) {
    ParameterInfo p;
    p.setValue(1.5);
    p.setLimited({true, false});
    p.setLimits({-1.0, 0.0});
    p.setSide(Side::rightSided);
    const auto text = p.json();
    ASSERT_TRUE(text);
    const auto json = nlohmann::json::parse(*text);
    // Empty optionals are written as explicit nulls and not left out, so a reader finds the same
    // keys whether or not they are set.
    for (const char* key : {"name", "step", "relStep", "maxStep", "tiedToUUID"}) {
        // This must stop the test on failure, because indexing a const JSON object with an absent
        // key is undefined behaviour.
        ASSERT_TRUE(json.contains(key)) << key;
        EXPECT_TRUE(json[key].is_null()) << key;
    }
    EXPECT_EQ(json["uuid"], p.uuid().uuidString());
    EXPECT_EQ(json["side"], -1);
    EXPECT_FALSE(json.contains("tiedTo") || json.contains("minStep") || json.contains("tiedToIndex"));

    const auto decoded = ParameterInfo::fromJSON(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->uuid(), p.uuid());
    EXPECT_EQ(decoded->value(), 1.5);
    EXPECT_EQ(decoded->limited(), p.limited());
    EXPECT_EQ(decoded->limits(), p.limits());
    EXPECT_EQ(decoded->side(), Side::rightSided);
    EXPECT_FALSE(decoded->name() || decoded->step() || decoded->tiedToUUID());
    // Having no text is not an error: it gives a null pointer, whereas a malformed text throws.
    EXPECT_EQ(ParameterInfo::fromJSON(std::nullopt), nullptr);

    // The failure comes back as an empty optional, so callers have to test the result of json()
    // before using it.
    p.setValue(std::nan(""));
    EXPECT_FALSE(p.json()); // JSON has no not-a-number
}

TEST(ParameterInfoCoding, PropertyListKeepsNamesStepsAndTies) {
    auto target = std::make_shared<ParameterInfo>();
    // Values differ from the defaults on purpose, so a key that the coder drops cannot pass
    // unnoticed.
    const ParameterInfo p(2.0, true, {true, true}, {1.0, 3.0}, target, 0.5, 0.1, 0.01, 0.3, Side::twoSided,
                          std::string("width"), nullptr);
    const auto bytes = platform::PropertyListEncoder().encode(p);
    const auto decoded = platform::PropertyListDecoder().decode<std::shared_ptr<ParameterInfo>>(bytes);
    EXPECT_EQ(decoded->uuid(), p.uuid());
    EXPECT_EQ(decoded->name(), "width");
    EXPECT_EQ(decoded->tiedToUUID(), target->uuid());
    EXPECT_EQ(decoded->tieFactor(), 0.5);
    EXPECT_EQ(decoded->step(), 0.1);
    EXPECT_EQ(decoded->relStep(), 0.01);
    EXPECT_EQ(decoded->maxStep(), 0.3);
    EXPECT_TRUE(decoded->fixed());
    // The tie survives as a uuid only; after decoding, the index is at its unset value of -1.
    EXPECT_EQ(decoded->tiedToIndex(), -1);
}

TEST(ParameterInfoCoding, DecodingOlderAndBadTexts) {
    const std::string tiedUuid = "11111111-2222-3333-4444-555555555555";
    const std::string nestedUuid = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";
    // Holds just the required keys plus a uuid. Name, steps and tie are missing here, which
    // decoding must accept as empty.
    const std::string nested = R"({"uuid":")" + nestedUuid +
                               R"(","value":0,"fixed":false,"limited":[false,false],"limits":[0,0],"tieFactor":1,"side":0})";
    // No uuid: a fresh one. Both tie forms: the nested description wins.
    const std::string older = R"({"value":4,"fixed":false,"limited":[false,false],"limits":[0,0],"tieFactor":2,)"
                              R"("side":2,"tiedToUUID":")" +
                              tiedUuid + R"(","tiedTo":)" + nested + "}";
    // The same text is decoded twice to show that the missing uuid is generated per call and not
    // derived from the content.
    const auto a = ParameterInfo::fromJSON(older);
    const auto b = ParameterInfo::fromJSON(older);
    EXPECT_NE(a->uuid(), b->uuid());
    EXPECT_EQ(a->tiedToUUID(), platform::UUID::fromString(nestedUuid));
    EXPECT_EQ(a->value(), 4.0);
    EXPECT_EQ(a->side(), Side::twoSided);

    // One defect per text, in order: an unknown side, no value, three limits in place of two, a
    // string for a number, no tie factor. Required keys have no fallback in JSON, unlike in the
    // archive tests further down.
    const std::vector<std::string> bad{
        R"({"value":0,"fixed":false,"limited":[false,false],"limits":[0,0],"tieFactor":1,"side":3})",
        R"({"fixed":false,"limited":[false,false],"limits":[0,0],"tieFactor":1,"side":0})",
        R"({"value":0,"fixed":false,"limited":[false,false],"limits":[0,0,1],"tieFactor":1,"side":0})",
        R"({"value":"x","fixed":false,"limited":[false,false],"limits":[0,0],"tieFactor":1,"side":0})",
        R"({"value":0,"fixed":false,"limited":[false,false],"limits":[0,0],"side":0})",
    };
    for (const auto& text : bad) EXPECT_THROW(ParameterInfo::fromJSON(text), platform::DecodingError) << text;
}

namespace {

// Writes a description the way earlier builds archived it: no uuid or name, the tie as an
// archived description under "tiedTo", and whatever else a case leaves out or spoils.
class OlderArchive : public platform::ArchivableObject {
public:
    // Has to be assigned before archiving, since calling an empty std::function throws.
    std::function<void(platform::KeyedArchiver&)> write;
    // Archiving under the name of ParameterInfo makes the unarchiver build a ParameterInfo from
    // data that this class wrote.
    std::string archiveClassName() const override { return ParameterInfo::archiveClassNameText; }
    void encode(platform::KeyedArchiver& archiver) const override { write(archiver); }
};

// Runs the given writer through a real archive and back, so a test controls exactly which keys the
// decoder finds.
std::shared_ptr<ParameterInfo> unarchive(std::function<void(platform::KeyedArchiver&)> write) {
    auto older = std::make_shared<OlderArchive>();
    older->write = std::move(write);
    return platform::KeyedUnarchiver::unarchivedObject<ParameterInfo>(platform::KeyedArchiver::archivedData(older));
}

} // namespace

TEST(ParameterInfoArchive, RoundTripKeepsIdentityNameTieAndSteps) {
    auto target = std::make_shared<ParameterInfo>();
    auto p = std::make_shared<ParameterInfo>(2.0, false, std::array<bool, 2>{true, false},
                                             std::array<double, 2>{-1.0, 0.0}, target, 0.5, 0.1, std::nullopt, 0.3,
                                             Side::leftSided, std::string("shift"), nullptr);
    // The archive is made from the shared pointer, and the tied description is known afterwards by
    // its uuid alone.
    const auto data = platform::KeyedArchiver::archivedData(p);
    const auto decoded = platform::KeyedUnarchiver::unarchivedObject<ParameterInfo>(data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->uuid(), p->uuid());
    EXPECT_EQ(decoded->name(), "shift");
    EXPECT_EQ(decoded->tiedToUUID(), target->uuid());
    EXPECT_EQ(decoded->value(), 2.0);
    EXPECT_EQ(decoded->limited(), p->limited());
    EXPECT_EQ(decoded->limits(), p->limits());
    EXPECT_EQ(decoded->tieFactor(), 0.5);
    EXPECT_EQ(decoded->step(), 0.1);
    // An absent step has to come back absent. If it returned as 0.0, it would read as a step that
    // somebody had chosen.
    EXPECT_FALSE(decoded->relStep());
    EXPECT_EQ(decoded->maxStep(), 0.3);
    EXPECT_EQ(decoded->side(), Side::leftSided);

    const auto untied = platform::KeyedUnarchiver::unarchivedObject<ParameterInfo>(
        platform::KeyedArchiver::archivedData(std::make_shared<ParameterInfo>()));
    EXPECT_FALSE(untied->tiedToUUID());
    EXPECT_FALSE(untied->name());
}

TEST(ParameterInfoArchive, OlderAndMalformedArchivesTakeDefaults) {
    auto target = std::make_shared<ParameterInfo>();
    const auto older = unarchive([&](platform::KeyedArchiver& a) {
        a.encode("value", 4.5);
        a.encode("fixed", true);
        a.encodeObject("limited", platform::ArchiveValue::Array{true, true});
        // The old form stores the entire tied description; decoding keeps only its uuid, as the
        // check on tiedToUUID shows.
        a.encodeObject("tiedTo", target);
        a.encode("side", std::int64_t{5});
    });
    EXPECT_EQ(older->value(), 4.5);
    EXPECT_TRUE(older->fixed());
    EXPECT_EQ(older->limited(), (std::array<bool, 2>{true, true}));
    EXPECT_EQ(older->limits(), (std::array<double, 2>{0.0, 0.0})); // missing
    EXPECT_EQ(older->tieFactor(), 1.0);                              // missing, so 0, so 1
    EXPECT_EQ(older->side(), Side::oneSidedAutomatic);               // 5 is no side
    EXPECT_EQ(older->tiedToUUID(), target->uuid());
    EXPECT_FALSE(older->name());

    const auto first = unarchive([](platform::KeyedArchiver&) {});
    const auto second = unarchive([](platform::KeyedArchiver&) {});
    EXPECT_NE(first->uuid(), second->uuid()); // no uuid archived: a fresh one

    const auto malformed = unarchive([](platform::KeyedArchiver& a) {
        // An array of the wrong length is refused as a whole: three flags do not become the first
        // two, both return to false.
        a.encodeObject("limited", platform::ArchiveValue::Array{true, false, true});
        a.encodeObject("limits", "not numbers");
        a.encodeObject("value", "text");
        // A stored factor of 0 is treated like a missing one and becomes 1, so a zero tie factor
        // does not survive this format.
        a.encode("tieFactor", 0.0);
    });
    EXPECT_EQ(malformed->limited(), (std::array<bool, 2>{false, false}));
    EXPECT_EQ(malformed->limits(), (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ(malformed->value(), 0.0);
    EXPECT_EQ(malformed->tieFactor(), 1.0);
}

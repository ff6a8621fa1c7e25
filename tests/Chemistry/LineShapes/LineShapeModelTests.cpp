/*
 * Pins the numbers, texts and stored forms of LineShapeModel against one table of builtin models,
 * then checks what changes once user models are registered. The registered list is static state of
 * the class: index, storedIndex, fromName and the list functions all depend on it. Tests that fill
 * it therefore run under a fixture that empties it again. The rest covers decoding errors, the
 * number-coded compat enum, hashing, random choice and the error type.
 */
#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace chemistry;

namespace {

// The dereference relies on the literal being a well-formed UUID. UserModelStoredForm repeats this
// text in upper and lower case, so the three must change together.
const platform::UUID uuidA = *platform::UUID::fromString("6F1D1B5A-3C59-4C83-9B53-0E1C3A4D5E6F");
const platform::UUID uuidB = *platform::UUID::fromString("A0B1C2D3-E4F5-4A6B-8C7D-8E9FA0B1C2D3");

// Registers user models for one test and clears them afterwards.
class UserModels : public ::testing::Test {
protected:
    // gtest runs this even after a failed assertion. ListsWithoutUserModels expects exactly 13
    // models, so a leftover registration would break it when it runs later in the same process.
    void TearDown() override { LineShapeModel::setUserModels({}); }
};

// One builtin model with its expected texts and its two separate numberings. They agree for some
// models only: emg2 is 6 in both, while gs has index 1 but stored index 11.
struct CatalogueRow {
    LineShapeModel model;
    const char* description;
    const char* shortName;
    std::int64_t index;
    std::int64_t storedIndex;
    // The case name used as the single key of the JSON object.
    const char* key;
};

// Rows must stay in ascending index order without gaps, because ListsWithoutUserModels walks them
// to build the expected result of allModelNamesByIndex.
const std::vector<CatalogueRow> catalogue{
    {LineShapeModel::none, "None", "", 0, 0, "none"},
    {LineShapeModel::gs, "Gaussian", "G", 1, 11, "gs"},
    {LineShapeModel::fs, "Fraser-Suzuki", "FS", 2, 3, "fs"},
    {LineShapeModel::poisson, "Poisson", "P", 3, 4, "poisson"},
    {LineShapeModel::lte, "Local Thermal Equilibrium", "LTE", 4, 1, "lte"},
    {LineShapeModel::emg, "Positively Skewed Exponentially Modified Gaussian", "EMG", 5, 2, "emg"},
    {LineShapeModel::emg2, "2 Positively Skewed Exponentially Modified Gaussians", "EMG2", 6, 6, "emg2"},
    {LineShapeModel::emg3, "3 Positively Skewed Exponentially Modified Gaussians", "EMG3", 7, 7, "emg3"},
    {LineShapeModel::nsemg, "Negatively Skewed Exponentially Modified Gaussian", "EMG-", 8, 5, "nsemg"},
    {LineShapeModel::hemg11, "Hyper Exponentially Modified Gaussian", "HEMG11", 9, 8, "hemg11"},
    {LineShapeModel::hemg22, "2nd Odrer Hyper Exponentially Modified Gaussian", "HEMG2", 10, 9, "hemg22"},
    {LineShapeModel::hemg33, "3rd Odrer Hyper Exponentially Modified Gaussian", "HEMG3", 11, 10, "hemg33"},
    {LineShapeModel::gsRinging, "Gaussian + Ringing", "G+R", 12, 12, "gsRinging"},
};

std::string json(const LineShapeModel& model) { return platform::JSONEncoder().encode(model); }
LineShapeModel fromJSON(const std::string& text) { return platform::JSONDecoder().decode<LineShapeModel>(text); }

} // namespace

TEST(LineShapeModel, CatalogueTable) {
    for (const auto& row : catalogue) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(row.model.description(), row.description);
        EXPECT_EQ(row.model.shortName(), row.shortName);
        EXPECT_EQ(row.model.index(), row.index);
        EXPECT_EQ(row.model.storedIndex(), row.storedIndex);
        // The database holds the stored index, not the index: gs is written as 11, and reading 11
        // as an index would give hemg33 instead.
        EXPECT_EQ(row.model.databaseValue(), row.storedIndex);
        EXPECT_EQ(LineShapeModel::fromIndex(row.index), row.model);
        EXPECT_EQ(LineShapeModel::fromStoredIndex(row.storedIndex), row.model);
        EXPECT_EQ(LineShapeModel::fromDatabaseValue(row.storedIndex), row.model);
        EXPECT_EQ(LineShapeModel::fromName(row.description), row.model);
        // A builtin model encodes as an object whose only key is the case name and whose value is
        // empty, for example {"gs":{}}.
        EXPECT_EQ(json(row.model), std::string("{\"") + row.key + "\":{}}");
        EXPECT_EQ(fromJSON(json(row.model)), row.model);
        const auto plist = platform::PropertyListEncoder().encodeToValue(row.model);
        EXPECT_EQ(platform::PropertyListDecoder().decode<LineShapeModel>(plist), row.model);
        EXPECT_FALSE(row.model.isUser());
        EXPECT_FALSE(row.model.userUUID());
    }
    EXPECT_EQ(LineShapeModel::databaseColumnType, "INTEGER");
}

TEST(LineShapeModel, Flags) {
    std::set<std::string> exponential;
    for (const auto& row : catalogue)
        if (row.model.isExponentiallyModified()) exponential.insert(row.key);
    // The set sorts its keys, so the comparison does not depend on the order of the catalogue
    // rows.
    EXPECT_EQ(exponential, (std::set<std::string>{"emg", "emg2", "emg3", "nsemg", "hemg11", "hemg22", "hemg33"}));
    EXPECT_TRUE(LineShapeModel::lte.isLte());
    EXPECT_FALSE(LineShapeModel::gs.isLte());
    const auto user = LineShapeModel::user(uuidA);
    EXPECT_TRUE(user.isUser());
    EXPECT_FALSE(user.isExponentiallyModified());
    EXPECT_EQ(user.userUUID(), uuidA);
    EXPECT_EQ(user.description(), "User");
    EXPECT_EQ(user.shortName(), "USER");
}

TEST(LineShapeModel, ListsWithoutUserModels) {
    const auto all = LineShapeModel::allModels();
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all, LineShapeModel::builtinModels());
    // allModels has an order of its own: gsRinging stands at position 2 and fs at 3, although
    // their indices are 12 and 2. A position in this list must not be passed to fromIndex.
    EXPECT_EQ(all[2], LineShapeModel::gsRinging);
    EXPECT_EQ(all[3], LineShapeModel::fs);
    const auto names = LineShapeModel::allModelNames();
    EXPECT_EQ(names[2], "Gaussian + Ringing");
    std::vector<std::string> byIndex;
    for (const auto& row : catalogue) byIndex.push_back(row.description);
    EXPECT_EQ(LineShapeModel::allModelNamesByIndex(), byIndex);
    EXPECT_EQ(LineShapeModel::allShortNamesByIndex().back(), "G+R");
    EXPECT_EQ(LineShapeModel::allShortNames()[2], "G+R");
    // With no user models the valid numbers are 0 to 12. Outside them fromIndex and
    // fromDatabaseValue fall back to none, while fromStoredIndex returns nullopt, so only the last
    // lets a caller tell an unknown number from a real none.
    EXPECT_EQ(LineShapeModel::fromIndex(13), LineShapeModel::none);
    EXPECT_EQ(LineShapeModel::fromIndex(-1), LineShapeModel::none);
    EXPECT_EQ(LineShapeModel::fromStoredIndex(13), std::nullopt);
    EXPECT_EQ(LineShapeModel::fromStoredIndex(-1), std::nullopt);
    EXPECT_EQ(LineShapeModel::fromDatabaseValue(13), LineShapeModel::none);
    EXPECT_EQ(LineShapeModel::fromDatabaseValue(-5), LineShapeModel::none);
    // The text User is found only while a user model is registered;
    // NumberingFollowsTheRegisteredList shows the other case.
    EXPECT_EQ(LineShapeModel::fromName("User"), std::nullopt);
    EXPECT_EQ(LineShapeModel::fromName(""), LineShapeModel::none);
    // The lookup is case-sensitive.
    EXPECT_EQ(LineShapeModel::fromName("gaussian"), std::nullopt);
}

TEST_F(UserModels, NumberingFollowsTheRegisteredList) {
    const auto a = LineShapeModel::user(uuidA), b = LineShapeModel::user(uuidB);
    // A user model that is not registered reports 0 in both numberings, the same number as none.
    EXPECT_EQ(a.index(), 0);
    EXPECT_EQ(a.storedIndex(), 0);
    LineShapeModel::setUserModels({a});
    // The callback edits the current list, so b is appended behind a instead of replacing it.
    LineShapeModel::modifyUserModels([&](auto& models) { models.push_back(b); });
    EXPECT_EQ(LineShapeModel::userModels(), (std::vector{a, b}));
    // The builtin models take 0 to 12, so the first registered model gets 13 and the second 14, in
    // both numberings.
    EXPECT_EQ(a.index(), 13);
    EXPECT_EQ(b.storedIndex(), 14);
    EXPECT_EQ(LineShapeModel::fromIndex(13), a);
    EXPECT_EQ(LineShapeModel::fromIndex(14), b);
    EXPECT_EQ(LineShapeModel::fromIndex(15), LineShapeModel::none);
    EXPECT_EQ(LineShapeModel::fromStoredIndex(14), b);
    EXPECT_EQ(LineShapeModel::fromStoredIndex(15), std::nullopt);
    EXPECT_EQ(LineShapeModel::fromDatabaseValue(b.databaseValue()), b);
    // Both models share the text User, and the lookup returns the one registered first.
    EXPECT_EQ(LineShapeModel::fromName("User"), a);
    EXPECT_EQ(LineShapeModel::allModels().size(), 15u);
    EXPECT_EQ(LineShapeModel::allModelNamesByIndex().back(), "User");
    // Replacing the list renumbers the models.
    LineShapeModel::setUserModels({b});
    // Number 13 now means b, which was 14 before, and a drops back to 0. A user model's number is
    // valid only for the list it was taken from; its UUID does not change.
    EXPECT_EQ(b.index(), 13);
    EXPECT_EQ(a.index(), 0);
}

TEST(LineShapeModel, UserModelStoredForm) {
    const auto user = LineShapeModel::user(uuidA);
    // The JSON form carries the UUID rather than a number, so it can be read back without the
    // model being registered. Writing uses upper case, reading accepts lower case too.
    EXPECT_EQ(json(user), "{\"user\":{\"_0\":\"6F1D1B5A-3C59-4C83-9B53-0E1C3A4D5E6F\"}}");
    EXPECT_EQ(fromJSON("{\"user\":{\"_0\":\"6f1d1b5a-3c59-4c83-9b53-0e1c3a4d5e6f\"}}"), user);
    // A missing payload and a malformed UUID both throw instead of falling back to none.
    EXPECT_THROW(fromJSON("{\"user\":{}}"), platform::DecodingError);
    EXPECT_THROW(fromJSON("{\"user\":{\"_0\":\"not a uuid\"}}"), platform::DecodingError);
}

TEST(LineShapeModel, DecodingNeedsExactlyOneCaseKey) {
    // Two known keys, no key, and one unknown key. The last fails like the empty object because
    // only known case names are counted.
    for (const char* text : {"{\"gs\":{},\"fs\":{}}", "{}", "{\"gauss\":{}}"}) {
        SCOPED_TRACE(text);
        try {
            fromJSON(text);
            // Without this line the test would pass if decoding succeeded, as the checks sit in
            // the catch block.
            ADD_FAILURE() << "decoded";
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), platform::DecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    // Unknown keys beside one case key and content inside a payload-free case are ignored.
    EXPECT_EQ(fromJSON("{\"gs\":{\"extra\":1}}"), LineShapeModel::gs);
    // Only lte counts here, which leaves the one key that is required.
    EXPECT_EQ(fromJSON("{\"lte\":{},\"comment\":\"x\"}"), LineShapeModel::lte);
}

TEST(LineShapeModel, CompatForm) {
    // Compat raw values follow the stored index, as with 11 for gs, 1 for lte and 10 for hemg33.
    // They end before 12, so gsRinging has no compat case.
    EXPECT_EQ(platform::rawValue(LineShapeModelCompat::gs), 11);
    EXPECT_EQ(platform::enumFromRawValue<LineShapeModelCompat>(12), std::nullopt);
    EXPECT_EQ(platform::enumFromRawValue<LineShapeModelCompat>(-1), std::nullopt);
    for (const auto compat : platform::allCases<LineShapeModelCompat>()) {
        const auto model = LineShapeModel::fromCompat(compat);
        // Stops the test before the dereference below if a compat case has no matching model.
        ASSERT_TRUE(model);
        // The case of the same name.
        EXPECT_EQ(json(*model), "{\"" + std::string(platform::description(compat)) + "\":{}}");
    }
    EXPECT_EQ(LineShapeModel::fromCompat(std::nullopt), std::nullopt);
    // The compat enum encodes as a bare number, unlike the keyed object that LineShapeModel
    // writes.
    EXPECT_EQ(platform::JSONEncoder().encode(LineShapeModelCompat::lte), "1");
    EXPECT_EQ(platform::JSONDecoder().decode<LineShapeModelCompat>("10"), LineShapeModelCompat::hemg33);
    try {
        platform::JSONDecoder().decode<LineShapeModelCompat>("12");
        ADD_FAILURE() << "decoded";
    } catch (const platform::DecodingError& error) {
        // A number without a case is reported as corrupted data, whereas a wrong set of case keys
        // in LineShapeModel is a type mismatch.
        EXPECT_EQ(error.kind(), platform::DecodingError::Kind::dataCorrupted);
    }
}

TEST(LineShapeModel, EqualityAndHashing) {
    const std::hash<LineShapeModel> hash;
    EXPECT_EQ(LineShapeModel::user(uuidA), LineShapeModel::user(uuidA));
    EXPECT_EQ(hash(LineShapeModel::user(uuidA)), hash(LineShapeModel::user(uuidA)));
    EXPECT_NE(LineShapeModel::user(uuidA), LineShapeModel::user(uuidB));
    EXPECT_NE(LineShapeModel::user(uuidA), LineShapeModel::gsRinging);
    // The discriminator is a third numbering. User models take 12, which moves gsRinging to 13
    // although its index is 12; hemg33 has 11 in both.
    EXPECT_EQ(LineShapeModel::user(uuidA).discriminator(), 12);
    EXPECT_EQ(LineShapeModel::gsRinging.discriminator(), 13);
    EXPECT_EQ(LineShapeModel::hemg33.discriminator(), 11);
    // Both calls must refer to the same container, since their iterators form one range.
    std::unordered_set<LineShapeModel> set(LineShapeModel::builtinModels().begin(),
                                           LineShapeModel::builtinModels().end());
    set.insert(LineShapeModel::user(uuidA));
    set.insert(LineShapeModel::user(uuidA));
    // 13 builtin models plus one user model: the second insert of the same UUID adds nothing.
    EXPECT_EQ(set.size(), 14u);
}

TEST(LineShapeModel, RandomIsABuiltinOtherThanNone) {
    std::set<std::int64_t> seen;
    // With 12 possible results, 2000 even draws make it practically impossible to miss one, so the
    // count below is stable.
    for (int i = 0; i < 2000; ++i) {
        const auto model = LineShapeModel::random();
        EXPECT_FALSE(model.isUser());
        EXPECT_NE(model, LineShapeModel::none);
        seen.insert(model.storedIndex());
    }
    // Stored indices are unique among the builtin models, so 12 different ones mean that each
    // model except none was drawn.
    EXPECT_EQ(seen.size(), 12u);
}

TEST(LineShapeModelError, EqualityAndText) {
    const auto a = LineShapeModelError::failedProfileFit("boom");
    EXPECT_EQ(a, LineShapeModelError::failedProfileFit("boom"));
    // Equality needs the same kind of error as well as the same text.
    EXPECT_FALSE(a == LineShapeModelError::failedParameterSearch("boom"));
    EXPECT_FALSE(a == LineShapeModelError::failedProfileFit("other"));
    EXPECT_EQ(a.description(), "boom");
    EXPECT_EQ(a.debugDescription(), "boom");
    // what() returns a C string, so the characters are compared here, not the pointers.
    EXPECT_STREQ(a.what(), "boom");
}

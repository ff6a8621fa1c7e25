/*
 * Translates line shape models between their names, two separate numberings, a keyed encoding and
 * the list of user models registered at run time. A fixed table holds the texts and numbers of the
 * built-in cases, while user models carry a UUID and get their number from their position in a
 * shared, locked list. Both numberings use 0 to 12 for built-in models and continue at 13 with the
 * registered ones. User models therefore have to be registered before numbers are converted, and
 * changing their order changes their numbers.
 */
#include "Chemistry/LineShapes/LineShapeModel.hpp"

#include <algorithm>
#include <random>

#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

using Kind = LineShapeModel::Kind;

// `index` and `storedIndex` are independent: Gaussian is 1 in the first and 11 in the second.
// Saved data depends on `storedIndex` and `codingKey`, so changing either alters how existing data
// is read.
struct CaseEntry {
    std::string_view description;
    std::string_view shortName;
    std::int64_t index;
    std::int64_t storedIndex;
    std::string_view codingKey;
};

// Indexed by the declaration number of the case.
constexpr std::array<CaseEntry, 14> caseTable{{
    {"None", "", 0, 0, "none"},
    {"Gaussian", "G", 1, 11, "gs"},
    {"Fraser-Suzuki", "FS", 2, 3, "fs"},
    {"Poisson", "P", 3, 4, "poisson"},
    {"Local Thermal Equilibrium", "LTE", 4, 1, "lte"},
    {"Positively Skewed Exponentially Modified Gaussian", "EMG", 5, 2, "emg"},
    {"2 Positively Skewed Exponentially Modified Gaussians", "EMG2", 6, 6, "emg2"},
    {"3 Positively Skewed Exponentially Modified Gaussians", "EMG3", 7, 7, "emg3"},
    {"Negatively Skewed Exponentially Modified Gaussian", "EMG-", 8, 5, "nsemg"},
    {"Hyper Exponentially Modified Gaussian", "HEMG11", 9, 8, "hemg11"},
    {"2nd Odrer Hyper Exponentially Modified Gaussian", "HEMG2", 10, 9, "hemg22"},
    {"3rd Odrer Hyper Exponentially Modified Gaussian", "HEMG3", 11, 10, "hemg33"},
    {"User", "USER", -1, -1, "user"},
    {"Gaussian + Ringing", "G+R", 12, 12, "gsRinging"},
}};

// Counts None and leaves out the user row, so it is one less than the table size and also the
// first number given to a user model.
constexpr std::int64_t builtinCount = 13;

// Casts the kind straight to a row number, so the table rows must stay in the order of the enum.
const CaseEntry& entry(Kind kind) { return caseTable[static_cast<std::size_t>(kind)]; }

GlobalLockBox<std::vector<LineShapeModel>>& userModelTable() {
    static GlobalLockBox<std::vector<LineShapeModel>> table;
    return table;
}

// 13 + the position of a registered user model, 0 for one that is not registered.
std::int64_t userNumber(const LineShapeModel& model) {
    // userModels() returns a copy, so the search and the subtraction work on one unchanging list.
    // The second registered model gets 13 + 1 = 14.
    const auto users = LineShapeModel::userModels();
    const auto it = std::find(users.begin(), users.end(), model);
    return it == users.end() ? 0 : builtinCount + static_cast<std::int64_t>(it - users.begin());
}

// The built-in model whose number in the column `number` is n.
std::optional<LineShapeModel> builtinWithNumber(std::int64_t n, std::int64_t CaseEntry::*number) {
    for (std::size_t i = 0; i < caseTable.size(); ++i) {
        const auto kind = static_cast<Kind>(i);
        // The user row is skipped because its -1 is only a filler. For n = 11 the `index` column
        // gives the third-order hyper model and the `storedIndex` column gives Gaussian.
        if (kind != Kind::user && caseTable[i].*number == n) return LineShapeModel(kind);
    }
    return std::nullopt;
}

// Works because allModels() puts the 13 built-in models first: number 13 is then also the position
// of the first user model. With two registered, the size is 15 and 15 itself is already out of
// range.
std::optional<LineShapeModel> userModelAt(std::int64_t n) {
    if (n < builtinCount) return std::nullopt;
    const auto snapshot = LineShapeModel::allModels(); // one snapshot serves bound and element
    if (n >= static_cast<std::int64_t>(snapshot.size())) return std::nullopt;
    return snapshot[static_cast<std::size_t>(n)];
}

} // namespace

// A user model made this way would have no UUID to identify it, so the call ends in a fatal error;
// user() is the way to build one.
LineShapeModel::LineShapeModel(Kind kind) : kind_(kind) {
    if (kind == Kind::user) platform::fatalError("LineShapeModel: a user model needs its UUID");
}

LineShapeModel LineShapeModel::user(const platform::UUID& uuid) noexcept {
    return LineShapeModel(Kind::user, uuid.bytes());
}

// User models share the one table row, so each of them is described as "User".
std::string LineShapeModel::description() const { return std::string(entry(kind_).description); }
std::string LineShapeModel::shortName() const { return std::string(entry(kind_).shortName); }

std::int64_t LineShapeModel::index() const { return isUser() ? userNumber(*this) : entry(kind_).index; }
std::int64_t LineShapeModel::storedIndex() const { return isUser() ? userNumber(*this) : entry(kind_).storedIndex; }

std::optional<platform::UUID> LineShapeModel::userUUID() const {
    if (!isUser()) return std::nullopt;
    return platform::UUID(uuid_);
}

// A kind added later counts as not modified until it is listed here, since the default branch
// catches it.
bool LineShapeModel::isExponentiallyModified() const noexcept {
    switch (kind_) {
    case Kind::emg:
    case Kind::emg2:
    case Kind::emg3:
    case Kind::nsemg:
    case Kind::hemg11:
    case Kind::hemg22:
    case Kind::hemg33:
        return true;
    default:
        return false;
    }
}

LineShapeModel LineShapeModel::fromIndex(std::int64_t index) {
    // The dereference relies on the `index` column holding each number from 1 to 12. Zero,
    // negative numbers and unregistered positions end up as none.
    if (index >= 1 && index < builtinCount) return *builtinWithNumber(index, &CaseEntry::index);
    return userModelAt(index).value_or(none);
}

// Unlike fromIndex(), an unknown number gives no value, which keeps it apart from a stored 0, the
// None model.
std::optional<LineShapeModel> LineShapeModel::fromStoredIndex(std::int64_t storedIndex) {
    if (storedIndex >= 0 && storedIndex < builtinCount) return builtinWithNumber(storedIndex, &CaseEntry::storedIndex);
    return userModelAt(storedIndex);
}

// Compares with the full description, not the short name, so "G" is not found. Editing a
// description in the table also changes which names are accepted.
std::optional<LineShapeModel> LineShapeModel::fromName(std::string_view name) {
    if (name.empty() || name == "None") return none;
    for (const auto& model : builtinModels())
        if (entry(model.kind_).description == name) return model;
    // With the shared description, "User" yields the first registered model, or no value when none
    // is registered.
    for (const auto& model : userModels())
        if (entry(model.kind_).description == name) return model;
    return std::nullopt;
}

std::optional<LineShapeModel> LineShapeModel::fromCompat(std::optional<LineShapeModelCompat> compat) {
    if (!compat) return std::nullopt;
    // The older form numbers its cases as the stored index does.
    return fromStoredIndex(static_cast<std::int64_t>(*compat));
}

LineShapeModel LineShapeModel::random() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    // Draws 0 to 11, and the added 1 shifts this to 1 to 12, so neither None nor a user model can
    // result. The generator is per thread and needs no lock.
    std::uniform_int_distribution<std::int64_t> draw(0, builtinCount - 2);
    return *fromStoredIndex(draw(generator) + 1);
}

// This is the listing order, not the numbering: gsRinging stands third although its index is 12.
// The length must equal builtinCount, or userModelAt() would pick the wrong element.
const std::vector<LineShapeModel>& LineShapeModel::builtinModels() {
    static const std::vector<LineShapeModel> models{none,  gs,    gsRinging, fs,     poisson, lte,   emg,
                                                    emg2,  emg3,  nsemg,     hemg11, hemg22,  hemg33};
    return models;
}

std::vector<LineShapeModel> LineShapeModel::userModels() { return userModelTable().get(); }
void LineShapeModel::setUserModels(std::vector<LineShapeModel> models) { userModelTable().set(std::move(models)); }
// Reading with userModels() and writing back with setUserModels() would lose a change made by
// another thread in between.
void LineShapeModel::modifyUserModels(const std::function<void(std::vector<LineShapeModel>&)>& change) {
    userModelTable().modify(change);
}

std::vector<LineShapeModel> LineShapeModel::allModels() {
    auto result = builtinModels();
    const auto users = userModels();
    result.insert(result.end(), users.begin(), users.end());
    return result;
}

namespace {
template <typename F>
std::vector<std::string> texts(const std::vector<LineShapeModel>& models, F text) {
    std::vector<std::string> result;
    result.reserve(models.size());
    for (const auto& model : models) result.push_back(text(model));
    return result;
}

// Puts each model at the position equal to its index, so the by-index name lists can be addressed
// with index().
std::vector<LineShapeModel> modelsByIndex() {
    const auto all = LineShapeModel::allModels();
    std::vector<LineShapeModel> result;
    result.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto n = static_cast<std::int64_t>(i);
        if (n == 0) result.push_back(LineShapeModel::none);
        else if (n < builtinCount) result.push_back(LineShapeModel::fromIndex(n));
        else result.push_back(all[i]); // the same snapshot, so the list cannot change under us
    }
    return result;
}
} // namespace

std::vector<std::string> LineShapeModel::allModelNames() {
    return texts(allModels(), [](const LineShapeModel& m) { return m.description(); });
}
std::vector<std::string> LineShapeModel::allModelNamesByIndex() {
    return texts(modelsByIndex(), [](const LineShapeModel& m) { return m.description(); });
}
std::vector<std::string> LineShapeModel::allShortNames() {
    return texts(allModels(), [](const LineShapeModel& m) { return m.shortName(); });
}
std::vector<std::string> LineShapeModel::allShortNamesByIndex() {
    return texts(modelsByIndex(), [](const LineShapeModel& m) { return m.shortName(); });
}

const platform::Logger& LineShapeModel::logger() {
    static const platform::Logger channel("Chemistry", "LineShapeModel");
    return channel;
}

// The case is expressed by the key alone: Gaussian becomes an empty container under "gs", while a
// user model adds its UUID under "_0".
void LineShapeModel::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    auto nested = container.nestedContainer(entry(kind_).codingKey);
    if (isUser()) nested.encode("_0", platform::UUID(uuid_).uuidString());
}

// Collects the known keys that are present and insists on exactly one; none or two raise a
// typeMismatch. Keys outside the table are not counted.
LineShapeModel LineShapeModel::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < caseTable.size(); ++i)
        if (container.contains(caseTable[i].codingKey)) found.push_back(i);
    if (found.size() != 1) {
        throw platform::DecodingError(platform::DecodingError::Kind::typeMismatch, container.codingPath(),
                                      "Invalid number of keys found, expected one.");
    }
    const auto kind = static_cast<Kind>(found.front());
    const auto nested = container.nestedContainer(caseTable[found.front()].codingKey);
    if (kind == Kind::user) return user(nested.decode<platform::UUID>("_0"));
    return LineShapeModel(kind);
}

// A number that no longer belongs to a model, such as 13 with no user model registered, reads as
// none instead of failing.
LineShapeModel LineShapeModel::fromDatabaseValue(std::int64_t value) { return fromStoredIndex(value).value_or(none); }

// The factor is the square root of 2π, from integrating a Gaussian of the given height. Sigma 2
// and amplitude 3 give about 15.04.
double gaussianArea(double sigma, double amplitude) { return amplitude * sigma * 2.5066282746310002; }

} // namespace chemistry

// User models mix in their UUID so that different ones spread out; for built-in models the first
// hash is returned unchanged.
std::size_t std::hash<chemistry::LineShapeModel>::operator()(const chemistry::LineShapeModel& model) const noexcept {
    std::size_t seed = std::hash<std::int64_t>{}(model.discriminator());
    if (const auto uuid = model.userUUID())
        seed ^= std::hash<platform::UUID>{}(*uuid) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

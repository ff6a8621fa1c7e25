#include "Waveforms/Models/WaveformModel.hpp"

#include <algorithm>
#include <array>
#include <random>

#include "Primitives/Locking/Locked.hpp"

namespace waveforms {

namespace {
using Kind = WaveformModel::Kind;

struct Numbers {
    Kind kind;
    std::int64_t index;
    std::int64_t orderIndex;
    WaveformModelCompat compat;
};
// Per built-in case (declaration order without userModel): legacy number, order number and
// the code of the legacy enumeration.
constexpr std::array<Numbers, 11> numbers{{
    {Kind::none, 0, 0, WaveformModelCompat::none},
    {Kind::noShielding, 1, 1, WaveformModelCompat::noShielding},
    {Kind::noShieldingImageCharge, 2, 6, WaveformModelCompat::noShieldingImageCharge},
    {Kind::shielding, 3, 7, WaveformModelCompat::shielding},
    {Kind::shieldingImageCharge, 4, 8, WaveformModelCompat::shieldingImageCharge},
    {Kind::noShieldingImageChargeFlatTarget, 5, 9, WaveformModelCompat::noShieldingImageChargeFlatTarget},
    {Kind::diffuse, 10, 2, WaveformModelCompat::diffuse},
    {Kind::onePulseDiffuse, 7, 3, WaveformModelCompat::onePulseDiffuse},
    {Kind::twoPulsesDiffuse, 8, 4, WaveformModelCompat::twoPulsesDiffuse},
    {Kind::threePulsesDiffuse, 9, 5, WaveformModelCompat::threePulsesDiffuse},
    {Kind::triangularGridFeature, 6, 10, WaveformModelCompat::triangularGridFeature},
}};

const Numbers* numbersOf(Kind kind) {
    for (const auto& entry : numbers)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

primitives::Locked<std::vector<WaveformModel>>& registry() {
    static primitives::Locked<std::vector<WaveformModel>> models;
    return models;
}

// 11 + place of a user model in a registry copy, 0 when it is not registered.
std::int64_t userNumber(const WaveformModel& model, const std::vector<WaveformModel>& users) {
    const auto found = std::find(users.begin(), users.end(), model);
    return found == users.end() ? 0 : 11 + (found - users.begin());
}

std::optional<WaveformModel> userAt(std::int64_t number, const std::vector<WaveformModel>& users) {
    if (number < 11 || number - 11 >= static_cast<std::int64_t>(users.size())) return std::nullopt;
    return users[static_cast<std::size_t>(number - 11)];
}
} // namespace

std::string_view WaveformModel::description() const noexcept { return platform::description(kind_); }

std::string_view WaveformModel::name() const noexcept { return isUserModel() ? "User" : description(); }

std::string WaveformModel::upperCaseName() const { return isUserModel() ? "USER" : std::string(description()); }

std::optional<platform::UUID> WaveformModel::userModelUUID() const { return isUserModel() ? uuid_ : std::nullopt; }

bool WaveformModel::hasPulses() const noexcept {
    return kind_ == Kind::onePulseDiffuse || kind_ == Kind::twoPulsesDiffuse || kind_ == Kind::threePulsesDiffuse;
}

const std::vector<WaveformModel>& WaveformModel::builtInModels() {
    static const std::vector<WaveformModel> models = [] {
        std::vector<WaveformModel> result;
        for (const auto& c : platform::allCases<Kind>())
            if (c != Kind::userModel) result.emplace_back(c);
        return result;
    }();
    return models;
}

std::vector<WaveformModel> WaveformModel::userModels() { return registry().wrappedValue(); }

void WaveformModel::setUserModels(std::vector<WaveformModel> models) { registry().setWrappedValue(std::move(models)); }

void WaveformModel::modifyUserModels(const std::function<void(std::vector<WaveformModel>&)>& change) {
    registry().modify([&](std::vector<WaveformModel>& models) { change(models); });
}

std::vector<WaveformModel> WaveformModel::allCases() {
    std::vector<WaveformModel> result = builtInModels();
    const auto users = userModels();
    result.insert(result.end(), users.begin(), users.end());
    return result;
}

std::vector<std::string> WaveformModel::selectableNames() {
    std::vector<std::string> result;
    for (const auto& model : allCases())
        if (!model.isTriangularGridFeature()) result.emplace_back(model.name());
    return result;
}

std::optional<WaveformModel> WaveformModel::fromDisplayName(std::string_view displayName) {
    static constexpr std::array<Kind, 11> order{
        Kind::none,     Kind::noShielding,         Kind::noShieldingImageCharge, Kind::noShieldingImageChargeFlatTarget,
        Kind::shielding, Kind::shieldingImageCharge, Kind::diffuse,               Kind::onePulseDiffuse,
        Kind::twoPulsesDiffuse, Kind::threePulsesDiffuse, Kind::triangularGridFeature};
    for (const auto kind : order)
        if (platform::description(kind) == displayName) return WaveformModel(kind);
    for (const auto& model : userModels())
        if (model.name() == displayName) return model;
    return std::nullopt;
}

std::int64_t WaveformModel::index() const {
    if (isUserModel()) return userNumber(*this, userModels());
    return numbersOf(kind_)->index;
}

std::optional<WaveformModel> WaveformModel::fromIndex(std::int64_t index) {
    if (index >= 0 && index <= 10) {
        for (const auto& entry : numbers)
            if (entry.index == index) return WaveformModel(entry.kind);
    }
    return userAt(index, userModels());
}

std::int64_t WaveformModel::orderIndex() const {
    if (isUserModel()) return userNumber(*this, userModels());
    return numbersOf(kind_)->orderIndex;
}

WaveformModel WaveformModel::fromOrderIndex(std::int64_t orderIndex) {
    if (orderIndex >= 0 && orderIndex <= 10) {
        for (const auto& entry : numbers)
            if (entry.orderIndex == orderIndex) return WaveformModel(entry.kind);
    }
    return userAt(orderIndex, userModels()).value_or(WaveformModel());
}

WaveformModel WaveformModel::random() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::int64_t> number(1, static_cast<std::int64_t>(builtInModels().size()) - 1);
    return *fromIndex(number(generator));
}

void WaveformModel::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    auto nested = container.nestedContainer(platform::caseName(kind_));
    if (isUserModel()) nested.encode("_0", *uuid_);
}

WaveformModel WaveformModel::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    const Kind kind = platform::decodeCaseKey<Kind>(container);
    const auto nested = container.nestedContainer(platform::caseName(kind));
    if (kind != Kind::userModel) return WaveformModel(kind);
    return userModel(nested.decode<platform::UUID>("_0"));
}

std::int64_t WaveformModel::databaseValue() const {
    const auto compat = waveformModelCompat(*this);
    return compat ? platform::rawValue(*compat) : 0;
}

WaveformModel WaveformModel::fromDatabase(std::int64_t value) {
    const auto compat = platform::enumFromRawValue<WaveformModelCompat>(value).value_or(WaveformModelCompat::none);
    return waveformModel(compat).value_or(WaveformModel());
}

std::optional<WaveformModel> waveformModel(std::optional<WaveformModelCompat> compat) {
    if (!compat) return std::nullopt;
    for (const auto& entry : numbers)
        if (entry.compat == *compat) return WaveformModel(entry.kind);
    return WaveformModel(); // the legacy user model
}

std::optional<WaveformModelCompat> waveformModelCompat(const std::optional<WaveformModel>& model) {
    if (!model || model->isUserModel()) return std::nullopt;
    return numbersOf(model->kind())->compat;
}

} // namespace waveforms

/*
 * Holds a background curve for a signal, subtracts it from samples, lets single points be edited
 * and stores it in two archive formats. The selected model decides which fields count: a constant,
 * a table of times and amplitudes, or a spline list. Each instance guards its fields with its own
 * mutex, taken for one access at a time, while edits that touch several fields also run on one
 * serial queue shared by all instances. Table edits read copies of the lists, change them and
 * write them back through setters, which announce the change.
 */
#include "NumericalMethods/Signal/Background.hpp"

#include "NumericalMethods/Signal/ConstrainedSplines.hpp"
#include "NumericalMethods/Signal/Interpolation.hpp"
#include "NumericalMethods/Signal/NoiseFilter.hpp"
#include "NumericalMethods/Concurrency/SerialQueue.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace numericalmethods {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("NumericalMethods", "Background");
    return instance;
}

// Being noreturn, this lets callers dereference their optional lists straight after the check.
[[noreturn]] void throwUndefinedUserModel(bool log) {
    if (log)
        logger().error("User model undefined");
    throw BackgroundError(BackgroundError::Kind::undefinedUserModel);
}

} // namespace

BackgroundError::BackgroundError(Kind kind) : kind_(kind) {
    setDescription(kind == Kind::undefinedUserModel ? "undefinedUserModel" : "indexOutOfBounds");
}

// A function-local static, so there is one queue for the whole program: edits of different
// backgrounds wait for each other too.
SerialQueue& Background::queue() {
    static SerialQueue instance("background.lock.queue");
    return instance;
}

Background::Background() = default;

Background::Background(FloatArray times, FloatArray amplitudes)
    : model_(BackgroundModel::userAssigned), userModelTime_(std::move(times)),
      userModelAmplitude_(std::move(amplitudes)) {}

Background::Background(FloatArray knots, FloatArray amplitudes, float tau, float lambda)
    : model_(BackgroundModel::constrainedSplines), ulbrinModelAmplitude_(std::move(amplitudes)),
      ulbrinModelKnots_(std::move(knots)), ulbrinTau_(tau), ulbrinLambda_(lambda) {}

// Holds the source's mutex for the whole copy, so the fields belong together even if another
// thread is writing. The change signal is not copied, so its listeners stay with the source.
Background::Background(const Background& other) {
    std::lock_guard lock(other.mutex_);
    model_ = other.model_;
    userModelTime_ = other.userModelTime_;
    userModelAmplitude_ = other.userModelAmplitude_;
    flatModel_ = other.flatModel_;
    ulbrinModelAmplitude_ = other.ulbrinModelAmplitude_;
    ulbrinModelKnots_ = other.ulbrinModelKnots_;
    ulbrinTau_ = other.ulbrinTau_;
    ulbrinLambda_ = other.ulbrinLambda_;
}

Background& Background::operator=(const Background& other) {
    if (this != &other) {
        // The source is copied before this object's mutex is taken, so two mutexes are never held
        // together and two threads assigning a = b and b = a cannot block each other. No change is
        // signalled on this path.
        Background copy(other);
        std::lock_guard lock(mutex_);
        model_ = copy.model_;
        userModelTime_ = std::move(copy.userModelTime_);
        userModelAmplitude_ = std::move(copy.userModelAmplitude_);
        flatModel_ = copy.flatModel_;
        ulbrinModelAmplitude_ = std::move(copy.ulbrinModelAmplitude_);
        ulbrinModelKnots_ = std::move(copy.ulbrinModelKnots_);
        ulbrinTau_ = copy.ulbrinTau_;
        ulbrinLambda_ = copy.ulbrinLambda_;
    }
    return *this;
}

// Generates a getter that returns a copy and a setter that signals with the getter's name. The
// signal goes out after the inner block has released the mutex, so a listener can read the field
// back. Changing a returned list has no effect on the object until it is passed to the setter.
#define VELO_BACKGROUND_ACCESSORS(Type, getter, setter, field)                                                         \
    Type Background::getter() const {                                                                                  \
        std::lock_guard lock(mutex_);                                                                                  \
        return field;                                                                                                  \
    }                                                                                                                  \
    void Background::setter(Type value) {                                                                              \
        {                                                                                                              \
            std::lock_guard lock(mutex_);                                                                              \
            field = std::move(value);                                                                                  \
        }                                                                                                              \
        fieldDidChange_.send(#getter);                                                                                 \
    }

BackgroundModel Background::model() const {
    std::lock_guard lock(mutex_);
    return model_;
}

// Written by hand rather than by the macro: a change of model sends no signal.
void Background::setModel(BackgroundModel model) {
    std::lock_guard lock(mutex_);
    model_ = model;
}

VELO_BACKGROUND_ACCESSORS(Background::FloatArray, userModelTime, setUserModelTime, userModelTime_)
VELO_BACKGROUND_ACCESSORS(Background::FloatArray, userModelAmplitude, setUserModelAmplitude, userModelAmplitude_)
VELO_BACKGROUND_ACCESSORS(float, flatModel, setFlatModel, flatModel_)
VELO_BACKGROUND_ACCESSORS(Background::FloatArray, ulbrinModelAmplitude, setUlbrinModelAmplitude, ulbrinModelAmplitude_)
VELO_BACKGROUND_ACCESSORS(Background::FloatArray, ulbrinModelKnots, setUlbrinModelKnots, ulbrinModelKnots_)
VELO_BACKGROUND_ACCESSORS(float, ulbrinTau, setUlbrinTau, ulbrinTau_)
VELO_BACKGROUND_ACCESSORS(float, ulbrinLambda, setUlbrinLambda, ulbrinLambda_)
#undef VELO_BACKGROUND_ACCESSORS

void Background::copy(const Background& other) {
    if (&other == this)
        return;
    queue().sync([&] {
        setModel(other.model());
        setFlatModel(other.flatModel());
        setUserModelTime(other.userModelTime());
        setUserModelAmplitude(other.userModelAmplitude());
        setUlbrinModelAmplitude(other.ulbrinModelAmplitude());
        setUlbrinModelKnots(other.ulbrinModelKnots());
        setUlbrinTau(other.ulbrinTau());
        setUlbrinLambda(other.ulbrinLambda());
    });
}

std::shared_ptr<Background> Background::makeCopy() const {
    auto copy = std::make_shared<Background>();
    copy->copy(*this);
    return copy;
}

// Yields 0 where no value can be given: for the spline model, and for a user table that is unset,
// has fewer than two times or lacks amplitudes. The same unusable table makes remove throw
// instead.
float Background::get(double time) const {
    switch (model()) {
    case BackgroundModel::none: return 0;
    case BackgroundModel::flat: return flatModel();
    case BackgroundModel::userAssigned: {
        const auto amplitudes = userModelAmplitude();
        const auto times = userModelTime();
        if (!amplitudes || !times || times->size() < 2 || amplitudes->size() < times->size())
            return 0;
        return interpol(*amplitudes, *times, static_cast<float>(time));
    }
    case BackgroundModel::constrainedSplines: return 0;
    }
    return 0;
}

void Background::remove(const std::vector<double>& time, std::vector<float>& amplitude) const {
    switch (model()) {
    case BackgroundModel::none: return;
    case BackgroundModel::flat: {
        const float offset = -flatModel();
        for (float& a : amplitude)
            a += offset;
        return;
    }
    case BackgroundModel::userAssigned: {
        const auto amplitudes = userModelAmplitude();
        const auto times = userModelTime();
        // Interpolation needs two points, each with its amplitude.
        if (!amplitudes || !times || times->size() < 2 || amplitudes->size() < times->size())
            throwUndefinedUserModel(false);
        // Checked before the first sample is changed, so this error leaves the amplitudes
        // untouched. Surplus times are ignored.
        if (time.size() < amplitude.size())
            throw BackgroundError(BackgroundError::Kind::indexOutOfBounds);
        std::vector<float> sampleTimes(amplitude.size());
        for (std::size_t i = 0; i < sampleTimes.size(); ++i)
            sampleTimes[i] = static_cast<float>(time[i]);
        const auto background = interpol(*amplitudes, *times, sampleTimes);
        for (std::size_t i = 0; i < amplitude.size(); ++i)
            amplitude[i] -= background[i];
        return;
    }
    case BackgroundModel::constrainedSplines: {
        const auto spline = ulbrinModelAmplitude();
        if (!spline)
            return;
        // The fit stores a single amplitude; a list that does not cover the samples is no
        // per-sample background, so the samples stay as they are.
        if (spline->size() < amplitude.size()) {
            logger().warning(fmt::format("Spline background has {} values for {} samples; nothing removed",
                                         spline->size(), amplitude.size()));
            return;
        }
        for (std::size_t i = 0; i < amplitude.size(); ++i)
            amplitude[i] -= (*spline)[i];
        return;
    }
    }
}

// The amplitudes arrive by value, so the caller's list stays as it is unless it is moved in;
// errors from remove pass through.
std::vector<float> Background::removed(const std::vector<double>& time, std::vector<float> amplitude) const {
    remove(time, amplitude);
    return amplitude;
}

void Background::correctBaseline(const std::vector<float>& data, WlWaveletType waveletType,
                                 std::int64_t waveletParameter, WlThresholding waveletThreshold,
                                 std::int64_t waveletFrequencyCutoff, float rmsNoise, float tau, float lambda) {
    std::vector<float> d = data;
    // Three samples or fewer skip the denoising, and when the filter returns nothing the raw data
    // are used on.
    if (d.size() > 3) {
        auto denoised = detail::waveletShrinkage(d, rmsNoise, waveletFrequencyCutoff, waveletType, waveletParameter,
                                                 waveletThreshold, {}, logger());
        if (denoised)
            d = std::move(*denoised);
    }
    const auto basis = generateSplines(static_cast<std::int64_t>(d.size()), 3, 40);
    const std::vector<double> y(d.begin(), d.end());
    // The float constant is widened, not written as a double, so the argument carries float
    // rounding and differs slightly from 0.9995.
    detail::penaltyScan(basis.h, y, static_cast<double>(tau), static_cast<double>(0.9995f));
    queue().sync([&] {
        setModel(BackgroundModel::constrainedSplines);
        setUlbrinTau(tau);
        setUlbrinLambda(lambda);
        setUlbrinModelAmplitude(std::vector<float>{0.0f});
    });
}

std::int64_t Background::numberOfPoints() const {
    const auto times = userModelTime();
    return times ? static_cast<std::int64_t>(times->size()) : 0;
}

// Keeps two cases apart that are easy to confuse: a table never set is an error, while a table set
// but empty gives an empty result. addClosestPoint relies on this to recognise its first point.
std::optional<std::int64_t> Background::getInterval(double time) const {
    const auto times = userModelTime();
    if (!times)
        throwUndefinedUserModel(true);
    if (times->empty())
        return std::nullopt;
    return locate(static_cast<float>(time), *times);
}

std::optional<std::int64_t> Background::getIndexOfClosestPoint(double time) const {
    const auto times = userModelTime();
    if (!times)
        throwUndefinedUserModel(true);
    if (times->empty())
        return std::nullopt;
    const auto& tt = *times;
    // The table holds floats, so the time is narrowed before it is compared with them.
    const float t = static_cast<float>(time);
    const auto i = locate(t, tt);
    const auto last = static_cast<std::int64_t>(tt.size()) - 1;
    // A table of one time shows that time in place of its missing neighbour.
    auto shown = [&](std::int64_t k) { return static_cast<double>(tt[static_cast<std::size_t>(std::clamp<std::int64_t>(k, 0, last))]) * 1e6; };
    const double tu = static_cast<double>(t) * 1e6;
    // A time before the first entry belongs to index 0, although the log line shows the raw
    // interval index −1.
    if (i < 0) {
        logger().debug("  time: {:f} -> index: {} [{:f}, {:f}]", tu, -1, shown(0), shown(1));
        return 0;
    }
    // At or past the last entry there is no right neighbour to compare with. With a single time,
    // last is 0 and any interval index from 0 upwards ends here.
    if (i >= last) {
        logger().debug(" time: {:f} -> index: {} [{:f}, {:f}]", tu, i, shown(i - 1), shown(i));
        return std::min(i, last);
    }
    const float dNext = tt[static_cast<std::size_t>(i + 1)] - t;
    const float dPrev = t - tt[static_cast<std::size_t>(i)];
    // The strict comparison gives ties to the left point: for times 1, 2 and 4, a time of 3 yields
    // index 1 and 3.5 yields index 2.
    if (dNext < dPrev) {
        logger().debug(" time: {:f} -> index: {} [{:f}, {:f}]", tu, i + 1, shown(i), shown(i + 1));
        return i + 1;
    }
    logger().debug(" time: {:f} -> index: {} [{:f}, {:f}]", tu, i, shown(i), shown(i + 1));
    return i;
}

// Inserts the point behind the interval its time falls into, which keeps an ordered table in
// order, and returns the new index. Throws when the point has fewer than two values or when no
// time list was ever set.
std::optional<std::int64_t> Background::addClosestPoint(const std::vector<double>& point) {
    if (point.size() < 2)
        throw BackgroundError(BackgroundError::Kind::indexOutOfBounds);
    const auto idx = getInterval(point[0]);
    const auto t = static_cast<float>(point[0]);
    const auto a = static_cast<float>(point[1]);
    // The time list is set but empty, so both lists are replaced by one-element lists and any
    // leftover amplitudes are dropped.
    if (!idx) {
        queue().sync([&] {
            setUserModelTime(std::vector<float>{t});
            setUserModelAmplitude(std::vector<float>{a});
        });
        return 0;
    }
    // An interval index of −1 gives position 0, the front. For times 1, 2 and 3, a time of 2.4 has
    // interval index 1 and goes in at position 2.
    const std::int64_t at = *idx + 1;
    queue().sync([&] {
        auto insert = [at](FloatArray values, float value) {
            if (values) {
                // The position was found before this block got its turn on the queue, and the
                // lists may differ in length, so it is clamped to each list's own size. Without
                // that the insertion could start past the end.
                const auto pos = static_cast<std::size_t>(std::min<std::int64_t>(at, static_cast<std::int64_t>(values->size())));
                values->insert(values->begin() + static_cast<std::ptrdiff_t>(pos), value);
            }
            return values;
        };
        setUserModelTime(insert(userModelTime(), t));
        setUserModelAmplitude(insert(userModelAmplitude(), a));
    });
    return at;
}

// Removes the entry nearest to the time from both lists. Taking out the last point leaves the
// lists set but empty, so addClosestPoint can start again; an unset time list throws from the
// lookup.
void Background::removeClosestPoint(double time) {
    const auto idx = getIndexOfClosestPoint(time);
    if (!idx)
        return;
    queue().sync([&] {
        auto erase = [i = static_cast<std::size_t>(*idx)](FloatArray values) {
            // Each list is tested on its own, because it may be unset, shorter than the other or
            // changed since the index was looked up.
            if (values && i < values->size())
                values->erase(values->begin() + static_cast<std::ptrdiff_t>(i));
            return values;
        };
        setUserModelTime(erase(userModelTime()));
        setUserModelAmplitude(erase(userModelAmplitude()));
    });
}

// Overwrites a point in place. The times are not sorted again, so a new time that passes a
// neighbour leaves the table out of order.
void Background::updatePoint(std::int64_t index, const std::vector<double>& point) {
    if (!userModelTime() || !userModelAmplitude())
        throwUndefinedUserModel(true);
    if (point.size() < 2)
        throw BackgroundError(BackgroundError::Kind::indexOutOfBounds);
    queue().sync([&] {
        auto times = userModelTime();
        auto amplitudes = userModelAmplitude();
        // Repeated on the copies that are edited, since another thread may have cleared a list
        // after the first check.
        if (!times || !amplitudes)
            throwUndefinedUserModel(true);
        const auto i = static_cast<std::size_t>(index);
        // All bounds are tested before either list is written, so a bad index changes neither. The
        // sign test uses the signed index, as the cast turns a negative one into a huge number.
        if (index < 0 || i >= times->size() || i >= amplitudes->size())
            throw BackgroundError(BackgroundError::Kind::indexOutOfBounds);
        (*times)[i] = static_cast<float>(point[0]);
        (*amplitudes)[i] = static_cast<float>(point[1]);
        setUserModelTime(std::move(times));
        setUserModelAmplitude(std::move(amplitudes));
    });
}

} // namespace numericalmethods

namespace numericalmethods {

void Background::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("model", model());
    c.encode("flatModel", flatModel());
    c.encode("userModelTime", userModelTime());
    c.encode("userModelAmplitude", userModelAmplitude());
    c.encode("ulbrinModelAmplitude", ulbrinModelAmplitude());
    c.encode("ulbrinModelKnots", ulbrinModelKnots());
    c.encode("ulbrinTau", ulbrinTau());
    c.encode("ulbrinLambda", ulbrinLambda());
}

// Reads the keys written by the encode above, so names have to change in both places. The four
// lists may be absent; the model and the three numbers are read as required values. Fields are
// assigned directly, without lock or signal, as nobody else holds the new object yet.
Background Background::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    Background result;
    auto* background = &result;
    background->model_ = c.decode<BackgroundModel>("model");
    background->flatModel_ = c.decode<float>("flatModel");
    background->userModelTime_ = c.decodeIfPresent<std::vector<float>>("userModelTime");
    background->userModelAmplitude_ = c.decodeIfPresent<std::vector<float>>("userModelAmplitude");
    background->ulbrinModelAmplitude_ = c.decodeIfPresent<std::vector<float>>("ulbrinModelAmplitude");
    background->ulbrinModelKnots_ = c.decodeIfPresent<std::vector<float>>("ulbrinModelKnots");
    background->ulbrinTau_ = c.decode<float>("ulbrinTau");
    background->ulbrinLambda_ = c.decode<float>("ulbrinLambda");
    return result;
}

} // namespace numericalmethods

namespace numericalmethods {

namespace {

// Every float is exactly representable as a double, so the values survive the trip through the
// archive unchanged.
platform::ArchiveValue archivedArray(const std::vector<float>& values) {
    platform::ArchiveValue::Array array;
    array.reserve(values.size());
    for (float v : values)
        array.emplace_back(static_cast<double>(v));
    return array;
}

// Returns a list only if all of it can be read. Reals, integers and booleans are accepted, but one
// element of another type discards the whole list, since leaving it out would shift later values
// against their partner list.
std::optional<std::vector<float>> unarchivedArray(platform::KeyedUnarchiver& coder, std::string_view key) {
    try {
        const auto value = coder.decodeObject(key, {"NSArray", "NSNumber"});
        const auto* array = value.array();
        if (!array)
            return std::nullopt;
        std::vector<float> out;
        out.reserve(array->size());
        for (const auto& element : *array) {
            if (const auto* r = element.real())
                out.push_back(static_cast<float>(*r));
            else if (const auto* i = element.integer())
                out.push_back(static_cast<float>(*i));
            else if (const auto* b = element.boolean())
                out.push_back(*b ? 1.0f : 0.0f);
            else
                return std::nullopt;
        }
        return out;
    } catch (const platform::ArchiveError&) {
        return std::nullopt;
    }
}

// Replaces a failed read by the fallback, but only for ArchiveError; other exceptions still reach
// the caller.
template <typename T, typename Read>
T readOr(T fallback, Read read) {
    try {
        return read();
    } catch (const platform::ArchiveError&) {
        return fallback;
    }
}

} // namespace

void Background::encode(platform::KeyedArchiver& coder) const {
    coder.encode("model1", static_cast<std::int64_t>(model()));
    coder.encode("flatModel", flatModel());
    const std::pair<const char*, FloatArray> arrays[] = {{"userModelTime", userModelTime()},
                                                         {"userModelAmplitude", userModelAmplitude()},
                                                         {"ulbrinModelAmplitude", ulbrinModelAmplitude()},
                                                         {"ulbrinModelKnots", ulbrinModelKnots()}};
    // An unset list writes no key at all, whereas an empty list is stored as an empty array, which
    // keeps the two states distinct.
    for (const auto& [key, values] : arrays)
        if (values)
            coder.encodeObject(key, archivedArray(*values));
    coder.encode("ulbrinTau", ulbrinTau());
    coder.encode("ulbrinLambda", ulbrinLambda());
}

// Tolerant counterpart of decode: an ArchiveError while reading a field yields a fallback instead
// of a failure. The one-byte blob is consulted only if the number under "model1" matches no known
// model, and if neither names one, model_ keeps its default.
Background::Background(platform::KeyedUnarchiver& coder) {
    const auto m = readOr<std::int64_t>(0, [&] { return coder.decodeInteger("model1"); });
    if (const auto model = platform::enumFromRawValue<BackgroundModel>(m)) {
        model_ = *model;
    } else {
        // Earlier builds stored the model as a one-byte data blob.
        const auto legacy = readOr<std::optional<platform::Data>>(std::nullopt, [&] { return coder.decodeData("model"); });
        if (legacy && !legacy->empty()) {
            if (const auto model = platform::enumFromRawValue<BackgroundModel>(legacy->front()))
                model_ = *model;
        }
    }
    flatModel_ = readOr(0.0f, [&] { return coder.decodeFloat("flatModel"); });
    userModelTime_ = unarchivedArray(coder, "userModelTime");
    userModelAmplitude_ = unarchivedArray(coder, "userModelAmplitude");
    ulbrinModelAmplitude_ = unarchivedArray(coder, "ulbrinModelAmplitude");
    ulbrinModelKnots_ = unarchivedArray(coder, "ulbrinModelKnots");
    ulbrinTau_ = readOr(0.0f, [&] { return coder.decodeFloat("ulbrinTau"); });
    ulbrinLambda_ = readOr(0.0f, [&] { return coder.decodeFloat("ulbrinLambda"); });
}

} // namespace numericalmethods

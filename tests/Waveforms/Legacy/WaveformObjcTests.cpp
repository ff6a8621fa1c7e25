/*
 * Builds keyed archives by hand, key by key, and checks what record WaveformObjc makes of them.
 * RawObject writes arbitrary keys under an arbitrary class name; decoded() archives such an
 * object, unarchives it as a WaveformObjc and hands out its waveform. The first test fills nearly
 * every key and follows each value into the current record. The second leaves keys out or stores
 * the wrong type, and pins the fallback for each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Waveforms/Legacy/WaveformObjc.hpp"

using namespace waveforms;

namespace {
// Writes whatever keys an archive of an earlier build held, under an archived class name.
class RawObject : public platform::ArchivableObject {
public:
    // The object holds no fields of its own: encode() just runs the given function, so each test
    // decides which keys the archive contains.
    RawObject(std::string className, std::function<void(platform::KeyedArchiver&)> write)
        : className_(std::move(className)), write_(std::move(write)) {}
    std::string archiveClassName() const override { return className_; }
    void encode(platform::KeyedArchiver& coder) const override { write_(coder); }

private:
    std::string className_;
    std::function<void(platform::KeyedArchiver&)> write_;
};

platform::ArchiveValue feature(const std::string& className, const std::string& name, double time) {
    // The function runs only when the archive is written, after feature() has returned, so it must
    // capture copies. The amplitude is twice the time, which lets a test recognise from the values
    // which feature it got.
    return platform::ArchiveValue(std::make_shared<RawObject>(className, [=](platform::KeyedArchiver& c) {
        c.encodeObject("name", name);
        c.encodeObject("symbol", "s");
        c.encode("time", time);
        c.encode("amplitude", 2 * time);
    }));
}

std::shared_ptr<Waveform> decoded(std::function<void(platform::KeyedArchiver&)> write) {
    // This class name ties the archived root to WaveformObjc when it is read back. If no object
    // comes out, the result is null, which is why the tests assert the pointer before using it.
    const auto root = std::make_shared<RawObject>("Waveforms.WaveformObjc", std::move(write));
    const auto data = platform::KeyedArchiver::archivedData(platform::ArchiveValue(root));
    const auto object = platform::KeyedUnarchiver::unarchivedObject<WaveformObjc>(data);
    return object ? object->waveform() : nullptr;
}

// Gives a block of exactly `count` bytes that starts with the floats 1.5 and −2. With 10 bytes
// both fit and two are left over; with 3 the copy is cut short, so that not even one float is
// whole.
platform::Data bytes(std::size_t count) {
    platform::Data data(count);
    const float values[2] = {1.5f, -2.0f};
    std::memcpy(data.data(), values, std::min(count, sizeof values));
    return data;
}

platform::ArchiveValue numbers(std::initializer_list<double> values) {
    platform::ArchiveValue::Array array;
    for (const double v : values) array.emplace_back(v);
    return array;
}
} // namespace

TEST(WaveformObjc, OlderArchiveIntoCurrentRecord) {
    const auto info = std::make_shared<numericalmethods::ParameterInfo>();
    info->setValue(0.75);
    const auto w = decoded([&](platform::KeyedArchiver& c) {
        c.encodeObject("identifier", "W1");
        c.encode("id", std::int64_t(7));
        c.encodeObject("name", "HG TOF");
        c.encodeObject("t0", numbers({0, 1e-5}));
        c.encodeObject("dt", numbers({1e-8, 2e-8}));
        c.encode("gain", 2.5);
        // Two bytes make one sample, low byte first: 1 + 0 · 256 = 1 and 2 + 0 · 256 = 2.
        c.encodeObject("amplitudeDN", platform::Data{1, 0, 2, 0, 9});
        // Ten bytes hold two whole floats; the two bytes left over add no sample.
        c.encodeObject("amplitude", bytes(10));
        c.encode("preProcessingShrinking", std::int64_t(2));
        // The old flag has no field of its own in the record: it turns up as the clipped bit of
        // issues().
        c.encode("saturated", true);
        c.encode("baseLine", 0.5);
        // Both class names are accepted for a feature. Two of the three are called "tmax", and the
        // array form is keyed by name, so the later one wins and two entries remain.
        c.encodeObject("features", platform::ArchiveValue::Array{feature("Waveform.Feature", "tmax", 1),
                                                                 feature("Spectrum.Feature", "tmax", 2),
                                                                 feature("Waveform.Feature", "Q", 3)});
        c.encode("detrendingModel", std::int64_t(2));
        c.encodeObject("detrendingModelParameters", numbers({1, 2}));
        c.encode("fitModel", std::int64_t(11));
        c.encodeObject("fitParametersInfo", platform::ArchiveValue::Array{platform::ArchiveValue(info)});
        c.encodeObject("fitParameters", numbers({1, 2, 3}));
        c.encode("isFitted", true);
        c.encodeObject("diffAmplitude", numbers({4, 5}));
        // The record holds the reciprocal of this value: 1 / 4 = 0.25.
        c.encode("convert2physicalUnit", 4.0);
    });
    ASSERT_TRUE(w);
    EXPECT_EQ(w->identifier(), "W1");
    EXPECT_EQ(w->id(), 7);
    EXPECT_EQ(w->name(), "HG TOF");
    EXPECT_EQ(w->shortName(), "");
    EXPECT_EQ(w->t0(), (std::vector<double>{0, 1e-5}));
    EXPECT_EQ(w->dt(), (std::vector<double>{1e-8, 2e-8}));
    EXPECT_EQ(w->gain(), 2.5f);
    EXPECT_EQ(w->amplitudeDN(), (std::vector<std::uint16_t>{1, 2})); // the odd byte is ignored
    EXPECT_EQ(w->rawAmplitudesUnsafe(), (std::vector<float>{1.5f, -2.0f}));
    EXPECT_EQ(w->preProcessingShrinking(), 2);
    EXPECT_EQ(w->preProcessingDenoising(), 0);
    EXPECT_EQ(w->issues().rawValue, WaveformIssues(WaveformIssues::clipped).rawValue);
    EXPECT_EQ(w->baseLine(), 0.5);
    ASSERT_EQ(w->features().size(), 2u);
    // Time 2 and amplitude 4 show that the second "tmax" replaced the first, which had 1 and 2.
    EXPECT_EQ(w->features().at("tmax"), Feature(2, 4, {}, {}, "tmax", "s"));
    // This pair is the time and amplitude of the feature "Q": 3 and 2 · 3 = 6.
    EXPECT_EQ(w->physicalMaximumAmplitude(), (std::vector<double>{3, 6}));
    // Models are stored as numbers: 2 becomes sineLinear here, and 11 becomes the diffuse kind
    // below.
    EXPECT_EQ(w->trendingModel(), TrendingModel::sineLinear);
    EXPECT_EQ(w->trendingModelParameters(), (std::vector<float>{1, 2}));
    EXPECT_EQ(w->fitModel(), WaveformModel(WaveformModel::Kind::diffuse));
    ASSERT_TRUE(w->fitParametersInfo());
    EXPECT_EQ((*w->fitParametersInfo())[0]->value(), 0.75);
    EXPECT_EQ(w->fitParameters(), (std::vector<double>{1, 2, 3}));
    EXPECT_TRUE(w->isFitted());
    EXPECT_EQ(w->diffAmplitude(), (std::vector<float>{4, 5}));
    EXPECT_EQ(w->conversionFactor(), 0.25f);
    // Fields no key sets.
    EXPECT_TRUE(w->isEquidistant());
    EXPECT_EQ(w->maximumDNvalue(), 65535);
    EXPECT_EQ(w->rawDataSource(), RawDataSource::waveform);
    EXPECT_EQ(w->rawDataConversionMethod(), RawDataConversionMethod::none);
    EXPECT_TRUE(w->isSelected());
    EXPECT_FALSE(w->fitChi2());
}

TEST(WaveformObjc, MissingAndMistypedKeys) {
    const auto empty = decoded([](platform::KeyedArchiver&) {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->gain(), 0);  // the zero of the type, not the record's initial 1
    EXPECT_EQ(empty->alpha(), 0); // nor 0.2
    // Without the key the optional is empty. A key with too few bytes, as in the second archive
    // below, gives a list that is present but has no samples.
    EXPECT_FALSE(empty->amplitudeDN());
    EXPECT_TRUE(empty->rawAmplitudesUnsafe().empty());
    EXPECT_EQ(empty->preProcessingShrinking(), 0);
    EXPECT_TRUE(empty->issues().rawValue == 0);
    EXPECT_TRUE(empty->features().empty());
    EXPECT_EQ(empty->fitModel(), WaveformModel());
    // No stored factor: 1, not the infinite reciprocal of a zero.
    EXPECT_EQ(empty->conversionFactor(), 1.0f);

    const auto odd = decoded([](platform::KeyedArchiver& c) {
        // A number where text is expected reads as an empty name and does not fail the decoding.
        c.encodeObject("name", 5.0);
        c.encodeObject("amplitude", bytes(3));
        c.encodeObject("amplitudeDN", platform::Data{1});
        c.encodeObject("features", "tmax");
        // Neither 9 nor 99 is a known model number, so both fall back to the default: no trending
        // and a default WaveformModel.
        c.encode("detrendingModel", std::int64_t(9));
        c.encode("fitModel", std::int64_t(99));
        c.encode("convert2physicalUnit", 0.0);
    });
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->name(), "");
    EXPECT_TRUE(odd->rawAmplitudesUnsafe().empty());
    EXPECT_EQ(odd->amplitudeDN(), std::vector<std::uint16_t>{});
    EXPECT_TRUE(odd->features().empty());
    EXPECT_EQ(odd->trendingModel(), TrendingModel::none);
    EXPECT_EQ(odd->fitModel(), WaveformModel());
    EXPECT_TRUE(std::isinf(odd->conversionFactor())); // a stored 0 keeps its reciprocal

    // Features may also be stored as a dictionary. Then the dictionary's key counts, so the entry
    // is found under "Vb" although the feature calls itself "x".
    const auto dictionary = decoded([](platform::KeyedArchiver& c) {
        c.encodeObject("features", platform::ArchiveValue::Dictionary{{"Vb", feature("Waveform.Feature", "x", 1)}});
    });
    EXPECT_EQ(dictionary->features().at("Vb").name, "x");
    // The uuid does not come from the archive, so two decodings of the same empty content give
    // different ones.
    EXPECT_NE(decoded([](platform::KeyedArchiver&) {})->uuid(), empty->uuid());
}

/*
 * Pins the fit parameters that each LineShapeModel describes and the ShapeInfo objects built from
 * them. One slot number addresses the same parameter in the names, symbols, labels, formatters and
 * ShapeInfo list, with the position in slot 0 and the amplitude in a slot that depends on the
 * model. getParameterInfoForInternalModels fills the slots from a start position, its limits and
 * an amplitude. Further tests cover models without slots, calls that end the process, the numeric
 * helpers, and copies and stored forms of ShapeInfo.
 */
#include <gtest/gtest.h>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"

using namespace chemistry;

namespace {

// Expected slot layout of one model. Slot 0, the amplitude slot and the shape slots together cover
// all slots exactly once, so count equals the number of shape slots plus 2.
struct Derived {
    LineShapeModel model;
    std::int64_t count;
    std::int64_t amplitude;
    std::vector<std::int64_t> shape;
    const char* positionLabel;
};

// One row for each builtin model except none, which has no slots. The amplitude is the last slot,
// count - 1, except in gsRinging, where it stays at 2 and the two additional shape parameters
// follow at 3 and 4.
const std::vector<Derived> derived{
    {LineShapeModel::gs, 3, 2, {1}, "TOF"},
    {LineShapeModel::fs, 4, 3, {1, 2}, "t"},
    {LineShapeModel::poisson, 4, 3, {1, 2}, "t"},
    {LineShapeModel::lte, 3, 2, {1}, "t"},
    {LineShapeModel::emg, 4, 3, {1, 2}, "μ"},
    {LineShapeModel::nsemg, 4, 3, {1, 2}, "μ"},
    {LineShapeModel::emg2, 6, 5, {1, 2, 3, 4}, "μ"},
    {LineShapeModel::emg3, 9, 8, {1, 2, 3, 4, 5, 6, 7}, "μ"},
    {LineShapeModel::hemg11, 6, 5, {1, 2, 3, 4}, "μ"},
    {LineShapeModel::hemg22, 10, 9, {1, 2, 3, 4, 5, 6, 7, 8}, "μ"},
    {LineShapeModel::hemg33, 16, 15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, "μ"},
    {LineShapeModel::gsRinging, 5, 2, {1, 3, 4}, "TOF"},
};

// Builds the list for a start position of 2.0e-6 limited to 1.9e-6 through 2.1e-6. The result is
// dereferenced, so this is for builtin models only: with all three arguments present they return a
// list.
std::vector<std::shared_ptr<ShapeInfo>> infos(const LineShapeModel& model, double amplitude = 0.05) {
    return *model.getParameterInfoForInternalModels(2.0e-6, std::array{1.9e-6, 2.1e-6}, amplitude);
}

} // namespace

TEST(LineShapeParameters, DerivedValuesAndLists) {
    for (const auto& row : derived) {
        SCOPED_TRACE(row.model.description());
        const auto n = static_cast<std::size_t>(row.count);
        EXPECT_EQ(row.model.parameterCount(), row.count);
        EXPECT_EQ(row.model.tofIndex(), 0);
        EXPECT_EQ(row.model.amplitudeIndex(), row.amplitude);
        EXPECT_EQ(row.model.shapeParameterIndices(), row.shape);
        EXPECT_EQ(row.model.parameterNames().size(), n);
        EXPECT_EQ(row.model.parameterSymbols().size(), n);
        EXPECT_EQ(row.model.parameterFormatters().size(), n);
        const auto labels = row.model.parameterLabels();
        // The lines below index into labels, so a wrong size has to stop the test here.
        ASSERT_EQ(labels.size(), n);
        EXPECT_EQ(labels[0], row.positionLabel);
        EXPECT_EQ(labels[static_cast<std::size_t>(row.amplitude)], "y");
        EXPECT_EQ(row.model.parameterNames()[static_cast<std::size_t>(row.amplitude)], "Peak Amplitude");

        const auto list = infos(row.model);
        ASSERT_EQ(list.size(), n);
        EXPECT_EQ(list[0]->value(), 2.0e-6);
        // The additional parentheses keep the preprocessor from splitting the macro arguments at
        // the comma inside the braces.
        EXPECT_EQ(list[0]->limits(), (std::array{1.9e-6, 2.1e-6}));
        EXPECT_EQ(list[0]->limited(), (std::array{true, true}));
        const auto& amplitude = *list[static_cast<std::size_t>(row.amplitude)];
        EXPECT_EQ(amplitude.value(), 0.05);
        EXPECT_EQ(amplitude.limits(), (std::array{0.0, 0.5}));
        // limited() switches each end of limits() on or off. The amplitude has an upper value of
        // 0.5, but only the lower bound of 0 is in force.
        EXPECT_EQ(amplitude.limited(), (std::array{true, false}));
        for (const auto& info : list) {
            // Only slot 3 of gsRinging is fixed. The model is tested first so that list[3] is not
            // evaluated for models with three slots, such as gs.
            EXPECT_EQ(info->fixed(), row.model == LineShapeModel::gsRinging && info == list[3]);
            // The objects carry neither name nor formatter; those come from parameterNames and
            // parameterFormatters at the same slot.
            EXPECT_EQ(info->name(), std::nullopt);
            EXPECT_EQ(info->formatter(), nullptr);
            EXPECT_EQ(info->tiedToIndex(), -1);
            EXPECT_EQ(info->tieFactor(), 1.0);
            EXPECT_EQ(info->side(), numericalmethods::ParameterInfo::Side::oneSidedAutomatic);
            EXPECT_FALSE(info->step() || info->relStep() || info->maxStep() || info->minStep());
        }
    }
}

TEST(LineShapeParameters, SlotTablesOfSelectedModels) {
    const auto gs = infos(LineShapeModel::gs);
    EXPECT_EQ(gs[1]->value(), 1e-8);
    EXPECT_EQ(gs[1]->limits(), (std::array{0.0, 5e-7}));
    EXPECT_EQ(gs[1]->limited(), (std::array{true, false}));
    EXPECT_EQ(LineShapeModel::gs.parameterSymbols(), (std::vector<std::string>{"TOF", "σ", "Peak"}));
    // A negative amplitude gives the same limits as 0.05; the range is not mirrored below zero.
    EXPECT_EQ(infos(LineShapeModel::gs, -0.05)[2]->limits(), (std::array{0.0, 0.5}));

    const auto hemg33 = infos(LineShapeModel::hemg33);
    EXPECT_EQ(LineShapeModel::hemg33.parameterNames()[14], "Mixing Weight");
    // The mixing weight is the last shape slot, just before the amplitude in slot 15. It is a
    // fraction, so both ends of 0 to 1 are in force.
    EXPECT_EQ(hemg33[14]->value(), 0.3);
    EXPECT_EQ(hemg33[14]->limits(), (std::array{0.0, 1.0}));
    EXPECT_EQ(hemg33[14]->limited(), (std::array{true, true}));
    EXPECT_EQ(LineShapeModel::hemg33.parameterSymbols()[9], "τ₋₂");
    EXPECT_EQ(hemg33[9]->value(), 2e-8);
    EXPECT_EQ(hemg33[9]->limits(), (std::array{1e-9, 5e-7}));

    const auto ringing = infos(LineShapeModel::gsRinging);
    // The ringing frequency is held in Hz and shown in MHz. It is fixed at this value, yet it
    // still has limits around it.
    EXPECT_EQ(ringing[3]->value(), 15625000.0);
    EXPECT_TRUE(ringing[3]->fixed());
    EXPECT_EQ(ringing[3]->limits(), (std::array{15000000.0, 16000000.0}));
    EXPECT_EQ(ringing[4]->value(), 5e-8);
    EXPECT_EQ(ringing[4]->limits(), (std::array{1e-8, 1e-7}));
    EXPECT_EQ(ringing[4]->limited(), (std::array{true, true}));
    const auto megahertz = LineShapeModel::gsRinging.parameterFormatters()[3];
    EXPECT_EQ(megahertz->string(15625000.0), "16 MHz"); // a "#" pattern shows no fraction digits
    megahertz->maximumFractionDigits = 3;
    EXPECT_EQ(megahertz->string(15625000.0), "15.625 MHz");

    const auto lte = infos(LineShapeModel::lte);
    // The start value lies exactly on the lower limit.
    EXPECT_EQ(lte[1]->value(), 100);
    EXPECT_EQ(lte[1]->limits(), (std::array{100.0, 1000.0}));
    EXPECT_EQ(LineShapeModel::poisson.parameterNames(),
              (std::vector<std::string>{"Time of Flight", "Offset", "Factor", "Peak Amplitude"}));
    EXPECT_EQ(infos(LineShapeModel::poisson)[2]->limits(), (std::array{1.0, 10.0}));
    EXPECT_EQ(LineShapeModel::emg3.parameterLabels()[7], "η₃");
    EXPECT_EQ(infos(LineShapeModel::emg3)[4]->value(), 2e-8);
}

TEST(LineShapeParameters, AbsentArgumentsNoneAndUser) {
    // A missing amplitude or position gives nullopt, which differs from the empty list that none
    // returns when all arguments are present.
    EXPECT_EQ(LineShapeModel::gs.getParameterInfoForInternalModels(2e-6, std::array{1.9e-6, 2.1e-6}, std::nullopt),
              std::nullopt);
    EXPECT_EQ(LineShapeModel::gs.getParameterInfoForInternalModels(std::nullopt, std::array{1.9e-6, 2.1e-6}, 1.0),
              std::nullopt);
    EXPECT_TRUE(LineShapeModel::none.getParameterInfoForInternalModels(2e-6, std::array{1.9e-6, 2.1e-6}, 1.0)->empty());
    for (const auto& model : {LineShapeModel::none, LineShapeModel::user(platform::UUID())}) {
        EXPECT_EQ(model.parameterCount(), 0);
        EXPECT_TRUE(model.parameterNames().empty());
        EXPECT_TRUE(model.parameterLabels().empty());
        EXPECT_TRUE(model.parameterFormatters().empty());
        EXPECT_TRUE(model.shapeParameterIndices().empty());
    }
    const auto user = LineShapeModel::user(platform::UUID());
    // A user model reports positions 0 and 1 although its parameter lists are empty, so these
    // indices must not be used on those lists.
    EXPECT_EQ(user.tofIndex(), 0);
    EXPECT_EQ(user.amplitudeIndex(), 1);
    // parameterInfos accepts a user model and returns an empty list, while
    // getParameterInfoForInternalModels ends the process for the same model.
    EXPECT_TRUE(user.parameterInfos(2e-6, std::array{1.9e-6, 2.1e-6}, 1.0)->empty());
}

TEST(LineShapeParametersDeathTest, ProgrammingErrorsStop) {
    // The threadsafe style runs each death test in a freshly started test binary instead of
    // continuing in a forked copy, so threads of the parent process do not interfere.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text is matched as a regular expression against the error output, so its dots match any
    // character.
    EXPECT_DEATH((void)LineShapeModel::none.tofIndex(), "LineShapeModel.tofIndex: undefined for model .none");
    EXPECT_DEATH((void)LineShapeModel::none.amplitudeIndex(), "LineShapeModel.amplitudeIndex: undefined for model .none");
    EXPECT_DEATH((void)LineShapeModel::user(platform::UUID())
                     .getParameterInfoForInternalModels(1e-6, std::array{0.0, 1.0}, 1.0),
                 "getParameterInfoForInternalModels must only be called for internal models");
}

TEST(LineShapeParameters, Formatters) {
    const auto formatters = LineShapeModel::emg2.parameterFormatters();
    // Slots of one kind share one object: μ, σ, τ₁, τ₂ are ns, η plain, y mV.
    EXPECT_EQ(formatters[0], formatters[2]);
    EXPECT_NE(formatters[0], formatters[4]);
    // This also changes σ, τ₁ and τ₂, because they use the same formatter object.
    formatters[0]->maximumFractionDigits = 3;
    // Values stay in base units and the formatter does the scaling: 1.5e-9 becomes 1.5 ns and,
    // below, 0.0125 becomes 12.5 mV.
    EXPECT_EQ(formatters[0]->string(1.5e-9), "1.5 ns");
    formatters[5]->maximumFractionDigits = 3;
    EXPECT_EQ(formatters[5]->string(0.0125), "12.5 mV");
    // No digits were set on this formatter, so it shows three fraction digits by itself.
    EXPECT_EQ(formatters[4]->string(0.71234), "0.712");
    // A new call gives new objects.
    EXPECT_NE(LineShapeModel::emg2.parameterFormatters()[0], formatters[0]);
}

TEST(LineShapeParameters, WeightNormalisationAndHalfHeightObjective) {
    // The weights are divided by their sum and multiplied by the last argument. Here the sum is 1
    // and the factor 2, so 0.4 becomes 0.8; in the next line the sum is 4, so 2 becomes 0.5.
    EXPECT_EQ(LineShapeModel::weightNormalisation(0.4, 0.3, 0.3, 2), (std::array{0.8, 0.6, 0.6}));
    EXPECT_EQ(LineShapeModel::weightNormalisation(1, 1, 2, 1), (std::array{0.25, 0.25, 0.5}));
    const auto square = [](double t, const std::vector<double>&) { return t * t; };
    // The profile at 3 gives 9, and half of the 4.0 in the parameters is subtracted, which leaves
    // 7. The result is zero where the profile equals half that height.
    EXPECT_EQ(LineShapeModel::halfHeightObjective(std::vector{1.0, 4.0}, square, 3), 9 - 2);
    EXPECT_EQ(LineShapeModel::halfHeightObjective(std::nullopt, square, 3), 0);
    EXPECT_EQ(LineShapeModel::halfHeightObjective(std::vector<double>{}, square, 3), 0);
    const auto failing = [](double, const std::vector<double>&) -> double { throw std::runtime_error("x"); };
    // An exception from the profile function does not reach the caller but becomes 0, as with
    // absent or empty parameters. A result of 0 can therefore also mean that nothing was computed.
    EXPECT_EQ(LineShapeModel::halfHeightObjective(std::vector{1.0}, failing, 3), 0);
}

TEST(ShapeInfo, CopiesDecodingAndArchivesStayShapeInfo) {
    auto info = infos(LineShapeModel::gs)[1];
    info->setName("σ");
    const auto copy = info->makeCopy();
    // The copy must keep the derived type and not shrink to a plain ParameterInfo.
    ASSERT_TRUE(std::dynamic_pointer_cast<ShapeInfo>(copy));
    // Copies and decoded objects keep the UUID, so it cannot tell a copy from its source.
    EXPECT_EQ(copy->uuid(), info->uuid());
    EXPECT_EQ(copy->value(), 1e-8);
    EXPECT_EQ(copy->limits(), info->limits());
    EXPECT_EQ(copy->name(), "σ");

    const auto decoded = numericalmethods::ParameterInfo::fromJSON<ShapeInfo>(info->json());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->value(), 1e-8);
    EXPECT_EQ(decoded->uuid(), info->uuid());

    const auto data = platform::KeyedArchiver::archivedData(platform::ArchiveValue(info));
    const auto unarchived = platform::KeyedUnarchiver::unarchivedObject<ShapeInfo>(data);
    ASSERT_TRUE(unarchived);
    // The class name in the archive has Swift's mangled form, with the module Chemistry and the
    // class ShapeInfo each preceded by its length, 9. It is part of the stored format and does not
    // follow a renaming of the C++ type.
    EXPECT_EQ(unarchived->archiveClassName(), "_TtC9Chemistry9ShapeInfo");
    EXPECT_EQ(unarchived->value(), 1e-8);
    EXPECT_EQ(unarchived->limited(), (std::array{true, false}));
}

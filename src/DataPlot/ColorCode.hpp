#pragma once

// Colour codes: the measured quantity of a dust impact by which scatter symbols
// (`SymbolColorCode`) or bars (`BarColorCode`) are coloured, and how measured values become a
// colour bar. The colour-table settings of the codes are process-wide and guarded by one lock.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "DataPlot/ColorBarDefinition.hpp"
#include "DataPlot/ColorTables/PlotColorTable.hpp"
#include "DataPlot/PlotRange.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/Formatter.hpp"

namespace dataplot {

/// The cases of SymbolColorCode, by raw value (13 belongs to none).
enum class SymbolColorCodeValue : std::int64_t {
    none = 0, impactCharge = 1, wfIntegral = 2, riseTime = 3, impactSpeed = 4, grainSize = 5, bulkSize = 16,
    efficiency = 19, compositionType = 6, calibrationQuality = 7, stretchParameter = 8, shiftParameter = 9,
    eventTime = 10, grainMass = 11, bulkMass = 17, impactEnergy = 12, impactEnergyDensity = 14, dustCharge = 15,
    sigma = 18
};

enum class BarColorCodeValue {
    none, impactCharge, wfIntegral, riseTime, impactSpeed, grainSize, grainMass, efficiency, compositionType,
    stretchParameter, shiftParameter, eventTime, dustCharge
};

} // namespace dataplot

template <> struct platform::EnumerationTraits<dataplot::SymbolColorCodeValue> {
    using E = dataplot::SymbolColorCodeValue;
    static constexpr std::string_view name = "SymbolColorCode";
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "None"},
        {E::impactCharge, "Impact Charge"},
        {E::wfIntegral, "Waveform Integral"},
        {E::riseTime, "Rise Time"},
        {E::impactSpeed, "Impact Speed"},
        {E::grainSize, "Grain Radius"},
        {E::bulkSize, "Bulk Radius"},
        {E::efficiency, "Collection Efficiency"},
        {E::compositionType, "Composition Type"},
        {E::calibrationQuality, "Quality"},
        {E::stretchParameter, "Stretch Parameter"},
        {E::shiftParameter, "Shift Parameter"},
        {E::eventTime, "Event Time"},
        {E::grainMass, "Grain Mass"},
        {E::bulkMass, "Bulk Mass"},
        {E::impactEnergy, "Impact Energy"},
        {E::impactEnergyDensity, "Impact Energy Density"},
        {E::dustCharge, "Dust Charge"},
        {E::sigma, "Sigma"},
    };
};

template <> struct platform::EnumerationTraits<dataplot::BarColorCodeValue> {
    using E = dataplot::BarColorCodeValue;
    static constexpr std::string_view name = "BarColorCode";
    static constexpr EnumerationCase<E> cases[]{
        {E::none, "None"},
        {E::impactCharge, "Impact Charge"},
        {E::wfIntegral, "Waveform Integral"},
        {E::riseTime, "Rise Time"},
        {E::impactSpeed, "Impact Speed"},
        {E::grainSize, "Grain Radius"},
        {E::grainMass, "Grain Mass"},
        {E::efficiency, "Collection Efficiency"},
        {E::compositionType, "Composition Type"},
        {E::stretchParameter, "Stretch Parameter"},
        {E::shiftParameter, "Shift Parameter"},
        {E::eventTime, "Event Time"},
        {E::dustCharge, "Dust Charge"},
    };
    static constexpr EnumerationCase<E> caseNames[]{
        {E::none, "none"},
        {E::impactCharge, "impactCharge"},
        {E::wfIntegral, "wfIntegral"},
        {E::riseTime, "riseTime"},
        {E::impactSpeed, "impactSpeed"},
        {E::grainSize, "grainSize"},
        {E::grainMass, "grainMass"},
        {E::efficiency, "efficiency"},
        {E::compositionType, "compositionType"},
        {E::stretchParameter, "stretchParameter"},
        {E::shiftParameter, "shiftParameter"},
        {E::eventTime, "eventTime"},
        {E::dustCharge, "dustCharge"},
    };
};

namespace dataplot {

// The flag pair of one case of a colour code: `isName()`, and `setIsName(true)` making it the case.
#define VELO_COLOR_CODE_CASE(Name, name)                                                                       \
    bool is##Name() const noexcept { return is(Value::name); }                                                  \
    void setIs##Name(bool flag) noexcept { setIs(Value::name, flag); }

/// The colour code of scatter symbols.
class SymbolColorCode {
public:
    using Value = SymbolColorCodeValue;
    /// Turns the values (as objects) into a colour bar, for `compositionType` and `sigma`.
    using Handler = std::function<std::optional<ColorBarDefinition>(const std::vector<platform::ObjectValue>&)>;

    SymbolColorCode(Value value) : value_(value) {}
    Value value() const noexcept { return value_; }
    /// The code itself.
    SymbolColorCode id() const noexcept { return *this; }

    /// The case of a raw value; nothing for 13, negative numbers and numbers above 19.
    static std::optional<SymbolColorCode> fromRawValue(std::int64_t rawValue);
    std::int64_t rawValue() const noexcept { return platform::rawValue(value_); }
    static std::vector<SymbolColorCode> allCases();
    std::string_view description() const { return platform::description(value_); }
    /// False for `none`, `compositionType` and `sigma`.
    bool hasColorBar() const noexcept;
    /// The code's colour-table setting, `idl12` for codes without one.
    PlotCT getColorTable() const;

    /// Whether the code is the case; writing true makes it the case, false changes nothing.
    bool is(Value value) const noexcept { return value_ == value; }
    void setIs(Value value, bool flag) noexcept {
        if (flag) value_ = value;
    }
    VELO_COLOR_CODE_CASE(None, none)
    VELO_COLOR_CODE_CASE(ImpactCharge, impactCharge)
    VELO_COLOR_CODE_CASE(WfIntegral, wfIntegral)
    VELO_COLOR_CODE_CASE(RiseTime, riseTime)
    VELO_COLOR_CODE_CASE(ImpactSpeed, impactSpeed)
    VELO_COLOR_CODE_CASE(GrainSize, grainSize)
    VELO_COLOR_CODE_CASE(BulkSize, bulkSize)
    VELO_COLOR_CODE_CASE(Efficiency, efficiency)
    VELO_COLOR_CODE_CASE(CompositionType, compositionType)
    VELO_COLOR_CODE_CASE(CalibrationQuality, calibrationQuality)
    VELO_COLOR_CODE_CASE(StretchParameter, stretchParameter)
    VELO_COLOR_CODE_CASE(ShiftParameter, shiftParameter)
    VELO_COLOR_CODE_CASE(EventTime, eventTime)
    VELO_COLOR_CODE_CASE(GrainMass, grainMass)
    VELO_COLOR_CODE_CASE(BulkMass, bulkMass)
    VELO_COLOR_CODE_CASE(ImpactEnergy, impactEnergy)
    VELO_COLOR_CODE_CASE(ImpactEnergyDensity, impactEnergyDensity)
    VELO_COLOR_CODE_CASE(DustCharge, dustCharge)
    VELO_COLOR_CODE_CASE(Sigma, sigma)

    /// The colour bar of the values; nothing for `compositionType` and `sigma`. Without a table
    /// the code's own (`getColorTable()`).
    std::optional<ColorBarDefinition> getColors(const std::vector<double>& values,
                                                std::optional<PlotCT> colorTable) const;
    /// The general form: values as objects, each of which must be a number a double holds
    /// exactly (else nothing); `compositionType` and `sigma` give their handler's result.
    std::optional<ColorBarDefinition> getColors(const std::vector<platform::ObjectValue>& values,
                                                std::optional<PlotCT> colorTable, const Handler& compositionTypeHandler,
                                                const Handler& sigmaHandler) const;

    /// The graph colour of a platform colour.
    static GraphColor getGraphColor(const platform::PlatformColor& color);

    // Colour-table settings.
    static PlotCT impactChargeCT();
    static void setImpactChargeCT(PlotCT table);
    static PlotCT efficiencyCT();
    static void setEfficiencyCT(PlotCT table);
    static PlotCT impactSpeedCT();
    static void setImpactSpeedCT(PlotCT table);
    static PlotCT grainSizeCT();
    static void setGrainSizeCT(PlotCT table);
    static PlotCT impactImpactEnergyCT();
    static void setImpactImpactEnergyCT(PlotCT table);
    static PlotCT impactImpactEnergyDensityCT();
    static void setImpactImpactEnergyDensityCT(PlotCT table);
    static PlotCT stretchParamterCT();
    static void setStretchParamterCT(PlotCT table);
    static PlotCT eventTimeCT();
    static void setEventTimeCT(PlotCT table);
    static PlotCT grainMassCT();
    static void setGrainMassCT(PlotCT table);
    static PlotCT dustChargeCT();
    static void setDustChargeCT(PlotCT table);

    friend bool operator==(const SymbolColorCode&, const SymbolColorCode&) = default;

private:
    Value value_;
};

/// The colour code of bars.
class BarColorCode {
public:
    using Value = BarColorCodeValue;

    BarColorCode(Value value) : value_(value) {}
    Value value() const noexcept { return value_; }
    BarColorCode id() const noexcept { return *this; }

    static std::vector<BarColorCode> allCases();
    std::string_view description() const { return platform::description(value_); }
    /// False for `none` and `compositionType`.
    bool hasColorBar() const noexcept;
    /// True for `impactCharge`, `wfIntegral`, `impactSpeed`, `grainSize` and `grainMass`.
    bool usesLogBinning() const noexcept;
    PlotCT getColorTable() const;

    bool is(Value value) const noexcept { return value_ == value; }
    void setIs(Value value, bool flag) noexcept {
        if (flag) value_ = value;
    }
    VELO_COLOR_CODE_CASE(None, none)
    VELO_COLOR_CODE_CASE(ImpactCharge, impactCharge)
    VELO_COLOR_CODE_CASE(WfIntegral, wfIntegral)
    VELO_COLOR_CODE_CASE(RiseTime, riseTime)
    VELO_COLOR_CODE_CASE(ImpactSpeed, impactSpeed)
    VELO_COLOR_CODE_CASE(GrainSize, grainSize)
    VELO_COLOR_CODE_CASE(GrainMass, grainMass)
    VELO_COLOR_CODE_CASE(Efficiency, efficiency)
    VELO_COLOR_CODE_CASE(CompositionType, compositionType)
    VELO_COLOR_CODE_CASE(StretchParameter, stretchParameter)
    VELO_COLOR_CODE_CASE(ShiftParameter, shiftParameter)
    VELO_COLOR_CODE_CASE(EventTime, eventTime)
    VELO_COLOR_CODE_CASE(DustCharge, dustCharge)

    /// The rounded range of the positive finite values, on the worker executor; nothing for
    /// `none`, `compositionType`, no such value or a single distinct one.
    platform::Task<std::optional<PlotRange>> getRange(std::vector<double> values) const;
    /// The colour bar for a range; nothing for `compositionType`.
    std::optional<ColorBarDefinition> getColorBar(const PlotRange& range, std::optional<PlotCT> colorTable) const;
    /// For every bar (an entry of `from`, its height) the upper edges of its coloured segments:
    /// the running fractions of its values over `numberOfBins` colour bins of the range, times
    /// the height. On the worker executor.
    platform::Task<std::vector<std::vector<double>>> computeBinDistributions(
        std::vector<double> from, std::vector<std::vector<std::int64_t>> binIndices, std::vector<double> values,
        std::vector<double> range, std::int64_t numberOfBins) const;

    // The same computations on the calling thread.
    std::optional<PlotRange> range(const std::vector<double>& values) const;
    std::vector<std::vector<double>> binDistributions(const std::vector<double>& from,
                                                      const std::vector<std::vector<std::int64_t>>& binIndices,
                                                      const std::vector<double>& values,
                                                      const std::vector<double>& range,
                                                      std::int64_t numberOfBins) const;

    // Colour-table settings.
    static PlotCT impactChargeCT();
    static void setImpactChargeCT(PlotCT table);
    static PlotCT efficiencyCT();
    static void setEfficiencyCT(PlotCT table);
    static PlotCT impactSpeedCT();
    static void setImpactSpeedCT(PlotCT table);
    static PlotCT grainSizeCT();
    static void setGrainSizeCT(PlotCT table);
    static PlotCT stretchParamterCT();
    static void setStretchParamterCT(PlotCT table);
    static PlotCT eventTimeCT();
    static void setEventTimeCT(PlotCT table);
    static PlotCT grainMassCT();
    static void setGrainMassCT(PlotCT table);
    static PlotCT dustChargeCT();
    static void setDustChargeCT(PlotCT table);

    /// Stored as {"<case name>": {}}.
    void encode(platform::Encoder& encoder) const;
    static BarColorCode decode(platform::Decoder& decoder);

    friend bool operator==(const BarColorCode&, const BarColorCode&) = default;

private:
    Value value_;
};

#undef VELO_COLOR_CODE_CASE

} // namespace dataplot

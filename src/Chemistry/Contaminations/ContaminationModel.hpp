#pragma once

// How a contamination depends on its control parameter: not at all, as a constant, or as a
// power law scaled by a caller's value. Values come with their uncertainties.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Chemistry/Storage/IntegerColumn.hpp"
#include "Platform/Coding/Enumeration.hpp"

namespace chemistry {

enum class ContaminationModel : std::int64_t { none = 0, constant = 1, powerLaw = 2 };

} // namespace chemistry

template <> struct platform::EnumerationTraits<chemistry::ContaminationModel> {
    using E = chemistry::ContaminationModel;
    static constexpr std::string_view name = "ContaminationModel";
    static constexpr EnumerationCase<E> cases[]{{E::none, "None"}, {E::constant, "Constant"}, {E::powerLaw, "Power Law"}};
};

namespace chemistry {

struct Contamination;

/// Integers other than 1 and 2 read as none.
using ContaminationModelColumn = IntegerColumn<ContaminationModel, ContaminationModel::none>;

inline bool hasParameter1(ContaminationModel model) noexcept { return model != ContaminationModel::none; }
inline bool hasParameter2(ContaminationModel model) noexcept { return model == ContaminationModel::powerLaw; }

/// (value, uncertainty) of the model, or none (logged for missing parameters or control value):
/// constant gives its parameter; powerLaw gives V = a·p1·x^p2 with the uncertainties of a, x, p1
/// and p2 propagated in quadrature. `scale` and `control` are (value, uncertainty). No range
/// checks: zero or negative inputs give the arithmetic's infinities or NaN.
std::optional<std::array<double, 2>> dependence(ContaminationModel model, const std::array<double, 2>& scale,
                                                const std::optional<std::array<double, 2>>& control,
                                                const std::vector<double>& parameters,
                                                const std::vector<double>& sigmas);
/// The same with the contamination's parameters, computed with `model` (not necessarily its own).
std::optional<std::array<double, 2>> dependence(ContaminationModel model, const std::array<double, 2>& scale,
                                                const std::optional<std::array<double, 2>>& control,
                                                const Contamination& contamination);

} // namespace chemistry

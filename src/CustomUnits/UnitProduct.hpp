/*
 * Describes at compile time that one dimension is the product of two others, and derives unit
 * lookup and arithmetic from that description. A UnitProduct specialisation supplies the factor
 * types and unit triples, and the UnitProductDimension concept admits dimensions that have one.
 * The lookup functions search the preferred triples and fall back to the default one. The
 * arithmetic functions convert both operands to the default triple, calculate on plain numbers and
 * attach the remaining unit. The operators at the end apply this to length, speed and duration.
 */
#pragma once

#include <memory>
#include <vector>

#include "Platform/Units/Measurement.hpp"
#include "Platform/Units/Unit.hpp"

namespace customunits {

/// Declares dimension `D` the product of two other dimensions. Specialised for each conforming
/// dimension with `Factor1`, `Factor2`, `Product`, `defaultUnits()` and optionally `preferredUnits()`.
template <typename D>
struct UnitProduct;

/// A (factor 1, factor 2, product) unit triple of a `UnitProduct` dimension.
template <typename D>
struct UnitProductTriple {
    std::shared_ptr<const typename UnitProduct<D>::Factor1> factor1;
    std::shared_ptr<const typename UnitProduct<D>::Factor2> factor2;
    std::shared_ptr<const typename UnitProduct<D>::Product> product;

    // Compares the units through sameUnit, because comparing the shared pointers themselves would
    // only compare addresses.
    friend bool operator==(const UnitProductTriple& a, const UnitProductTriple& b) noexcept {
        return platform::sameUnit(a.factor1, b.factor1) && platform::sameUnit(a.factor2, b.factor2) &&
               platform::sameUnit(a.product, b.product);
    }
};

/// Length is speed times duration.
template <>
struct UnitProduct<platform::UnitLength> {
    using Factor1 = platform::UnitSpeed;
    using Factor2 = platform::UnitDuration;
    using Product = platform::UnitLength;

    // The arithmetic multiplies bare numbers in these units, so they must fit without a conversion
    // factor: 1 m/s for 1 s is 1 m. A default triple that breaks this would scale every product
    // and quotient wrongly.
    static UnitProductTriple<platform::UnitLength> defaultUnits() {
        return {Factor1::metersPerSecond(), Factor2::seconds(), Product::meters()};
    }
    // Order matters, because a lookup returns the first match. Asking for metres and seconds
    // matches both triples and gives the one with kilometres per second.
    static std::vector<UnitProductTriple<platform::UnitLength>> preferredUnits() {
        return {{Factor1::kilometersPerSecond(), Factor2::seconds(), Product::meters()},
                {Factor1::metersPerSecond(), Factor2::seconds(), Product::meters()}};
    }
};

// A dimension without a specialisation only has the declared, undefined primary template, so it
// fails this concept instead of causing an error inside a function body. The optional
// preferredUnits is left out on purpose and tested separately.
template <typename D>
concept UnitProductDimension = requires {
    typename UnitProduct<D>::Factor1;
    typename UnitProduct<D>::Factor2;
    typename UnitProduct<D>::Product;
    UnitProduct<D>::defaultUnits();
};

/// The preferred triples of `D`; empty when the conformance gives none.
template <UnitProductDimension D>
std::vector<UnitProductTriple<D>> preferredUnits() {
    // The branch not taken is discarded at compile time, so a specialisation without
    // preferredUnits still compiles.
    if constexpr (requires { UnitProduct<D>::preferredUnits(); })
        return UnitProduct<D>::preferredUnits();
    else
        return {};
}

namespace detail {
// Returns a copy, since the searched vector is a temporary that ends with the loop. Falling back
// to the default triple is silent: its units may differ from the ones asked for, so callers that
// need an exact match must compare the result.
template <UnitProductDimension D, typename Match>
UnitProductTriple<D> firstPreferred(Match match) {
    for (const auto& triple : preferredUnits<D>())
        if (match(triple)) return triple;
    return UnitProduct<D>::defaultUnits();
}
} // namespace detail

// Both factors must match. D appears only inside nested names in the parameters, so it cannot be
// deduced and callers have to name it, as in unitsMatchingFactor1<UnitLength>. The same holds for
// the other functions here that take a dimension.
template <UnitProductDimension D>
UnitProductTriple<D> unitsMatchingFactor1(const std::shared_ptr<const typename UnitProduct<D>::Factor1>& factor1,
                                          const std::shared_ptr<const typename UnitProduct<D>::Factor2>& factor2) {
    return detail::firstPreferred<D>([&](const UnitProductTriple<D>& t) {
        return platform::sameUnit(t.factor1, factor1) && platform::sameUnit(t.factor2, factor2);
    });
}

template <UnitProductDimension D>
UnitProductTriple<D> unitsMatchingProductFactor2(
    const std::shared_ptr<const typename UnitProduct<D>::Product>& product,
    const std::shared_ptr<const typename UnitProduct<D>::Factor2>& factor2) {
    return detail::firstPreferred<D>([&](const UnitProductTriple<D>& t) {
        return platform::sameUnit(t.product, product) && platform::sameUnit(t.factor2, factor2);
    });
}

template <UnitProductDimension D>
UnitProductTriple<D> unitsMatchingProductFactor1(
    const std::shared_ptr<const typename UnitProduct<D>::Product>& product,
    const std::shared_ptr<const typename UnitProduct<D>::Factor1>& factor1) {
    return detail::firstPreferred<D>([&](const UnitProductTriple<D>& t) {
        return platform::sameUnit(t.product, product) && platform::sameUnit(t.factor1, factor1);
    });
}

// Products and quotients always work in the default triple.

template <UnitProductDimension D>
platform::Measurement<typename UnitProduct<D>::Product> product(
    const platform::Measurement<typename UnitProduct<D>::Factor1>& a,
    const platform::Measurement<typename UnitProduct<D>::Factor2>& b) {
    // For 2 km/s and 3 s this computes 2000 * 3 and returns 6000 m; the operands' own units do not
    // carry over to the result.
    const auto units = UnitProduct<D>::defaultUnits();
    return {a.converted(units.factor1).value() * b.converted(units.factor2).value(), units.product};
}

// Product divided by factor 1 gives factor 2: 6000 m by 2 km/s is 6000 / 2000, so 3 s. A zero
// divisor is not checked, and the floating-point division decides the result.
template <UnitProductDimension D>
platform::Measurement<typename UnitProduct<D>::Factor2> quotientByFactor1(
    const platform::Measurement<typename UnitProduct<D>::Product>& a,
    const platform::Measurement<typename UnitProduct<D>::Factor1>& b) {
    const auto units = UnitProduct<D>::defaultUnits();
    return {a.converted(units.product).value() / b.converted(units.factor1).value(), units.factor2};
}

// The counterpart for the other factor: 6000 m by 3 s gives 2000 m/s, in the default speed unit
// and not in a preferred one.
template <UnitProductDimension D>
platform::Measurement<typename UnitProduct<D>::Factor1> quotientByFactor2(
    const platform::Measurement<typename UnitProduct<D>::Product>& a,
    const platform::Measurement<typename UnitProduct<D>::Factor2>& b) {
    const auto units = UnitProduct<D>::defaultUnits();
    return {a.converted(units.product).value() / b.converted(units.factor2).value(), units.factor1};
}

} // namespace customunits

// The operators live beside the measurement type so that argument-dependent lookup finds them.
namespace platform {

inline Measurement<UnitLength> operator*(const Measurement<UnitSpeed>& speed, const Measurement<UnitDuration>& time) {
    return customunits::product<UnitLength>(speed, time);
}
// Multiplication works in either order, but product expects factor 1 first, so the operands are
// swapped to put the speed in front.
inline Measurement<UnitLength> operator*(const Measurement<UnitDuration>& time, const Measurement<UnitSpeed>& speed) {
    return customunits::product<UnitLength>(speed, time);
}
// Speed is factor 1 of length, so dividing by it leaves the duration; the overload below divides
// by factor 2 and leaves the speed.
inline Measurement<UnitDuration> operator/(const Measurement<UnitLength>& length, const Measurement<UnitSpeed>& speed) {
    return customunits::quotientByFactor1<UnitLength>(length, speed);
}
inline Measurement<UnitSpeed> operator/(const Measurement<UnitLength>& length, const Measurement<UnitDuration>& time) {
    return customunits::quotientByFactor2<UnitLength>(length, time);
}

} // namespace platform

/*
 * Gives callers typed options in place of the toolkit's free-form strings. Plain keywords are
 * enumerations whose texts sit in the trait tables at the end, where spiceText reads them; texts
 * made of several parts come from small value classes that assemble them on request. Those classes
 * hold no toolkit state, so they can be copied and compared freely before a call.
 */
#pragma once

// The toolkit's keyword families as small enumerations carrying the exact keyword texts.
// For the text-valued ones, the table text is the keyword (the raw value), and
// platform::enumFromText<E>(text) finds a case by exact, case-sensitive keyword (or nothing).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "Platform/Coding/Enumeration.hpp"

namespace spice {

enum class SpiceAberationCorrection : std::uint8_t { none, lighttime, convergedNewtonianLT, xlt, stellarAbberation };
enum class SpiceAberrationLocus : std::uint8_t { center, limb };
enum class SpiceDistanceRelation : std::uint8_t { greater, equal, less, absoluteMaximum, absoluteMinimum, localMaximum, localMinimum };
enum class SpiceKernelType : std::uint8_t { spk, ck, pck, ek, text, meta, all };
enum class SpiceOccultationType : std::uint8_t { full, annular, partial, any };
enum class SpiceSubpntMethod : std::uint8_t { nearpoint, intercept };

/// The keyword of a case (its raw value).
template <platform::RawValueEnumeration E> std::string spiceText(E value) {
    // Copies the table's text into an owning string, the type in which the call layer passes its
    // keywords on.
    return std::string(platform::description(value));
}


/// Shape model of a body: "DSK/UNPRIORITIZED[/SURFACES = …]", "ELLIPSOID" or "POINT".
class SpiceBodyShape {
public:
    // The surface list is kept as plain text and goes into the method text unchanged. Equality
    // compares that text, so "1,2" and "1, 2" count as different shapes.
    struct Dsk {
        std::string surfaces;
        friend bool operator==(const Dsk&, const Dsk&) = default;
    };
    // Carries no data; the type alone tells the variant which shape is meant, and two values of it
    // are equal by definition.
    struct Ellipsoid {
        friend bool operator==(const Ellipsoid&, const Ellipsoid&) = default;
    };
    struct Point {
        friend bool operator==(const Point&, const Point&) = default;
    };

    static SpiceBodyShape dsk(std::string surfaces) { return SpiceBodyShape(Dsk{std::move(surfaces)}); }
    static SpiceBodyShape ellipsoid() { return SpiceBodyShape(Ellipsoid{}); }
    static SpiceBodyShape point() { return SpiceBodyShape(Point{}); }

    std::string description() const;
    const std::variant<Dsk, Ellipsoid, Point>& value() const noexcept { return value_; }
    // Equal means the same alternative and, for Dsk, the same surface text. Spice::gfoclt relies
    // on this to recognise a point-shaped back body.
    friend bool operator==(const SpiceBodyShape&, const SpiceBodyShape&) = default;

private:
    // Private, so a shape can only be made through the three factories above. There is no default
    // constructor either, which means that a SpiceTermptMethod cannot be created without naming
    // its body shape.
    explicit SpiceBodyShape(std::variant<Dsk, Ellipsoid, Point> value) : value_(std::move(value)) {}
    std::variant<Dsk, Ellipsoid, Point> value_;
};

/// Limb-point method of the toolkit.
class SpiceLimbptMethod {
public:
    // The two ellipsoid kinds have no surface list: their factories store an empty one, and
    // spiceText leaves it out for them.
    enum class Kind { tangent, guided, tangentEllipsoid, guidedEllipsoid };
    static SpiceLimbptMethod tangent(std::string surfaces) { return {Kind::tangent, std::move(surfaces)}; }
    static SpiceLimbptMethod guided(std::string surfaces) { return {Kind::guided, std::move(surfaces)}; }
    static SpiceLimbptMethod tangentEllipsoid() { return {Kind::tangentEllipsoid, {}}; }
    static SpiceLimbptMethod guidedEllipsoid() { return {Kind::guidedEllipsoid, {}}; }

    Kind kind() const noexcept { return kind_; }
    const std::string& surfaces() const noexcept { return surfaces_; }
    std::string spiceText() const;

private:
    // Must stay non-explicit, because the factories return braced lists, which cannot use an
    // explicit constructor.
    SpiceLimbptMethod(Kind kind, std::string surfaces) : kind_(kind), surfaces_(std::move(surfaces)) {}
    Kind kind_;
    std::string surfaces_;
};

/// Terminator-point method: "<shadow>/<curve type>/<body shape>" with the case names of the
/// first two (the toolkit reads method texts regardless of letter case).
struct SpiceTermptMethod {
    enum class Shadow : std::uint8_t { umbral, penumbral };
    enum class CurveType : std::uint8_t { tangent, guided };

    // An aggregate, so the order of these fields is also the order of the initialisers in a braced
    // list, and of the parts in the text.
    Shadow shadow;
    CurveType curveType;
    SpiceBodyShape bodyShape;

    std::string description() const;
};

} // namespace spice

// Defines the traits of one enumeration. The alias E lets the entries be written briefly as
// {E::case, "TEXT"}, and the table is static so that the returned span stays valid after the call.
// Count must match the number of entries: one too small does not compile, and one too large leaves
// value-initialised entries at the end of the table. A case added to an enumeration needs its
// entry here and a higher Count.
#define SPICE_TEXT_ENUMERATION(Type, Count, ...)                                          \
    template <> struct platform::EnumerationTraits<spice::Type> {                         \
        using E = spice::Type;                                                            \
        static constexpr std::string_view name = #Type;                                   \
        static constexpr bool failableTextInitialiser = true;                             \
        static std::span<const EnumerationCase<E>> cases() {                              \
            static constexpr std::array<EnumerationCase<E>, Count> table{{__VA_ARGS__}}; \
            return table;                                                                 \
        }                                                                                 \
    };

// The texts go to the toolkit as they stand and are also what a lookup by text compares with. Case
// and blanks therefore matter: "Near point: ellipsoid" finds nearpoint, while "NEAR POINT:
// ELLIPSOID" finds nothing.
SPICE_TEXT_ENUMERATION(SpiceAberationCorrection, 5, {E::none, "NONE"}, {E::lighttime, "LT"},
                       {E::convergedNewtonianLT, "CN"}, {E::xlt, "XLT"}, {E::stellarAbberation, "S"})
SPICE_TEXT_ENUMERATION(SpiceAberrationLocus, 2, {E::center, "CENTER"}, {E::limb, "ELLIPSOID LIMB"})
SPICE_TEXT_ENUMERATION(SpiceDistanceRelation, 7, {E::greater, ">"}, {E::equal, "="}, {E::less, "<"},
                       {E::absoluteMaximum, "ABSMAX"}, {E::absoluteMinimum, "ABSMIN"},
                       {E::localMaximum, "LOCMAX"}, {E::localMinimum, "LOCMIN"})
SPICE_TEXT_ENUMERATION(SpiceKernelType, 7, {E::spk, "SPK"}, {E::ck, "CK"}, {E::pck, "PCK"}, {E::ek, "EK"},
                       {E::text, "TEXT"}, {E::meta, "META"}, {E::all, "ALL"})
SPICE_TEXT_ENUMERATION(SpiceOccultationType, 4, {E::full, "FULL"}, {E::annular, "ANNULAR"},
                       {E::partial, "PARTIAL"}, {E::any, "ANY"})
SPICE_TEXT_ENUMERATION(SpiceSubpntMethod, 2, {E::nearpoint, "Near point: ellipsoid"},
                       {E::intercept, "Intercept: ellipsoid"})
SPICE_TEXT_ENUMERATION(SpiceTermptMethod::Shadow, 2, {E::umbral, "UMBRAL"}, {E::penumbral, "PENUMBRAL"})
SPICE_TEXT_ENUMERATION(SpiceTermptMethod::CurveType, 2, {E::tangent, "TANGENT"}, {E::guided, "GUIDED"})

#undef SPICE_TEXT_ENUMERATION

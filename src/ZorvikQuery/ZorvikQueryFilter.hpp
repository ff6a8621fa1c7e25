#pragma once

// Record filters of the institute's service: a tree of conditions, each comparing one field of
// one service table with a value text, joined by "and" or "or". Sent as JSON; written as a
// compact text for logs and messages.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace zorvikquery {

enum class ZorvikQueryTable : std::int64_t {
    compositionType = 0, dataSet, event, instrument, line, lineType, material, target,
    waveformDefinition, waveform, orbit, processing, snapshot, status, packet,
};

enum class ZorvikQueryOperator : std::int64_t {
    equal = 0, notEqual, greaterThan, greaterThanOrEqual, lessThan, lessThanOrEqual, subset, contains, approximate,
};

enum class ZorvikQueryRelation : std::int64_t { and_ = 0, or_ = 1 };

/// One condition: `table`:`field` `operator` `value`.
class ZorvikQueryConstraint {
public:
    ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op, std::string value);
    ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op, const char* value);
    /// The shortest text that reads back to the same double ("1.0", "0.25").
    ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op, double value);
    ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op, std::int64_t value);
    /// The short date of the user's locale and time zone, without a time.
    ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op, platform::Date value);
    /// List values: the elements' texts joined by ", ".
    ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                          const std::vector<std::int64_t>& values);
    ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                          const std::vector<double>& values);
    ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                          const std::vector<platform::Date>& values);
    ZorvikQueryConstraint(ZorvikQueryTable table, std::string field, ZorvikQueryOperator op,
                          const std::vector<platform::UUID>& values);

    ZorvikQueryTable table() const noexcept { return table_; }
    const std::string& field() const noexcept { return field_; }
    ZorvikQueryOperator operator_() const noexcept { return operator__; }
    const std::string& value() const noexcept { return value_; }

    /// "event:eventTime ≥ 2021-06-01T00:00:00Z".
    std::string description() const;

    void encode(platform::Encoder& encoder) const;
    static ZorvikQueryConstraint decode(platform::Decoder& decoder);

    friend bool operator==(const ZorvikQueryConstraint&, const ZorvikQueryConstraint&) = default;

private:
    ZorvikQueryTable table_;
    std::string field_;
    ZorvikQueryOperator operator__;
    std::string value_;
};

/// A node of the filter tree: its own constraints joined by `relation`, then its sub-filters.
struct ZorvikQueryFilter {
    ZorvikQueryRelation relation = ZorvikQueryRelation::and_;
    std::vector<ZorvikQueryConstraint> constraints;
    std::vector<ZorvikQueryFilter> subFilters;

    /// "(a | b)(c)": the constraints in parentheses (none when there are none), then each sub-filter.
    std::string description() const;
    /// The compact JSON text, or nothing when the bytes are no valid UTF-8. Throws the encoder's error.
    std::optional<std::string> jsonString() const;

    void encode(platform::Encoder& encoder) const;
    static ZorvikQueryFilter decode(platform::Decoder& decoder);

    friend bool operator==(const ZorvikQueryFilter&, const ZorvikQueryFilter&) = default;
};

/// Whether the bytes are well-formed UTF-8.
bool isValidUTF8(std::string_view bytes);

} // namespace zorvikquery

template <> struct platform::EnumerationTraits<zorvikquery::ZorvikQueryTable> {
    using E = zorvikquery::ZorvikQueryTable;
    static constexpr std::string_view name = "ZorvikQueryTable";
    static constexpr EnumerationCase<E> cases[]{
        {E::compositionType, "compositionType"}, {E::dataSet, "dataSet"}, {E::event, "event"},
        {E::instrument, "instrument"}, {E::line, "line"}, {E::lineType, "lineType"}, {E::material, "material"},
        {E::target, "target"}, {E::waveformDefinition, "waveformDefinition"}, {E::waveform, "waveform"},
        {E::orbit, "orbit"}, {E::processing, "processing"}, {E::snapshot, "snapshot"}, {E::status, "status"},
        {E::packet, "packet"},
    };
};

template <> struct platform::EnumerationTraits<zorvikquery::ZorvikQueryOperator> {
    using E = zorvikquery::ZorvikQueryOperator;
    static constexpr std::string_view name = "ZorvikQueryOperator";
    static constexpr EnumerationCase<E> cases[]{
        {E::equal, "="}, {E::notEqual, "\u2260"}, {E::greaterThan, ">"}, {E::greaterThanOrEqual, "\u2265"},
        {E::lessThan, "<"}, {E::lessThanOrEqual, "\u2264"}, {E::subset, "~"}, {E::contains, "\u2282"},
        {E::approximate, "\u2248"},
    };
};

template <> struct platform::EnumerationTraits<zorvikquery::ZorvikQueryRelation> {
    using E = zorvikquery::ZorvikQueryRelation;
    static constexpr std::string_view name = "ZorvikQueryRelation";
    static constexpr EnumerationCase<E> cases[]{{E::and_, "&"}, {E::or_, "|"}};
};

/*
 * Checks the builder's stored fields and turns them into one URLRequest. The fields are tested in
 * a fixed order and the first match decides the kind of request, so a field left set from earlier
 * use can hide another. URLs come from callbacks handed in by the caller, which keeps this code
 * free of the route type. Dates are split into calendar parts for ISO text and Julian dates, while
 * clock values come from spice_. A request that lacks a needed field ends in a ZorvikQueryError.
 */
#include "ZorvikQuery/ZorvikRequestBuilder.hpp"

#include <cmath>

#include <fmt/format.h>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/NumberText.hpp"

namespace zorvikquery {

namespace {

using K = ZorvikQueryError::Kind;

// Every part is a signed 64-bit integer, so julianDate can do its day arithmetic without
// conversions.
struct CalendarTime {
    std::int64_t year;
    std::int64_t month, day, hour, minute, second, nanosecond;
};

// Covers every date the service can hold and keeps the day arithmetic far from overflow.
constexpr double calendarLimitSeconds = 1e14;

/// The UTC calendar components of a date; nothing when it lies outside the supported range.
std::optional<CalendarTime> calendarTime(platform::Date date) {
    const double seconds = date.timeIntervalSince1970();
    if (!std::isfinite(seconds) || std::abs(seconds) > calendarLimitSeconds) return std::nullopt;
    // floor, not truncation, keeps times before 1970 on the right day: -0.5 s gives day -1 and
    // second 86399.5, which is 1969-12-31 23:59:59.5.
    const double days = std::floor(seconds / 86400.0);
    double secondOfDay = seconds - days * 86400.0;
    // If the quotient rounds up to a whole day, the remainder drops just below zero; it is then
    // taken as midnight.
    if (secondOfDay < 0) secondOfDay = 0;
    const double wholeSeconds = std::floor(secondOfDay);
    const auto civil = platform::civilFromDays(static_cast<std::int64_t>(days));
    const auto s = static_cast<std::int64_t>(wholeSeconds);
    const auto nanosecond = static_cast<std::int64_t>(std::floor((secondOfDay - wholeSeconds) * 1e9));
    return CalendarTime{civil.year, civil.month, civil.day, s / 3600, (s % 3600) / 60, s % 60,
                        std::min<std::int64_t>(nanosecond, 999'999'999)};
}

/// An ISO 8601 internet date-time without fractional seconds; nothing for any other text.
std::optional<platform::Date> internetDateTime(const std::string& text) {
    if (text.find('.') != std::string::npos) return std::nullopt;
    return platform::Date::fromISO8601(text);
}

} // namespace

// Milliseconds are cut, not rounded, so 0.9996 s is written as .999 and no carry into the seconds
// is needed. A date that calendarTime refuses gives an empty string.
std::string ISO8601Formatter::string(platform::Date date) const {
    const auto time = calendarTime(date);
    if (!time) return {};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", time->year, time->month, time->day, time->hour,
                       time->minute, time->second, time->nanosecond / 1'000'000);
}

// Counts whole days with integer arithmetic and adds the time of day as a fraction. 2000-01-01
// 12:00 has a = 1, y = 6799 and m = 10, which gives day number 2451545 and the result 2451545.0.
std::optional<double> julianDate(platform::Date date) {
    const auto time = calendarTime(date);
    if (!time) return std::nullopt;
    const std::int64_t y0 = time->year < 0 ? time->year + 1 : time->year;
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the end of the counted year.
    const std::int64_t a = time->month <= 2 ? 1 : 0;
    const std::int64_t y = y0 + 4800 - a;
    const std::int64_t m = time->month + 12 * a - 3;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 0 for March, 31
    // for April, 61 for May. The divisions by 4, 100 and 400 add the leap days.
    const std::int64_t dayNumber = time->day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    // Julian days begin at noon, so midnight lies half a day before the day number.
    return static_cast<double>(dayNumber) - 0.5 + static_cast<double>(time->hour) / 24.0 +
           static_cast<double>(time->minute) / 1440.0 +
           (static_cast<double>(time->second) + static_cast<double>(time->nanosecond) / 1e9) / 86400.0;
}

// The range is tested before the cast, because converting a double that does not fit is undefined
// behaviour. The lower bound itself is allowed, as -2^63 fits exactly.
std::int64_t roundedClockValue(double value) {
    const double rounded = std::round(value);
    // 2^63 is the first double beyond the signed 64-bit range.
    if (!std::isfinite(rounded) || rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        throw ZorvikQueryError(K::timeConversionError);
    return static_cast<std::int64_t>(rounded);
}

namespace detail {

// A null spice is replaced by a NoSpice object, so timeRangeItems can call spice_ without a null
// check.
RequestBuilderCore::RequestBuilderCore(ZorvikQueryDatabase database, std::string host, std::int64_t port,
                                       std::optional<std::string> user, std::shared_ptr<const ZorvikQuerySpice> spice)
    : spice_(spice ? std::move(spice) : std::make_shared<NoSpice>()), database_(database),
      databaseHost_(std::move(host)), databasePort_(port), databaseUser_(std::move(user)) {
    // The one encoder serves bodies, filters and UUID lists, so their dates share this form: 1.5 s
    // after the start of 1970 becomes 1500.
    jsonEncoder_.dateEncodingStrategy = platform::JSONDateStrategy::millisecondsSince1970;
}

// Logs the failure and returns the error instead of throwing it; the callers throw the result from
// their own catch clauses.
ZorvikQueryError RequestBuilderCore::encodingFailure(const platform::EncodingError& error) const {
    // The coder's error names the place and the reason; the offending value itself is not kept.
    const std::string text =
        fmt::format("invalid value for {}: {}", platform::codingPathText(error.codingPath()), error.debugDescription());
    log_.error("{}", text);
    return ZorvikQueryError(K::failedJSONEncoding, text);
}

// The callback hides the content's type from this non-template class. content_ is assigned after
// encoding has succeeded, so a failure leaves the earlier body in place. No setter clears a stored
// body, and it turns later data requests into POSTs.
void RequestBuilderCore::storeContent(const std::function<std::string(const platform::JSONEncoder&)>& encode) {
    try {
        content_ = platform::dataFromString(encode(jsonEncoder_));
    } catch (const platform::EncodingError& error) {
        throw encodingFailure(error);
    } catch (const std::exception& error) {
        log_.error("Failed to encode content: {}", error.what());
        throw;
    }
}

std::string RequestBuilderCore::validURL(const URLMaker& makeURL, const std::optional<QueryItems>& items) const {
    auto url = makeURL(items);
    if (!url) {
        log_.error("Invalid server URL!");
        throw ZorvikQueryError(K::invalidServerURL);
    }
    return *url;
}

// User and password are checked before the URL is built, so a missing one is reported even when
// the host is invalid too. User "a" with password "b" gives the header "Basic YTpi". The timeout
// is fixed here and does not follow timeInterval_.
URLRequest RequestBuilderCore::tokenRequest(const URLMaker& tokenURL) const {
    if (!databaseUser_) {
        log_.error("No user provided.");
        throw ZorvikQueryError(K::undefinedUser);
    }
    if (!databasePassword_) {
        log_.error("No password provided.");
        throw ZorvikQueryError(K::undefinedPassword);
    }
    const std::string credential = *databaseUser_ + ":" + *databasePassword_;
    if (!isValidUTF8(credential)) {
        log_.error("Failed to encode token request.");
        // The mask has a fixed width, so the error gives away neither the password nor its length.
        throw ZorvikQueryError(K::failedBase64Encoding, *databaseUser_ + ":************");
    }
    URLRequest request;
    request.url = validURL(tokenURL, std::nullopt);
    request.timeoutInterval = 60.0;
    request.setValue("Basic " + platform::base64Encode(platform::dataFromString(credential)), "authorization");
    return request;
}

// Paging needs both numbers; a page without a per, or the reverse, adds nothing to the query.
QueryItems RequestBuilderCore::pagingItems() const {
    if (!page_ || !per_) return {};
    return {{"page", std::to_string(*page_)}, {"per", std::to_string(*per_)}};
}

// The URL is built before the token is checked, so an invalid host is reported first; post checks
// in the opposite order.
URLRequest RequestBuilderCore::get(const URLMaker& routeURL, const std::optional<QueryItems>& items) const {
    URLRequest request;
    request.url = validURL(routeURL, items);
    if (!token_) {
        log_.error("Undefined server access token.");
        throw ZorvikQueryError(K::undefinedAccessToken);
    }
    request.setValue("application/json", "accept");
    request.setValue("Bearer " + *token_, "authorization");
    request.timeoutInterval = timeInterval_;
    return request;
}

URLRequest RequestBuilderCore::post(const URLMaker& routeURL, const platform::Data& body) const {
    if (!token_) {
        log_.error("Undefined server access token.");
        throw ZorvikQueryError(K::undefinedAccessToken);
    }
    URLRequest request;
    request.url = validURL(routeURL, std::nullopt);
    request.setValue("application/json", "content-type");
    request.setValue("Bearer " + *token_, "authorization");
    request.httpMethod = "POST";
    request.timeoutInterval = timeInterval_;
    request.httpBody = body;
    return request;
}

// Strict and inclusive comparisons set the same bound. When several constraints set one bound the
// last wins, and a value that does not parse clears what an earlier one had set.
QueryItems RequestBuilderCore::timeRangeItems(const std::vector<ZorvikQueryConstraint>& constraints) const {
    using Op = ZorvikQueryOperator;
    std::optional<platform::Date> start, end;
    for (const auto& constraint : constraints) {
        if (constraint.field() != "eventTime") continue;
        switch (constraint.operator_()) {
        case Op::greaterThan:
        case Op::greaterThanOrEqual: start = internetDateTime(constraint.value()); break;
        case Op::lessThan:
        case Op::lessThanOrEqual: end = internetDateTime(constraint.value()); break;
        default: break;
        }
    }
    if (!start || !end) throw ZorvikQueryError(K::missingData, "Query time range has not been defined!");
    // The unit also decides the names of the items. In Julian days 2021-06-01T00:00:00Z becomes
    // 2459366.5, and spice_ is not asked.
    if (timeIsJD_) {
        const auto startJD = julianDate(*start), endJD = julianDate(*end);
        if (!startJD || !endJD) {
            log_.error("Failed to convert date into Julian Days");
            throw ZorvikQueryError(K::timeConversionError);
        }
        return {{"startJD", platform::numberText(*startJD)}, {"endJD", platform::numberText(*endJD)}};
    }
    const auto startClock = spice_->sclk(*start), endClock = spice_->sclk(*end);
    if (!startClock || !endClock) {
        log_.error("Failed to convert date into SCLK");
        throw ZorvikQueryError(K::timeConversionError);
    }
    return {{"startsclk", std::to_string(roundedClockValue(*startClock))},
            {"endsclk", std::to_string(roundedClockValue(*endClock))}};
}

// The order of the tests is the precedence: token, statistics, body, query items, filter, one
// UUID, UUID list, id. With both a body and a UUID set, the body is posted and the UUID is
// ignored. Statistics requests carry no query items or paging.
URLRequest RequestBuilderCore::request(RouteKind kind, const URLMaker& routeURL, const URLMaker& tokenURL) const {
    if (kind.isToken) return tokenRequest(tokenURL);
    if (kind.isStatistics) return get(routeURL, std::nullopt);
    if (content_) return post(routeURL, *content_);
    // Paging items go in front of the selecting ones: page 2, per 50 and id 7 give page=2, per=50,
    // id=7.
    const auto withPaging = [this](QueryItems items) {
        QueryItems all = pagingItems();
        all.insert(all.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        return all;
    };
    if (queryItems_) return get(routeURL, withPaging(*queryItems_));
    if (filter_) {
        // This database gets the filter as a time range: only the top-level constraints are passed
        // on, without the relation or the subfilters.
        if (database_ == ZorvikQueryDatabase::yktDB) return get(routeURL, withPaging(timeRangeItems(filter_->constraints)));
        std::string json;
        try {
            json = jsonEncoder_.encode(*filter_);
        } catch (const platform::EncodingError& error) {
            throw encodingFailure(error);
        } catch (const std::exception& error) {
            log_.error("Failed to build request: {}", error.what());
            throw;
        }
        if (!isValidUTF8(json)) {
            log_.error("Failed to convert filter into JSON UTF 8 string");
            throw ZorvikQueryError(K::failedJSONEncoding, "Failed to convert data into UTF 8 string");
        }
        return get(routeURL, withPaging({{"filter", json}}));
    }
    if (uuid_) return get(routeURL, withPaging({{"uuid", uuid_->uuidString()}}));
    if (uuids_) {
        QueryItems items{{"uuids", jsonEncoder_.encode(*uuids_)}};
        // The index is sent only along with a UUID list; the other selections ignore it.
        if (index_) items.push_back({"index", std::to_string(*index_)});
        return get(routeURL, withPaging(std::move(items)));
    }
    if (id_) return get(routeURL, withPaging({{"id", std::to_string(*id_)}}));
    log_.error("Insufficient data for building request.");
    throw ZorvikQueryError(K::invalidData);
}

} // namespace detail

} // namespace zorvikquery

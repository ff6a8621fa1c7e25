#pragma once

// Turns one operation of the data service into a ready request: the token request with Basic
// authorization, and data requests that present a Bearer token and select what they ask for by
// query items, a JSON filter, a time range, record identities or a JSON body.
//
// A builder is configured by chainable setters and then asked for the request of a route; each
// request reads the fields as they stand and changes none of them. Used by one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ZorvikQuery/AccountData.hpp"
#include "ZorvikQuery/HTTPTransport.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"
#include "ZorvikQuery/ZorvikQueryFilter.hpp"
#include "ZorvikQuery/ZorvikURLBuilder.hpp"

namespace zorvikquery {

/// ISO 8601 internet date-time in UTC with three fractional digits ("2021-06-01T00:00:00.000Z").
struct ISO8601Formatter {
    std::string string(platform::Date date) const;
};

/// The Julian date of a point in time (UTC calendar); nothing for a date outside the calendar.
std::optional<double> julianDate(platform::Date date);

/// A spacecraft-clock value rounded to the nearest integer, halves away from zero; throws
/// timeConversionError for a value that is not finite or does not fit a signed 64-bit integer.
std::int64_t roundedClockValue(double value);

namespace detail {

/// The route-independent part of the builder.
class RequestBuilderCore {
public:
    /// The URL of the builder's route with the given query items (nothing: no URL could be formed).
    using URLMaker = std::function<std::optional<std::string>(const std::optional<QueryItems>&)>;
    struct RouteKind {
        bool isToken;
        bool isStatistics;
    };

    RequestBuilderCore(ZorvikQueryDatabase database, std::string host, std::int64_t port,
                       std::optional<std::string> user, std::shared_ptr<const ZorvikQuerySpice> spice);

    URLRequest tokenRequest(const URLMaker& tokenURL) const;
    URLRequest request(RouteKind kind, const URLMaker& routeURL, const URLMaker& tokenURL) const;

    const ISO8601Formatter& formatter() const noexcept { return formatter_; }
    const platform::JSONEncoder& jsonEncoder() const noexcept { return jsonEncoder_; }

protected:
    void storeContent(const std::function<std::string(const platform::JSONEncoder&)>& encode);

    std::shared_ptr<const ZorvikQuerySpice> spice_;
    ZorvikQueryDatabase database_;
    std::string databaseHost_;
    std::int64_t databasePort_;
    std::optional<std::string> databaseUser_;
    std::optional<std::string> databasePassword_;
    std::optional<std::string> token_;
    std::optional<QueryItems> queryItems_;
    std::optional<ZorvikQueryFilter> filter_;
    std::optional<std::int64_t> index_;
    std::optional<platform::UUID> uuid_;
    std::optional<std::vector<platform::UUID>> uuids_;
    std::optional<std::int64_t> id_;
    std::optional<std::int64_t> page_;
    std::optional<std::int64_t> per_;
    double timeInterval_ = 600.0;
    bool timeIsJD_ = false;
    std::optional<platform::Data> content_;

private:
    ZorvikQueryError encodingFailure(const platform::EncodingError& error) const;
    std::string validURL(const URLMaker& makeURL, const std::optional<QueryItems>& items) const;
    URLRequest get(const URLMaker& routeURL, const std::optional<QueryItems>& items) const;
    URLRequest post(const URLMaker& routeURL, const platform::Data& body) const;
    QueryItems pagingItems() const;
    QueryItems timeRangeItems(const std::vector<ZorvikQueryConstraint>& constraints) const;

    ISO8601Formatter formatter_;
    platform::JSONEncoder jsonEncoder_;
    platform::Logger log_{"ZorvikQuery", "ZorvikRequestBuilder"};
};

} // namespace detail

template <ZorvikQueryRoute Route> class ZorvikRequestBuilder : public detail::RequestBuilderCore {
public:
    ZorvikRequestBuilder(ZorvikQueryDatabase database, std::string host, std::int64_t port,
                         std::optional<std::string> user, ZorvikQueryDefaults<Route> defaults,
                         std::shared_ptr<const ZorvikQuerySpice> spice)
        : RequestBuilderCore(database, std::move(host), port, std::move(user), std::move(spice)),
          zorvikDefaults(std::move(defaults)) {}

    const ZorvikQueryDefaults<Route> zorvikDefaults;

    ZorvikRequestBuilder& database(ZorvikQueryDatabase value) { return set(database_, value); }
    ZorvikRequestBuilder& databaseUser(std::string value) { return set(databaseUser_, std::move(value)); }
    ZorvikRequestBuilder& databasePassword(std::string value) { return set(databasePassword_, std::move(value)); }
    ZorvikRequestBuilder& token(std::string value) { return set(token_, std::move(value)); }
    ZorvikRequestBuilder& timeInterval(double seconds) { return set(timeInterval_, seconds); }
    ZorvikRequestBuilder& page(std::int64_t value) { return set(page_, value); }
    ZorvikRequestBuilder& per(std::int64_t value) { return set(per_, value); }
    ZorvikRequestBuilder& filter(ZorvikQueryRelation relation, std::vector<ZorvikQueryConstraint> constraints,
                                 std::vector<ZorvikQueryFilter> subFilters) {
        return set(filter_, ZorvikQueryFilter{relation, std::move(constraints), std::move(subFilters)});
    }
    ZorvikRequestBuilder& queryItems(QueryItems items) { return set(queryItems_, std::move(items)); }
    /// Nothing clears the index.
    ZorvikRequestBuilder& index(std::optional<std::int64_t> value) { return set(index_, value); }
    ZorvikRequestBuilder& uuid(platform::UUID value) { return set(uuid_, value); }
    ZorvikRequestBuilder& uuids(std::vector<platform::UUID> values) { return set(uuids_, std::move(values)); }
    ZorvikRequestBuilder& id(std::int64_t value) { return set(id_, value); }
    ZorvikRequestBuilder& timeIsJD(bool value) { return set(timeIsJD_, value); }

    /// Stores the JSON of `value` as the body; failedJSONEncoding when it cannot be encoded.
    template <typename T> ZorvikRequestBuilder& content(const T& value) {
        storeContent([&](const platform::JSONEncoder& encoder) { return encoder.encode(value); });
        return *this;
    }

    URLRequest tokenRequest() const { return RequestBuilderCore::tokenRequest(tokenURLMaker()); }

    URLRequest request(const Route& route) const {
        const URLMaker routeURL = [this, route](const std::optional<QueryItems>& items) {
            return ZorvikURLBuilder<Route>(databaseHost_, databasePort_, zorvikDefaults)
                .route(route)
                .database(database_)
                .queryItems(items.value_or(QueryItems{}))
                .url();
        };
        return RequestBuilderCore::request({isTokenRoute(route), isStatisticsRoute(route)}, routeURL, tokenURLMaker());
    }

private:
    template <typename Field, typename Value> ZorvikRequestBuilder& set(Field& field, Value&& value) {
        field = std::forward<Value>(value);
        return *this;
    }
    URLMaker tokenURLMaker() const {
        return [this](const std::optional<QueryItems>&) {
            return ZorvikURLBuilder<Route>(databaseHost_, databasePort_, zorvikDefaults).tokenRoute().url();
        };
    }
};

} // namespace zorvikquery

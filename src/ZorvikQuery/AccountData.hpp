#pragma once

// Service accounts, the box that serialises every read and write of an account field, access
// tokens and the time-conversion provider of the request builder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Primitives/Executors/SerialQueue.hpp"
#include "ZorvikQuery/QueryRoute.hpp"

namespace zorvikquery {

namespace detail {
/// The one serial queue of every ZorvikLocked box of the process ("ZorvikQuery.value.lock.queue").
const primitives::SerialQueue& zorvikLockQueue();
} // namespace detail

/// A value whose every single read and write runs on the process-wide box queue. A group of
/// reads is not consistent as a whole, and `modify` is a read followed by a separate write.
template <typename T> class ZorvikLocked {
public:
    explicit ZorvikLocked(T value) : value_(std::move(value)) {}
    ZorvikLocked(const ZorvikLocked&) = delete;
    ZorvikLocked& operator=(const ZorvikLocked&) = delete;

    T value() const {
        return detail::zorvikLockQueue().sync([this] { return value_; });
    }
    void setValue(T value) {
        detail::zorvikLockQueue().sync([&] { value_ = std::move(value); });
    }
    template <typename F> void modify(F&& change) {
        T copy = value();
        change(copy);
        setValue(std::move(copy));
    }

private:
    T value_;
};

/// One account on a data service; shared by reference (std::shared_ptr). The password is kept
/// in the secret store under the account's `id`, never here.
class AccountData {
public:
    AccountData(platform::UUID id, std::string user, std::string host, std::int64_t port);
    AccountData(const AccountData&) = delete;
    AccountData& operator=(const AccountData&) = delete;
    /// Takes the fields, not the subscribers (a decoded account is moved into its shared_ptr).
    AccountData(AccountData&& other) : AccountData(other.id_, other.user(), other.host(), other.port()) {}

    const platform::UUID& id() const noexcept { return id_; }
    std::string host() const { return host_.value(); }
    std::int64_t port() const { return port_.value(); }
    std::string user() const { return user_.value(); }
    ZorvikQueryDatabase databaseType() const noexcept { return ZorvikQueryDatabase::zorvikDB; }

    /// Each setter announces the change on `objectWillChange` first, then stores the value.
    void setHost(std::string host);
    void setPort(std::int64_t port);
    void setUser(std::string user);

    /// Sent before any field changes.
    platform::PassthroughSubject<std::monostate> objectWillChange;

    /// user + "@" + host.
    std::string description() const;

    /// Equal when `id`, `user` and `host` are equal (the port is not compared).
    friend bool operator==(const AccountData& a, const AccountData& b);

    /// {"id", "user", "host", "port"}; a missing or null "port" reads as 8080. Accounts are
    /// read as std::shared_ptr<AccountData>.
    void encode(platform::Encoder& encoder) const;
    static AccountData decode(platform::Decoder& decoder);

private:
    platform::UUID id_;
    ZorvikLocked<std::string> host_;
    ZorvikLocked<std::int64_t> port_;
    ZorvikLocked<std::string> user_;
};

/// What a successful sign-in yields.
struct AccessToken {
    std::optional<std::string> token;
    std::optional<platform::Date> expiresAt;
    std::optional<std::string> issuer;
    std::optional<std::string> databasePassword; // never filled by the client

    /// Reads a token reply (JSON, dates in milliseconds since 1970). Throws the decoder's error.
    static AccessToken fromData(const platform::Data& data);

    friend bool operator==(const AccessToken&, const AccessToken&) = default;
};

/// Converts dates to spacecraft-clock values for time ranges of the second service.
class ZorvikQuerySpice {
public:
    virtual ~ZorvikQuerySpice() = default;
    /// The spacecraft-clock value of the date; nothing when it cannot be converted.
    virtual std::optional<double> sclk(platform::Date date) const = 0;
};

/// The provider of token requests, which carry no times: converts nothing.
class NoSpice final : public ZorvikQuerySpice {
public:
    std::optional<double> sclk(platform::Date) const override { return std::nullopt; }
};

} // namespace zorvikquery

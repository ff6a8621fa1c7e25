#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/ReferenceDatabaseTable.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace referencedatabase {

/// A database object that owns (or lacks) an open SQLite connection. Adopters also offer a
/// static `shared()` instance. Every operation below reaches the connection only through
/// `database()` and fails only with `ReferenceDatabaseError`.
///
/// Safe from several threads: each operation holds the connection's lock for its whole body, so
/// operations of several threads on one connection (opened with `openConnection`) run one after
/// another and never interleave their statements or savepoints.
class ReferenceDatabase {
public:
    virtual ~ReferenceDatabase() = default;

    /// Location of the database file, or none.
    virtual std::optional<std::filesystem::path> databaseURL() const = 0;
    /// The open connection, or none.
    virtual ConnectionPointer database() const = 0;
    /// Whether a file exists at `databaseURL()`.
    virtual bool databaseExists() const {
        const auto url = databaseURL();
        std::error_code error;
        return url && std::filesystem::exists(*url, error);
    }
    /// The availability flag the adopter keeps.
    virtual bool databaseAvailable() const = 0;

    /// The connection; `noDataBaseConnection` when there is none.
    ConnectionPointer connection() const {
        auto connection = database();
        if (!connection) throw ReferenceDatabaseError::noDataBaseConnection();
        return connection;
    }

    /// Runs `body(Connection&)` with the connection held and locked for the whole call and gives
    /// back its value.
    template <typename F>
    auto withConnection(F&& body) const -> std::invoke_result_t<F, Connection&> {
        const ConnectionPointer held = connection();
        const ConnectionLock lock(*held);
        return convertingErrors([&]() -> decltype(auto) { return body(*held); });
    }
    template <typename F>
    void perform(F&& body) const {
        withConnection(std::forward<F>(body));
    }
    template <typename F>
    bool check(F&& body) const {
        return withConnection(std::forward<F>(body));
    }
    template <typename F>
    auto fetch(F&& body) const {
        return withConnection(std::forward<F>(body));
    }

    template <ReferenceDatabaseTable T>
    bool tableExists() const {
        return check([](Connection& c) { return T::tableExists(c); });
    }

    template <ReferenceDatabaseTable T>
    bool columnExists(const std::string& column) const {
        return check([&](Connection& c) { return T::columnExists(column, c); });
    }

    /// False at once without a UUID.
    template <ReferenceDatabaseTable T>
    bool contains(const std::optional<platform::UUID>& id) const {
        if (!id) return false;
        return check([&](Connection& c) { return T::contains(*id, c); });
    }

    template <ReferenceDatabaseTable T>
    void delete_(const platform::UUID& id) const {
        perform([&](Connection& c) { T::delete_(id, c); });
    }

    template <ReferenceDatabaseTable T>
    std::vector<typename T::Item> allItems() const {
        return fetch([](Connection& c) { return T::allItems(c); });
    }

    /// None at once without a UUID.
    template <ReferenceDatabaseTable T>
    std::optional<typename T::Item> item(const std::optional<platform::UUID>& id) const {
        if (!id) return std::nullopt;
        return withConnection([&](Connection& c) { return T::item(*id, c); });
    }

    template <ReferenceDatabaseTable T>
    std::vector<typename T::Item> items(const std::vector<platform::UUID>& ids) const {
        return fetch([&](Connection& c) { return T::query(ids, c); });
    }

    /// An empty list at once without a filter.
    template <ReferenceDatabaseTable T>
    std::vector<typename T::Item> itemsMatching(const std::optional<std::string>& filter) const {
        if (!filter) return {};
        return fetch([&](Connection& c) { return T::query(*filter, c); });
    }

    template <ReferenceDatabaseTable T>
    std::optional<typename T::Item> firstItemMatching(const std::optional<std::string>& filter) const {
        auto found = itemsMatching<T>(filter);
        if (found.empty()) return std::nullopt;
        return std::move(found.front());
    }

    /// Updates the row of the item's UUID when the table has one, else inserts the item.
    template <ReferenceDatabaseTable T>
    void save(const typename T::Item& item) const {
        perform([&](Connection& c) {
            if (T::containsItem(item, c))
                T::update(item, c);
            else
                T::insert(item, c);
        });
    }

    template <ReferenceDatabaseTable T>
    std::map<std::string, platform::UUID> nameDictionary() const {
        return withConnection([](Connection& c) { return T::getNameDictionary(c); });
    }
};

} // namespace referencedatabase

#pragma once

// The metadata every catalog kind carries (identity, names, format version, revision,
// provenance and two marks), each value in its own box of the chemistry model's serial queue.
// A kind holds its items beside these.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace platform { class KeyedEncodingContainer; }

namespace chemistry {

class CatalogRecord {
public:
    CatalogRecord(std::string name, float version, std::int64_t revision);
    CatalogRecord(const CatalogRecord&) = delete;
    CatalogRecord& operator=(const CatalogRecord&) = delete;

    platform::UUID uuid() const { return uuid_.wrappedValue(); }
    void setUUID(platform::UUID value) { uuid_.setWrappedValue(value); }
    platform::UUID id() const { return uuid(); }
    CatalogSource source() const { return source_.wrappedValue(); }
    void setSource(CatalogSource value) { source_.setWrappedValue(value); }
    std::string name() const { return name_.wrappedValue(); }
    void setName(std::string value) { name_.setWrappedValue(std::move(value)); }
    std::optional<std::string> nameIDL() const { return nameIDL_.wrappedValue(); }
    void setNameIDL(std::optional<std::string> value) { nameIDL_.setWrappedValue(std::move(value)); }
    /// Names the archive file; empty while the catalog has none.
    std::string identifier() const { return identifier_.wrappedValue(); }
    void setIdentifier(std::string value) { identifier_.setWrappedValue(std::move(value)); }
    float version() const { return version_.wrappedValue(); }
    void setVersion(float value) { version_.setWrappedValue(value); }
    std::int64_t revision() const { return revision_.wrappedValue(); }
    void setRevision(std::int64_t value) { revision_.setWrappedValue(value); }
    platform::Date lastSaved() const { return lastSaved_.wrappedValue(); }
    void setLastSaved(platform::Date value) { lastSaved_.setWrappedValue(value); }
    std::string lastRevisedBy() const { return lastRevisedBy_.wrappedValue(); }
    void setLastRevisedBy(std::string value) { lastRevisedBy_.setWrappedValue(std::move(value)); }
    std::string createdOn() const { return createdOn_.wrappedValue(); }
    void setCreatedOn(std::string value) { createdOn_.setWrappedValue(std::move(value)); }
    bool privateAccess() const { return privateAccess_.wrappedValue(); }
    void setPrivateAccess(bool value) { privateAccess_.setWrappedValue(value); }
    bool isDefault() const { return isDefault_.wrappedValue(); }
    void setIsDefault(bool value) { isDefault_.setWrappedValue(value); }

    /// Gives the catalog a new random UUID; nothing else changes.
    void renewUUID() { setUUID(platform::UUID::random()); }

    /// Expires when the catalog object is destroyed: for what must not touch it afterwards.
    std::weak_ptr<const bool> lifetime() const { return lifetime_; }

protected:

    /// Copies every metadata value of `other` except `source`.
    void copyRecord(const CatalogRecord& other);
    /// Stamps a save: the format version, revision + 1, now, the producer (empty when none) and,
    /// with `newIdentifier`, a new identifier when the catalog has none. A revision at the
    /// largest value cannot grow: TypeCatalogError (`archiveError` for an archive save, else
    /// `referenceDatabaseError`) whose text calls the catalog by `noun`, nothing stamped.
    void stampSave(float currentVersion, const std::optional<std::string>& producer, bool archive,
                   bool newIdentifier = true, std::string_view noun = "catalog");
    /// Writes the metadata that every kind's stored form holds: the UUID under `uuidKey`,
    /// "createdOn", "name", "version", "revision", "lastSaved", "lastRevisedBy", "privateAccess"
    /// and "isDefault". The identifier and the second name are the kind's to write.
    void encodeRecord(platform::KeyedEncodingContainer& container, std::string_view uuidKey) const;

private:
    Synchronized<platform::UUID> uuid_;
    Synchronized<CatalogSource> source_{CatalogSource::dataBase};
    Synchronized<std::string> name_;
    Synchronized<std::optional<std::string>> nameIDL_{std::nullopt};
    Synchronized<std::string> identifier_{std::string()};
    Synchronized<float> version_;
    Synchronized<std::int64_t> revision_;
    Synchronized<platform::Date> lastSaved_;
    Synchronized<std::string> lastRevisedBy_{std::string()};
    Synchronized<std::string> createdOn_;
    Synchronized<bool> privateAccess_{false};
    Synchronized<bool> isDefault_{false};
    std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

/// A new globally unique text for a catalog's identifier.
std::string newCatalogIdentifier();

} // namespace chemistry

#pragma once

// A reference database in a temporary SQLite file, handed to the chemistry module while the
// fixture lives, with a fixed machine identifier and collation; and a recorder of the catalog
// notifications of one kind on the default centre.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/ReferenceDatabaseFixture.hpp"
#include "TemporaryFolder.hpp"

namespace chemistryui::testing {

class CatalogDatabase {
public:
    CatalogDatabase()
        : database(std::make_shared<testsupport::FileDatabase>(
              folder.path / "reference.sqlite", referencedatabase::openConnection(folder.path / "reference.sqlite"))) {
        chemistry::ChemistryInfo::setMachineIdentifier("3c:22:fb:0a:1b:2c");
        platform::setCollationLocale("en_US");
        chemistry::setUpReferenceDatabase(database);
    }
    ~CatalogDatabase() {
        chemistry::setUpReferenceDatabase(nullptr);
        chemistry::Target::resetTargetCache();
        chemistry::ChemistryInfo::setMachineIdentifier(std::nullopt);
        platform::setCollationLocale(std::nullopt);
    }
    CatalogDatabase(const CatalogDatabase&) = delete;
    CatalogDatabase& operator=(const CatalogDatabase&) = delete;

    /// Stores a new catalog of kind K under `name`.
    template <typename K> std::shared_ptr<K> store(const std::string& name) const {
        auto catalog = std::make_shared<K>();
        catalog->setName(name);
        catalog->save(std::nullopt, false);
        return catalog;
    }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::FileDatabase> database;
};

/// The will-change and did-change notifications of kind K, in order.
template <typename K> class CatalogNotifications {
public:
    struct Posted {
        std::string name;
        std::shared_ptr<K> object;
        std::optional<platform::UUID> uuid;
    };

    /// `also` runs inside each delivery (to look at the database at that moment).
    explicit CatalogNotifications(std::function<void(const Posted&)> also = {}) : also_(std::move(also)) {
        token_ = platform::NotificationCenter::defaultCenter().addObserver("", [this](const platform::Notification& n) {
            if (n.name != K::willChangeNotification() && n.name != K::didChangeNotification()) return;
            Posted posted{n.name == K::willChangeNotification() ? "will" : "did", nullptr, std::nullopt};
            if (const auto* object = std::any_cast<std::shared_ptr<K>>(&n.object)) posted.object = *object;
            if (const auto found = n.userInfo.find("UUID"); found != n.userInfo.end())
                if (const auto* uuid = std::any_cast<platform::UUID>(&found->second)) posted.uuid = *uuid;
            if (also_) also_(posted);
            posted_.push_back(std::move(posted));
        });
    }

    const std::vector<Posted>& posted() const noexcept { return posted_; }
    std::vector<std::string> names() const {
        std::vector<std::string> names;
        for (const auto& p : posted_) names.push_back(p.name);
        return names;
    }

private:
    std::function<void(const Posted&)> also_;
    std::vector<Posted> posted_;
    platform::NotificationCenter::ObserverToken token_;
};

} // namespace chemistryui::testing

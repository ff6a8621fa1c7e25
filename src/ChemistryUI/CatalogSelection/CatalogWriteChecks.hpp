#pragma once

// Checks the catalog windows make around a catalog kind's save and rename, so that a failure
// reaches the user as a failure: a save that wrote nothing (the kind's save answers false for
// the built-in default catalog and without a reference database) becomes an error for the
// window's alert, and a name that another listed catalog has is refused before anything is
// written.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistryui {

/// A catalog save that wrote nothing; its text says why and what to do.
class CatalogNotWrittenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Throws CatalogNotWrittenError unless `written`. `kind` names the catalog kind in lower case
/// ("cluster catalog"); `builtIn` tells that the catalog is the built-in default one.
void requireWritten(bool written, std::string_view kind, std::string_view name, bool builtIn = false);

/// The message of a refused rename: `name` is taken.
std::string nameInUseMessage(std::string_view name);

/// A typed catalog name without the white space around it ("Default " is "Default"); none for
/// none and for a name of white space only. Renames store and compare names in this form.
std::optional<std::string> trimmedCatalogName(const std::optional<std::string>& name);

/// Some listed catalog other than `self` has `name`, white space around either name aside
/// (letter case counts).
bool nameTakenByAnother(const chemistry::CatalogList& list, const std::string& name, const platform::UUID& self);

/// The name of a copy of the catalog named `source`: `source` + `suffix` ("Default Copy"), or,
/// when a listed catalog has that name already, the first of "Default Copy 2", "Default Copy 3",
/// … that none has, so that every copy is told apart from the others in the catalog lists.
std::string copyName(const chemistry::CatalogList& list, const std::string& source, std::string_view suffix = " Copy");

/// What a catalog save tells when it left out listed types that were deleted from the reference
/// database since the window read them (none when it left out nothing). `kind` as above.
std::optional<platform::Alert> leftOutOfSaveAlert(std::string_view kind, std::string_view name,
                                                  const std::vector<std::string>& typeNames);

/// Whether the catalog list that `read` gives lists `uuid`; true when it cannot be read, so that
/// nothing is said of a deletion that may be none.
bool listedNow(const std::function<chemistry::CatalogList()>& read, const platform::UUID& uuid);

/// What a Delete says of a catalog that is listed no more, deleted from the reference database by
/// another window or program since this one read it: nothing is left to delete. `title` is the
/// window's title of a failed Delete, `kind` as above.
platform::Alert deletedSinceReadAlert(const std::string& title, std::string_view kind, std::string_view name);

/// Runs `body`, a command's several writes (a save of the changed catalog, then its copy), as one
/// write transaction of `database`, the writes savepoints of it: they land together or not at all.
/// A database busy with another connection's write hands the whole back (or refuses it, in words
/// naming `what`) before any of them is written. Without a connection, `body` runs as it is.
void asOneWrite(const std::shared_ptr<referencedatabase::ReferenceDatabase>& database, const std::string& what,
                const std::function<void()>& body);

/// Whether the catalog was read from its own row of the reference database (what its save keeps to).
template <typename Catalog> bool readFromItsRow(const Catalog& catalog) {
    if constexpr (requires { catalog.storedRow(); }) {
        const auto row = catalog.storedRow();
        return row && row->first == catalog.uuid();
    } else {
        const auto read = catalog.storedRead();
        if (!read) return false;
        if constexpr (requires { read->uuid(); })
            return read->uuid() == catalog.uuid();
        else if constexpr (requires { read->id; })
            return read->id == catalog.uuid();
        else
            return read->uuid == catalog.uuid();
    }
}

/// Whether the catalog, read from its row, is listed no more by the list `read` gives: another
/// window or program deleted it since.
template <typename Catalog>
bool deletedSinceRead(const Catalog& catalog, const std::function<chemistry::CatalogList()>& read) {
    return readFromItsRow(catalog) && !listedNow(read, catalog.uuid());
}

/// The alert of the catalog's last save, with its left-out types' names.
template <typename Catalog>
std::optional<platform::Alert> leftOutOfSaveAlert(std::string_view kind, const Catalog& catalog) {
    std::vector<std::string> names;
    for (const auto& type : catalog.leftOutOfSave()) names.push_back(type.name);
    return leftOutOfSaveAlert(kind, catalog.name(), names);
}

} // namespace chemistryui

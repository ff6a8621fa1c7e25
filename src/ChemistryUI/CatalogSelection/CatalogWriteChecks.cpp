/*
 * Helpers that turn silent or low-level outcomes of catalog writes into errors, alerts and names
 * fit for the user. The name functions share one trimming rule, so a name that differs from
 * another only by surrounding white space counts as the same. The list functions work on the list
 * they are given or read it afresh, and keep no state. asOneWrite groups several writes under one
 * lock and one transaction, and adds wording only to failures that have none yet.
 */
#include "ChemistryUI/CatalogSelection/CatalogWriteChecks.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistryui {

// `builtIn` matters only when nothing was written; it chooses between advice to copy the catalog
// and the report of a missing connection.
void requireWritten(bool written, std::string_view kind, std::string_view name, bool builtIn) {
    if (written) return;
    if (builtIn)
        throw CatalogNotWrittenError(fmt::format(
            "The {} {} is built into the program and cannot be changed. Copy it to keep your changes.", kind, name));
    throw CatalogNotWrittenError(
        fmt::format("No reference database is connected: the {} {} was not written.", kind, name));
}

std::string nameInUseMessage(std::string_view name) {
    return fmt::format("The name {} is already in use. Choose another name.", name);
}

namespace {
// Returns a view into the argument's characters, so the argument must outlive the result. For "
// Default " the first kept index is 2 and the last 8, giving 8 - 2 + 1 = 7 characters. Only ASCII
// white space is cut.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}
} // namespace

std::optional<std::string> trimmedCatalogName(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    const auto text = trimmed(*name);
    if (text.empty()) return std::nullopt;
    // Copied into a string of its own, because the view points into the caller's name.
    return std::string(text);
}

// The entry with the identifier `self` is passed over, so a catalog can be renamed to the name it
// already has.
bool nameTakenByAnother(const chemistry::CatalogList& list, const std::string& name, const platform::UUID& self) {
    const auto wanted = trimmed(name);
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& entry) { return trimmed(entry.first) == wanted && entry.second != self; });
}

// With "Default Copy" and "Default Copy 2" listed, copying "Default" tries both, then returns
// "Default Copy 3". The search ends because the list is finite. Copying "Default Copy" itself
// appends the suffix again and gives "Default Copy Copy".
std::string copyName(const chemistry::CatalogList& list, const std::string& source, std::string_view suffix) {
    const auto base = source + std::string(suffix);
    const auto taken = [&](const std::string& name) {
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return trimmed(entry.first) == trimmed(name); });
    };
    if (!taken(base)) return base;
    for (std::size_t number = 2;; ++number)
        if (auto numbered = base + " " + std::to_string(number); !taken(numbered)) return numbered;
}

std::optional<platform::Alert> leftOutOfSaveAlert(std::string_view kind, std::string_view name,
                                                  const std::vector<std::string>& typeNames) {
    if (typeNames.empty()) return std::nullopt;
    std::string list;
    // The separator goes before every name but the first: "A" and "B" become "A, B".
    for (const auto& type : typeNames) list += (list.empty() ? "" : ", ") + type;
    return platform::Alert("The " + std::string(kind) + " " + std::string(name) +
                               " was saved without types that were deleted",
                           std::optional<std::string>(
                               "Left out because they were deleted from the reference database since this window "
                               "read them: " +
                               list + "."));
}

// The list is read anew at each call, so a deletion made elsewhere in the meantime is noticed.
bool listedNow(const std::function<chemistry::CatalogList()>& read, const platform::UUID& uuid) {
    try {
        const auto list = read();
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.second == uuid; });
    } catch (const std::exception&) {
        return true;
    }
}

platform::Alert deletedSinceReadAlert(const std::string& title, std::string_view kind, std::string_view name) {
    return platform::Alert(title, std::optional<std::string>(fmt::format(
                                      "The {} \"{}\" was deleted from the reference database since it was read, by "
                                      "another window or program: there is nothing left to delete.",
                                      kind, name)));
}

void asOneWrite(const std::shared_ptr<referencedatabase::ReferenceDatabase>& database, const std::string& what,
                const std::function<void()>& body) {
    // Without a connection the writes say so themselves.
    const auto held = database ? database->database() : nullptr;
    // Covers both a null database and one without an open connection; what `body` throws then
    // reaches the caller unchanged.
    if (!held) {
        body();
        return;
    }
    // Not through `write`, which would turn the writes' own failures (a catalog's refusal) into
    // database errors: only the transaction's begin and commit are this one's to put in words.
    const referencedatabase::ConnectionLock lock(*held);
    try {
        referencedatabase::inWriteTransaction(*held, body);
    } catch (referencedatabase::WriteMustWait& waits) {
        // Fills in the description only where an inner write gave none, keeping the more specific
        // one. The exception is caught by non-const reference, so the rethrow carries the added
        // text.
        if (waits.what.empty()) waits.what = what;
        throw;
    } catch (const referencedatabase::ReferenceDatabaseError&) {
        // These errors are already worded and pass as they are. Exceptions matching no handler,
        // such as CatalogNotWrittenError, also leave unchanged.
        throw;
    } catch (const referencedatabase::SQLiteResultError&) {
        // std::current_exception() yields the SQLite error only while this handler is running, so
        // the conversion has to happen here.
        throw referencedatabase::wordedWriteError(referencedatabase::ReferenceDatabaseError::from(std::current_exception()),
                                                  what);
    }
}

} // namespace chemistryui

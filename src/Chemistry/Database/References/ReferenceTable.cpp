/*
 * Maps a bibliographic reference to its row and back. The schema's column list drives both the
 * insert and the update, and bindReference supplies the values in that same order, so the two must
 * be changed together. Reading goes by column name and does not depend on the order. Two inherited
 * kinds of query that make no sense for references are replaced by versions that stop the program.
 */
#include "Chemistry/Database/References/ReferenceTable.hpp"

#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Foundation/Error.hpp"

namespace chemistry {

using detail::RowReader;
using referencedatabase::convertingErrors;
using referencedatabase::Statement;

// The build and updatedAt columns are not read: a Reference has no use for them here, and each
// write sets them afresh.
std::optional<Reference> ReferenceTable::fromRow(const RowReader& row) {
    const auto id = row.key("id");
    if (!id) return std::nullopt;
    Reference r;
    r.id = *id;
    // Counterpart of ReferenceTypeColumn::value in bindReference; both directions must use the
    // same mapping or a saved type would come back as another.
    r.type = row.enumeration<ReferenceTypeColumn>("type");
    r.key = row.optionalText("key");
    r.author = row.optionalText("author");
    r.journal = row.optionalText("journal");
    r.publisher = row.optionalText("publisher");
    r.school = row.optionalText("school");
    r.institution = row.optionalText("institution");
    r.organization = row.optionalText("organization");
    r.title = row.optionalText("title");
    r.booktitle = row.optionalText("booktitle");
    r.note = row.optionalText("note");
    r.year = row.optionalText("year");
    r.volume = row.optionalText("volume");
    r.pages = row.optionalText("pages");
    r.url = row.optionalText("url");
    r.doi = row.optionalText("doi");
    return r;
}

namespace {

// Binds nineteen values by position: seventeen from the reference, then the build number and the
// current time. A value out of place would land in a neighbouring column, often unnoticed, as most
// of them are optional text.
void bindReference(Statement& statement, const Reference& r) {
    statement.bindAll(r.id, ReferenceTypeColumn::value(r.type), r.key, r.author, r.journal, r.publisher, r.school,
                      r.institution, r.organization, r.title, r.booktitle, r.note, r.year, r.volume, r.pages, r.url,
                      r.doi, ChemistryInfo::buildNumber(), detail::nowText());
}

} // namespace

// Built once and returned by reference. Adding a column here also adds a placeholder to the insert
// and update statements, so bindReference needs a value at the same position.
const detail::TableSchema& ReferenceTable::schema() {
    static const detail::TableSchema schema(tableName, {{"id", "TEXT"},
                                                        {"type", "INTEGER"},
                                                        {"key", "TEXT", true},
                                                        {"author", "TEXT", true},
                                                        {"journal", "TEXT", true},
                                                        {"publisher", "TEXT", true},
                                                        {"school", "TEXT", true},
                                                        {"institution", "TEXT", true},
                                                        {"organization", "TEXT", true},
                                                        {"title", "TEXT", true},
                                                        {"booktitle", "TEXT", true},
                                                        {"note", "TEXT", true},
                                                        {"year", "TEXT", true},
                                                        {"volume", "TEXT", true},
                                                        {"pages", "TEXT", true},
                                                        {"url", "TEXT", true},
                                                        {"doi", "TEXT", true},
                                                        {"build", "INTEGER"},
                                                        {"updatedAt", "TEXT"}});
    return schema;
}

void ReferenceTable::insert(const Reference& reference, Connection& connection) {
    // Preparing, binding and running all happen inside the wrapper, so an error in any of these
    // steps is converted.
    convertingErrors([&] {
        Statement statement(connection, schema().insertSQL(schema().columns()));
        bindReference(statement, reference);
        statement.run();
    });
}

bool ReferenceTable::update(const Reference& reference, Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, schema().updateSQL(schema().columns()));
        bindReference(statement, reference);
        // The row's key follows the column values: with nineteen columns these take parameters 1
        // to 19, and the id is bound once more as parameter 20 to select the row.
        statement.bind(static_cast<int>(schema().columns().size()) + 1, reference.id);
        // No matching row gives a count of 0 and thus false, not an exception; saveReference
        // passes this result on.
        return statement.run() == 1;
    });
}

// Has to be declared in this class to hide the inherited overload with the same parameters. No
// return is needed, since fatalError does not come back.
std::vector<Reference> ReferenceTable::query(const std::string&, Connection&) {
    platform::fatalError("type method can not be called on ReferenceTable types");
}

// Unlike ReferenceLibraryTable, this table declares no name column from which a dictionary could
// be built.
std::map<std::string, platform::UUID> ReferenceTable::getNameDictionary(Connection&) {
    platform::fatalError("getNameDictionary(from:) -> [String : UUID] must not be called on Reference");
}

} // namespace chemistry

#pragma once

// The stored line types of the lines of one project being opened, each identifier looked up
// once. A project of a campaign names tens of thousands of line types that the reference
// database does not hold (every unidentified line has an identifier of its own): asking the
// database for each of them, twice, is most of the time an opening takes. Instead the
// identifiers of the database's line types and its compatibility records are read once, on
// first use, and each stored type is read once; what the database lacks is remembered as such.
//
//     LineTypeResolution resolution;
//     resolution.prefetch(identifiersOfTheseSpectra);  // one query for those not read yet
//     line.resolveLineType(usedLineTypes, resolution);
//     spectrum.refreshLineTypes(resolution);
//
// A line type the database lacks is reconciled once per opening: what it became is remembered
// (`noteResolved`), and it is reported once (`firstReport`), however many lines name it.
//
// Without a reference database every identifier is unknown, as a look-up of each would find.
// When a read fails, nothing is remembered and each look-up asks the database itself (and fails
// as it does). Threads: any, side by side; a carried type is added to the database by one
// thread at a time (`addingCarriedTypes`).

#include <exception>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class LineTypeResolution {
public:
    /// Reads the rows of the identifiers not looked up yet, in one query. Never throws: a
    /// failing read leaves them to be looked up one by one.
    void prefetch(const std::vector<platform::UUID>& ids);

    /// The stored line type of the identifier (`LineType::fromReferenceDatabase`); none when the
    /// database lacks it. Throws the database's error.
    std::shared_ptr<const chemistry::LineType> storedType(const platform::UUID& id);
    /// `storedType` of each identifier, those read before or known to be missing under one lock
    /// (the types of all of a spectrum's lines); each type lives as long as this resolution (no
    /// count of its owners is shared by the threads). With `errors`, an identifier whose look-up
    /// throws gets its error there, at its place, and no type; without, the first error is thrown.
    std::vector<const chemistry::LineType*> storedTypes(const std::vector<platform::UUID>& ids,
                                                        std::vector<std::exception_ptr>* errors = nullptr);
    /// The identifier the compatibility records give for `id` (`CompatibilityTable::compatibleType`).
    /// Throws the database's error.
    std::optional<platform::UUID> compatibleType(const platform::UUID& id);
    /// True once the identifiers of the database's types have been listed (the first look-up).
    bool hasListedDatabase();
    /// The type has been added to the database under its identifier (a carried type).
    void noteStored(const chemistry::LineType& type);

    /// The identifier an unknown `id` was reconciled to before (itself when it was kept).
    std::optional<platform::UUID> resolvedBefore(const platform::UUID& id);
    /// Remembers what `id` was reconciled to; false when another thread did so first.
    bool noteResolved(const platform::UUID& id, const platform::UUID& resolved);
    /// True the first time only: the miss of `id` is to be reported.
    bool firstReport(const platform::UUID& id);

    /// Held while a carried type is looked for and added, so that two spectra with the same
    /// carried type do not both add it.
    std::unique_lock<std::mutex> addingCarriedTypes() { return std::unique_lock(adding_); }

private:
    /// Reads the identifiers of the stored types and the compatibility records (once); false when
    /// there is no database or the read failed. Called with `mutex_` held alone.
    bool readIndex();

    std::shared_mutex mutex_;
    std::mutex adding_;
    bool indexRead_ = false;
    bool indexAvailable_ = false;
    std::unordered_set<platform::UUID> storedIDs_;
    /// The identifiers that have compatibility records.
    std::unordered_set<platform::UUID> compatibleIDs_;
    /// Never replaced once read (a type added is one that was missing), so that `storedTypes`
    /// may hand out plain pointers.
    std::unordered_map<platform::UUID, std::shared_ptr<const chemistry::LineType>> types_;
    std::unordered_map<platform::UUID, std::optional<platform::UUID>> compatibles_;
    std::unordered_map<platform::UUID, platform::UUID> resolved_;
    std::unordered_set<platform::UUID> reported_;
};

/// The line type identifier a line of `molecule` naming `id` has once reconciled
/// (`Line::resolveLineType`): every line naming one identifier is reconciled alike. Throws as
/// `Line::resolveLineType` does.
platform::UUID reconciledLineTypeID(const platform::UUID& id, std::string_view molecule,
                                    const std::optional<std::vector<chemistry::LineType>>& usedLineTypes,
                                    LineTypeResolution& resolution);

} // namespace velorametrics

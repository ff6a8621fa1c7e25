#include "ChemistryUI/Maintenance/WriteBatch.hpp"

#include <exception>
#include <string>

#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistryui {

void WriteBatch::perform(const referencedatabase::ReferenceDatabase& database, const std::string& what,
                         const std::function<void()>& writes) {
    referencedatabase::ConnectionPointer connection;
    try {
        connection = database.connection();
    } catch (const std::exception&) {
        writes();
        return;
    }
    // The connection's lock is recursive: the writes take it again on this thread, other threads
    // wait until the batch has ended.
    const referencedatabase::ConnectionLock lock(*connection);
    std::exception_ptr failure;
    try {
        // One write transaction: it waits its turn while another connection writes, and what
        // the writes stamp and notice follows its commit.
        referencedatabase::convertingErrors([&] {
            referencedatabase::inWriteTransaction(*connection, [&] {
                try {
                    writes();
                } catch (...) {
                    // Released all the same: the writes that succeeded stay.
                    failure = std::current_exception();
                }
            });
        });
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        // The writes' own failure is the one to report.
        if (failure) std::rethrow_exception(failure);
        throw referencedatabase::wordedWriteError(error, what);
    } catch (referencedatabase::WriteMustWait& waits) {
        if (waits.what.empty()) waits.what = what;
        throw;
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace chemistryui

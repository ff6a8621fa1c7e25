// The loading of the maintenance rows and the main isotopologue decisions.

#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"

#include <utility>
#include <vector>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "ChemistryUI/Maintenance/DatabaseIsotopologues.hpp"
#include "ChemistryUI/Maintenance/WriteBatch.hpp"
#include "Platform/Concurrency/Task.hpp"

namespace chemistryui {

namespace {

constexpr double minimumMainAbundance = 1e-4;

/// The error of a task result as the exception it holds.
template <typename F> void withError(const std::exception_ptr& error, F&& body) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        body(caught);
    } catch (...) {
        body(platform::Error("Unknown error"));
    }
}

} // namespace

std::set<platform::UUID> LineTypeMaintenanceViewModel::supersededTypes(const referencedatabase::ReferenceDatabase& database) {
    std::set<platform::UUID> result;
    try {
        result = chemistry::supersededTypes(database);
    } catch (const std::exception& error) {
        log().error("Failed to read the compatibility records: {}", error.what());
    }
    return result;
}

void LineTypeMaintenanceViewModel::loadRows(Completion completion) {
    struct Loaded {
        Rows rows;
        platform::UUID first;
    };
    const auto database = appDatabase;
    std::weak_ptr<LineTypeMaintenanceViewModel> weak = weak_from_this();
    auto task = platform::startTask(platform::workerExecutor(), [database, weak]() -> std::optional<Loaded> {
        const auto revision = chemistry::lineTypeRevision(*database);
        auto lineTypes = chemistry::allLineTypes(*database);
        if (lineTypes) {
            // A merged type keeps its stored row for the compatibility record; it is not shown again.
            const auto superseded = supersededTypes(*database);
            std::erase_if(*lineTypes, [&](const chemistry::LineType& type) { return superseded.contains(type.uuid); });
        }
        if (!lineTypes || lineTypes->empty()) return std::nullopt;
        // Rows reach their owner weakly: the owner holds the rows.
        const auto changed = [weak](LineTypeTableRow& row, const LineTypeTableRow::Change& change) {
            if (const auto model = weak.lock()) model->rowDidChange(row, change);
        };
        Loaded loaded{{}, lineTypes->front().uuid};
        loaded.rows.reserve(lineTypes->size());
        for (auto& lineType : *lineTypes) {
            loaded.rows.push_back(std::make_shared<LineTypeTableRow>(std::move(lineType), changed));
            loaded.rows.back()->revision = revision;
        }
        return loaded;
    });
    task.onCompletion([self = shared_from_this(), completion = std::move(completion)](
                          const platform::TaskResult<std::optional<Loaded>>& result) {
        if (!result.succeeded()) {
            withError(result.error(), [&](const std::exception& error) {
                self->showAlert("Failed to load Line Type Database", error);
            });
        } else if (result.value()) {
            auto loaded = *result.value();
            markUniqueness(loaded.rows);
            sortRows(loaded.rows, self->sortOrder.value());
            self->rows.send(std::move(loaded.rows));
            // The first type in the database's order, not the first row of the sorted table.
            self->selectedRowIDs.send(Selection{loaded.first});
            self->scrollToRowSubject.send(loaded.first);
            self->isProcessing.send(false);
            if (completion) completion();
            self->assignMainIsotopologues([self](std::exception_ptr error) {
                if (error)
                    withError(error, [&](const std::exception& e) { self->showAlert("Failed to find main isotope", e); });
                else
                    self->objectWillChange.send({});
            });
            return;
        }
        self->isProcessing.send(false);
        if (completion) completion();
    });
}

void LineTypeMaintenanceViewModel::assignMainIsotopologues(std::function<void(std::exception_ptr)> completion) {
    // One child per row; their results are collected here on the main queue as they finish. The
    // first failure cancels the children still running, later results are dropped. Once every
    // child has ended, the decisions are written in one batch (begun and ended in that call) on
    // the window's road, where a batch that finds the database busy waits its turn, and the
    // completion comes.
    struct Group : std::enable_shared_from_this<Group> {
        std::size_t remaining = 0;
        std::exception_ptr failure;
        std::vector<platform::Task<bool>> children;
        std::function<void(std::exception_ptr)> completion;

        void fail(std::exception_ptr error) {
            if (failure) return;
            failure = std::move(error);
            for (const auto& child : children) child.cancel();
        }
        ~Group() {
            // The window closed (or the program ended) before the decisions could be written: they
            // are all left out, and made again when the window opens next.
            if (!written && !failure && !decisions.empty())
                LineTypeMaintenanceViewModel::log().notice("The choice of main isotopologues of {} line types was not written: the window closed "
                             "before it; it is made again when the window opens",
                             decisions.size());
        }
        void ended() {
            if (--remaining != 0) return;
            writeLater([self = shared_from_this()] { self->writeDecisions(); });
        }
        void writeDecisions() {
            written = true;
            try {
                WriteBatch::perform(*database, "the choice of main isotopologues", [this] {
                    for (const auto& [row, flag] : decisions) {
                        if (failure) return;
                        write(row, flag);
                    }
                });
            } catch (const std::exception&) {
                // A batch handed back to wait its turn (no std::exception) comes here again.
                if (!failure) failure = std::current_exception();
            }
            if (completion) completion(failure);
        }
        void write(const LineTypeRowPointer& row, bool flag) {
            try {
                if (!row->lineType().isMainIsotopologue) {
                    // The decision is stored, the row's own line type stays undecided; the
                    // abundance is written as it is.
                    auto decided = row->lineType();
                    decided.isMainIsotopologue = flag;
                    chemistry::writeLineType(*database,
                                             {decided, chemistry::lineTypeFieldSet({chemistry::LineTypeField::isMainIsotopologue}),
                                              row->revision, chemistry::LineTypeWriter::program});
                }
                row->setIsMainIsotopologue(flag ? LineTypeTableRow::MainIsotope::yes : LineTypeTableRow::MainIsotope::no);
            } catch (...) {
                fail(std::current_exception());
            }
        }

        std::shared_ptr<referencedatabase::ReferenceDatabase> database;
        std::function<void(std::function<void()>)> writeLater;
        std::vector<std::pair<LineTypeRowPointer, bool>> decisions;
        bool written = false;
    };
    const auto current = rows.value();
    auto group = std::make_shared<Group>();
    group->remaining = current.size();
    group->completion = std::move(completion);
    if (current.empty()) {
        platform::mainQueue()->execute([group] { group->completion(nullptr); });
        return;
    }
    const auto database = appDatabase;
    group->database = database;
    group->writeLater = writeLater;
    const auto apply = [group](const LineTypeRowPointer& row, bool flag) {
        if (!group->failure) group->decisions.emplace_back(row, flag);
        group->ended();
    };
    for (const auto& row : current) {
        const auto lineType = row->lineType();
        if (lineType.isMainIsotopologue) {
            platform::mainQueue()->execute([apply, row, flag = *lineType.isMainIsotopologue] { apply(row, flag); });
            continue;
        }
        auto child = platform::startTask(platform::workerExecutor(), [lineType, database] {
            return checkMainIsotopologue(lineType, false, *database, minimumMainAbundance);
        });
        group->children.push_back(child);
        child.onCompletion([group, apply, row](const platform::TaskResult<bool>& result) {
            if (result.succeeded()) {
                apply(row, result.value());
                return;
            }
            group->fail(result.error());
            group->ended();
        });
    }
}

void LineTypeMaintenanceViewModel::resetMainIsotopologue(const chemistry::LineType& lineType,
                                                         const LineTypeRowPointer& row, Completion completion) {
    const auto database = appDatabase;
    // Verify Isotopologues runs as one piece of work from its check to its write.
    const auto command = command_;
    const auto notWritten = "The main isotopologue flag of " + lineType.formula() + " was not written.";
    auto check = platform::startTask(platform::workerExecutor(), [lineType, database] {
        return checkMainIsotopologue(lineType, true, *database, minimumMainAbundance);
    });
    check.onCompletion([self = shared_from_this(), lineType, row, command, notWritten, completion = std::move(completion)](
                           const platform::TaskResult<bool>& result) {
        if (!self->goesOn(command, notWritten, completion)) return;
        const auto title = "Failed to reset isMainIsotopologue for " + lineType.formula();
        if (!result.succeeded()) {
            withError(result.error(), [&](const std::exception& error) { self->showAlert(title, error); });
        } else {
            auto decided = lineType;
            decided.isMainIsotopologue = result.value();
            if (command) command->left = "the main isotopologue flag of " + lineType.formula() + " is not written";
            // On the window's road: a write handed back to wait its turn comes here again, the
            // window busy until then.
            self->writeLater([self, decided, lineType, row, title, command, notWritten, completion] {
                if (!self->goesOn(command, notWritten, completion)) return;
                try {
                    const auto written = self->updateInDatabase(decided, chemistry::LineTypeWriter::user,
                                                                std::pair(lineType, row ? row->revision : 0));
                    if (row) row->update(written);
                } catch (const std::exception& error) {
                    self->showAlert(title, error);
                }
                self->isProcessing.send(false);
                self->endCommand(command);
                if (completion) completion();
            });
            return;
        }
        self->isProcessing.send(false);
        self->endCommand(command);
        if (completion) completion();
    });
}

} // namespace chemistryui

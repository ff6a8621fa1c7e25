/*
 * Gives each test its own SQLite file and takes it away afterwards. Set-up makes a folder, opens a
 * connection and wraps it in a handle; the statement helpers and the handle then work on that one
 * connection, so each sees at once what the other wrote. A dump taken before an operation and
 * another after it can be compared as plain strings.
 */
#pragma once

// A real SQLite file in a temporary folder behind a reference-database handle, with helpers to
// read stored values back exactly as they are and to compare whole database states.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace testsupport {

class FileDatabase : public referencedatabase::ReferenceDatabase {
public:
    FileDatabase(std::filesystem::path path, referencedatabase::ConnectionPointer connection)
        : path_(std::move(path)), connection_(std::move(connection)) {}
    std::optional<std::filesystem::path> databaseURL() const override { return path_; }
    referencedatabase::ConnectionPointer database() const override { return connection_; }
    // Answers true without looking, so the handle must be given an open connection.
    bool databaseAvailable() const override { return true; }

private:
    std::filesystem::path path_;
    referencedatabase::ConnectionPointer connection_;
};

class DatabaseFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fresh UUID keeps tests that run at the same time out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("velo-database-" + platform::UUID().uuidString());
        std::filesystem::create_directories(folder_);
        const auto path = folder_ / "reference.sqlite";
        connection_ = referencedatabase::openConnection(path);
        database_ = std::make_shared<FileDatabase>(path, connection_);
    }
    void TearDown() override {
        // The handle holds the connection too, so both pointers are let go before the files are
        // removed; the folder would otherwise be deleted with the database still open.
        database_.reset();
        connection_.reset();
        std::error_code ignored;
        // The error_code overload reports a failure instead of throwing, so a folder that cannot
        // be removed does not fail the test.
        std::filesystem::remove_all(folder_, ignored);
    }

    referencedatabase::Connection& db() { return *connection_; }
    const referencedatabase::ReferenceDatabase& database() const { return *database_; }

    void exec(const std::string& sql) { referencedatabase::execute(db(), sql); }
    std::int64_t integer(const std::string& sql) {
        referencedatabase::Statement statement(db(), sql);
        EXPECT_TRUE(statement.step()) << sql;
        return statement.int64(0);
    }
    double real(const std::string& sql) {
        referencedatabase::Statement statement(db(), sql);
        EXPECT_TRUE(statement.step()) << sql;
        return statement.real(0);
    }
    std::optional<std::string> text(const std::string& sql) {
        referencedatabase::Statement statement(db(), sql);
        // No row and a stored NULL both give nullopt; an empty string comes back as a value.
        if (!statement.step() || statement.isNull(0)) return std::nullopt;
        return statement.text(0);
    }
    std::optional<platform::Data> blob(const std::string& sql) {
        referencedatabase::Statement statement(db(), sql);
        if (!statement.step() || statement.isNull(0)) return std::nullopt;
        return statement.blob(0);
    }
    /// The whole content of the database file's tables as text, to compare states.
    std::string dump() {
        std::string result;
        // Sorting by name makes the result independent of the order in which tables were created;
        // the CREATE text goes in as well, so a changed schema shows.
        referencedatabase::Statement tables(db(), "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name");
        std::vector<std::string> names;
        while (tables.step()) {
            result += tables.text(1) + "\n";
            names.push_back(tables.text(0));
        }
        for (const auto& name : names) {
            referencedatabase::Statement rows(db(), "SELECT * FROM " + referencedatabase::quoteIdentifier(name));
            while (rows.step()) {
                for (int c = 0; c < rows.columnCount(); ++c) {
                    // NULL is tested first, because read as bytes it would look like an empty
                    // value: "NULL|" against "|".
                    if (rows.isNull(c))
                        result += "NULL|";
                    else {
                        const auto bytes = rows.blob(c);
                        result += std::string(bytes.begin(), bytes.end()) + "|";
                    }
                }
                result += "\n";
            }
        }
        return result;
    }

protected:
    std::filesystem::path folder_;
    referencedatabase::ConnectionPointer connection_;
    std::shared_ptr<FileDatabase> database_;
};

} // namespace testsupport

#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Coding/StreamedPropertyList.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/SpectraLoading.hpp"

namespace velorametrics {

/// A project document file that is not one: not a regular file, not a keyed archive, or an
/// archive whose root is not data. `what()` names the reason.
class DocumentFileError : public platform::Error {
public:
    /// The platform's code of a file that is corrupt on reading.
    static constexpr std::int64_t fileReadCorruptFile = 259;
    explicit DocumentFileError(std::string reason)
        : platform::Error("The project document cannot be read: " + reason) {}
    std::int64_t code() const noexcept { return fileReadCorruptFile; }
};

/// A spectrum of a project document file that cannot be read. `what()` names it as the user
/// knows it, by its name ("Impact 039") and its place among the file's spectra counted from 1,
/// then says what is wrong; the coding path (counted from 0) stays with the error.
class DamagedSpectrumError : public platform::DecodingError {
public:
    /// The `index`-th (from 0) of `count` spectra, whose name is `name` when that can be read.
    DamagedSpectrumError(const platform::DecodingError& cause, std::size_t index, std::size_t count,
                         const std::optional<std::string>& name);
    std::size_t index() const noexcept { return index_; }

private:
    std::size_t index_;
};

/// The document of one project window: a project and its file form, a keyed archive whose root
/// data object holds the binary property list of the project record.
class VelorametricsDocument {
public:
    /// A new empty document with a new project.
    VelorametricsDocument();
    /// A document of `project` (read from a file, or made for it), which it keeps for its life.
    explicit VelorametricsDocument(std::shared_ptr<Project> project);
    /// Reads a project document file's bytes: unarchives and decodes the project, loads its
    /// catalogs, migrates it and refreshes its spectra. Throws DocumentFileError, the archive
    /// and decoding errors, and what migration throws; nothing is left behind on failure.
    static std::shared_ptr<VelorametricsDocument> read(const platform::Data& bytes);
    /// Reads a file; a path that is not a regular file is a DocumentFileError.
    static std::shared_ptr<VelorametricsDocument> read(const std::filesystem::path& path);
    /// Reads the file as `read` does, without its spectra: the project holds none of them yet,
    /// they join it as `loading()` decodes and refreshes them (its window shows meanwhile). Throws
    /// as `read` does for the project itself; a spectrum that cannot be decoded fails the loading.
    static std::shared_ptr<VelorametricsDocument> open(const platform::Data& bytes);
    static std::shared_ptr<VelorametricsDocument> open(const std::filesystem::path& path);
    /// The spectra of an opened file that are still to join the project; none for a document
    /// made or read otherwise.
    const std::shared_ptr<SpectraLoading>& loading() const noexcept { return loading_; }
    /// True when a spectrum of the project's file could not be read: the project is not whole,
    /// and no save of it can succeed, under any name. Main thread.
    bool isIncomplete() const noexcept { return loading_ && loading_->project() == project && loading_->hasFailed(); }

    const platform::UUID& id() const noexcept { return id_; }
    bool isNew() const noexcept { return isNew_; }
    /// The project, read-only for everyone: its changes go through `history()`. A document keeps
    /// its project (reading the file again makes another document).
    const std::shared_ptr<const Project> project;

    /// The history of the edits of `project`: every change of the project goes through it, and
    /// the document counts as edited while it is not at its clean index. Made on first use.
    /// Main thread.
    const std::shared_ptr<ProjectEditHistory>& history() const;
    /// Applies an edit through the history (see `ProjectEditHistory::apply`).
    bool apply(ProjectEdit edit) { return history()->apply(std::move(edit)); }

    /// The file's content types (the project type only).
    static const std::vector<std::string>& readableContentTypes();
    static const std::vector<std::string>& writableContentTypes();

    /// What saving writes: a deep copy of the project at this moment, every spectrum of the file
    /// in it (a loading is finished first, on this thread: `saveSnapshot` waits for none). Its spectra are the project's `spectrumSnapshots()`,
    /// which share the lines with the project's until either is written: whatever is written to
    /// the project afterwards, on any thread, the snapshot stays as it was. On the thread that
    /// edits the project (the main thread in the program).
    std::shared_ptr<const Project> snapshot() const;
    /// The bytes of a file, in parts to be written one after the other: the archive around the
    /// project's property list, which is made with the coded trees of only some spectra in
    /// memory at once (its size stays near that of the file).
    struct EncodedFile {
        platform::Data prefix;
        platform::ChunkedBytes project;
        platform::Data suffix;
        std::size_t size() const noexcept { return prefix.size() + project.size() + suffix.size(); }
        void forEachPart(const std::function<void(std::string_view)>& part) const;
    };
    /// The file of a snapshot, encoded on the calling thread and the idle workers. Throws the
    /// encoding error.
    static EncodedFile encodedFile(const Project& snapshot);

    /// What a save writes, taken on the main thread and written on any other while the document
    /// stays usable: a snapshot, and the history's step the file will stand for. Taken while the
    /// file's spectra are still loading, `project` holds those that have joined, and `rest` the
    /// others: `whole` waits for them on the save's thread and puts them after the project's.
    struct SaveSnapshot {
        std::shared_ptr<const Project> project;
        std::optional<std::uint64_t> step;
        SpectraLoading::Rest rest;
        /// The project with every spectrum, once the loading's workers have refreshed the rest;
        /// any thread but the main one. Throws as `SpectraLoading::Rest::wait` does.
        std::shared_ptr<const Project> whole(const std::stop_token& stop);
    };
    /// Main thread; waits for nothing.
    SaveSnapshot saveSnapshot() const;
    /// Encodes a snapshot and writes it to `path` atomically (temporary file, flush, rename),
    /// then gives the memory it used back to the system. Any thread; throws the encoding or file
    /// error (the file at `path` is left as it was then).
    static void write(const Project& snapshot, const std::filesystem::path& path);
    /// The bytes of the file for a snapshot, in one block.
    static platform::Data fileData(const Project& snapshot);
    /// Writes a snapshot of the project to `path` atomically, on the calling thread, and marks
    /// the document saved. Main thread.
    void save(const std::filesystem::path& path);
    /// The document has been written to a file: like one read from a file, it is no longer new.
    void markSaved() noexcept { isNew_ = false; }
    /// Gives the memory that a save freed back to the system (after the file is written).
    static void releaseFreedMemory();

    /// Takes over the settings of a project made from imported data (`Project::takeOverImported`)
    /// as the edit "Create Project"; refused (logged) once the document has been read from a file
    /// or saved to one. Main thread.
    void assignExtractedProject(const Project& extracted);

    friend bool operator==(const VelorametricsDocument& a, const VelorametricsDocument& b) { return a.id_ == b.id_; }

private:
    /// The settings duplicated and the spectra that have joined the project, as they are now.
    std::shared_ptr<const Project> joinedSnapshot() const;
    /// Opens the archive `bytes`, which `file` keeps alive (`asData` when they are a Data).
    static std::shared_ptr<VelorametricsDocument> openArchive(std::shared_ptr<const void> file, std::string_view bytes,
                                                             const platform::Data* asData);
    /// The project, writable: for the history and the document's own building of it (reading,
    /// taking over an imported project's settings). Every project is made writable.
    std::shared_ptr<Project> writableProject() const { return std::const_pointer_cast<Project>(project); }

    platform::UUID id_;
    bool isNew_ = true;
    mutable std::shared_ptr<ProjectEditHistory> history_;
    std::shared_ptr<SpectraLoading> loading_;
};

} // namespace velorametrics

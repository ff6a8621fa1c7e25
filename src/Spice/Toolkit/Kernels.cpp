/*
 * Tracks loaded kernels in two registries: a list filled by furnsh_c, and a map from handles to
 * binary files filled by the per-kind loaders. Both draw their order numbers from one counter, so
 * loadedDafFiles can merge them into a single load sequence. Text kernels also put their variables
 * in the pool, which does not record which file set what; their text is therefore kept, and
 * unloading one clears the pool and replays the rest. The file's first bytes decide how it is
 * loaded, and failures are signalled and then passed up by checking failed_c().
 */
#include "Spice/Toolkit/Kernels.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Pool.hpp"

namespace spice::toolkit {

namespace {

struct LoadedKernel {
    std::string file;
    std::string type;   // SPK, CK, PCK, EK, TEXT or META
    std::string source; // the meta-kernel that listed it, or ""
    std::string text;   // text kernels: their text, to rebuild the pool after an unload
    std::shared_ptr<const daf::DafFile> daf; // binary kernels: the file, read when loaded
    std::uint64_t order = 0;                 // load order across both lists
};

struct BinaryFile {
    std::string file;
    std::string type;
    std::shared_ptr<const daf::DafFile> daf;
    std::uint64_t order = 0;
};

// The counters only grow, even across kclear_c, so a handle from before a clear never names a
// newer file, and order numbers stay unique over both registries.
struct KernelState {
    std::vector<LoadedKernel> loaded;
    std::map<int, BinaryFile> binaries;
    int nextHandle = 1;
    std::uint64_t nextOrder = 1;
    std::uint64_t generation = 1;
};

KernelState& kernels() {
    static KernelState k;
    return k;
}

// Gives at most the first 1024 bytes, enough for sniffKernelType. An empty file gives an empty
// text, not a failure.
std::optional<std::string> readHead(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        detail::signal("SPICE(NOSUCHFILE)", fmt::format("The file '{}' could not be located.", file));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        detail::signal("SPICE(FILEOPENFAILED)", fmt::format("The file '{}' could not be opened.", file));
        return std::nullopt;
    }
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was read: the NUL padding left behind a short file would make sniffKernelType
    // take a small text kernel for binary data.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// NAIF's names of binary kernels: SPK, CK, binary PCK, DSK and EK files.
bool hasBinaryKernelName(const std::string& file) {
    std::string extension = std::filesystem::path(file).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".bsp" || extension == ".bc" || extension == ".bpc" || extension == ".bds" ||
           extension == ".bes";
}

// Reads a binary kernel whole; a file that is no sound DAF is an error at load time, so the
// readers later only meet files whose every array lies inside the data.
std::shared_ptr<const daf::DafFile> openDaf(const std::string& file) {
    try {
        return daf::DafFile::open(file);
    } catch (const daf::DafError& e) {
        detail::signal("SPICE(INVALIDDAFFILE)", e.what());
        return nullptr;
    }
}

// Rebuilds the pool from the text kernels still loaded, in load order.
void rebuildPool() {
    // Takes every variable with it, also those set through pdpool_c, pcpool_c, ldpool_c or
    // lmpool_c; only text kept on the list comes back.
    clpool_c();
    for (const auto& k : kernels().loaded) {
        if (k.type == "TEXT") detail::loadKernelText(k.text, k.file);
        else if (k.type == "META") {
            detail::loadKernelText(k.text, k.file);
            // Only the meta-kernel's own variables are replayed, as the kernels it brought have
            // entries of their own. The three control variables must go again, or the next text
            // kernel loaded would pass for a meta-kernel.
            for (const char* name : {"KERNELS_TO_LOAD", "PATH_SYMBOLS", "PATH_VALUES"}) dvpool_c(name);
        }
        if (failed_c()) return;
    }
}

// With the symbol KER standing for /data, "$KER/a.bsp" becomes "/data/a.bsp". The symbol is the
// longest run of letters, digits and underscores, so "$KER2" does not match KER. An unknown symbol
// stays as written, with its "$", and inserted values are not searched for further symbols. Both
// lists must be of equal length, which loadMetaKernel checks first.
std::string substituteSymbols(std::string name, const std::vector<std::string>& symbols,
                              const std::vector<std::string>& values) {
    std::string result;
    std::size_t i = 0;
    while (i < name.size()) {
        if (name[i] == '$') {
            std::size_t j = i + 1;
            while (j < name.size() && (std::isalnum(static_cast<unsigned char>(name[j])) || name[j] == '_')) ++j;
            const std::string symbol = name.substr(i + 1, j - i - 1);
            auto it = std::find(symbols.begin(), symbols.end(), symbol);
            if (it != symbols.end()) {
                result += values[static_cast<std::size_t>(it - symbols.begin())];
                i = j;
                continue;
            }
        }
        result += name[i++];
    }
    return result;
}

void furnsh(const std::string& file, const std::string& source);

// Expects the meta-kernel's variables to be in the pool already. All three lists are copied out
// before anything is loaded, because the kernels loaded below change the pool.
void loadMetaKernel(const std::string& file) {
    std::vector<std::string> listed;
    for (int n = 0;; ++n) {
        auto name = stpool_c("KERNELS_TO_LOAD", n, "+");
        if (!name) break;
        listed.push_back(*name);
    }
    std::vector<std::string> symbols, values;
    for (int n = 0;; ++n) {
        auto s = stpool_c("PATH_SYMBOLS", n, "+");
        if (!s) break;
        symbols.push_back(*s);
    }
    for (int n = 0;; ++n) {
        auto v = stpool_c("PATH_VALUES", n, "+");
        if (!v) break;
        values.push_back(*v);
    }
    // Must come before the loop: furnsh detects a meta-kernel by KERNELS_TO_LOAD being in the
    // pool, so a leftover would make the first plain text kernel listed fail as a nested
    // meta-kernel.
    for (const char* name : {"KERNELS_TO_LOAD", "PATH_SYMBOLS", "PATH_VALUES"}) dvpool_c(name);
    if (symbols.size() != values.size()) {
        detail::signal("SPICE(PATHMISMATCH)",
                       fmt::format("The meta-kernel '{}' has {} path symbols but {} path values.", file,
                                   symbols.size(), values.size()));
        return;
    }
    for (const auto& entry : listed) {
        furnsh(substituteSymbols(entry, symbols, values), file);
        // Stops at the first failure; the meta-kernel and the entries loaded before it stay on the
        // list.
        if (failed_c()) return;
    }
}

// The common path for direct loads, where `source` is empty, and for entries of a meta-kernel,
// where it names that meta-kernel. An entry joins the list only after its file has been read and
// accepted.
void furnsh(const std::string& file, const std::string& source) {
    auto& state = kernels();
    if (std::any_of(state.loaded.begin(), state.loaded.end(), [&](const auto& k) { return k.file == file; })) {
        // A kernel loaded again moves to the end of the list, as if loaded for the first time.
        unload_c(file);
        if (failed_c()) return;
    }
    auto head = readHead(file);
    if (!head) return;
    const std::string type = detail::sniffKernelType(*head);
    if (type.empty()) {
        detail::signal("SPICE(UNKNOWNKERNELTYPE)", fmt::format("The kind of the kernel file '{}' is not recognised.", file));
        return;
    }
    // Any head without control characters sniffs as text, even an empty one, so the file name is
    // what exposes a bad download here.
    if (type == "TEXT" && hasBinaryKernelName(file)) {
        detail::signal("SPICE(NOTABINARYKERNEL)",
                       fmt::format("The file '{}' is named as a binary kernel but holds no DAF (an empty file, a text or "
                                   "a web page saved in its place?).",
                                   file));
        return;
    }
    if (type != "TEXT") {
        auto d = openDaf(file);
        if (!d) return;
        state.loaded.push_back({file, type, source, {}, std::move(d), state.nextOrder++});
        ++state.generation;
        return;
    }
    auto text = detail::readTextKernelFile(file);
    if (!text) return;
    detail::loadKernelText(*text, file);
    if (failed_c()) return;
    int n = 0;
    char kind = ' ';
    // The text has to be in the pool before this question can be asked; the variable's presence is
    // the only mark of a meta-kernel.
    if (dtpool_c("KERNELS_TO_LOAD", n, kind)) {
        if (!source.empty()) {
            for (const char* name : {"KERNELS_TO_LOAD", "PATH_SYMBOLS", "PATH_VALUES"}) dvpool_c(name);
            detail::signal("SPICE(RECURSIVELOADING)",
                           fmt::format("The meta-kernel '{}' lists the meta-kernel '{}'; meta-kernels do not nest.",
                                       source, file));
            return;
        }
        // Listed ahead of its kernels, so that a rebuild replays it first and their assignments
        // override its own, as in the first load.
        state.loaded.push_back({file, "META", source, std::move(*text), nullptr, state.nextOrder++});
        loadMetaKernel(file);
        return;
    }
    state.loaded.push_back({file, "TEXT", source, std::move(*text), nullptr, state.nextOrder++});
}

// Returns a handle of 1 or more, or -1 after signalling. A file already in the map gives its
// present handle again; nothing is counted, so a single unload removes it.
int loadBinary(const std::string& file, std::string_view expectedType) {
    auto& state = kernels();
    for (const auto& [handle, b] : state.binaries)
        if (b.file == file) return handle;
    auto head = readHead(file);
    if (!head) return -1;
    const std::string type = detail::sniffKernelType(*head);
    if (type != expectedType) {
        detail::signal("SPICE(FILARCHMISMATCH)",
                       fmt::format("The file '{}' is not a binary {} file.", file, expectedType));
        return -1;
    }
    auto d = openDaf(file);
    if (!d) return -1;
    const int handle = state.nextHandle++;
    state.binaries[handle] = {file, type, std::move(d), state.nextOrder++};
    ++state.generation;
    return handle;
}

// An unknown handle erases nothing, yet the generation still advances. Readers that hold the
// shared pointer keep the file's data alive.
void unloadBinary(int handle) {
    kernels().binaries.erase(handle);
    ++kernels().generation;
}

} // namespace

namespace detail {

std::string sniffKernelType(std::string_view head) {
    const std::string_view idWord = head.substr(0, std::min<std::size_t>(8, head.size()));
    if (idWord.starts_with("DAF/SPK")) return "SPK";
    if (idWord.starts_with("DAF/CK")) return "CK";
    if (idWord.starts_with("DAF/PCK")) return "PCK";
    if (idWord.starts_with("DAS/EK")) return "EK";
    // Legacy id word: the summary format tells the kind, in either byte order.
    if (idWord.starts_with("NAIF/DAF")) return daf::DafFile::kindOfFileRecord(head);
    // Other DAF and DAS files, such as "DAS/DSK", consist of printable characters at the start and
    // could otherwise pass for text below.
    if (idWord.starts_with("DAF/") || idWord.starts_with("DAS/") || idWord.starts_with("NAIF/DA")) return "";
    // Text: no NUL and no other control character than tab, line ends and form feed.
    for (char c : head) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are accepted, so comments in UTF-8 or Latin-1 do not disqualify a
        // text kernel.
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return "";
    }
    return "TEXT";
}

} // namespace detail

void furnsh_c(const std::string& file) {
    if (return_c()) return;
    furnsh(file, "");
}

// A file that is not on the list is ignored without an error. Removing a meta-kernel takes the
// entries whose source it is; one that was loaded again directly since then has an empty source
// and stays.
void unload_c(const std::string& file) {
    if (return_c()) return;
    auto& loaded = kernels().loaded;
    auto it = std::find_if(loaded.begin(), loaded.end(), [&](const auto& k) { return k.file == file; });
    if (it == loaded.end()) return;
    bool textRemoved = it->type == "TEXT" || it->type == "META";
    if (it->type == "META") {
        // Copied, because erase_if moves entries about while its predicate still compares against
        // this name.
        const std::string meta = it->file;
        for (const auto& k : loaded)
            if (k.source == meta && k.type == "TEXT") textRemoved = true;
        std::erase_if(loaded, [&](const auto& k) { return k.source == meta || k.file == meta; });
    } else {
        loaded.erase(it);
    }
    ++kernels().generation;
    // Only after the entries are gone, since the rebuild replays whatever the list holds.
    if (textRemoved) rebuildPool();
}

int ktotal_c(std::string_view kind) {
    if (return_c()) return 0;
    std::vector<std::string> kinds;
    std::string word;
    // The added blank closes the last word: "spk, ck" gives SPK and CK. A kernel counts once even
    // if its kind is named twice, and an empty request counts nothing.
    for (char c : std::string(kind) + " ") {
        if (c == ' ' || c == ',') {
            if (!word.empty()) kinds.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    const bool all = std::find(kinds.begin(), kinds.end(), "ALL") != kinds.end();
    int count = 0;
    for (const auto& k : kernels().loaded)
        if (all || std::find(kinds.begin(), kinds.end(), k.type) != kinds.end()) ++count;
    return count;
}

// Has no return_c() check, so it clears even while an error is pending. The generation moves on
// and is not reset, so cached data cannot match it by chance.
void kclear_c() {
    auto& state = kernels();
    state.loaded.clear();
    state.binaries.clear();
    ++state.generation;
    clpool_c();
}

// The result shares ownership, so the files outlive an unload. If a.bsp is furnished, b.bsp opened
// with spklef_c and c.bsp furnished, the order is a, b, c, although b comes from the other
// registry.
std::vector<std::shared_ptr<const daf::DafFile>> loadedDafFiles(std::string_view kind) {
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const daf::DafFile>>> found;
    for (const auto& k : kernels().loaded)
        if (k.daf && k.type == kind) found.emplace_back(k.order, k.daf);
    for (const auto& [handle, b] : kernels().binaries)
        if (b.daf && b.type == kind) found.emplace_back(b.order, b.daf);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<const daf::DafFile>> files;
    for (auto& f : found) files.push_back(std::move(f.second));
    return files;
}

std::uint64_t kernelGeneration() { return kernels().generation; }

// The loaders give -1 when an error is pending or arises; the unloaders run regardless.
int spklef_c(const std::string& file) { return return_c() ? -1 : loadBinary(file, "SPK"); }
void spkuef_c(int handle) { unloadBinary(handle); }
int pcklof_c(const std::string& file) { return return_c() ? -1 : loadBinary(file, "PCK"); }
void pckuof_c(int handle) { unloadBinary(handle); }
int cklpf_c(const std::string& file) { return return_c() ? -1 : loadBinary(file, "CK"); }
void ckupf_c(int handle) { unloadBinary(handle); }

} // namespace spice::toolkit

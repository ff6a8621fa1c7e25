/*
 * Holds the variables in one map from name to a list of either numbers or texts. Kernel text, from
 * a file or from memory, passes through the parser and is then assigned one entry at a time, while
 * the direct writers replace a variable outright. Readers return copies, so later changes to the
 * pool do not reach them; the integer and joined-text readers build on the plain ones. Each writer
 * advances the generation, even when it ends up changing nothing, so an unchanged number means an
 * unchanged pool.
 */
#include "Spice/Toolkit/Pool.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <variant>

#include <fmt/format.h>

#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/TextKernel.hpp"

namespace spice::toolkit {

namespace {

using Values = std::variant<std::vector<double>, std::vector<std::string>>;

// The transparent comparator std::less<> lets a string_view be looked up without building a
// string.
struct PoolState {
    std::map<std::string, Values, std::less<>> variables;
    std::uint64_t generation = 1;
};

PoolState& pool() {
    static PoolState p;
    return p;
}

// Without the append flag the new list replaces the old one, whatever its type. Appending to a
// variable that does not exist creates it.
void assign(KernelAssignment&& a) {
    auto& variables = pool().variables;
    auto it = variables.find(a.name);
    if (a.append && it != variables.end()) {
        if (it->second.index() != a.values.index()) {
            detail::signal("SPICE(TYPEMISMATCH)",
                           fmt::format("The values appended to {} at line {} are not of the type of its earlier values.",
                                       a.name, a.line));
            return;
        }
        std::visit(
            [&](auto& existing) {
                // The index check above guarantees that both variants hold the same type, so this
                // std::get cannot throw.
                auto& added = std::get<std::decay_t<decltype(existing)>>(a.values);
                existing.insert(existing.end(), std::make_move_iterator(added.begin()),
                                std::make_move_iterator(added.end()));
            },
            it->second);
    } else {
        variables.insert_or_assign(std::move(a.name), std::move(a.values));
    }
}

} // namespace

std::uint64_t poolGeneration() { return pool().generation; }

namespace detail {

std::optional<std::string> readTextKernelFile(const std::string& filename) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filename, ec)) {
        signal("SPICE(NOSUCHFILE)", fmt::format("The file '{}' could not be located.", filename));
        return std::nullopt;
    }
    std::ifstream in(filename, std::ios::binary);
    if (!in) {
        signal("SPICE(FILEOPENFAILED)", fmt::format("The file '{}' could not be opened.", filename));
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!hasDataMarker(buffer.view())) {
        signal("SPICE(NODATAMARKER)",
               fmt::format("The file '{}' has no \"\\begindata\" line, so it is no text kernel (an empty file, or a "
                           "page saved in a kernel's place?).",
                           filename));
        return std::nullopt;
    }
    return std::move(buffer).str();
}

void loadKernelText(std::string_view text, std::string_view source) {
    auto parsed = parseTextKernel(text, source);
    auto& p = pool();
    // Advanced before the outcome is known: a load that stops at a mismatched append has already
    // changed variables, and caches must notice.
    ++p.generation;
    if (auto* error = std::get_if<TextKernelError>(&parsed)) {
        signal(error->shortMessage, error->message);
        return;
    }
    // Applied in the order of the text, so a later assignment wins and an append finds the values
    // set before it.
    for (auto& a : std::get<std::vector<KernelAssignment>>(parsed)) {
        assign(std::move(a));
        if (failed_c()) return;
    }
}

} // namespace detail

void ldpool_c(const std::string& filename) {
    if (return_c()) return;
    auto text = detail::readTextKernelFile(filename);
    if (!text) return;
    detail::loadKernelText(*text, filename);
}

void lmpool_c(const std::vector<std::string>& lines) {
    if (return_c()) return;
    std::string text;
    for (const auto& line : lines) {
        text += line;
        // Ends each entry as a line of its own; without it the end of one would run into the start
        // of the next.
        text += '\n';
    }
    detail::loadKernelText(text, "<memory>");
}

void clpool_c() {
    auto& p = pool();
    p.variables.clear();
    ++p.generation;
}

// Has no return_c() check, so control variables can be removed while an error is pending.
void dvpool_c(std::string_view name) {
    auto& p = pool();
    if (auto it = p.variables.find(name); it != p.variables.end()) p.variables.erase(it);
    ++p.generation;
}

void pdpool_c(std::string_view name, const std::vector<double>& values) {
    auto& p = pool();
    p.variables.insert_or_assign(std::string(name), values);
    ++p.generation;
}

void pcpool_c(std::string_view name, const std::vector<std::string>& values) {
    auto& p = pool();
    p.variables.insert_or_assign(std::string(name), values);
    ++p.generation;
}

// A missing variable and one holding texts both give nothing, with no error signalled; dtpool_c
// tells the two apart.
std::optional<std::vector<double>> gdpool_c(std::string_view name) {
    auto& variables = pool().variables;
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    if (auto* numbers = std::get_if<std::vector<double>>(&it->second)) return *numbers;
    return std::nullopt;
}

std::optional<std::vector<std::string>> gcpool_c(std::string_view name) {
    auto& variables = pool().variables;
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    if (auto* texts = std::get_if<std::vector<std::string>>(&it->second)) return *texts;
    return std::nullopt;
}

std::optional<std::vector<int>> gipool_c(std::string_view name) {
    auto numbers = gdpool_c(name);
    if (!numbers) return std::nullopt;
    std::vector<int> result;
    result.reserve(numbers->size());
    for (double v : *numbers) {
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        const double r = std::round(v);
        // Tested before the cast, which is undefined for values outside the range, and negated so
        // that NaN fails too. One such value discards the whole result.
        if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max())) {
            detail::signal("SPICE(INTOUTOFRANGE)",
                           fmt::format("A value of the kernel variable {} does not fit an integer.", name));
            return std::nullopt;
        }
        result.push_back(static_cast<int>(r));
    }
    return result;
}

// The outputs are set in either case; a missing variable gives 0 and 'X'.
bool dtpool_c(std::string_view name, int& n, char& type) {
    auto& variables = pool().variables;
    auto it = variables.find(name);
    if (it == variables.end()) {
        n = 0;
        type = 'X';
        return false;
    }
    std::visit([&](const auto& values) { n = static_cast<int>(values.size()); }, it->second);
    type = std::holds_alternative<std::vector<double>>(it->second) ? 'N' : 'C';
    return true;
}

// With the texts "a+", "b", "c" and the marker "+", number 0 is "ab", number 1 is "c" and number 2
// is nothing. Callers can therefore count up from 0 until nothing comes back.
std::optional<std::string> stpool_c(std::string_view name, int nth, std::string_view continuation) {
    auto texts = gcpool_c(name);
    if (!texts || nth < 0) return std::nullopt;
    int index = 0;
    std::string joined;
    bool open = false;
    for (const auto& piece : *texts) {
        // Every text ends with the empty string, so without the first test an empty marker would
        // join them all.
        const bool continues = !continuation.empty() && piece.ends_with(continuation);
        joined += continues ? piece.substr(0, piece.size() - continuation.size()) : piece;
        open = continues;
        if (!continues) {
            if (index == nth) return joined;
            ++index;
            joined.clear();
        }
    }
    // A last text that still carries the marker has nothing to join; what was gathered counts as a
    // text, so "a+" alone gives "a".
    if (open && index == nth) return joined;
    return std::nullopt;
}

} // namespace spice::toolkit

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace chemistry::detail {

/// The steps shared by the two readers of the formula markup (mass prefix "!U…!N", symbol,
/// count "!L…!N" or "!D…!N"), over user-perceived characters. Each reader words its own
/// messages; a text that ends inside a marker is never read past its end: the reader reports it
/// as incomplete and marks the read as failed.
class MarkupReader {
public:
    enum class Problem {
        unknownMassDescriptor,  // argument: the character after "!"
        massMarkerNotClosed,    // "!" closing a mass number not followed by "N"
        massNotAnInteger,       // argument: the number text
        unknownCountDescriptor, // argument: the character after "!"
        countMarkerNotClosed,
        countNotAnInteger,      // argument: the number text
        countTooLarge,          // argument: the number text; above maximumAtomMultiplicity, fails the read
        incomplete,             // the text ends inside an item
    };
    using Reporter = std::function<void(Problem, std::string_view argument)>;

    MarkupReader(std::vector<std::string_view> characters, Reporter reporter)
        : characters_(std::move(characters)), report_(std::move(reporter)) {}

    std::size_t size() const noexcept { return characters_.size(); }
    std::size_t position() const noexcept { return position_; }
    void setPosition(std::size_t position) noexcept { position_ = position; }
    bool atEnd() const noexcept { return position_ >= characters_.size(); }
    bool failed() const noexcept { return failed_; }
    std::string_view at(std::size_t i) const noexcept { return i < characters_.size() ? characters_[i] : std::string_view(); }
    std::string_view current() const noexcept { return at(position_); }
    /// The characters from `begin` up to `end` joined.
    std::string text(std::size_t begin, std::size_t end) const;
    /// Index of the first `character` at or after `from`, or `size()`.
    std::size_t find(std::string_view character, std::size_t from) const noexcept;

    /// An optional mass prefix at the position; 0 when there is none or it cannot be read.
    std::int64_t massNumber();
    /// One character, plus a following lower-case letter.
    std::string symbol();
    /// An optional count at the position; 1 when there is none or it cannot be read. A count
    /// above `maximumAtomMultiplicity` is reported and fails the read.
    std::int64_t count();
    /// Reports the text as incomplete and marks the read failed.
    void fail();

private:
    std::vector<std::string_view> characters_;
    Reporter report_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

} // namespace chemistry::detail

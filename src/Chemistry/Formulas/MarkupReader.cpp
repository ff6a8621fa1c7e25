/*
 * Reads the single items of formula markup, moving one shared position over a list of characters.
 * Mass prefix, symbol and count are meant to be read in that order, each step starting where the
 * last one stopped. Most malformed items are reported and replaced by a default value, while a
 * text that ends too early or a count that is too large also sets the failed flag, which the
 * caller has to check.
 */
#include "Chemistry/Formulas/MarkupReader.hpp"

#include "Chemistry/Formulas/Atom.hpp"
#include "Chemistry/Formulas/Characters.hpp"

namespace chemistry::detail {

std::string MarkupReader::text(std::size_t begin, std::size_t end) const {
    std::string result;
    for (std::size_t i = begin; i < end && i < characters_.size(); ++i) result += characters_[i];
    return result;
}

std::size_t MarkupReader::find(std::string_view character, std::size_t from) const noexcept {
    for (std::size_t i = from; i < characters_.size(); ++i)
        if (characters_[i] == character) return i;
    return characters_.size();
}

void MarkupReader::fail() {
    // Only the first failure is reported; the flag is never cleared.
    if (!failed_) report_(Problem::incomplete, {});
    failed_ = true;
}

std::int64_t MarkupReader::massNumber() {
    const auto p = position_;
    if (at(p) != "!") return 0;
    if (p + 1 >= size()) {
        fail(); // "!" as the last character
        return 0;
    }
    position_ = p + 1;
    if (at(p + 1) != "U") {
        report_(Problem::unknownMassDescriptor, at(p + 1));
        return 0;
    }
    // In "!U13!NC" the search starts at index 2 and finds the closing mark at 4, so the number is
    // "13" and the position ends at 6, on the "C".
    const auto j = find("!", p + 2);
    const auto number = text(p + 2, j);
    if (j < size()) {
        if (j + 1 >= size()) {
            fail(); // the closing "!" is the last character
            return 0;
        }
        if (at(j + 1) != "N") {
            report_(Problem::massMarkerNotClosed, {});
            position_ = j + 1;
            return 0;
        }
        position_ = j + 2;
    } else {
        // An unclosed number takes the rest of the text, leaving no symbol for the caller to read.
        position_ = size();
    }
    long long value = 0;
    if (!parseInteger(number, value)) {
        report_(Problem::massNotAnInteger, number);
        return 0;
    }
    return value;
}

std::string MarkupReader::symbol() {
    if (atEnd()) {
        fail();
        return {};
    }
    std::string result(current());
    ++position_;
    if (!atEnd() && isLowercaseLetter(current())) {
        result += current();
        ++position_;
    }
    return result;
}

std::int64_t MarkupReader::count() {
    const auto p = position_;
    if (p >= size() || at(p) != "!") return 1;
    if (p + 1 >= size()) {
        fail(); // "!" as the last character
        return 1;
    }
    // The position stays on the "!", so that the next massNumber call finds its prefix whole.
    if (at(p + 1) == "U") return 1; // the next item's mass prefix
    position_ = p + 1;
    if (at(p + 1) != "L" && at(p + 1) != "D") {
        report_(Problem::unknownCountDescriptor, at(p + 1));
        return 1;
    }
    const auto j = find("!", p + 2);
    const auto number = text(p + 2, j);
    // A count may end with the text: "!L2" and "!L2!" at the very end both give 2, where a mass
    // prefix would fail on a final "!".
    position_ = j < size() ? j + 1 : size();
    if (j + 1 < size()) {
        if (at(j + 1) != "N") {
            report_(Problem::countMarkerNotClosed, {});
            return 1;
        }
        position_ = j + 2;
    }
    long long value = 0;
    if (!parseInteger(number, value)) {
        report_(Problem::countNotAnInteger, number);
        return 1;
    }
    if (value > maximumAtomMultiplicity) {
        report_(Problem::countTooLarge, number);
        // Set directly, since fail() would report the text as incomplete as well.
        failed_ = true;
        return 1;
    }
    return value;
}

} // namespace chemistry::detail

// The bracket atom of the SMILES parser: "[", isotope, symbol, chirality, hydrogen count, charge,
// atom class, "]". Each part consumes what it recognises and otherwise leaves the position where
// it began; a bracket atom is read whole or not at all.

#include <array>

#include "SmilesDrawer/Parsing/CharacterClasses.hpp"
#include "SmilesDrawer/Parsing/Parser.hpp"

namespace smilesdrawer {

std::optional<Bracket> Parser::parseBracketAtom() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = currentPosition_;
    if (!acceptLiteral("[")) return std::nullopt;

    Bracket bracket;
    bracket.isotope = parseIsotope();
    const auto element = parseBracketSymbol();
    if (!element) {
        currentPosition_ = start;
        return std::nullopt;
    }
    bracket.element = *element;
    bracket.chirality = parseChirality();
    bracket.hcount = parseHydrogenCount();
    if (!atEnd()) {
        const std::size_t chargeStart = currentPosition_;
        bracket.charge = parsePositiveCharge();
        if (!bracket.charge) bracket.charge = parseNegativeCharge();
        if (bracket.charge) savedPosition_ = chargeStart;
    }
    bracket.class_ = parseAtomClass();

    if (lookingAt("]")) {
        ++currentPosition_;
        savedPosition_ = start;
        return bracket;
    }
    // Also at the end of the input: an unclosed bracket expects its "]".
    recordLiteral("]");
    currentPosition_ = start;
    return std::nullopt;
}

std::optional<std::int64_t> Parser::parseIsotope() {
    const std::size_t start = currentPosition_;
    if (!matchesHere(detail::digit)) {
        digitClassFailed();
        return std::nullopt;
    }
    std::int64_t isotope = leadHere() - '0';
    ++currentPosition_;
    // Up to three digits; only a missing second one is an expectation.
    for (int more = 0; more < 2 && matchesHere(detail::digit); ++more) {
        isotope = isotope * 10 + (leadHere() - '0');
        ++currentPosition_;
    }
    if (currentPosition_ == start + 1) digitClassFailed();
    savedPosition_ = start;
    return isotope;
}

std::optional<Element> Parser::parseBracketSymbol() {
    // The two-letter aromatic symbols come first, so that "se" is not read as "s" and a
    // leftover "e"; their literals are expected even at the end of the input.
    for (const Element twoLetter : {Element::se, Element::as}) {
        const std::string_view symbol = description(twoLetter);
        if (lookingAt(symbol)) {
            savedPosition_ = currentPosition_;
            currentPosition_ += 2;
            return twoLetter;
        }
        recordLiteral(symbol);
    }
    if (auto aromatic = parseAromaticAtom()) return aromatic;
    if (auto element = parseElementSymbol()) return element;
    return parseWildcard();
}

std::optional<Element> Parser::parseElementSymbol() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = currentPosition_;
    if (!matchesHere(detail::upperCase)) {
        recordPattern(detail::upperCase);
        return std::nullopt;
    }
    // A following lower-case letter is always taken: "[Co]" is cobalt, never carbon and "o".
    std::string symbol = input_[currentPosition_++];
    if (matchesHere(detail::lowerCase)) symbol += input_[currentPosition_++];
    else if (!atEnd()) recordPattern(detail::lowerCase);
    const auto element = elementWithSymbol(symbol);
    if (!element) {
        currentPosition_ = start;
        return std::nullopt;
    }
    savedPosition_ = start;
    return element;
}

std::optional<std::string> Parser::parseChirality() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = currentPosition_;
    if (!acceptLiteral("@")) return std::nullopt;
    savedPosition_ = start;
    if (lookingAt("@")) {
        ++currentPosition_;
        return "@@";
    }
    if (!atEnd()) recordLiteral("@");

    // Each class with its numbers: trigonal bipyramidal 1 to 20, octahedral 1 to 30. A second
    // digit is taken only where it makes a number of the class ("@TB21" is "@TB2" and a "1").
    struct ChiralityClass {
        std::string_view letters;
        const CharacterClass* firstDigit;
        int largest;
    };
    static const std::array<ChiralityClass, 5> classes{{
        {"TH", &detail::oneOrTwo, 2},
        {"AL", &detail::oneOrTwo, 2},
        {"SP", &detail::oneToThree, 3},
        {"TB", &detail::nonZeroDigit, 20},
        {"OH", &detail::nonZeroDigit, 30},
    }};
    const std::size_t afterAt = currentPosition_;
    for (const auto& chiralityClass : classes) {
        currentPosition_ = afterAt;
        if (!lookingAt(chiralityClass.letters)) {
            if (!atEnd()) recordLiteral(chiralityClass.letters);
            continue;
        }
        currentPosition_ += 2;
        if (!matchesHere(*chiralityClass.firstDigit)) {
            if (!atEnd()) recordPattern(*chiralityClass.firstDigit);
            continue;
        }
        std::string text = "@" + std::string(chiralityClass.letters) + input_[currentPosition_];
        const int first = leadHere() - '0';
        ++currentPosition_;
        if (matchesHere(detail::digit) && first * 10 + (leadHere() - '0') <= chiralityClass.largest)
            text += input_[currentPosition_++];
        return text;
    }
    currentPosition_ = afterAt;
    return "@";
}

std::optional<std::int64_t> Parser::parseHydrogenCount() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = currentPosition_;
    if (!acceptLiteral("H")) return std::nullopt;
    savedPosition_ = start;
    if (!matchesHere(detail::digit)) {
        digitClassFailed();
        return 1;
    }
    const std::int64_t count = leadHere() - '0';
    ++currentPosition_;
    return count;
}

std::optional<std::int64_t> Parser::parseCharge(std::string_view sign, std::int64_t direction) {
    if (atEnd()) return std::nullopt;
    const std::size_t start = currentPosition_;
    if (!acceptLiteral(sign)) return std::nullopt;
    savedPosition_ = start;
    if (lookingAt(sign)) {
        ++currentPosition_;
        return 2 * direction;
    }
    recordLiteral(sign);
    if (!matchesHere(detail::digit)) {
        digitClassFailed();
        return direction;
    }
    std::int64_t value = leadHere() - '0';
    ++currentPosition_;
    if (matchesHere(detail::digit)) {
        value = value * 10 + (leadHere() - '0');
        ++currentPosition_;
    } else {
        digitClassFailed();
    }
    return direction * value;
}

std::optional<std::string> Parser::parseAtomClass() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = currentPosition_;
    if (!acceptLiteral(":")) return std::nullopt;
    // One or more decimal digits, kept as written ("0", "007", "12").
    std::string digits;
    while (matchesHere(detail::digit)) digits += input_[currentPosition_++];
    digitClassFailed();
    if (digits.empty()) {
        currentPosition_ = start;
        return std::nullopt;
    }
    savedPosition_ = start;
    return digits;
}

} // namespace smilesdrawer

#pragma once

// The SMILES parser: a hand-written top-down parser in the style of a parsing expression grammar.
// Each rule reads at the current position, tries its alternatives in a fixed order, consumes
// characters only on success and otherwise leaves the position where it found it. Every failed
// test of a literal or a character class is remembered, so that a text that cannot be read to
// its end is reported with the furthest position reached and what would have been accepted
// there. The text is read as user-perceived characters: a letter with a combining mark, or an
// emoji sequence, is one character, and offsets count such characters.
//
//   try {
//       auto root = smilesdrawer::Parser().parse("CC(=O)O");   // null for ""
//   } catch (const smilesdrawer::ParserError& error) { ... error.message() ... }
//
// One parser serves one text. The rules of chains and branches recurse once per atom of a chain
// and per nesting level; callers that take text from outside bound its length (the structure
// view refuses texts of more than 2,000 characters). Not thread-safe; separate parsers are
// independent.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SmilesDrawer/Parsing/Node.hpp"
#include "SmilesDrawer/Parsing/ParserError.hpp"

namespace smilesdrawer {

class Parser {
public:
    /// The root of the parse tree of `text`, or null for an empty text. Throws ParserError for a
    /// text with unbalanced parentheses, with a bond symbol repeated, with a bond that no atom
    /// follows, with a ring bond left open, closed on its own atom or doubling a bond, or that
    /// cannot be read to its end. With `debug`,
    /// each step of the chain and branch rules is written to the debug log.
    std::shared_ptr<Node> parse(std::string_view text, bool debug = false);

    /// A character class of a pattern test, with the pattern text that a failure records.
    struct CharacterClass {
        std::string_view pattern;
        bool (*accepts)(char);
    };

    struct LineColumn {
        std::int64_t line;
        std::int64_t column;
        friend bool operator==(const LineColumn&, const LineColumn&) = default;
    };
    /// Line and column (both from 1) of a character index of the text parsed last (an index at
    /// the end of the text included); a line feed starts a new line. Memoised.
    LineColumn positionDetails(std::size_t index);

private:

    // State of one parse.
    std::vector<std::string> input_;
    std::size_t currentPosition_ = 0;
    std::size_t savedPosition_ = 0;
    std::map<std::size_t, LineColumn> posDetailsCache_{{0, {1, 1}}};
    std::size_t maxFailPos_ = 0;
    /// A failed test as it is kept until the error needs it: every literal and pattern is a
    /// constant of the parser, so the text is a view.
    struct Failure {
        ParserError::ExpectationType type;
        std::string_view text;
    };
    /// The failures at `maxFailPos_`, in the order they failed.
    std::vector<Failure> maxFailExpected_;
    const bool silentFails_ = true;
    /// Positions of a "(" whose branch failed: trying it again would fail again.
    std::vector<bool> failedBranchAt_;
    std::int64_t nodeNumber_ = 0;
    bool debug_ = false;
    struct RingNumberRead {
        std::size_t offset;
        std::int64_t number;
        std::int64_t atom;
        /// Where the bond symbol written before the number stands, if one is.
        std::optional<std::size_t> bondOffset;
    };
    /// The two symbols of a ring bond whose ends name different bonds, if they do.
    std::optional<std::pair<std::string, std::string>> contradicts(const RingNumberRead& opening,
                                                                   const RingNumberRead& closing) const;
    /// Every ring number read, in text order, with the number of the atom it stands at.
    std::vector<RingNumberRead> ringNumbers_;
    /// The atoms that a chain or branch bond joins (a "." joins none), lower number first;
    /// sorted when the ring bonds are paired, which looks pairs up in it.
    std::vector<std::pair<std::int64_t, std::int64_t>> chainBonds_;

    /// Pairs the ring numbers read, in text order (a number closes the latest ring bond opened
    /// with it), and writes each atom's partners into the tree below `root`. Throws for a ring
    /// number that opens a ring bond and is never used again to close it, and for a ring bond
    /// that closes on its own atom or joins two atoms already bonded.
    void pairRingBonds(Node& root);
    /// What is wrong in a text that could not be read to its end, in words.
    std::string unreadableText() const;

    // Failure tracking and positions.
    /// Keeps the failure when it lies at or beyond the furthest one (failures behind it are the
    /// common case on the way to a successful parse, and cost nothing).
    void recordFailure(ParserError::ExpectationType type, std::string_view text);
    /// The kept failures as the error reports them.
    std::vector<ParserError::Expectation> furthestExpectations() const;
    void recordLiteral(std::string_view literal);
    void recordPattern(const CharacterClass& characterClass);
    /// Records the digit class, unless the test was at the end of the input.
    void digitClassFailed();
    ParserError::Position position(std::size_t index);

    // Character tests at the current position; none reads past the end of the input.
    bool atEnd() const noexcept { return currentPosition_ >= input_.size(); }
    /// Whether the characters from the current position are the ASCII characters of `literal`,
    /// each a whole character.
    bool lookingAt(std::string_view literal) const;
    /// Consumes the literal when it stands at the current position; otherwise records it.
    bool acceptLiteral(std::string_view literal);
    /// Whether the first code point of the character at `index` is in the class.
    bool matchesPattern(const CharacterClass& characterClass, std::size_t index) const;
    bool matchesHere(const CharacterClass& characterClass) const {
        return matchesPattern(characterClass, currentPosition_);
    }
    /// The ASCII character that starts the character at the current position.
    char leadHere() const { return input_[currentPosition_][0]; }

    // Rules.
    std::shared_ptr<Node> parseChain();
    /// Appends the branches read to `branches`.
    void parseBranches(std::vector<std::shared_ptr<Node>>& branches);
    std::shared_ptr<Node> parseBranch();
    /// Appends the ring bonds read at the atom to `ringbonds`.
    void parseRingBonds(std::int64_t atom, std::vector<RingBond>& ringbonds);
    std::optional<Bond> parseBond();
    std::optional<std::int64_t> parseRingNumber();
    std::optional<Element> parseOrganicAtom();
    std::optional<Element> parseAromaticAtom();
    std::optional<Element> parseWildcard();

    // Bracket atoms.
    std::optional<Bracket> parseBracketAtom();
    std::optional<std::int64_t> parseIsotope();
    std::optional<Element> parseBracketSymbol();
    std::optional<Element> parseElementSymbol();
    std::optional<std::string> parseChirality();
    std::optional<std::int64_t> parseHydrogenCount();
    std::optional<std::int64_t> parseCharge(std::string_view sign, std::int64_t direction);
    std::optional<std::int64_t> parsePositiveCharge() { return parseCharge("+", 1); }
    std::optional<std::int64_t> parseNegativeCharge() { return parseCharge("-", -1); }
    std::optional<std::string> parseAtomClass();

    // Debug trace.
    std::string stateText() const;
    std::string branchListText(std::int64_t number, const std::vector<std::shared_ptr<Node>>& branches) const;
};

} // namespace smilesdrawer

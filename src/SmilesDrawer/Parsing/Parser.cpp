/*
 * Turns a SMILES text into a tree of nodes by recursive descent with rewinding. parse() splits the
 * text into user-perceived characters and resets the state; then parseChain() reads an atom, its
 * branches and ring digits, a bond and, by calling itself, the rest of the chain. Failed tests go
 * through recordFailure(), which keeps those furthest into the text, so that unreadableText() can
 * word the error when characters are left over. Along the way ring digits collect in ringNumbers_
 * and bonded atom pairs in chainBonds_; pairRingBonds() needs both complete, so it runs after the
 * whole text is read.
 */
#include "SmilesDrawer/Parsing/Parser.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cctype>

#include <fmt/format.h>

#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/TextSegmentation.hpp"
#include "SmilesDrawer/Parsing/CharacterClasses.hpp"

namespace smilesdrawer {

namespace {

const platform::Logger& parserLog() {
    static const platform::Logger log("SmilesDrawer", "Parser");
    return log;
}

constexpr std::string_view unbalancedParentheses =
    "The number of opening parentheses does not match the number of closing parentheses.";
constexpr std::string_view danglingBond = "The bond is not followed by an atom.";
constexpr std::string_view unclosedRingBond = "The ring bond is not closed.";
// The messages with "{}" are filled in through fmt::runtime, so the compiler does not check them:
// a placeholder added or removed here must be matched by the arguments where the message is
// thrown.
constexpr std::string_view selfRingBond = "The ring bond {} bonds an atom to itself.";
constexpr std::string_view duplicateRingBond = "The ring bond {} bonds two atoms that are bonded already.";
constexpr std::string_view dottedBranch = "A branch begins with \".\", which bonds it to nothing.";
constexpr std::string_view dottedRingBond = "The ring bond {} is written with \".\", which is no bond.";
constexpr std::string_view repeatedBond = "The bond \"{}\" is written twice in a row.";
constexpr std::string_view contradictingRingBond =
    "The ring bond {} is written \"{}\" at one end and \"{}\" at the other.";

// A carriage return with its line feed is one user-perceived character, so it counts as one line
// break. A lone carriage return is not one and only advances the column.
bool isLineFeed(const std::string& character) { return character == "\n" || character == "\r\n"; }

} // namespace

// MARK: Entry

std::shared_ptr<Node> Parser::parse(std::string_view text, bool debug) {
    // An empty text is no error: it gives a null tree, which callers must expect, and leaves the
    // parser's state from an earlier parse untouched.
    if (text.empty()) {
        parserLog().debug("The smiles string is empty.");
        return nullptr;
    }
    // Every offset in the parser counts these characters, not bytes, so a letter written in
    // several bytes moves the position by one. The later resets depend on this line, since
    // failedBranchAt_ gets one flag for each character.
    input_ = platform::userPerceivedCharacters(text);
    debug_ = debug;
    nodeNumber_ = 0;
    maxFailPos_ = 0;
    currentPosition_ = 0;
    savedPosition_ = 0;
    posDetailsCache_[0] = {1, 1};
    failedBranchAt_.assign(input_.size(), false);
    ringNumbers_.clear();
    chainBonds_.clear();

    // Parentheses are only counted here, not matched, so ")(" passes and is refused by the reading
    // itself. Unequal counts are reported at the start of the text, because a count does not tell
    // which parenthesis is at fault.
    const auto opening = std::count(input_.begin(), input_.end(), "(");
    const auto closing = std::count(input_.begin(), input_.end(), ")");
    if (opening != closing) {
        parserLog().error(unbalancedParentheses);
        const ParserError::Position origin{0, 1, 1};
        throw ParserError(std::string(unbalancedParentheses), std::nullopt, std::nullopt, {origin, origin});
    }

    auto root = parseChain();
    if (currentPosition_ == input_.size()) {
        if (root) pairRingBonds(*root);
        return root;
    }
    // The two positions can differ. In "C(1)C" the atom needed at offset 2 is missing, so the
    // branch rewinds and reading stops at offset 1: the message speaks of the "1", the character
    // passed on is the "(", and the positions are those of offsets 2 and 1.
    throw ParserError(unreadableText(), furthestExpectations(), input_[currentPosition_],
                      {position(maxFailPos_), position(currentPosition_)});
}

std::string Parser::unreadableText() const {
    // Reading went furthest at `maxFailPos_`: what stands there, and what stands before it, tell
    // what is wrong. The sentence leaves out where; the alert puts the column before it.
    const std::size_t at = std::min(maxFailPos_, input_.size());
    const auto character = [&](std::size_t i) -> std::string { return i < input_.size() ? input_[i] : std::string(); };
    // Gives a zero character both past the end and for a character of several bytes, so the
    // comparisons below need no bounds check. Where the two cases must be told apart, as for
    // `foreign`, the index is compared with the size as well.
    const auto ascii = [&](std::size_t i) { return i < input_.size() && input_[i].size() == 1 ? input_[i][0] : '\0'; };
    const std::string here = character(at);
    const char lead = ascii(at);
    const bool digit = lead >= '0' && lead <= '9';

    // Inside a bracket atom: a "[" before, with no "]" between.
    std::optional<std::size_t> bracket;
    // The scan starts just before the failure, so a "[" or "]" standing at the failure itself does
    // not count. A "]" met first means the last bracket atom was complete.
    for (std::size_t i = at; i-- > 0;) {
        if (ascii(i) == ']') break;
        if (ascii(i) == '[') {
            bracket = i;
            break;
        }
    }
    if (bracket) {
        // The symbol follows the isotope's digits.
        std::size_t symbolAt = *bracket + 1;
        // Skips at most three digits, so a digit still standing at symbolAt is the fourth. In
        // "[1234C]" symbolAt goes from 1 to 4, the distance to the "[" is then 4, and the "4"
        // found there gives the isotope message.
        while (symbolAt < input_.size() && ascii(symbolAt) >= '0' && ascii(symbolAt) <= '9' && symbolAt - *bracket <= 3)
            ++symbolAt;
        const char first = ascii(symbolAt);
        if (symbolAt - *bracket > 3 && first >= '0' && first <= '9')
            return "The isotope of the bracket atom has more than three digits.";
        const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '*';
        const bool foreign = symbolAt < input_.size() && first == '\0';
        if (at <= symbolAt && !letter && !foreign) return "The bracket atom has no element symbol after its \"[\".";
        // The symbol is blamed only if reading got no further than its second letter; a later
        // failure has another cause. A lower-case letter after the capital joins the symbol, so
        // "[Xy]" is reported as "Xy" rather than "X".
        if (at <= symbolAt + 1 && (foreign || (first >= 'A' && first <= 'Z'))) {
            std::string symbol = character(symbolAt);
            if (const char next = ascii(symbolAt + 1); next >= 'a' && next <= 'z') symbol += next;
            if (!elementWithSymbol(symbol))
                return fmt::format("\"{}\" in the bracket atom is no element symbol.", symbol);
        }
        if (at >= input_.size()) return "The bracket atom is not closed with \"]\".";
        if (at > 0 && ascii(at - 1) == ':' && !digit) return "The atom class after \":\" has no digits.";
        // A chirality class whose number is out of its range ("@TH3").
        for (std::size_t i = symbolAt; i < at; ++i)
            if (ascii(i) == '@' && at >= i + 3 && std::isupper(static_cast<unsigned char>(ascii(i + 1))) && digit) {
                // Rebuilds the class from its "@" up to and including the digit that failed. In
                // "[C@TH3]" the "@" is at 2 and the failure at 5, which gives "@TH3".
                std::string chirality;
                for (std::size_t k = i; k <= at; ++k) chirality += character(k);
                return fmt::format("The chirality \"{}\" is none of its class (@TH1 to @TH2, @AL1 to @AL2, @SP1 to "
                                   "@SP3, @TB1 to @TB20, @OH1 to @OH30).",
                                   chirality);
            }
        return fmt::format("\"{}\" cannot stand here in the bracket atom, which holds an isotope, an element "
                           "symbol, a chirality, hydrogens, a charge and a class, in this order, and ends with \"]\".",
                           here);
    }
    // The last character read before, past bond symbols.
    std::size_t back = at;
    while (back > 0 && detail::isIn("-=#$:/\\.", ascii(back - 1))) --back;
    // `back` has stepped over bond symbols, so a bond does not hide what precedes it. In "C(=)C"
    // reading fails at the ")" at 3, back goes from 3 to 2, and the "(" before it leads to the
    // message that the branch holds no atom.
    const bool afterAtom = back > 0 && !detail::isIn("(", ascii(back - 1));
    if (at >= input_.size()) return "The text ends where an atom is needed.";
    // Three places of failure mean the same mistake. In "C%1C" it is recorded at the second "C",
    // two characters after the "%". In "C%1" the missing digit at the end is not recorded, so the
    // furthest failure is the "%" itself. These tests must come before the ones for plain ring
    // digits, which would otherwise take the character.
    if (lead == '%' || (at > 0 && ascii(at - 1) == '%') || (at > 1 && ascii(at - 2) == '%' && ascii(at - 1) != '%'))
        return "A ring number after \"%\" has two digits.";
    if (digit && back > 0 && ascii(back - 1) == '(')
        return fmt::format("The branch begins with the ring digit \"{}\" where an atom is needed.", here);
    if (digit) return fmt::format("The ring digit \"{}\" has no atom before it.", here);
    if (detail::isIn("-=#$:/\\.", lead)) {
        if (at > 0 && detail::isIn("-=#$:/\\.", ascii(at - 1)))
            return fmt::format("The bond \"{}\" follows another bond.", here);
        return fmt::format("The bond \"{}\" has no atom before it.", here);
    }
    if (lead == ')') {
        if (back > 0 && ascii(back - 1) == '(') return "The branch holds no atom.";
        return "The \")\" closes no branch.";
    }
    if (lead == '(') return afterAtom ? "The branch cannot be read." : "The branch has no atom before it.";
    if (lead == ']') return "The \"]\" closes no bracket atom.";
    if (lead == ' ' || lead == '\t' || here == "\n" || here == "\r\n" || lead == '\r')
        return "The text holds a space or a line break, which no SMILES text has.";
    if ((lead >= 'A' && lead <= 'Z') || (lead >= 'a' && lead <= 'z'))
        return fmt::format("\"{}\" is no atom symbol: without brackets only B, C, N, O, P, S, F, Cl, Br, I, the "
                           "aromatic b, c, n, o, p, s and * are written, other elements in brackets (\"[Na]\").",
                           here);
    return fmt::format("\"{}\" is no part of a SMILES text.", here);
}

void Parser::pairRingBonds(Node& root) {
    // A text read to its end kept every ring number it read (only a failed parse discards one),
    // in text order: each number opens and closes in turn. A closure on its own atom or beside
    // another bond of the same two atoms has no drawing (the two ends would coincide or one
    // bond would hide the other), so it is refused as a chemist's reader refuses it.
    if (ringNumbers_.empty()) return;
    constexpr std::size_t none = SIZE_MAX;
    // Sized for what parseRingNumber() can return, one digit or two after "%". A wider range of
    // ring numbers needs a larger array, as the index is not checked.
    std::array<std::size_t, 100> open; // by ring number (0 to 99), its read while it is open
    open.fill(none);
    std::vector<std::int64_t> partner(ringNumbers_.size(), -1);
    // The binary search below needs this order. The pairs also have to hold the smaller number
    // first, which they do because an atom takes its number before its branches and its successor
    // are read.
    std::sort(chainBonds_.begin(), chainBonds_.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> closures;
    for (std::size_t k = 0; k < ringNumbers_.size(); ++k) {
        const auto& read = ringNumbers_[k];
        std::size_t& opening = open[static_cast<std::size_t>(read.number)];
        if (opening == none) {
            opening = k;
            continue;
        }
        const std::size_t first = opening;
        // Freeing the number lets a later ring use it again: in "C1CC1C1CC1" the third "1" opens a
        // new ring instead of closing the first.
        opening = none;
        // Each end is given the atom of the other. In "C(CC1)1" the first read belongs to atom 3
        // and the second to atom 1, so partner becomes {1, 3}.
        partner[first] = read.atom;
        partner[k] = ringNumbers_[first].atom;
        if (const auto conflict = contradicts(ringNumbers_[first], read))
            throw ParserError(fmt::format(fmt::runtime(contradictingRingBond), read.number, conflict->first,
                                          conflict->second),
                              std::nullopt, input_[*read.bondOffset], {position(*read.bondOffset), position(*read.bondOffset)});
        // Puts the smaller number first to match the pairs in chainBonds_. "C1CC1" gives {1, 3},
        // which is not among {1, 2} and {2, 3}, so the closure is accepted. "C1C1" gives {1, 2},
        // which the chain bonds already, and "C11" gives {1, 1}, an atom bonded to itself.
        const std::pair<std::int64_t, std::int64_t> atoms = std::minmax(partner[k], read.atom);
        std::string_view problem;
        if (partner[k] == read.atom) problem = selfRingBond;
        else if (std::binary_search(chainBonds_.begin(), chainBonds_.end(), atoms) ||
                 std::find(closures.begin(), closures.end(), atoms) != closures.end())
            problem = duplicateRingBond;
        else {
            // Accepted closures are kept too, so a second ring bond between the same two atoms is
            // refused even though the chain does not join them, as in "C12CC12".
            closures.push_back(atoms);
            continue;
        }
        throw ParserError(fmt::format(fmt::runtime(problem), read.number), std::nullopt, input_[read.offset],
                          {position(read.offset), position(read.offset)});
    }
    // The array is ordered by ring number, not by place in the text, so the smallest offset is
    // sought. In "C2C1" both numbers stay open and the "2" at offset 1 is reported, not the "1" at
    // offset 3.
    std::size_t firstOpen = none;
    for (const std::size_t k : open)
        if (k != none) firstOpen = std::min(firstOpen, ringNumbers_[k].offset);
    if (firstOpen != none)
        throw ParserError(std::string(unclosedRingBond), std::nullopt, input_[firstOpen],
                          {position(firstOpen), position(firstOpen)});

    // An atom's ring numbers are read in the order of its ring bonds, so appending its partners
    // in text order lines them up with its ring bonds.
    std::vector<Node*> byNumber(static_cast<std::size_t>(nodeNumber_) + 1, nullptr);
    // An explicit stack takes the place of recursion, so the depth of the tree does not matter
    // here. The order of the visit does not either, since the partners are handed out afterwards
    // in the order of ringNumbers_.
    std::vector<Node*> pending{&root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (!node->ringbonds.empty()) {
            byNumber[static_cast<std::size_t>(node->id)] = node;
            node->ringClosurePartners.clear();
            node->ringClosurePartners.reserve(node->ringbonds.size());
        }
        if (node->next) pending.push_back(node->next.get());
        for (const auto& branch : node->branches) pending.push_back(branch.get());
    }
    for (std::size_t k = 0; k < ringNumbers_.size(); ++k)
        if (Node* node = byNumber[static_cast<std::size_t>(ringNumbers_[k].atom)])
            node->ringClosurePartners.push_back(partner[k]);
}

// Returns the two symbols as written when the ends of a ring bond disagree. "C=1CC#1" gives "="
// and "#", while "C/1CC-1" passes because both count as single.
std::optional<std::pair<std::string, std::string>> Parser::contradicts(const RingNumberRead& opening,
                                                                       const RingNumberRead& closing) const {
    // A bond written at one end holds for the ring alone, so "C=1CC1" contradicts nothing. The
    // caller relies on this test too: a result means both offsets are set, and it reads the
    // closing one without checking.
    if (!opening.bondOffset || !closing.bondOffset) return std::nullopt;
    const std::string& first = input_[*opening.bondOffset];
    const std::string& second = input_[*closing.bondOffset];
    // "/" and "\\" are single bonds that tell a double bond's side, and read differently from
    // the two ends; only bonds of different kinds contradict each other.
    const auto kind = [](const std::string& symbol) { return symbol[0] == '/' || symbol[0] == '\\' ? '-' : symbol[0]; };
    if (kind(first) == kind(second)) return std::nullopt;
    return std::pair{first, second};
}

// MARK: Failures and positions

void Parser::recordFailure(ParserError::ExpectationType type, std::string_view text) {
    // Expectations are collected only while this flag is set.
    if (!silentFails_) return;
    if (currentPosition_ < maxFailPos_) return;
    // A failure further on makes the earlier expectations irrelevant, so the list starts afresh;
    // one at the same place is added, and one before it was dropped above. Rewinding
    // currentPosition_ does not lower maxFailPos_, which is how the reason for a failed branch
    // outlives the branch.
    if (currentPosition_ > maxFailPos_) {
        maxFailPos_ = currentPosition_;
        maxFailExpected_.clear();
    }
    maxFailExpected_.push_back({type, text});
}

std::vector<ParserError::Expectation> Parser::furthestExpectations() const {
    std::vector<ParserError::Expectation> expectations;
    expectations.reserve(maxFailExpected_.size());
    for (const auto& [type, text] : maxFailExpected_) {
        // Entries of this type carry no text; what was expected is the range from 1 to 9.
        if (type == ParserError::ExpectationType::class_)
            expectations.push_back({type, "", {"1", "9"}, false, false});
        else expectations.push_back({type, std::string(text), {}, false, false});
    }
    return expectations;
}

void Parser::recordLiteral(std::string_view literal) { recordFailure(ParserError::ExpectationType::literal, literal); }

void Parser::recordPattern(const CharacterClass& characterClass) {
    recordFailure(ParserError::ExpectationType::pattern, characterClass.pattern);
}

// At the end of the text nothing is recorded, so here a missing digit does not appear among the
// expectations.
void Parser::digitClassFailed() {
    if (atEnd()) return;
    recordFailure(ParserError::ExpectationType::class_, {});
}

Parser::LineColumn Parser::positionDetails(std::size_t index) {
    auto known = posDetailsCache_.upper_bound(index);
    --known; // index 0 is always there
    if (known->first == index) return known->second;
    LineColumn details = known->second;
    for (std::size_t i = known->first; i < index && i < input_.size(); ++i) {
        if (isLineFeed(input_[i])) {
            ++details.line;
            details.column = 1;
        } else {
            ++details.column;
        }
    }
    posDetailsCache_[index] = details;
    return details;
}

// The offset counts from 0, line and column from 1.
ParserError::Position Parser::position(std::size_t index) {
    const LineColumn details = positionDetails(index);
    return {static_cast<std::int64_t>(index), details.line, details.column};
}

// MARK: Character tests

bool Parser::lookingAt(std::string_view literal) const {
    // The sizes are unsigned: without the std::min a position past the end would wrap round to a
    // huge remainder and let the loop read out of range.
    if (input_.size() - std::min(currentPosition_, input_.size()) < literal.size()) return false;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const std::string& character = input_[currentPosition_ + i];
        if (character.size() != 1 || character[0] != literal[i]) return false;
    }
    return true;
}

// Moves past the literal only on a match; otherwise the position stays and the failure is
// recorded. Callers that use lookingAt() must do both themselves.
bool Parser::acceptLiteral(std::string_view literal) {
    if (!lookingAt(literal)) {
        recordLiteral(literal);
        return false;
    }
    currentPosition_ += literal.size();
    return true;
}

bool Parser::matchesPattern(const CharacterClass& characterClass, std::size_t index) const {
    if (index >= input_.size()) return false;
    // Every class is ASCII, and a byte below 0x80 is a whole code point in UTF-8.
    const char lead = input_[index][0];
    return static_cast<unsigned char>(lead) < 0x80 && characterClass.accepts(lead);
}

// MARK: Chains, branches, ring closures and bonds

std::shared_ptr<Node> Parser::parseChain() {
    if (atEnd()) return nullptr;
    const std::size_t start = currentPosition_;

    Element atom = Element::undefined;
    std::optional<Bracket> bracket;
    // Each attempt leaves the position alone when it fails, so the next one starts at the same
    // character, and the expectations of all of them gather there for the error.
    if (const auto organic = parseOrganicAtom()) atom = *organic;
    else if (const auto aromatic = parseAromaticAtom()) atom = *aromatic;
    else if ((bracket = parseBracketAtom())) atom = Element::undefined;
    else if (const auto wildcard = parseWildcard()) atom = *wildcard;
    else return nullptr;

    savedPosition_ = start;
    // The number is taken before anything that follows the atom is read, so numbers run in reading
    // order and an atom's number is below those of its branches and its successor. pairRingBonds()
    // depends on this.
    const std::int64_t number = ++nodeNumber_;
    // The debug_ test guards more than the output: stateText() and the node descriptions build
    // long strings as arguments, which would be paid for at every atom.
    if (debug_) parserLog().debug("parse N{} {} atom: {}", number, stateText(), description(atom));

    std::vector<std::shared_ptr<Node>> branches;
    parseBranches(branches);
    if (debug_ && !branches.empty()) parserLog().debug(branchListText(number, branches));

    std::vector<RingBond> ringbonds;
    const auto appendRingBonds = [&] {
        const std::size_t count = ringbonds.size();
        const std::size_t from = currentPosition_;
        parseRingBonds(number, ringbonds);
        if (debug_ && (ringbonds.size() != count || currentPosition_ != from)) {
            parserLog().debug("parse N{} {} ring bonds: {}", number, stateText(), ringbonds.size());
            for (std::size_t i = count; i < ringbonds.size(); ++i)
                parserLog().debug("parse N{} ring bond{}: {}", number, i, ringbonds[i].description());
        }
        return ringbonds.size() != count;
    };
    const auto appendBranches = [&] {
        const std::size_t count = branches.size();
        const std::size_t from = currentPosition_;
        parseBranches(branches);
        if (debug_ && (branches.size() != count || currentPosition_ != from))
            parserLog().debug(branchListText(number, branches));
        return branches.size() != count;
    };
    // Digits directly after the atom come first, then branches and digits by turns until one of
    // them adds nothing. For the first atom of "C1(C)2CC1C2" this line reads "1", the loop reads
    // "(C)" and "2", and the next try for a branch ends it.
    appendRingBonds();
    // Ring digits after a branch stand at the atom before it, however branches and digits
    // alternate ("C1(C)2CC1C2" is CC12CC1C2).
    while (appendBranches() && appendRingBonds()) {
    }

    // Kept for the error below, which must point at the bond symbol although reading has moved
    // past it.
    const std::size_t bondOffset = currentPosition_;
    const auto writtenBond = parseBond();
    const Bond bond = writtenBond.value_or(Bond::single);
    if (debug_) parserLog().debug("parse N{} {} bond: {}", number, stateText(), description(bond));

    auto next = parseChain();
    // A bond needs an atom after it: "CC=" or "C(C=)C" would otherwise pass for complete texts.
    if (writtenBond && !next)
        throw ParserError(std::string(danglingBond), std::nullopt, input_[bondOffset],
                          {position(bondOffset), position(bondOffset)});
    if (debug_) {
        if (next) parserLog().debug("parse N{} {} next node: {}", number, stateText(), next->description());
        else parserLog().debug("parse N{} {} next node: nil", number, stateText());
    }

    appendBranches();

    // These pairs must be noted before the node takes over `next` and `branches` by move. A dot
    // adds no pair, so "C1.C1" is valid: its ring bond is the only bond between atoms 1 and 2.
    if (next && bond != Bond::noBond) chainBonds_.emplace_back(number, next->id);
    for (const auto& branch : branches)
        if (branch->branchBond != Bond::noBond) chainBonds_.emplace_back(number, branch->id);

    savedPosition_ = start;
    auto node = std::make_shared<Node>(number, atom, std::move(bracket), bond, std::move(next), std::move(branches),
                                       Bond::noBond, std::move(ringbonds));
    if (debug_) parserLog().debug("parse N{} {} create node {}", number, stateText(), node->description());
    return node;
}

void Parser::parseBranches(std::vector<std::shared_ptr<Node>>& branches) {
    while (auto branch = parseBranch()) branches.push_back(std::move(branch));
}

// Returns the first node of the side chain, or null with the position back at the "(". A dot
// straight after the "(" throws instead, as no other reading could save the text.
std::shared_ptr<Node> Parser::parseBranch() {
    if (atEnd()) return nullptr;
    const std::size_t start = currentPosition_;
    if (!lookingAt("(")) {
        recordLiteral("(");
        return nullptr;
    }
    // Each atom tries its branches three times (before and after its ring closures, after its
    // successor), so retrying a failed branch in every enclosing one would take time and
    // expectations exponential in the nesting depth. A second try fails at once; the first one
    // has recorded its expectations already.
    if (failedBranchAt_[start]) return nullptr;
    ++currentPosition_;
    const std::size_t bondOffset = currentPosition_;
    const Bond bond = parseBond().value_or(Bond::single);
    // A branch hangs on its atom by a bond; a dot would leave it joined to nothing.
    if (bond == Bond::noBond)
        throw ParserError(std::string(dottedBranch), std::nullopt, input_[bondOffset],
                          {position(bondOffset), position(bondOffset)});
    auto chain = parseChain();
    if (!chain) {
        failedBranchAt_[start] = true;
        currentPosition_ = start;
        return nullptr;
    }
    if (lookingAt(")")) {
        ++currentPosition_;
        savedPosition_ = start;
        // parseChain() creates each node with `noBond` here, since it cannot know that it reads a
        // branch; the bond after the "(" is filled in only once the ")" is found.
        chain->branchBond = bond;
        if (debug_) parserLog().debug("extracted branch: {}", chain->description());
        return chain;
    }
    // The end of the input counts as another character here.
    recordLiteral(")");
    failedBranchAt_[start] = true;
    currentPosition_ = start;
    return nullptr;
}

// A bond symbol may belong to a ring digit or to the next atom, and only the character after it
// tells. In "C=1" the "=" goes to ring number 1; in "C=C" no digit follows, so the position
// returns to the "=" for parseChain() to read.
void Parser::parseRingBonds(std::int64_t atom, std::vector<RingBond>& ringbonds) {
    if (atEnd()) return;
    while (true) {
        const std::size_t beforeBond = currentPosition_;
        const auto bond = parseBond();
        const std::size_t numberOffset = currentPosition_;
        const auto number = parseRingNumber();
        if (!number) {
            // The bond belongs to what follows.
            currentPosition_ = beforeBond;
            break;
        }
        // A ring bond is a bond: a dot before its digit would close the ring with nothing.
        if (bond == Bond::noBond)
            throw ParserError(fmt::format(fmt::runtime(dottedRingBond), *number), std::nullopt, input_[beforeBond],
                              {position(beforeBond), position(beforeBond)});
        // Whether a bond was written is kept here alone: the ring bond added below holds `single`
        // both for "-" and for nothing, while contradicts() has to tell these apart.
        ringNumbers_.push_back({numberOffset, *number, atom, bond ? std::optional(beforeBond) : std::nullopt});
        ringbonds.push_back({*number, bond.value_or(Bond::single)});
    }
}

// Returns nothing when no symbol stands here, and callers must not confuse that with a written
// "-": parseChain() demands an atom only after a written bond. The failure is not recorded, so
// bond symbols are missing from the expectations.
std::optional<Bond> Parser::parseBond() {
    if (atEnd() || !matchesHere(detail::bondSymbol)) return std::nullopt;
    const std::size_t start = currentPosition_;
    // The second symbol is the one too many: the refusal stands at it and names it.
    if (silentFails_ && start + 1 < input_.size() && input_[start + 1] == input_[start])
        throw ParserError(fmt::format(fmt::runtime(repeatedBond), input_[start + 1]), std::nullopt, input_[start + 1],
                          {position(start + 1), position(start + 1)});
    const char symbol = leadHere();
    ++currentPosition_;
    savedPosition_ = start;
    return bondWithSymbol(std::string_view(&symbol, 1));
}

// Without "%" a ring number is a single digit, so "C12" holds the ring numbers 1 and 2 but "C%12"
// holds 12. In "C%123" the "3" is a further number of its own.
std::optional<std::int64_t> Parser::parseRingNumber() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = currentPosition_;
    if (lookingAt("%")) {
        ++currentPosition_;
        std::int64_t number = 0;
        // Two digits, 00 to 99: "%05" is as valid as "%50".
        for (const auto* characterClass : {&detail::digit, &detail::digit}) {
            if (!matchesHere(*characterClass)) {
                if (!atEnd()) recordPattern(*characterClass);
                // Goes back to the "%", so that a half-read number is not taken for a finished
                // one.
                currentPosition_ = start;
                return std::nullopt;
            }
            // For "%12" the value goes from 0 to 1 and then to 12.
            number = number * 10 + (leadHere() - '0');
            ++currentPosition_;
        }
        savedPosition_ = start;
        return number;
    }
    recordLiteral("%");
    // 0 is a ring number like any other digit.
    if (!matchesHere(detail::digit)) {
        recordPattern(detail::digit);
        return std::nullopt;
    }
    const std::int64_t number = leadHere() - '0';
    ++currentPosition_;
    savedPosition_ = start;
    return number;
}

// MARK: Atoms without brackets

std::optional<Element> Parser::parseOrganicAtom() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = currentPosition_;
    // "B" and "C" read one more letter when it makes "Br" or "Cl"; at the end they stand alone.
    for (const auto& [single, second, pair] : {std::tuple{Element::B, "r", Element::Br},
                                              std::tuple{Element::C, "l", Element::Cl}}) {
        if (!lookingAt(description(single))) {
            recordLiteral(description(single));
            continue;
        }
        // A step of one character is enough because the symbols tried by this loop are single
        // letters. "B" and "C" are not in organicSubset, so this loop is the only place that reads
        // them.
        ++currentPosition_;
        savedPosition_ = start;
        if (lookingAt(second)) {
            ++currentPosition_;
            return pair;
        }
        // The letter stands alone, and reading goes on after it: "Cn" gives carbon here and leaves
        // the "n" for the next atom. The missing second letter is still recorded, since it could
        // have stood there.
        recordLiteral(second);
        return single;
    }
    if (!matchesHere(detail::organicSubset)) {
        recordPattern(detail::organicSubset);
        return std::nullopt;
    }
    const char symbol = leadHere();
    ++currentPosition_;
    savedPosition_ = start;
    return elementWithSymbol(std::string_view(&symbol, 1));
}

std::optional<Element> Parser::parseAromaticAtom() {
    if (atEnd()) return std::nullopt;
    if (!matchesHere(detail::aromaticSubset)) {
        recordPattern(detail::aromaticSubset);
        return std::nullopt;
    }
    const char symbol = leadHere();
    // The postfix increment stores the atom's own position and moves on in one step.
    savedPosition_ = currentPosition_++;
    return elementWithSymbol(std::string_view(&symbol, 1));
}

std::optional<Element> Parser::parseWildcard() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = currentPosition_;
    if (!acceptLiteral("*")) return std::nullopt;
    savedPosition_ = start;
    return Element::wildcard;
}

// MARK: Debug trace

std::string Parser::stateText() const {
    std::string text = fmt::format("<@{} ", currentPosition_);
    for (std::size_t i = 0; i < currentPosition_ && i < input_.size(); ++i) text += input_[i];
    return text + ">";
}

// Branches are numbered from 1. After the branch of "C(C)O" the line is "parse N1 <@4 C(C)>
// branches: (1: {N2: C-})".
std::string Parser::branchListText(std::int64_t number, const std::vector<std::shared_ptr<Node>>& branches) const {
    std::string text = fmt::format("parse N{} {} branches: (", number, stateText());
    for (std::size_t i = 0; i < branches.size(); ++i)
        text += fmt::format("{}{}: {}", i == 0 ? "" : ", ", i + 1, branches[i]->description());
    return text + ")";
}

} // namespace smilesdrawer

#include "ChemistryUI/MoleculeTokenField/MoleculeTokenFieldController.hpp"

#include <algorithm>
#include <utility>

#include "ChemistryUI/MoleculeToken/FormulaText.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Support/ScriptText.hpp"

namespace chemistryui {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("ChemistryUI", "MoleculeTokenField");
    return log;
}

MoleculeTokens tokensOfMolecule(const chemistry::Molecule& molecule) {
    MoleculeTokens tokens;
    for (const auto& atom : molecule.atoms)
        if (atom)
            if (auto token = MoleculeToken::fromAtom(*atom)) tokens.push_back(std::move(*token));
    return tokens;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// `text` starts with `prefix`, ASCII letters compared without case; taken literally.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(text[i]) != lowerAscii(prefix[i])) return false;
    return true;
}

std::string subscriptNumber(std::int64_t n) { return support::subscriptString(static_cast<double>(n)); }

} // namespace

MoleculeTokenFieldController::TokensBinding
MoleculeTokenFieldController::tokensOf(uiextensions::Binding<chemistry::Molecule> molecule) {
    std::optional<platform::Publisher<MoleculeTokens>> changes;
    if (molecule.changes()) changes = molecule.changes()->map(tokensOfMolecule);
    return TokensBinding([molecule] { return tokensOfMolecule(molecule.get()); },
                         [molecule](const MoleculeTokens& tokens) {
                             chemistry::Atoms atoms;
                             for (const auto& token : tokens)
                                 if (auto atom = token.toAtom()) atoms.push_back(std::move(atom));
                             chemistry::Molecule edited = molecule.get();
                             edited.atoms = std::move(atoms);
                             molecule.set(edited);
                         },
                         std::move(changes));
}

std::vector<std::string> MoleculeTokenFieldController::elementCompletions() {
    if (!chemistry::Element::isLoaded()) {
        try {
            chemistry::Element::load();
        } catch (const chemistry::ElementError& error) {
            logger().error("The element table cannot be read, no symbol completes: {}", error.what());
        }
    }
    std::vector<std::string> symbols;
    for (const auto& element : chemistry::Element::elements())
        if (element.stateOfMatter != chemistry::StateOfMatter::arteficial && !element.isRadioactive)
            symbols.push_back(element.symbol);
    symbols.emplace_back("(");
    symbols.emplace_back(")");
    return symbols;
}

std::shared_ptr<MoleculeTokenFieldController> MoleculeTokenFieldController::make(TokensBinding tokens,
                                                                                uiextensions::Binding<bool> isEditable,
                                                                                std::vector<std::string> completions) {
    return std::make_shared<MoleculeTokenFieldController>(std::move(tokens), std::move(isEditable),
                                                          std::move(completions));
}

MoleculeTokenFieldController::MoleculeTokenFieldController(TokensBinding tokens, uiextensions::Binding<bool> isEditable,
                                                           std::vector<std::string> completions)
    : tokens_(std::move(tokens)), isEditable_(std::move(isEditable)), completions_(std::move(completions)) {}

std::optional<MoleculeTokens> MoleculeTokenFieldController::tokensToShow() {
    MoleculeTokens tokens = tokens_.get();
    std::string joined = joinedTokenText(tokens);
    if (joined == lastTokenString_) return std::nullopt;
    lastTokenString_ = std::move(joined);
    logger().debug("Token field text: {}", lastTokenString_);
    return tokens;
}

MoleculeTokens MoleculeTokenFieldController::tokensToAdd(const std::vector<TokenFieldObject>& objects) {
    MoleculeTokens added;
    for (const auto& object : objects) {
        if (const auto* token = std::get_if<MoleculeToken>(&object))
            added.push_back(*token);
        else
            for (auto& read : readFormulaText(std::get<std::string>(object)).tokens) added.push_back(std::move(read));
    }
    return added;
}

FormulaReading MoleculeTokenFieldController::read(std::string_view text) const {
    return readFormulaText(text, chargeHandler_ ? ChargeUse::read : ChargeUse::refuse);
}

void MoleculeTokenFieldController::takeCharge(const FormulaReading& reading, bool startsFormula) {
    if (!chargeHandler_) return;
    if (reading.charge) {
        chargeHandler_(reading.charge);
        chargeWasTyped_.set(true);
    } else if (startsFormula && chargeWasTyped_.get() && !reading.tokens.empty()) {
        // A charge set some other way (the ion page, the stored type) stays as it is.
        chargeHandler_(std::nullopt);
        chargeWasTyped_.set(false);
    }
}

MoleculeTokens MoleculeTokenFieldController::tokensIn(const std::vector<TokenFieldObject>& objects) {
    MoleculeTokens tokens;
    for (const auto& object : objects)
        if (const auto* token = std::get_if<MoleculeToken>(&object)) tokens.push_back(*token);
    return tokens;
}

void MoleculeTokenFieldController::updateTokens(const std::vector<TokenFieldObject>& objects,
                                                std::function<void()> written) {
    // The binding is written after the event that changed the field, never inside it: a
    // molecule binding may rebuild what sent the event.
    platform::mainQueue()->execute(
        [weak = weak_from_this(), tokens = tokensIn(objects), written = std::move(written)] {
            auto self = weak.lock();
            if (!self || !self->writeTokens(tokens)) return;
            if (written) written();
        });
}

bool MoleculeTokenFieldController::writeTokens(const MoleculeTokens& tokens) {
    if (tokens_.get() == tokens) return false;
    tokens_.set(tokens);
    logger().debug("updated tokens: {}", joinedTokenText(tokens_.get()));
    return true;
}

std::optional<std::vector<std::string>> MoleculeTokenFieldController::completions(std::string_view substring) const {
    std::vector<std::string> candidates;
    for (const auto& entry : completions_)
        if (startsWithIgnoringCase(entry, substring)) candidates.push_back(entry);
    if (candidates.empty()) return std::nullopt;

    std::vector<std::pair<std::string, chemistry::ElementPointer>> pairs;
    for (auto& candidate : candidates) {
        if (candidate == "(" || candidate == ")") continue;
        if (auto element = chemistry::Element::element(candidate)) pairs.emplace_back(std::move(candidate), element);
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.second->atomicWeight < b.second->atomicWeight; });
    std::vector<std::string> offered;
    for (const auto& [candidate, element] : pairs) {
        const auto isotope = element->mostAbundantIsotope();
        offered.push_back(isotope ? support::superscriptString(isotope->atomicNumber + isotope->neutronNumber) + candidate
                                  : candidate);
    }
    return offered;
}

bool MoleculeTokenFieldController::hasMenu(const TokenFieldObject& object) {
    const auto* token = std::get_if<MoleculeToken>(&object);
    return token && (token->kind() == MoleculeToken::Kind::atom || token->kind() == MoleculeToken::Kind::rightDelimiter);
}

std::optional<TokenMenu> MoleculeTokenFieldController::menu(const MoleculeToken& token,
                                                            const std::vector<TokenFieldObject>& objects) {
    if (!hasMenu(token)) return std::nullopt;
    TokenMenu menu{{}, {token, 0}};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (const auto* object = std::get_if<MoleculeToken>(&objects[i]); object && *object == token) {
            menu.payload.index = i;
            break;
        }
    }
    auto& items = menu.items;
    const auto item = [&items](std::string title) { items.push_back({std::move(title), false}); };
    const auto separator = [&items] { items.push_back({{}, true}); };

    if (token.kind() == MoleculeToken::Kind::rightDelimiter) {
        item(")");
        for (std::int64_t k = 2; k <= 44; ++k) item(")" + subscriptNumber(k));
        return menu;
    }
    const auto& atom = *token.atomValue();
    const auto& element = *atom.element;
    const std::string& base = element.symbol;
    // The token's own text without its mass number (exact for any count).
    const std::string withCount = MoleculeToken::atom(0, atom.element, atom.count).description();
    item(withCount);
    separator();
    for (const auto& isotope : element.isotopes)
        item(support::superscriptString(element.atomicNumber + isotope.neutronNumber) + withCount);
    separator();
    const std::string plain = atom.massNumber >= 1 ? support::superscriptString(atom.massNumber) + base : base;
    if (atom.massNumber >= 1) item(plain);
    for (std::int64_t k = 2; k <= 75; ++k) item(plain + subscriptNumber(k));
    return menu;
}

std::optional<std::vector<TokenFieldObject>>
MoleculeTokenFieldController::applyMenuChoice(std::vector<TokenFieldObject> objects, std::string_view title,
                                              const TokenMenuPayload& payload) {
    auto chosen = MoleculeToken::fromString(title);
    if (!chosen) return std::nullopt;
    const auto holdsToken = [&](std::size_t i) {
        const auto* object = std::get_if<MoleculeToken>(&objects[i]);
        return object && *object == payload.token;
    };
    std::optional<std::size_t> target;
    if (payload.index < objects.size() && holdsToken(payload.index)) {
        target = payload.index;
    } else {
        for (std::size_t i = 0; i < objects.size() && !target; ++i)
            if (holdsToken(i)) target = i;
    }
    if (!target) return std::nullopt;
    objects[*target] = std::move(*chosen);
    return objects;
}

std::optional<MoleculeTokens> MoleculeTokenFieldController::paste(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto tokens = readFormulaText(*text).tokens;
    if (tokens.empty()) return std::nullopt;
    return tokens;
}

namespace {
std::string joined(const MoleculeTokens& tokens, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) text += separator;
        text += tokens[i].description();
    }
    return text;
}
} // namespace

std::string MoleculeTokenFieldController::copyText(const MoleculeTokens& tokens) { return joined(tokens, ","); }

std::string MoleculeTokenFieldController::joinedTokenText(const MoleculeTokens& tokens) { return joined(tokens, " "); }

} // namespace chemistryui

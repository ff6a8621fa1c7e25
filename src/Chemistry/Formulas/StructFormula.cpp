#include "Chemistry/Formulas/StructFormula.hpp"

#include <fmt/format.h>

#include "Chemistry/Formulas/Characters.hpp"
#include "Chemistry/Formulas/MarkupReader.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("Chemistry", "StructFormula");
    return log;
}

void report(detail::MarkupReader::Problem problem, std::string_view argument) {
    using Problem = detail::MarkupReader::Problem;
    switch (problem) {
    case Problem::unknownMassDescriptor:
        logger().error("StructFormula.extractMassNumber: Found unknown descriptor: {}", argument);
        break;
    case Problem::massMarkerNotClosed:
        logger().error("StructFormula.extractMassNumber: Invalid descriptive string: !N is missing!");
        break;
    case Problem::massNotAnInteger:
        logger().error("StructFormula.extractMassNumber: Cannot convert string {} into integer", argument);
        break;
    case Problem::unknownCountDescriptor:
        logger().error("StructFormula.extractMultiplicity: Found unknown descriptor: {}", argument);
        break;
    case Problem::countMarkerNotClosed:
        logger().error("StructFormula.extractMultiplicity: Invalid descriptive string: !N is missing!");
        break;
    case Problem::countNotAnInteger:
        logger().error("StructFormula.extractMultiplicity: Cannot convert multiplicity string {} into integer", argument);
        break;
    case Problem::countTooLarge:
        logger().error("StructFormula.extractMultiplicity: Multiplicity {} exceeds the limit of {}", argument,
                       maximumAtomMultiplicity);
        break;
    case Problem::incomplete:
        logger().error("StructFormula.descriptiveString2strcuturalFormula: Incomplete descriptive string!");
        break;
    }
}

StructFormulaPointer read(std::string_view text, std::int64_t& charge) {
    auto root = std::make_shared<StructFormula>();
    root->compounds.emplace();
    charge = 1;
    detail::MarkupReader reader(detail::characters(text), report);
    while (!reader.atEnd()) {
        auto item = std::make_shared<StructFormula>();
        root->compounds->push_back(item);
        if (reader.current() == "(") {
            item->compounds.emplace();
            const auto close = reader.find(")", reader.position() + 1);
            if (close >= reader.size()) {
                logger().error("Invalid descriptive string: ) is missing!");
                return nullptr;
            }
            const auto inner = read(reader.text(reader.position() + 1, close), charge);
            if (!inner) return nullptr;
            item->compounds->push_back(inner);
            reader.setPosition(close + 1);
        } else {
            const auto massNumber = reader.massNumber();
            const auto symbol = reader.failed() ? std::string() : reader.symbol();
            if (reader.failed()) return nullptr;
            // A charge mark follows a one-character symbol only: "+" or "++".
            if (detail::characters(symbol).size() == 1) {
                if (!reader.atEnd() && reader.current() == "+") {
                    reader.setPosition(reader.position() + 1);
                    if (!reader.atEnd() && reader.current() == "+") {
                        reader.setPosition(reader.position() + 1);
                        charge = 2;
                    }
                }
            }
            const auto element = Element::element(symbol);
            if (!element) {
                logger().error("StructFormula.descriptiveString2strcuturalFormula: Invalid symbol string: {}", symbol);
                return nullptr;
            }
            item->symbol = symbol;
            item->atomicNumber = element->atomicNumber;
            std::int64_t neutronNumber = 0;
            if (massNumber >= 1) {
                neutronNumber = massNumber - element->atomicNumber;
                if (!Element::isotopeExist(symbol, neutronNumber)) {
                    logger().error(
                        "StructFormula.descriptiveString2strcuturalFormula: Isotope corresponding to a = {} does not exist!",
                        massNumber);
                    neutronNumber = 0;
                }
            }
            item->neutronNumber = neutronNumber;
        }
        item->factor = reader.count();
        if (reader.failed()) return nullptr;
    }
    if (root->compounds->size() == 1 && !root->compounds->front()->compounds) {
        const auto item = root->compounds->front();
        root->symbol = item->symbol;
        root->atomicNumber = item->atomicNumber;
        root->neutronNumber = item->neutronNumber;
        root->factor = item->factor;
        root->compounds.reset();
    }
    return root;
}

StructFormulaPointer readTokens(const Atoms& atoms, std::size_t begin, std::size_t end) {
    auto root = std::make_shared<StructFormula>();
    root->compounds.emplace();
    for (std::size_t i = begin; i < end; ++i) {
        const auto& token = atoms[i];
        auto item = std::make_shared<StructFormula>();
        root->compounds->push_back(item);
        const auto type = token->type();
        if (type == AtomType::leftDelimiter || type == AtomType::leftIsotopeMoleculeDelimiter) {
            item->compounds.emplace();
            std::size_t close = i + 1;
            while (close < end && atoms[close]->type() != AtomType::rightDelimiter &&
                   atoms[close]->type() != AtomType::rightIsotopeMoleculeDelimiter)
                ++close;
            if (close >= end) {
                logger().error("Stupid user! No right limiter");
                return nullptr;
            }
            const auto inner = readTokens(atoms, i + 1, close);
            if (!inner) return nullptr;
            item->compounds->push_back(inner);
            item->factor = atoms[close]->multiplicity();
            i = close;
            continue;
        }
        if (const auto element = token->element()) {
            item->symbol = element->symbol;
            item->atomicNumber = element->atomicNumber;
            item->neutronNumber = token->neutronNumber();
            item->isotopologue = type == AtomType::isotope;
        } else {
            logger().error("What? Token does not have valid element object");
        }
        item->factor = token->multiplicity();
    }
    if (root->compounds->size() == 1 && !root->compounds->front()->compounds) {
        const auto item = root->compounds->front();
        root->symbol = item->symbol;
        root->atomicNumber = item->atomicNumber;
        root->neutronNumber = item->neutronNumber;
        root->factor = item->factor;
        root->isotopologue = item->isotopologue;
        root->compounds.reset();
    }
    return root;
}

} // namespace

StructFormulaPointer StructFormula::leaf(std::optional<std::string> symbol, std::int64_t factor,
                                         std::int64_t atomicNumber, std::int64_t neutronNumber, bool isotopologue) {
    auto node = std::make_shared<StructFormula>();
    node->symbol = std::move(symbol);
    node->factor = factor;
    node->atomicNumber = atomicNumber;
    node->neutronNumber = neutronNumber;
    node->setIsotopologue(isotopologue);
    return node;
}

StructFormulaPointer StructFormula::compound(std::int64_t factor, std::vector<StructFormulaPointer> compounds,
                                             bool isotopologue) {
    auto node = std::make_shared<StructFormula>();
    node->factor = factor;
    node->atomicNumber.reset();
    node->neutronNumber.reset();
    node->compounds = std::move(compounds);
    node->setIsotopologue(isotopologue);
    node->isotopologue = true; // a compound keeps its own initial flag
    return node;
}

void StructFormula::setIsotopologue(bool flag) {
    if (compounds) {
        for (const auto& child : *compounds)
            if (child) child->setIsotopologue(flag);
        return;
    }
    if (!atomicNumber || !neutronNumber) isotopologue = false;
    else if (*atomicNumber == 0) isotopologue = flag;
    else if (*atomicNumber >= 2 && *neutronNumber >= 1) isotopologue = flag;
    else isotopologue = false;
}

StructFormulaPointer StructFormula::descriptiveString2strcuturalFormula(std::string_view text, std::int64_t& charge) const {
    return read(text, charge);
}

void StructFormula::build(std::string_view text, std::int64_t z, std::int64_t n, bool flag, std::int64_t& charge) {
    neutronNumber = 0;
    atomicNumber = 0;
    compounds.reset();
    if (text == "?") return;
    const auto result = read(text, charge);
    if (!result) {
        logger().error("StructFormula.build(from:) compound is nil!");
    } else if (result->compounds) {
        compounds = result->compounds;
    } else {
        if (n >= 1 && result->neutronNumber.value_or(0) == 0) {
            neutronNumber = n;
            atomicNumber = z;
        } else {
            neutronNumber = result->neutronNumber;
            atomicNumber = result->atomicNumber;
        }
        factor = result->factor;
        symbol = result->symbol;
    }
    setIsotopologue(flag);
}

StructFormulaPointer StructFormula::atoms2structuralFormula(const Atoms& atoms) const {
    return readTokens(atoms, 0, atoms.size());
}

void StructFormula::build(const Atoms& atoms) {
    neutronNumber = 0;
    atomicNumber = 0;
    compounds.reset();
    const auto result = readTokens(atoms, 0, atoms.size());
    if (!result) {
        logger().error("StructFormula.build(from:) compound is nil!");
    } else if (result->compounds) {
        compounds = result->compounds;
    } else {
        symbol = result->symbol;
        neutronNumber = result->neutronNumber;
        atomicNumber = result->atomicNumber;
        factor = result->factor;
        isotopologue = result->isotopologue;
    }
}

void StructFormula::build(const std::vector<std::string>& symbols, const std::vector<std::uint8_t>& atomicNumbers,
                          const std::vector<std::uint8_t>& neutronNumbers, const std::vector<std::uint8_t>& factors,
                          bool flag) {
    const auto needed = atomicNumbers.size() == 1 ? std::size_t{1} : symbols.size();
    if (symbols.size() < needed || atomicNumbers.size() < needed || neutronNumbers.size() < needed ||
        factors.size() < needed)
        platform::fatalError("StructFormula.build: the lists are shorter than the list of symbols");
    if (atomicNumbers.size() == 1) {
        compounds.reset();
        symbol = symbols[0];
        atomicNumber = atomicNumbers[0];
        neutronNumber = neutronNumbers[0];
        factor = factors[0];
        setIsotopologue(flag);
        return;
    }
    std::vector<StructFormulaPointer> leaves;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        auto node = std::make_shared<StructFormula>();
        node->factor = factors[i];
        node->neutronNumber = neutronNumbers[i];
        node->atomicNumber = atomicNumbers[i];
        node->symbol = symbols[i];
        leaves.push_back(node);
    }
    compounds = std::move(leaves);
    setIsotopologue(flag);
}

std::int64_t StructFormula::a() const {
    if (!isotopologue) return 0;
    if (!compounds) {
        if (!neutronNumber || !symbol) return 0;
        return Element::massNumberFor(*symbol, *neutronNumber).value_or(0);
    }
    if (compounds->empty()) {
        const auto text = [](const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : std::string("nil"); };
        logger().error("StructFormula.a: compound has 0 elements z: {} n: {} a: {} ", text(atomicNumber),
                       text(neutronNumber), neutronNumber.value_or(0) - atomicNumber.value_or(0));
        return 0;
    }
    std::int64_t sum = 0;
    for (const auto& child : *compounds) sum += child->a();
    return sum;
}

Atoms StructFormula::atoms() const {
    if (!compounds) {
        return {Atom::lookup(symbol.value_or("?"), isotopologue ? a() : 0, factor,
                             isotopologue ? AtomType::isotope : AtomType::atom)};
    }
    Atoms result;
    for (const auto& item : *compounds) {
        if (!item->compounds) {
            const auto token = item->atoms();
            result.insert(result.end(), token.begin(), token.end());
            continue;
        }
        // A group entry: its first node is the formula between the brackets (an empty group has none).
        result.push_back(Atom::lookup({}, 0, 1, AtomType::leftDelimiter));
        if (!item->compounds->empty()) {
            const auto inner = item->compounds->front()->atoms();
            result.insert(result.end(), inner.begin(), inner.end());
        }
        result.push_back(Atom::lookup({}, 0, item->factor, AtomType::rightDelimiter));
    }
    return result;
}

std::string StructFormula::markup() const {
    if (!compounds) {
        std::string text;
        if (isotopologue) text += fmt::format("!U{}!N", a());
        text += symbol.value_or("?");
        if (factor >= 2) text += fmt::format("!L{}!N", factor);
        return text;
    }
    std::string text;
    for (const auto& item : *compounds) {
        if (!item->compounds) {
            text += item->markup();
            continue;
        }
        text += "(";
        if (!item->compounds->empty()) text += item->compounds->front()->markup();
        text += ")";
        if (item->factor >= 2) text += fmt::format("!L{}!N", item->factor);
    }
    return text;
}

} // namespace chemistry

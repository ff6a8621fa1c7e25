// The harnesses of text that users type or paste into the windows: formula token texts and
// template lines on the clipboard.

#include "Harnesses.hpp"

#include <stdexcept>
#include <string>

#include "ChemistryUI/MoleculeToken/MoleculeToken.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenFieldController.hpp"
#include "ChemistryUI/SpectrumTemplate/TemplateTypeTransfer.hpp"
#include "HarnessSupport.hpp"

namespace fuzz {

namespace {

using chemistryui::MoleculeToken;
using chemistryui::MoleculeTokenFieldController;

// What a token's display text reads back as: the same token, except that a count of 0 is not
// shown and comes back as 1.
MoleculeToken shownForm(const MoleculeToken& token) {
    if (const auto* atom = token.atomValue(); atom && atom->count == 0)
        return MoleculeToken::atom(atom->massNumber, atom->element, 1);
    return token;
}

void checkReadBack(const MoleculeToken& token) {
    const auto back = MoleculeToken::fromString(token.description());
    if (!back || *back != shownForm(token))
        throw std::logic_error("the display text \"" + token.description() + "\" does not read back");
}

} // namespace

bool moleculeTokenText(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto token = MoleculeToken::fromString(text);
    if (token) checkReadBack(*token);
    // The same text pasted: comma-separated token texts, copied out and pasted again.
    const auto pasted = MoleculeTokenFieldController::paste(text);
    if (pasted) {
        for (const auto& each : *pasted) checkReadBack(each);
        const auto again = MoleculeTokenFieldController::paste(MoleculeTokenFieldController::copyText(*pasted));
        if (!again || again->size() != pasted->size())
            throw std::logic_error("copied tokens do not paste back");
    }
    return token.has_value() || pasted.has_value();
}

bool templateTypeTransfer(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto pasted = chemistryui::templateTypesFromTransferData(text);
    // What was pasted copies out and pastes back whole, in its order.
    const auto again = chemistryui::templateTypesFromTransferData(chemistryui::templateTypeTransferData(pasted));
    if (again.size() != pasted.size()) throw std::logic_error("copied template lines do not paste back");
    for (std::size_t i = 0; i < pasted.size(); ++i)
        if (again[i].uuid != pasted[i].uuid) throw std::logic_error("a pasted template line changed its uuid");
    detail::quietLogs(); // every refused line is logged
    return !pasted.empty();
}

} // namespace fuzz

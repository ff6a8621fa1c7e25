#pragma once

// Every decision of the formula token field, free of widgets: which typed text becomes a token,
// how tokens travel to and from a molecule, which element symbols complete a typed prefix, the
// menus of atom and closing-bracket tokens and which token a menu choice replaces, and what
// paste reads and copy writes. The widget (`MoleculeTokenField`) only shows and forwards.
//
//     auto controller = MoleculeTokenFieldController::make(
//         MoleculeTokenFieldController::tokensOf(moleculeBinding), Binding<bool>::constant(true));
//     controller->completions("c");   // {"¹²C", "⁵⁹Co", "⁴⁰Ca", ...} by atomic weight
//
// Main thread only. Writes to the tokens binding go through the main queue, after the call that
// caused them, and only when the tokens differ from the binding's.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Chemistry/Formulas/Molecule.hpp"
#include "ChemistryUI/MoleculeToken/FormulaText.hpp"
#include "ChemistryUI/MoleculeToken/MoleculeToken.hpp"
#include "UIExtensions/Binding.hpp"

namespace chemistryui {

using MoleculeTokens = std::vector<MoleculeToken>;

/// One object of the field: a finished token, or text that is still being typed.
using TokenFieldObject = std::variant<MoleculeToken, std::string>;

/// One item of a token's menu: a token text to choose, or a separator.
struct TokenMenuItem {
    std::string title;
    bool isSeparator = false;
    friend bool operator==(const TokenMenuItem&, const TokenMenuItem&) = default;
};

/// What a menu remembers of its token: the token and its position among the field's objects
/// when the menu was built (0 when it was not found there).
struct TokenMenuPayload {
    MoleculeToken token;
    std::size_t index = 0;
};

struct TokenMenu {
    std::vector<TokenMenuItem> items;
    TokenMenuPayload payload;
};

class MoleculeTokenFieldController : public std::enable_shared_from_this<MoleculeTokenFieldController> {
public:
    using TokensBinding = uiextensions::Binding<MoleculeTokens>;

    /// Tokens over a molecule: reading converts its atoms (atoms that give no token are left
    /// out), writing replaces only its atoms (`unknown` tokens give none) and keeps its id,
    /// abundance, multiplicity and markup. Changes of the molecule are changes of the tokens.
    static TokensBinding tokensOf(uiextensions::Binding<chemistry::Molecule> molecule);

    /// The symbols of the non-radioactive, not artificial elements in table order, then "(" and
    /// ")"; loads the element table first when it has not been loaded.
    static std::vector<std::string> elementCompletions();

    static std::shared_ptr<MoleculeTokenFieldController> make(TokensBinding tokens,
                                                              uiextensions::Binding<bool> isEditable,
                                                              std::vector<std::string> completions = elementCompletions());
    MoleculeTokenFieldController(TokensBinding tokens, uiextensions::Binding<bool> isEditable,
                                 std::vector<std::string> completions);

    const TokensBinding& tokens() const noexcept { return tokens_; }
    bool isEditable() const { return isEditable_.get(); }
    const uiextensions::Binding<bool>& isEditableBinding() const noexcept { return isEditable_; }
    const std::vector<std::string>& completionList() const noexcept { return completions_; }

    // Binding to field.
    /// The binding's tokens when their joined text differs from what the field was last given,
    /// which they then become; none when the field is to be left alone (an edit in progress
    /// stays untouched).
    std::optional<MoleculeTokens> tokensToShow();
    /// The joined text of the tokens the field was last given ("" before the first).
    const std::string& lastTokenString() const noexcept { return lastTokenString_; }

    // Field to binding.
    /// The objects to add for objects the field is about to add: tokens pass, text is read as
    /// token texts or a plain formula (readFormulaText); what cannot be read is left out.
    static MoleculeTokens tokensToAdd(const std::vector<TokenFieldObject>& objects);
    /// The field's tokens (unfinished text skipped) go to the binding in a main-queue task, when
    /// they differ from the binding's; `written` runs after a write.
    void updateTokens(const std::vector<TokenFieldObject>& objects, std::function<void()> written = {});
    /// The same at once; whether the binding was written.
    bool writeTokens(const MoleculeTokens& tokens);

    /// Where a charge typed at the end of a formula goes ("Ca2+": a cation of degree 2), before
    /// the tokens are written; without a handler the field holds a formula without charge and
    /// refuses charged text with its reason. None: the charge typed earlier no longer holds,
    /// because a formula without one was typed into the emptied field ("K2O" after "Ca2+"), and
    /// the ion is singly charged again.
    using ChargeHandler = std::function<void(const std::optional<FormulaCharge>&)>;
    /// `chargeWasTyped` says whether the ion's charge came from text typed into the field; it is
    /// written after the handler ran. An owner that outlives the field (the editor's page is
    /// built anew at each tab switch) keeps it, and clears it when the charge is set otherwise.
    void setChargeHandler(ChargeHandler handler,
                          uiextensions::Binding<bool> chargeWasTyped = uiextensions::Binding<bool>::stored(false)) {
        chargeHandler_ = std::move(handler);
        chargeWasTyped_ = std::move(chargeWasTyped);
    }
    /// Reads typed or pasted text as the field does (readFormulaText), with or without charge.
    FormulaReading read(std::string_view text) const;
    /// Hands the reading's charge, when it has one, to the handler; a reading without charge
    /// that starts a new formula (`startsFormula`: the field held no token) hands none, once,
    /// after a charge this field handed on.
    void takeCharge(const FormulaReading& reading, bool startsFormula);

    /// Completions of a typed prefix, by ascending atomic weight, each with the superscript mass
    /// number of its element's most abundant isotope; none when no entry starts with the prefix,
    /// empty when only brackets or no elements do.
    std::optional<std::vector<std::string>> completions(std::string_view substring) const;

    // Menus.
    /// Atom and closing-bracket tokens have a menu.
    static bool hasMenu(const TokenFieldObject& object);
    /// The menu of `token` among the field's `objects`; none for a token without menu.
    static std::optional<TokenMenu> menu(const MoleculeToken& token, const std::vector<TokenFieldObject>& objects);
    /// The objects with the chosen item's token in place of the payload's token: at the
    /// remembered index when that still holds it, else at its first position; none when the
    /// title is no token text or the token is gone.
    static std::optional<std::vector<TokenFieldObject>> applyMenuChoice(std::vector<TokenFieldObject> objects,
                                                                        std::string_view title,
                                                                        const TokenMenuPayload& payload);

    // Clipboard.
    /// The tokens of pasted text: pieces between "," (empty ones skipped, none trimmed), each
    /// one token text or a plain formula; none without text or when no piece gives a token.
    static std::optional<MoleculeTokens> paste(const std::optional<std::string>& text);
    /// The display texts joined by ",": the text that `paste` reads back.
    static std::string copyText(const MoleculeTokens& tokens);

    /// The display texts joined by single spaces.
    static std::string joinedTokenText(const MoleculeTokens& tokens);
    static MoleculeTokens tokensIn(const std::vector<TokenFieldObject>& objects);

private:
    TokensBinding tokens_;
    uiextensions::Binding<bool> isEditable_;
    std::vector<std::string> completions_;
    std::string lastTokenString_;
    ChargeHandler chargeHandler_;
    uiextensions::Binding<bool> chargeWasTyped_ = uiextensions::Binding<bool>::stored(false);
};

} // namespace chemistryui

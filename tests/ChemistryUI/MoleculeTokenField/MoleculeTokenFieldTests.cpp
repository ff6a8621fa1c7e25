/*
 * Drives the real token field with key presses, menus and the clipboard, and compares three
 * things: the chips shown, the text still in the editor and the molecule behind the binding. An
 * edit shows in the field at once but reaches the molecule only after queued work has run, so
 * tests call settle before they look at the molecule or the write counter. Checks placed before
 * settle are there to prove that delay. Changes to the molecule from outside bypass the binding's
 * setter, so the counter shows the field's own writes alone.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <vector>

#include "Chemistry/Formulas/Molecule.hpp"
#include "ChemistryUI/MoleculeToken/TokenFixtures.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using testing::atom;

// Keeps the molecule, the field over it and the number of writes. The field belongs to the window,
// so the pointer to it is good only while the window lives.
class MoleculeTokenFieldTest : public uiextensions::testing::WidgetTest {
protected:
    /// A field over `molecule` in a shown window; the molecule binding counts its writes.
    std::unique_ptr<QWidget> windowWithField(const std::string& markup) {
        // The molecule has to be set before the field is built, as the field shows its tokens from
        // the start.
        molecule = chemistry::Molecule::fromDescriptiveString(markup, 0);
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // The binding works on the fixture's molecule directly. A test can therefore change that
        // molecule and call refresh to act as some other part of the program.
        field = new MoleculeTokenField(uiextensions::Binding<chemistry::Molecule>(
                                           [this] { return molecule; },
                                           [this](const chemistry::Molecule& value) {
                                               molecule = value;
                                               ++writes;
                                           }),
                                       window.get());
        layout->addWidget(field);
        window->resize(420, 90);
        window->show();
        window->activateWindow();
        // Typing and completion depend on focus, so the editor gets it before a test sends its
        // first key.
        field->editor()->setFocus();
        // The caller must keep the returned window; dropping it deletes the field too.
        return window;
    }
    // Events come first since they may queue work, then the executor runs that work, and the
    // second round of events lets the widgets respond to the result.
    void settle() {
        QApplication::processEvents();
        executor->runUntilIdle();
        QApplication::processEvents();
    }
    /// Types text that QTest cannot type (it knows only ASCII keys).
    static void typeText(QWidget* widget, const QString& text) {
        // The text travels in the event itself with an unknown key code, so the editor inserts it
        // as it would a character from an input method or another keyboard layout.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }
    // Reads the molecule rather than the field, so a comparison with it proves that a write
    // arrived. Atoms that give no token are skipped.
    MoleculeTokens moleculeTokens() const {
        MoleculeTokens tokens;
        for (const auto& a : molecule.atoms)
            if (auto token = MoleculeToken::fromAtom(*a)) tokens.push_back(*token);
        return tokens;
    }

    chemistry::Molecule molecule;
    MoleculeTokenField* field = nullptr;
    int writes = 0;
};

TEST_F(MoleculeTokenFieldTest, TypedTextBecomesTokensAndTheMoleculeFollowsOncePerChange) {
    auto window = windowWithField("!U12!NC");
    EXPECT_EQ(field->shownTokens(), MoleculeTokens{atom(12, "C", 1)});
    // The comma ends the token: 13C2 becomes a chip at once and the comma itself does not stay in
    // the text.
    QTest::keyClicks(field->editor(), "13C2,");
    EXPECT_EQ(field->shownTokens(), (MoleculeTokens{atom(12, "C", 1), atom(13, "C", 2)}));
    EXPECT_EQ(writes, 0) << "the molecule is written after the event";
    settle();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(moleculeTokens(), (MoleculeTokens{atom(12, "C", 1), atom(13, "C", 2)}));

    // Text that cannot be read stays to be mended, and the field says why; script digits and
    // Return end a token as well.
    QTest::keyClicks(field->editor(), "xyz,");
    settle();
    EXPECT_EQ(writes, 1) << "nothing changed";
    EXPECT_EQ(field->editor()->text(), "xyz");
    EXPECT_EQ(field->problem(), "Could not read xyz: an element symbol starts with a capital letter, not xyz.");
    EXPECT_EQ(field->editor()->toolTip().toStdString(), *field->problem());
    field->editor()->clear();
    QTest::keyClicks(field->editor(), "O");
    typeText(field->editor(), "₂");
    // The text O₂ is not a chip yet, so the two earlier ones are all there is until Return ends
    // it.
    EXPECT_EQ(field->chipCount(), 2) << "still being typed";
    QTest::keyClick(field->editor(), Qt::Key_Return);
    settle();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(moleculeTokens(), (MoleculeTokens{atom(12, "C", 1), atom(13, "C", 2), atom(0, "O", 2)}));

    // Backspace at the tail's start takes the last token.
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(moleculeTokens(), (MoleculeTokens{atom(12, "C", 1), atom(13, "C", 2)}));

    // The field's own rewrite after each write is no change of the molecule.
    field->refresh();
    settle();
    EXPECT_EQ(writes, 3);
}

TEST_F(MoleculeTokenFieldTest, AChangeFromOutsideIsShownWithoutBeingWrittenBackAndLeavesTypingAlone) {
    auto window = windowWithField("!U12!NC");
    QTest::keyClicks(field->editor(), "O");
    // Refreshing with unchanged tokens must not rebuild the field, or the O being typed would be
    // lost.
    field->refresh();
    EXPECT_EQ(field->editor()->text(), "O") << "unchanged tokens leave an edit in progress alone";

    // Assigning the molecule directly skips the setter, so any write counted at the end would be
    // the field sending the change back.
    molecule = chemistry::Molecule::fromDescriptiveString("!U1!NH!L2!N", 0);
    field->refresh();
    settle();
    EXPECT_EQ(field->shownTokens(), MoleculeTokens{atom(1, "H", 2)});
    EXPECT_EQ(field->editor()->text(), "O");
    EXPECT_EQ(writes, 0);
}

TEST_F(MoleculeTokenFieldTest, UnknownTokensAreGoneAfterAWriteAndReadBack) {
    auto window = windowWithField("!U12!NC");
    molecule.atoms.push_back(chemistry::Atom::make("Xx", nullptr, 0, 1, chemistry::AtomType::unknown));
    field->refresh();
    // An unknown atom is shown as long as nobody edits. Tokens are turned into atoms only on a
    // write, and that is when it drops out.
    EXPECT_EQ(field->shownTokens(), (MoleculeTokens{atom(12, "C", 1), MoleculeToken::unknown()}));
    QTest::keyClicks(field->editor(), "O,");
    settle();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(field->shownTokens(), (MoleculeTokens{atom(12, "C", 1), atom(0, "O", 1)}));
}

TEST_F(MoleculeTokenFieldTest, ACompletionBecomesAnIsotopeToken) {
    auto window = windowWithField("");
    QTest::keyClicks(field->editor(), "c");
    // The test looks into the completer's model to see which entries the typed text left; the cast
    // gives null if the model is of another class.
    auto* model = qobject_cast<QStringListModel*>(field->completer()->model());
    ASSERT_TRUE(model);
    ASSERT_FALSE(model->stringList().isEmpty());
    EXPECT_EQ(model->stringList().front(), "¹²C");
    EXPECT_TRUE(field->completer()->popup()->isVisible());

    // The text is now c(, so the list must be emptied, not left with the matches for c.
    QTest::keyClicks(field->editor(), "(");
    EXPECT_TRUE(model->stringList().isEmpty()) << "no element starts with c(";

    field->editor()->clear();
    QTest::keyClicks(field->editor(), "c");
    auto* popup = field->completer()->popup();
    // Return goes to the popup with its first row current, as when a user picks an entry. The
    // lower-case c alone would not be read as an element, so the token can only come from the
    // completion.
    popup->setCurrentIndex(popup->model()->index(0, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    settle();
    EXPECT_EQ(field->shownTokens(), MoleculeTokens{atom(12, "C", 1)});
    EXPECT_TRUE(field->editor()->text().isEmpty());
    EXPECT_EQ(moleculeTokens(), MoleculeTokens{atom(12, "C", 1)});
}

// Keys reach the field as the window system hands them on: to the completion list while it is
// open. Return there makes one token: the element as typed, or the completion picked with the
// arrow keys.
TEST_F(MoleculeTokenFieldTest, ReturnInTheOpenCompletionListMakesOneToken) {
    // The mass tells which token was made. For Fe, 55.845 means the element as typed and 55.935
    // the picked isotope, a gap far wider than the tolerance of 0.001. Both values are equal for
    // Na, so there the number of chips and writes is what counts.
    const struct {
        const char* typed;
        double typedMass;  ///< the element as found in nature (u)
        double pickedMass; ///< its most abundant isotope, the list's first entry (u)
    } cases[] = {
        {"Na", 22.990, 22.990},
        {"Fe", 55.845, 55.935},
        {"Ca", 40.078, 39.963},
    };
    for (const auto& c : cases) {
        for (const bool pick : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (pick ? ", picked" : ", as typed"));
            auto window = windowWithField("");
            // All passes share one fixture, so the counter starts again with each new window.
            writes = 0;
            QApplication::setActiveWindow(window.get());
            // Keys are sent to the window and not to the editor, so they take the route through
            // the open popup that this test is about.
            QWindow* keys = window->windowHandle();
            ASSERT_TRUE(keys);
            for (const char* k = c.typed; *k; ++k) QTest::keyClick(keys, *k);
            ASSERT_TRUE(field->completer()->popup()->isVisible());
            // Without an open and active popup the keys would go straight to the editor and the
            // test would pass without testing its case.
            ASSERT_EQ(QApplication::activePopupWidget(), field->completer()->popup());
            // The list opens with no entry picked, so one step down selects the first and Return
            // alone keeps the typed text.
            if (pick) QTest::keyClick(keys, Qt::Key_Down);
            QTest::keyClick(keys, Qt::Key_Return);
            settle();
            EXPECT_EQ(field->chipCount(), 1);
            EXPECT_FALSE(field->completer()->popup()->isVisible());
            EXPECT_TRUE(field->editor()->text().isEmpty());
            // A single write shows that Return was handled once, not by both the popup and the
            // editor.
            EXPECT_EQ(writes, 1);
            EXPECT_NEAR(molecule.mass(), pick ? c.pickedMass : c.typedMass, 0.001);
        }
    }
}

TEST_F(MoleculeTokenFieldTest, AChipMenuChoiceReplacesTheToken) {
    auto window = windowWithField("(!U12!NC!U1!NH!L3!N)!L2!N");
    // The chips are the opening bracket at 0, ¹²C at 1, ¹H₃ at 2 and the closing bracket with its
    // count at 3; the menus below are opened by these positions.
    ASSERT_EQ(field->chipCount(), 4);
    EXPECT_EQ(field->openTokenMenu(0), nullptr) << "an opening bracket has no menu";
    QMenu* menu = field->openTokenMenu(1);
    ASSERT_TRUE(menu);
    QAction* heavy = nullptr;
    // Just the top level is searched, which is enough as isotopes are not put into submenus.
    for (auto* action : menu->actions())
        if (action->text() == "¹³C") heavy = action;
    ASSERT_TRUE(heavy);
    heavy->trigger();
    menu->close();
    // The choice is applied to the field, but the write to the molecule waits like that of a typed
    // token.
    EXPECT_EQ(writes, 0);
    settle();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(moleculeTokens(), (MoleculeTokens{MoleculeToken::leftDelimiter(), atom(13, "C", 1), atom(1, "H", 3),
                                                MoleculeToken::rightDelimiter(2)}));

    // Counts from ten on sit in submenus of ten, so that the menu fits the screen.
    QMenu* bracket = field->openTokenMenu(3);
    ASSERT_TRUE(bracket);
    QStringList titles;
    for (auto* action : bracket->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{")", ")₂", ")₃", ")₄", ")₅", ")₆", ")₇", ")₈", ")₉", ")₁₀ … )₁₉", ")₂₀ … )₂₉",
                                   ")₃₀ … )₃₉", ")₄₀ … )₄₄"}));
    // Nine single entries for the counts 1 to 9 fill the positions 0 to 8, so position 9 is the
    // first submenu, with the ten counts from 10 to 19. The last range holds only 40 to 44.
    ASSERT_TRUE(bracket->actions().at(9)->menu());
    EXPECT_EQ(bracket->actions().at(9)->menu()->actions().size(), 10);
    // Position 3 is the title for count 4, since the list starts with count 1 at position 0.
    bracket->actions().at(3)->trigger();
    settle();
    EXPECT_EQ(field->shownTokens().back(), MoleculeToken::rightDelimiter(4));
}

TEST_F(MoleculeTokenFieldTest, CopyWritesTheSelectionThatPasteReadsBack) {
    auto window = windowWithField("!U13!NC!L2!N!U16!NO");
    // A known text on the clipboard makes it visible if copying without a selection overwrote it.
    QGuiApplication::clipboard()->setText("kept");
    QTest::keyClick(field->editor(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept") << "no selection: the clipboard stays";

    field->selectAllTokens();
    QTest::keyClick(field->editor(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "¹³C₂,¹⁶O");
    // The copied tokens are removed first, so what the molecule holds after the paste can come
    // only from the clipboard.
    QTest::keyClick(field->editor(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(field->chipCount(), 0);
    QTest::keyClick(field->editor(), Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(moleculeTokens(), (MoleculeTokens{atom(13, "C", 2), atom(16, "O", 1)}));

    QGuiApplication::clipboard()->setText("xyz");
    QTest::keyClick(field->editor(), Qt::Key_V, Qt::ControlModifier);
    settle();
    // The two chips are those pasted before. Unlike typed text, pasted text that cannot be read is
    // not left in the editor, but the problem is still reported.
    EXPECT_EQ(field->chipCount(), 2);
    EXPECT_TRUE(field->editor()->text().isEmpty()) << "text without tokens pastes nothing";
    EXPECT_TRUE(field->problem());
}

TEST_F(MoleculeTokenFieldTest, PlainFormulasAreReadAsTypedOrPastedAndUndoTakesTokenEditsBack) {
    auto window = windowWithField("");
    // K2O is no single token, so the field has to split it into K₂ and O when Return ends the
    // entry.
    QTest::keyClicks(field->editor(), "K2O");
    QTest::keyClick(field->editor(), Qt::Key_Return);
    settle();
    EXPECT_EQ(moleculeTokens(), (MoleculeTokens{atom(0, "K", 2), atom(0, "O", 1)}));
    EXPECT_TRUE(field->editor()->text().isEmpty());
    EXPECT_FALSE(field->problem());

    QGuiApplication::clipboard()->setText("C6H5OH");
    QTest::keyClick(field->editor(), Qt::Key_V, Qt::ControlModifier);
    settle();
    // A paste adds to the tokens already there and keeps the order written. The O and H at the end
    // are not merged with earlier atoms of the same element, so C6H5OH gives four tokens.
    EXPECT_EQ(moleculeTokens(), (MoleculeTokens{atom(0, "K", 2), atom(0, "O", 1), atom(0, "C", 6), atom(0, "H", 5),
                                                atom(0, "O", 1), atom(0, "H", 1)}));

    // Ctrl+Z takes back the paste, then the typed formula; Ctrl+Shift+Z brings the formula again.
    QTest::keyClick(field->editor(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(moleculeTokens(), (MoleculeTokens{atom(0, "K", 2), atom(0, "O", 1)}));
    // Each entry is one step however many tokens it made: the first undo removed four and this one
    // removes two, down to an empty field.
    QTest::keyClick(field->editor(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(moleculeTokens().empty());
    QTest::keyClick(field->editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(moleculeTokens(), (MoleculeTokens{atom(0, "K", 2), atom(0, "O", 1)}));

    // Typing in the tail is undone first, as in any text field.
    QTest::keyClicks(field->editor(), "Na");
    // With text in the editor the undo belongs to that text and leaves the two chips alone. Only
    // with an empty editor do the undos above reach the tokens.
    QTest::keyClick(field->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(field->editor()->text().isEmpty());
    EXPECT_EQ(field->chipCount(), 2);
}

TEST_F(MoleculeTokenFieldTest, SwitchingToReadOnlyWhileEditingMovesTheFocusAway) {
    // Both bindings store their own value, so the test can switch editing off and read the tokens
    // without a molecule.
    auto editable = uiextensions::Binding<bool>::stored(true);
    auto tokens = uiextensions::Binding<MoleculeTokens>::stored({atom(0, "C", 1)});
    QWidget window;
    window.setFocusPolicy(Qt::StrongFocus);
    auto* container = new QWidget(&window);
    // The container must accept focus, since it is where the focus is expected to go when the
    // editor gives it up.
    container->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(container);
    auto* readOnly = new MoleculeTokenField(tokens, editable, container);
    layout->addWidget(readOnly);
    window.resize(420, 90);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    readOnly->editor()->setFocus();
    ASSERT_TRUE(readOnly->editor()->hasFocus());

    // Switching the binding is all the test does; the field has to notice the change by itself,
    // and settle gives it the chance.
    editable.set(false);
    settle();
    EXPECT_TRUE(readOnly->editor()->isReadOnly());
    EXPECT_FALSE(readOnly->editor()->hasFocus());
    EXPECT_TRUE(container->hasFocus());
    // Read-only covers the menus too: the same carbon chip would offer one while editable.
    EXPECT_EQ(readOnly->openTokenMenu(0), nullptr);
    // Keys are still delivered to the editor although it has lost the focus, so this checks that
    // it refuses the input itself.
    QTest::keyClicks(readOnly->editor(), "O,");
    settle();
    EXPECT_EQ(tokens.get(), MoleculeTokens{atom(0, "C", 1)});

    // Not focused: only read-only again.
    editable.set(true);
    settle();
    editable.set(false);
    settle();
    EXPECT_TRUE(readOnly->editor()->isReadOnly());
    // The container had the focus before this second round and must still have it at the end:
    // switching an unfocused field takes no focus from others.
    EXPECT_TRUE(container->hasFocus());
}

} // namespace
} // namespace chemistryui

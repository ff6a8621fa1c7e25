/*
 * Binds the identifier fields and the note to the view model and keeps a drawing of the SMILES
 * text in step with it. Model changes reach refresh(), which hands a new text to the drawing on
 * screen or calls rebuildDrawing() when one has to be created or removed. Flipping a switch, or a
 * palette change between light and dark, also rebuilds, since options and theme are applied while
 * a drawing is built. The switches are created once and move from one drawing to the next, so they
 * must be taken off a drawing before it is deleted.
 */
#include "ChemistryUI/LineTypeEditor/LineTypeEditorMoleculeView.hpp"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "SmilesDrawer/Options/Theme.hpp"
#include "SmilesDrawer/Qt/SmilesWidget.hpp"

namespace chemistryui {

namespace {

using Model = LineTypeEditorViewModel;

// The two heights are in pixels, the font size in points.
constexpr int drawingHeight = 300;
constexpr int noteHeight = 100;
constexpr int noteFontSize = 14;

const char* const smilesHelp =
    "The Simplified Molecular Input Line Entry System (SMILES) is a specification in the form of a line notation "
    "for describing the structure of chemical species using short ASCII strings.";
const char* const inChIHelp =
    "The International Chemical Identifier is a textual identifier for chemical substances, designed to provide a "
    "standard way to encode molecular information and to facilitate the search for such information in databases "
    "and on the web.";

} // namespace

LineTypeEditorMoleculeView::LineTypeEditorMoleculeView(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent)
    : LineTypeEditorPage(std::move(model), parent) {
    auto* layout = new QVBoxLayout(this);
    QFormLayout* identifiers = addSection(this, layout);
    pubChem_ = textField(member(&Model::pubChem, &Model::setPubChem), "PubChem",
                         [this] { smiles_->setFocus(Qt::OtherFocusReason); });
    pubChem_->setToolTip(QStringLiteral("PubChem data base ID."));
    identifiers->addRow(QStringLiteral("PubChem"), pubChem_);
    smiles_ = textField(member(&Model::smiles, &Model::setSmiles), "SMILES",
                        [this] { inChI_->setFocus(Qt::OtherFocusReason); });
    smiles_->setToolTip(QString::fromUtf8(smilesHelp));
    // While typing, the drawing says inline what does not parse; a finished text alerts.
    connect(smiles_, &QLineEdit::editingFinished, this, [this] {
        if (drawing_) drawing_->commit();
    });
    identifiers->addRow(QStringLiteral("SMILES"), smiles_);
    // noteEditor() is called when Return is pressed, not here, where the note does not exist yet.
    inChI_ = textField(member(&Model::inChI, &Model::setInChI), "InChI",
                       [this] { noteEditor()->setFocus(Qt::OtherFocusReason); });
    inChI_->setToolTip(QString::fromUtf8(inChIHelp));
    identifiers->addRow(QStringLiteral("InChI"), inChI_);

    // Added empty to hold its place between the identifiers and the note; rebuildDrawing() fills
    // it and hides it while there is no text.
    drawingSection_ = new QGroupBox(this);
    drawingLayout_ = new QVBoxLayout(drawingSection_);
    layout->addWidget(drawingSection_);

    // The switches float over the drawing's bottom-trailing corner.
    switches_ = new QWidget(this);
    auto* row = new QHBoxLayout(switches_);
    row->setContentsMargins(0, 0, 0, 0);
    // Each switch gets the address of its flag, which rebuildDrawing() reads when it sets up a
    // drawing.
    hydrogens_ = addSwitch(QStringLiteral("h.circle"), QStringLiteral("H"), &explicitHydrogens_);
    carbons_ = addSwitch(QStringLiteral("c.circle"), QStringLiteral("C"), &terminalCarbons_);
    // Without developer mode debug_ stays null, so later uses have to test it.
    if (this->model()->developer) {
        debug_ = addSwitch(QStringLiteral("ladybug"), QStringLiteral("\U0001F41E"), &drawerDebug_);
        debug_->setToolTip(QStringLiteral("Toggles between the normal and the debug mode."));
    }

    auto* noteSection = new QGroupBox(this);
    auto* noteLayout = new QVBoxLayout(noteSection);
    QFont font;
    font.setPointSize(noteFontSize);
    note_.emplace(uiextensions::MacEditorTextView::Value{
        .text = member(&Model::note, &Model::setNote), .isEditable = true, .scrollToEnd = false, .font = font});
    auto* editor = note_->makeView(noteSection);
    editor->setFixedHeight(noteHeight);
    noteLayout->addWidget(editor);
    layout->addWidget(noteSection);
    layout->addStretch(1);
    note_->updateView();
    // drawnDark_ is still empty here, so this first refresh goes through rebuildDrawing() even
    // when there is no text, and that hides the empty section.
    refresh();
}

LineTypeEditorMoleculeView::~LineTypeEditorMoleculeView() = default;

// Valid only once the constructor has made the note's view.
QPlainTextEdit* LineTypeEditorMoleculeView::noteEditor() const { return note_->view()->textView(); }

// Adds a small toggle to the row of switches. The click handler keeps `state`, so it must point to
// something that lives as long as the button, such as a member of this view.
QToolButton* LineTypeEditorMoleculeView::addSwitch(const QString& symbol, const QString& fallback, bool* state) {
    auto* button = new QToolButton(switches_);
    button->setAutoRaise(true);
    button->setIcon(QIcon::fromTheme(symbol));
    // A theme without this icon gives a null one; the letter then keeps the button readable.
    if (button->icon().isNull()) button->setText(fallback);
    button->setObjectName(symbol);
    button->setFixedSize(16 + 4, 16 + 4);
    switches_->layout()->addWidget(button);
    paintSwitch(button, *state);
    connect(button, &QToolButton::clicked, this, [this, button, state] {
        *state = !*state;
        paintSwitch(button, *state);
        // The drawing takes its options when it is set up, so a flipped flag shows only after a
        // rebuild.
        rebuildDrawing();
    });
    return button;
}

// Shows the state by colour alone. The colours come from the view's palette and are fixed in the
// button's own, so changeEvent() has to paint again when the view's palette changes.
void LineTypeEditorMoleculeView::paintSwitch(QToolButton* button, bool on) {
    QPalette palette = button->palette();
    const QColor color = this->palette().color(on ? QPalette::Highlight : QPalette::PlaceholderText);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    button->setPalette(palette);
    button->setProperty("on", on);
}

// Lightness runs from 0 to 255: a window grey of 32 counts as dark, one of 240 as light.
bool LineTypeEditorMoleculeView::drawsDark() const { return palette().color(QPalette::Window).lightness() < 128; }

void LineTypeEditorMoleculeView::rebuildDrawing() {
    const QString text = QString::fromStdString(model()->smiles());
    if (drawing_) {
        // Moving the switches back to the view comes before the deletion, which would otherwise
        // take them along as children. The old drawing is hidden because it lives on until the
        // event loop deletes it, and the null pointer stops placeSwitches() from using it.
        switches_->hide();
        switches_->setParent(this); // the switches outlive the drawing they float over
        drawing_->deleteLater();
        drawing_->hide();
        drawing_ = nullptr;
    }
    // Recorded before the return for an empty text, so that refresh() sees the empty text as dealt
    // with and does not rebuild on each later change.
    drawnText_ = text;
    drawnDark_ = drawsDark();
    drawingSection_->setVisible(!text.isEmpty());
    if (text.isEmpty()) {
        switches_->hide();
        return;
    }
    // A finished text that does not parse alerts through the editor's model, which the sheet shows.
    drawing_ = new smilesdrawer::SmilesWidget(
        [model = std::weak_ptr<LineTypeEditorViewModel>(model())](const platform::Alert& alert) {
            // The model is held weakly: an alert that comes after the editor's model is gone is
            // dropped.
            if (const auto editor = model.lock()) editor->setAlert(alert);
        },
        drawingSection_);
    drawing_->setFixedHeight(drawingHeight);
    drawing_->setDrawerTheme(*drawnDark_ ? smilesdrawer::Theme::solarizedDark : smilesdrawer::Theme::solarized);
    drawing_->setAtomVisualization(smilesdrawer::DrawerOptions::AtomVisualization::default_);
    drawing_->setExplicitHydrogens(explicitHydrogens_);
    drawing_->setTerminalCarbons(terminalCarbons_);
    drawing_->setDrawerDebug(drawerDebug_);
    // The text goes in after theme and options, so its first layout already uses them.
    drawing_->setText(text);
    drawingLayout_->addWidget(drawing_);
    drawing_->show();
    // Changing the parent hides a widget in Qt, hence the show() below; raise() then puts the
    // switches above the drawing's other children.
    switches_->setParent(drawing_);
    drawing_->installEventFilter(this);
    // The parser's message wraps beside the switches instead of running under them.
    switches_->adjustSize();
    // The 4 pixels are a gap between the message and the switches.
    drawing_->setMessageTrailingInset(switches_->width() + 4);
    placeSwitches();
    switches_->show();
    switches_->raise();
}

// Puts the switches in the bottom right corner: in a drawing of 500 by 300, switches of 46 by 20
// go to (454, 280). Without a drawing there is no corner, and nothing moves.
void LineTypeEditorMoleculeView::placeSwitches() {
    if (!drawing_) return;
    switches_->adjustSize();
    switches_->move(drawing_->width() - switches_->width(), drawing_->height() - switches_->height());
}

bool LineTypeEditorMoleculeView::eventFilter(QObject* watched, QEvent* event) {
    // The layout may give the drawing a new width at any time, and the switches are in no layout
    // of the drawing, so they are moved by hand. The event is only watched and still reaches the
    // drawing.
    if (watched == drawing_ && event->type() == QEvent::Resize) placeSwitches();
    return LineTypeEditorPage::eventFilter(watched, event);
}

void LineTypeEditorMoleculeView::refresh() {
    refreshFields();
    // The note's own typing comes back as a change: only another text is written into it.
    if (note_ && note_->view() && noteEditor()->toPlainText().toStdString() != model()->note()) note_->updateView();
    // The drawing follows every edit of the text, and nothing else of the line type; a new text
    // goes to the drawing on screen, which keeps its previous result while the text is laid out.
    const QString text = QString::fromStdString(model()->smiles());
    // From "CC" to "CCO" the drawing stays and gets the new text. From "CCO" to an empty text, or
    // from empty to "C", rebuildDrawing() removes or creates it. When another field changed, the
    // text equals drawnText_ and neither branch runs.
    if (drawing_ && drawnDark_ && !text.isEmpty() && text != drawnText_) {
        drawnText_ = text;
        drawing_->setText(text);
    } else if (text != drawnText_ || !drawnDark_) {
        rebuildDrawing();
    }
}

void LineTypeEditorMoleculeView::changeEvent(QEvent* event) {
    LineTypeEditorPage::changeEvent(event);
    // The drawing's theme is either light or dark, so a palette change that stays on the same side
    // needs no rebuild. Before the first build drawnDark_ is empty and there is nothing to
    // compare.
    if (event->type() == QEvent::PaletteChange && drawnDark_ && *drawnDark_ != drawsDark()) rebuildDrawing();
    if (event->type() == QEvent::PaletteChange) {
        // The switches follow any palette change, as their colours were copied from the old
        // palette. The null tests cover an event that comes before they are created.
        if (hydrogens_) paintSwitch(hydrogens_, explicitHydrogens_);
        if (carbons_) paintSwitch(carbons_, terminalCarbons_);
        if (debug_) paintSwitch(debug_, drawerDebug_);
    }
}

} // namespace chemistryui

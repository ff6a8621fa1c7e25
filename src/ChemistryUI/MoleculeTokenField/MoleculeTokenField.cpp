#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QToolTip>

#include "ChemistryUI/MoleculeToken/FormulaText.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Platform/Concurrency/Executor.hpp"

namespace chemistryui {

namespace {

constexpr int margin = 4;
constexpr int spacing = 3;
constexpr int minimumTailWidth = 48;

QString qt(const std::string& text) { return QString::fromStdString(text); }

/// Counts from this one on go into submenus of ten, so that a token's menu fits the screen.
constexpr std::int64_t firstGroupedCount = 10;

/// The count or multiplier a menu title sets; 0 for a title of no atom or closing bracket.
std::int64_t countOf(const std::string& title) {
    const auto token = MoleculeToken::fromString(title);
    if (!token) return 0;
    if (const auto* atom = token->atomValue()) return atom->count;
    if (const auto* bracket = token->rightDelimiterValue()) return bracket->multiplier;
    return 0;
}

} // namespace

/// One token as a rounded chip; selectable, with a context menu for atoms and closing brackets.
class TokenChip : public QLabel {
public:
    TokenChip(MoleculeToken token, MoleculeTokenField* field, QWidget* parent)
        : QLabel(qt(token.description()), parent), token_(std::move(token)), field_(field) {
        setAlignment(Qt::AlignCenter);
        setContentsMargins(7, 1, 7, 1);
        setFocusPolicy(Qt::NoFocus);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        setAttribute(Qt::WA_Hover);
    }

    const MoleculeToken& token() const noexcept { return token_; }
    bool isSelected() const noexcept { return selected_; }
    void setSelected(bool selected) {
        if (selected_ == selected) return;
        selected_ = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Highlight);
        if (!selected_) fill.setAlphaF(0.22f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setPen(palette().color(selected_ ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    void mousePressEvent(QMouseEvent* event) override {
        field_->chipPressed(this, event->modifiers());
        QLabel::mousePressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        const auto found = std::find(field_->chips_.begin(), field_->chips_.end(), this);
        if (found == field_->chips_.end()) return;
        field_->openTokenMenu(static_cast<int>(found - field_->chips_.begin()), event->globalPos());
    }

private:
    MoleculeToken token_;
    MoleculeTokenField* field_;
    bool selected_ = false;
};

MoleculeTokenField::MoleculeTokenField(uiextensions::Binding<chemistry::Molecule> molecule, QWidget* parent)
    : MoleculeTokenField(MoleculeTokenFieldController::tokensOf(std::move(molecule)),
                         uiextensions::Binding<bool>::constant(true), parent) {}

MoleculeTokenField::MoleculeTokenField(MoleculeTokenFieldController::TokensBinding tokens,
                                       uiextensions::Binding<bool> isEditable, QWidget* parent)
    : MoleculeTokenField(MoleculeTokenFieldController::make(std::move(tokens), std::move(isEditable)), parent) {}

MoleculeTokenField::MoleculeTokenField(std::shared_ptr<MoleculeTokenFieldController> controller, QWidget* parent)
    : QScrollArea(parent), controller_(std::move(controller)) {
    build();
    refresh();
    // In a sheet, the chips and the tail being typed are one field of typed work.
    uiextensions::markAsTypedField(this, [this] {
        QString shown;
        for (const auto& token : shownTokens()) shown += QString::fromStdString(token.description()) + QLatin1Char(',');
        return QVariant(shown + QLatin1Char('|') + (editor_ ? editor_->text() : QString()));
    });
    tokenChanges_ = uiextensions::refreshOnChange(controller_->tokens(), this);
    editableChanges_ = uiextensions::refreshOnChange(controller_->isEditableBinding(), this);
}

MoleculeTokenField::~MoleculeTokenField() {
    // The base class deletes the editor after this part of the field is gone; its focus-out on
    // the way (editingFinished) and its events must not reach the field any more.
    if (editor_) {
        editor_->removeEventFilter(this);
        QObject::disconnect(editor_, nullptr, this, nullptr);
    }
    if (completer_) completer_->popup()->removeEventFilter(this);
}

void MoleculeTokenField::build() {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    canvas_ = new QWidget;
    canvas_->setAutoFillBackground(true);
    canvas_->setBackgroundRole(QPalette::Base);
    canvas_->installEventFilter(this);
    setWidget(canvas_);
    viewport()->setBackgroundRole(QPalette::Base);

    editor_ = new QLineEdit(canvas_);
    editor_->setFrame(false);
    editor_->installEventFilter(this);
    // Without a background of its own the tail sits on the field's base.
    editor_->setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusProxy(editor_);

    completionModel_ = new QStringListModel(this);
    completer_ = new QCompleter(completionModel_, this);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setWidget(editor_);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& completion) { chooseCompletion(completion); });
    // Return in the open list is ours (see eventFilter): the completer would hand it to the
    // tail, which ends its text as a token, and then complete it, a second token.
    completer_->popup()->installEventFilter(this);

    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.contains(QLatin1Char(','))) tokenizeTail(false);
        updateCompletions(editor_->text());
    });
    // Return and leaving the field end the token being typed.
    connect(editor_, &QLineEdit::editingFinished, this, [this] { tokenizeTail(true); });
    wasEditable_ = true;
}

void MoleculeTokenField::refresh() {
    if (auto tokens = controller_->tokensToShow()) {
        setChips(*tokens);
        committed_ = *tokens;
    }
    const bool editable = controller_->isEditable();
    const bool wasEditable = wasEditable_;
    wasEditable_ = editable;
    editor_->setReadOnly(!editable);
    if (!editable && completer_->popup()->isVisible()) completer_->popup()->hide();
    if (wasEditable && !editable && editor_->hasFocus()) {
        // Moving the focus inside the call that changed the binding would end an edit that is
        // still being handled; afterwards it goes to the field's container.
        platform::mainQueue()->execute([field = QPointer<MoleculeTokenField>(this)] {
            if (!field || !field->editor_->hasFocus()) return;
            QWidget* container = field->parentWidget();
            field->editor_->clearFocus();
            if (container) container->setFocus(Qt::OtherFocusReason);
            else if (QWidget* window = field->window(); window && window != field) window->setFocus(Qt::OtherFocusReason);
        });
    }
}

void MoleculeTokenField::commitEditing() {
    tokenizeTail(true);
    if (controller_->writeTokens(shownTokens())) refresh();
}

MoleculeTokens MoleculeTokenField::shownTokens() const {
    MoleculeTokens tokens;
    for (const auto* chip : chips_) tokens.push_back(chip->token());
    return tokens;
}

std::vector<TokenFieldObject> MoleculeTokenField::objects() const {
    std::vector<TokenFieldObject> objects;
    for (const auto* chip : chips_) objects.emplace_back(chip->token());
    if (!editor_->text().isEmpty()) objects.emplace_back(editor_->text().toStdString());
    return objects;
}

QWidget* MoleculeTokenField::chip(int index) const {
    return index >= 0 && index < chipCount() ? chips_[static_cast<std::size_t>(index)] : nullptr;
}

void MoleculeTokenField::setChips(const MoleculeTokens& tokens) {
    // The binding's own value is shown, not typed: the tail keeps its text and hears nothing.
    const QSignalBlocker blocker(editor_);
    for (auto* chip : chips_) chip->deleteLater(), chip->hide();
    chips_.clear();
    for (const auto& token : tokens) {
        auto* chip = new TokenChip(token, this, canvas_);
        chip->show();
        chips_.push_back(chip);
    }
    relayout();
}

void MoleculeTokenField::insertChips(const MoleculeTokens& tokens) {
    for (const auto& token : tokens) {
        auto* chip = new TokenChip(token, this, canvas_);
        chip->show();
        chips_.push_back(chip);
    }
    relayout();
}

void MoleculeTokenField::removeChips(const std::vector<int>& indexes) {
    std::vector<int> sorted = indexes;
    std::sort(sorted.rbegin(), sorted.rend());
    for (int index : sorted) {
        if (index < 0 || index >= chipCount()) continue;
        auto* chip = chips_[static_cast<std::size_t>(index)];
        chips_.erase(chips_.begin() + index);
        chip->hide();
        chip->deleteLater();
    }
    relayout();
}

void MoleculeTokenField::tokenizeTail(bool all) {
    if (!controller_->isEditable()) return;
    const QString text = editor_->text();
    if (text.isEmpty()) return;
    QStringList pieces = text.split(QLatin1Char(','));
    QString rest = all ? QString() : pieces.takeLast();
    if (all && pieces.isEmpty()) return;
    // A piece that cannot be read stays in the tail, to be mended, and the field says why.
    const auto reading = controller_->read(pieces.join(QLatin1Char(',')).toStdString());
    QStringList kept;
    for (const auto& piece : reading.unread) kept << qt(piece);
    if (!rest.isEmpty()) kept << rest;
    {
        const QSignalBlocker blocker(editor_);
        editor_->setText(kept.join(QLatin1Char(',')));
    }
    if (editor_->text().isEmpty()) completer_->popup()->hide();
    showProblem(reading.problem);
    if (reading.tokens.empty()) return;
    controller_->takeCharge(reading, chips_.empty());
    insertChips(reading.tokens);
    userChanged();
}

void MoleculeTokenField::showProblem(const std::optional<std::string>& problem) {
    problem_ = problem;
    editor_->setToolTip(problem ? qt(*problem) : QString());
    if (problem)
        QToolTip::showText(editor_->mapToGlobal(QPoint(0, editor_->height())), qt(*problem), editor_);
    else
        QToolTip::hideText();
}

void MoleculeTokenField::undoTokens() {
    if (undo_.empty() || !controller_->isEditable()) return;
    redo_.push_back(shownTokens());
    restore(undo_.back());
    undo_.pop_back();
}

void MoleculeTokenField::redoTokens() {
    if (redo_.empty() || !controller_->isEditable()) return;
    undo_.push_back(shownTokens());
    restore(redo_.back());
    redo_.pop_back();
}

void MoleculeTokenField::restore(const MoleculeTokens& tokens) {
    setChips(tokens);
    committed_ = tokens;
    controller_->updateTokens(objects(), [field = QPointer<MoleculeTokenField>(this)] {
        if (field) field->refresh();
    });
}

void MoleculeTokenField::updateCompletions(const QString& typed) {
    const auto offered = typed.isEmpty() ? std::nullopt : controller_->completions(typed.toStdString());
    if (!offered || offered->empty()) {
        completionModel_->setStringList({});
        completer_->popup()->hide();
        return;
    }
    QStringList list;
    for (const auto& completion : *offered) list << qt(completion);
    completionModel_->setStringList(list);
    completer_->complete();
    // The list opens with no completion chosen: Return then takes the text as typed ("Fe" the
    // element as found in nature), and only a completion picked with the arrow keys or the mouse
    // replaces it.
    completer_->popup()->setCurrentIndex(QModelIndex());
}

void MoleculeTokenField::chooseCompletion(const QString& completion) {
    {
        const QSignalBlocker blocker(editor_);
        editor_->setText(completion);
    }
    tokenizeTail(true);
}

void MoleculeTokenField::chipPressed(TokenChip* chip, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        chip->setSelected(!chip->isSelected());
    } else {
        for (auto* other : chips_) other->setSelected(other == chip);
    }
    editor_->setFocus(Qt::MouseFocusReason);
}

void MoleculeTokenField::setSelected(int index, bool selected) {
    if (index >= 0 && index < chipCount()) chips_[static_cast<std::size_t>(index)]->setSelected(selected);
}

std::vector<int> MoleculeTokenField::selectedIndexes() const {
    std::vector<int> indexes;
    for (int i = 0; i < chipCount(); ++i)
        if (chips_[static_cast<std::size_t>(i)]->isSelected()) indexes.push_back(i);
    return indexes;
}

void MoleculeTokenField::selectAllTokens() {
    for (auto* chip : chips_) chip->setSelected(true);
}

void MoleculeTokenField::copySelection() {
    MoleculeTokens selected;
    for (int index : selectedIndexes()) selected.push_back(chips_[static_cast<std::size_t>(index)]->token());
    if (selected.empty()) return;
    QGuiApplication::clipboard()->setText(qt(MoleculeTokenFieldController::copyText(selected)));
}

void MoleculeTokenField::cutSelection() {
    if (!controller_->isEditable()) return;
    copySelection();
    deleteSelection();
}

void MoleculeTokenField::paste() {
    if (!controller_->isEditable()) return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return;
    const auto reading = controller_->read(data->text().toStdString());
    tokenizeTail(true);
    showProblem(reading.problem);
    if (reading.tokens.empty()) return;
    controller_->takeCharge(reading, chips_.empty());
    for (auto* chip : chips_) chip->setSelected(false);
    insertChips(reading.tokens);
    userChanged();
}

void MoleculeTokenField::deleteSelection() {
    if (!controller_->isEditable()) return;
    const auto selected = selectedIndexes();
    if (selected.empty()) return;
    removeChips(selected);
    userChanged();
}

QMenu* MoleculeTokenField::openTokenMenu(int index, std::optional<QPoint> globalPosition) {
    if (!controller_->isEditable() || index < 0 || index >= chipCount()) return nullptr;
    TokenChip* chip = chips_[static_cast<std::size_t>(index)];
    const auto menu = MoleculeTokenFieldController::menu(chip->token(), objects());
    if (!menu) return nullptr;
    if (menu_) menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    // The last section holds the counts; from ten on they go into submenus of ten each.
    std::size_t lastSection = 0;
    for (std::size_t i = 0; i < menu->items.size(); ++i)
        if (menu->items[i].isSeparator) lastSection = i + 1;
    QMenu* group = nullptr;
    std::int64_t groupStart = 0;
    std::string groupFirst;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const auto& item = menu->items[i];
        if (item.isSeparator) {
            menu_->addSeparator();
            continue;
        }
        QMenu* into = menu_;
        if (const auto count = countOf(item.title); i >= lastSection && count >= firstGroupedCount) {
            const auto start = count / 10 * 10;
            if (!group || start != groupStart) {
                group = menu_->addMenu(qt(item.title));
                groupStart = start;
                groupFirst = item.title;
            }
            group->setTitle(qt(groupFirst + " … " + item.title));
            into = group;
        }
        QAction* action = into->addAction(qt(item.title));
        connect(action, &QAction::triggered, this, [this, title = item.title, payload = menu->payload] {
            if (!MoleculeToken::fromString(title)) return;
            // The choice is applied after the menu has closed, to the chips as they are then.
            platform::mainQueue()->execute([field = QPointer<MoleculeTokenField>(this), title, payload] {
                if (!field) return;
                auto changed = MoleculeTokenFieldController::applyMenuChoice(field->objects(), title, payload);
                if (!changed) return;
                field->setChips(MoleculeTokenFieldController::tokensIn(*changed));
                field->userChanged();
            });
        });
    }
    menu_->popup(globalPosition.value_or(chip->mapToGlobal(QPoint(0, chip->height()))));
    return menu_;
}

QMenu* MoleculeTokenField::tokenMenu() const { return menu_; }

void MoleculeTokenField::userChanged() {
    if (auto now = shownTokens(); now != committed_) {
        undo_.push_back(std::move(committed_));
        redo_.clear();
        committed_ = std::move(now);
    }
    controller_->updateTokens(objects(), [field = QPointer<MoleculeTokenField>(this)] {
        if (field) field->refresh();
    });
}

bool MoleculeTokenField::eventFilter(QObject* watched, QEvent* event) {
    if (completer_ && watched == completer_->popup() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // One token either way: the completion picked in the list, else the typed text.
        const QModelIndex picked = completer_->popup()->currentIndex();
        const QString completion = picked.isValid() ? picked.data(completer_->completionRole()).toString() : QString();
        completer_->popup()->hide();
        for (auto* chip : chips_) chip->setSelected(false);
        if (completion.isEmpty()) tokenizeTail(true);
        else chooseCompletion(completion);
        return true;
    }
    if (watched == canvas_ && event->type() == QEvent::MouseButtonPress) {
        for (auto* chip : chips_) chip->setSelected(false);
        editor_->setFocus(Qt::MouseFocusReason);
        return false;
    }
    if (watched != editor_ || event->type() != QEvent::KeyPress) return QScrollArea::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool hasSelection = !selectedIndexes().empty();
    if (key->matches(QKeySequence::Copy) && hasSelection) return copySelection(), true;
    if (key->matches(QKeySequence::Cut) && hasSelection) return cutSelection(), true;
    if (key->matches(QKeySequence::Paste)) {
        // Text that holds no token goes nowhere, as typed text that is no token.
        return paste(), true;
    }
    if (key->matches(QKeySequence::SelectAll) && editor_->text().isEmpty()) return selectAllTokens(), true;
    if (!controller_->isEditable()) return false;
    // Undo and redo take back typing in the tail first, then whole token edits.
    if (key->matches(QKeySequence::Undo) && !editor_->isUndoAvailable()) return undoTokens(), true;
    if (key->matches(QKeySequence::Redo) && !editor_->isRedoAvailable()) return redoTokens(), true;
    if ((key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) && hasSelection) {
        deleteSelection();
        return true;
    }
    if (key->key() == Qt::Key_Backspace && editor_->cursorPosition() == 0 && !editor_->hasSelectedText() &&
        !chips_.empty()) {
        // Backspace at the start of the tail takes the token before it, as a character.
        removeChips({chipCount() - 1});
        userChanged();
        return true;
    }
    if (key->text() == QLatin1String(",") || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        for (auto* chip : chips_) chip->setSelected(false);
    return false;
}

void MoleculeTokenField::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    relayout();
}

void MoleculeTokenField::relayout() {
    const int width = std::max(viewport()->width(), minimumTailWidth + 2 * margin);
    const int lineHeight = std::max(editor_->sizeHint().height(), fontMetrics().height() + 4);
    int x = margin, y = margin;
    for (auto* chip : chips_) {
        const int w = std::min(chip->sizeHint().width(), width - 2 * margin);
        if (x > margin && x + w > width - margin) x = margin, y += lineHeight + spacing;
        chip->setGeometry(x, y + 1, w, lineHeight - 2);
        x += w + spacing;
    }
    if (x > margin && x + minimumTailWidth > width - margin) x = margin, y += lineHeight + spacing;
    editor_->setGeometry(x, y, width - margin - x, lineHeight);
    canvas_->setMinimumHeight(y + lineHeight + margin);
}

QSize MoleculeTokenField::sizeHint() const {
    const int lineHeight = std::max(editor_->sizeHint().height(), fontMetrics().height() + 4);
    return {240, lineHeight + 2 * margin + 2 * frameWidth()};
}

QSize MoleculeTokenField::minimumSizeHint() const {
    const int lineHeight = std::max(editor_->sizeHint().height(), fontMetrics().height() + 4);
    return {minimumTailWidth + 2 * margin + 2 * frameWidth(), lineHeight + 2 * margin + 2 * frameWidth()};
}

} // namespace chemistryui

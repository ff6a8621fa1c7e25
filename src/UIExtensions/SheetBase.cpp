#include "UIExtensions/SheetBase.hpp"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/SearchTextField.hpp"

namespace uiextensions {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("UIExtensions", "SheetBase");
    return instance;
}

/// The value of a field of several parts (see markAsTypedField), kept as its child.
class TypedFieldValue : public QObject {
public:
    TypedFieldValue(QWidget* field, std::function<QVariant()> value) : QObject(field), value(std::move(value)) {
        setObjectName(QStringLiteral("typedFieldValue"));
    }
    const std::function<QVariant()> value;
};

const TypedFieldValue* typedFieldValue(const QWidget* widget) {
    return dynamic_cast<const TypedFieldValue*>(
        widget->findChild<QObject*>(QStringLiteral("typedFieldValue"), Qt::FindDirectChildrenOnly));
}

/// Whether `widget` holds a value the user enters: a text, a number, a choice, a switch.
bool isField(const QWidget* widget) {
    if (typedFieldValue(widget)) return true;
    if (qobject_cast<const QScrollBar*>(widget)) return false;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        // A tool button switches the sheet's tabs or acts; a push button acts.
        return button->isCheckable() && !qobject_cast<const QToolButton*>(widget);
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSlider*>(widget);
}

/// The field of `sheet` that `widget` belongs to (a spin box's or combo box's own line edit is
/// theirs); none for a widget of no field, of a search field, a list or a table (whose choices
/// are no typed work) or of a tab bar.
QWidget* fieldOf(QWidget* widget, const QWidget* sheet) {
    QWidget* field = nullptr;
    for (QWidget* current = widget; current && current != sheet; current = current->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(current) || qobject_cast<QTabBar*>(current) ||
            dynamic_cast<SearchTextField*>(current))
            return nullptr;
        if (qobject_cast<QAbstractSpinBox*>(current) || qobject_cast<QComboBox*>(current) || typedFieldValue(current))
            field = current;
        else if (!field && isField(current))
            field = current;
    }
    return field;
}

/// What `field` shows, to compare with what it showed.
QVariant valueOf(const QWidget* field) {
    if (const auto* parts = typedFieldValue(field)) return parts->value ? parts->value() : QVariant();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field)) return spin->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return QString::number(combo->currentIndex()) + QLatin1Char('\n') + combo->currentText();
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(field)) return rich->toPlainText();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(field)) return slider->value();
    if (const auto* button = qobject_cast<const QAbstractButton*>(field)) return button->isChecked();
    return {};
}

} // namespace

void markAsTypedField(QWidget* field, std::function<QVariant()> value) {
    if (field && !typedFieldValue(field)) new TypedFieldValue(field, std::move(value));
}

/// Sees the user's input before it reaches a sheet's widget (keys, the mouse, the wheel, an input
/// method, a drop), so that each field keeps what it showed before its first touch.
class TypedFieldWatch : public QObject {
public:
    using QObject::QObject;

    static void install() {
        static QPointer<TypedFieldWatch> watch;
        if (watch || !qApp) return;
        watch = new TypedFieldWatch(qApp);
        qApp->installEventFilter(watch);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::Drop:
            if (watched->isWidgetType()) {
                auto* widget = static_cast<QWidget*>(watched);
                if (auto* sheet = dynamic_cast<SheetBase*>(widget->window())) sheet->aboutToBeTouched(widget);
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

SheetEndAsked::SheetEndAsked(std::function<void()> carryOut) : QEvent(eventType()), carryOut(std::move(carryOut)) {
    setAccepted(false);
}

QEvent::Type SheetEndAsked::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

SheetBase::SheetBase(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    alertPresenter_ = new Presenter(std::make_shared<platform::PresentationQueue>(), this, false);
    TypedFieldWatch::install();
}

void SheetBase::lookAtFields() {
    for (auto& read : reads_)
        if (read.field) read.differs = valueOf(read.field) != read.read;
}

void SheetBase::aboutToBeTouched(QWidget* widget) {
    if (finished_) return;
    lookAtFields();
    QWidget* field = fieldOf(widget, this);
    if (!field) return;
    const auto known = [](const QWidget* candidate, const std::vector<FieldRead>& reads) {
        return std::any_of(reads.begin(), reads.end(), [candidate](const FieldRead& read) { return read.field == candidate; });
    };
    if (known(field, reads_)) return;
    reads_.push_back({field, valueOf(field), false});
    // A radio button's siblings change with it.
    if (auto* button = qobject_cast<QAbstractButton*>(field); button && button->autoExclusive() && button->parentWidget())
        for (auto* sibling : button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (sibling != button && sibling->autoExclusive() && isField(sibling) && !known(sibling, reads_))
                reads_.push_back({sibling, valueOf(sibling), false});
}

bool SheetBase::hasTypedChanges() {
    lookAtFields();
    return std::any_of(reads_.begin(), reads_.end(), [](const FieldRead& read) { return read.differs; });
}

QString SheetBase::quitTitle() const {
    if (!windowTitle().isEmpty()) return windowTitle();
    // A sheet without a title is named by the words it heads its fields with.
    for (const QWidget* child : findChildren<QWidget*>()) {
        if (!child->isVisibleTo(this)) continue;
        if (const auto* label = qobject_cast<const QLabel*>(child); label && !label->text().trimmed().isEmpty())
            return label->text().trimmed();
        if (const auto* group = qobject_cast<const QGroupBox*>(child); group && !group->title().trimmed().isEmpty())
            return group->title().trimmed();
    }
    return objectName();
}

SheetBase::QuitQuestion SheetBase::quitQuestion() const {
    // The document's close question, said of the sheet; one without a title stands right under
    // its question.
    const QString title = windowTitle();
    QuitQuestion question;
    question.text = title.isEmpty()
                        ? std::string("Do you want to save the changes made in this sheet?")
                        : QStringLiteral("Do you want to save the changes made in \u201c%1\u201d?").arg(title).toStdString();
    question.informativeText = "Your changes will be lost if you don't save them.";
    return question;
}

void SheetBase::saveAtQuit() {
    commitTyping();
    QAbstractButton* button = confirming_ ? confirming_.data() : ok_;
    if (button && button->isEnabled()) button->click();
}

void SheetBase::commitTyping() {
    // A text still being typed is committed as leaving its field would commit it (the sheet
    // behind the question may not be active, and then its field hears no focus change).
    if (QWidget* focused = focusWidget()) {
        if (focused->hasFocus())
            focused->clearFocus();
        else if (auto* line = qobject_cast<QLineEdit*>(focused))
            emit line->editingFinished();
    }
}

bool SheetBase::mayQuit() {
    if (finished_ || !asksAtQuit_ || !hasTypedChanges()) return true;
    if (areQuestionsEnded()) {
        if (!std::exchange(dropLogged_, true))
            logger().notice("The typed changes of the sheet \u201c{}\u201d were not kept: the program was asked to end",
                            quitTitle().toStdString());
        return true;
    }
    if (askingAtQuit_) return false;
    askingAtQuit_ = true;
    raise();
    activateWindow();
    using Role = platform::ConfirmationButton::Role;
    const auto question = quitQuestion();
    const QPointer<SheetBase> self(this);
    alerts().confirm(
        {question.text, question.informativeText},
        {{question.save, Role::accept}, {question.discard, Role::destructive}, {"Cancel", Role::cancel}},
        [self](std::optional<std::size_t> chosen) {
            if (!self) return;
            self->askingAtQuit_ = false;
            if (chosen == 0u) {
                self->endHeld_ = false;
                self->saveAtQuit();
                // Refused on the sheet (its words beneath a field), or a button that could not
                // be pressed: the quit stops, the sheet and its typing stay.
                if (self && !self->finished_ && !self->endHeld_) self->saveRefusedAtQuit_ = true;
            } else if (chosen == 1u) {
                self->discardAtQuit();
            }
        },
        "typedChangesAtQuit");
    return false;
}

SheetBase::~SheetBase() = default;

void SheetBase::openSheet() {
    setWindowModality(Qt::WindowModal);
    open();
}

QDialogButtonBox* SheetBase::addButtonRow(QBoxLayout* layout, const QString& okTitle, bool divider, int spacing) {
    if (divider) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
    }
    buttonBox_ = new QDialogButtonBox(this);
    buttonBox_->setCenterButtons(true);
    ok_ = buttonBox_->addButton(okTitle, QDialogButtonBox::AcceptRole);
    cancel_ = buttonBox_->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    applyButtonTone(ok_, ButtonTone::confirm);
    applyButtonTone(cancel_, ButtonTone::neutral);
    // Return in a field commits the field, not the sheet.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    if (spacing >= 0) {
        if (auto* row = buttonBox_->layout()) row->setSpacing(spacing);
    }
    connect(cancel_, &QAbstractButton::clicked, this, &SheetBase::reject);
    // The box makes its first confirming button the default when it is shown, unless a default
    // was chosen: the filter sees which was the case.
    buttonBox_->installEventFilter(this);
    layout->addWidget(buttonBox_);
    return buttonBox_;
}

void SheetBase::presentAlert(platform::UserAlert alert, std::function<void()> dismissed) {
    alerts().alert(std::move(alert), std::move(dismissed), "sheetAlert");
}

platform::PresentationQueue& SheetBase::alerts() const { return alertPresenter_->queue(); }

QMessageBox* SheetBase::alertBox() const { return alertPresenter_->messageBox(); }

bool SheetBase::endIsHeld(std::function<void()> carryOut) {
    SheetEndAsked asked(std::move(carryOut));
    QCoreApplication::sendEvent(this, &asked);
    if (asked.isAccepted()) endHeld_ = true;
    return asked.isAccepted();
}

void SheetBase::finishWith(std::any result) {
    if (finished_) return;
    const QPointer<SheetBase> self(this);
    if (endIsHeld([self, result] {
            if (self) self->finishWith(result);
        }))
        return;
    finished_ = true;
    result_ = std::move(result);
    const bool accepted = result_.has_value();
    if (resultHandler_) resultHandler_(result_);
    if (accepted)
        QDialog::accept();
    else
        QDialog::reject();
}

void SheetBase::reject() { finishWith({}); }

void SheetBase::done(int result) {
    // An end that passed `finishWith` was looked at there already.
    const QPointer<SheetBase> self(this);
    if (!finished_ && endIsHeld([self, result] {
            if (self) self->done(result);
        }))
        return;
    QDialog::done(result);
}

void SheetBase::keyPressEvent(QKeyEvent* event) {
    // A field has committed its text when Return reaches the sheet; without a default of the
    // sheet's own choosing, Return confirms nothing, half edited or not.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !hasChosenDefault_) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SheetBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buttonBox_ && event->type() == QEvent::Show) {
        hasChosenDefault_ = false;
        for (const auto* button : findChildren<QPushButton*>())
            if (button->isDefault()) hasChosenDefault_ = true;
    }
    return QDialog::eventFilter(watched, event);
}

void SheetBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (buttonBox_ && !hasChosenDefault_)
        for (auto* button : buttonBox_->findChildren<QPushButton*>()) button->setDefault(false);
}

} // namespace uiextensions

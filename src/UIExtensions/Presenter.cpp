#include "UIExtensions/Presenter.hpp"

#include <algorithm>
#include <functional>
#include <utility>
#include <stdexcept>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QIcon>
#include <QPushButton>
#include <QTimer>

#include "Platform/Foundation/Logger.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "UIExtensions/WindowDialogs.hpp"

namespace uiextensions {

namespace {

constexpr const char* presenterProperty = "uiextensionsPresenter";
constexpr const char* buttonIndexProperty = "uiextensionsButtonIndex";
constexpr const char* confirmationProperty = "uiextensionsConfirmation";
constexpr const char* presentedProperty = "uiextensionsPresented";

const platform::Logger& logger() {
    static const platform::Logger instance("UIExtensions", "Presenter");
    return instance;
}

/// The window presenters, the one whose window was active last at the back.
std::vector<QPointer<Presenter>>& activationOrder() {
    static std::vector<QPointer<Presenter>> order;
    return order;
}

void moveToBack(Presenter* presenter) {
    auto& order = activationOrder();
    order.erase(std::remove_if(order.begin(), order.end(),
                               [presenter](const QPointer<Presenter>& p) { return !p || p == presenter; }),
                order.end());
    if (presenter) order.emplace_back(presenter);
}

QMessageBox::ButtonRole boxRole(platform::ConfirmationButton::Role role) {
    switch (role) {
    case platform::ConfirmationButton::Role::accept: return QMessageBox::AcceptRole;
    case platform::ConfirmationButton::Role::destructive: return QMessageBox::DestructiveRole;
    case platform::ConfirmationButton::Role::cancel: return QMessageBox::RejectRole;
    }
    return QMessageBox::AcceptRole;
}

ButtonTone tone(platform::ConfirmationButton::Role role) {
    switch (role) {
    case platform::ConfirmationButton::Role::accept: return ButtonTone::confirm;
    case platform::ConfirmationButton::Role::destructive: return ButtonTone::destructive;
    case platform::ConfirmationButton::Role::cancel: return ButtonTone::neutral;
    }
    return ButtonTone::neutral;
}

/// Whether a box that a presenter shows, other than `own`, is on the screen.
bool anotherBoxShown(const QMessageBox* own) {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [own](const QWidget* window) {
        return window != own && window->isVisible() && window->property(presentedProperty).toBool();
    });
}

/// What waits for the box of another window to close, in the order it came.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>>& waitingForBoxes() {
    static std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
    return waiting;
}

/// A presenter's box closed: what waited for it is shown on a later turn, once it has gone.
void boxClosed() {
    if (waitingForBoxes().empty()) return;
    QTimer::singleShot(0, qApp, [] {
        for (auto& [context, then] : std::exchange(waitingForBoxes(), {}))
            if (context) then();
    });
}

} // namespace

Presenter::Presenter(std::shared_ptr<platform::PresentationQueue> queue, QWidget* window, bool windowPresenter)
    : QObject(window), queue_(std::move(queue)), window_(window), windowPresenter_(windowPresenter) {
    window->setProperty(presenterProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    if (windowPresenter_) {
        moveToBack(this);
        // The window made last counts as the frontmost until another becomes active.
        window->installEventFilter(this);
    }
    subscription_ = queue_->current.sink([this](const std::optional<platform::PresentationRequest>& request) {
        show(request);
    });
}

Presenter::~Presenter() {
    subscription_.cancel();
    if (box_) boxClosed();
    if (box_) box_->disconnect(this);
    if (sheet_) sheet_->disconnect(this);
    if (window_ && window_->property(presenterProperty).value<QObject*>() == this)
        window_->setProperty(presenterProperty, QVariant());
}

void Presenter::registerSheet(const std::string& name, SheetFactory factory) { factories_[name] = std::move(factory); }

std::uint64_t Presenter::presentSheet(const std::string& name, SheetMaker make, std::function<void()> closed) {
    return queue_->presentSheet<bool>(name, std::move(make), [closed = std::move(closed)](std::optional<bool>) {
        if (closed) closed();
    });
}

std::optional<platform::PresentationRequest> Presenter::shownRequest() const { return shown_; }

QMessageBox* Presenter::messageBox() const { return box_.data(); }

QDialog* Presenter::sheet() const { return sheet_.data(); }

QMessageBox* Presenter::messageBox(const std::string& name) const {
    return shown_ && shown_->name == name ? box_.data() : nullptr;
}

QDialog* Presenter::sheet(const std::string& name) const {
    return shown_ && shown_->name == name ? sheet_.data() : nullptr;
}

bool Presenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowActivate) moveToBack(this);
    return QObject::eventFilter(watched, event);
}

Presenter* Presenter::frontmost() {
    if (auto* active = QApplication::activeWindow()) {
        for (QWidget* current = active; current; current = current->parentWidget()) {
            auto* found = dynamic_cast<Presenter*>(current->property(presenterProperty).value<QObject*>());
            if (found && found->windowPresenter_) return found;
        }
    }
    auto& order = activationOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (*it) return it->data();
    return nullptr;
}

void Presenter::closeShown() {
    shown_.reset();
    buttons_.clear();
    if (QPointer<QMessageBox> box = box_) {
        box_ = nullptr;
        box->disconnect(this);
        box->close();
        boxClosed();
    }
    if (QPointer<QDialog> sheet = sheet_) {
        sheet_ = nullptr;
        sheet->disconnect(this);
        sheet->reject();
    }
}

void Presenter::answer(std::any value) {
    shown_.reset();
    box_ = nullptr;
    sheet_ = nullptr;
    try {
        queue_->finish(std::move(value));
    } catch (const std::invalid_argument& error) {
        // A sheet that closed with a result of another type than asked for: a fault of the
        // program, logged; the request ends without an answer so the queue goes on.
        logger().error("{}", error.what());
        queue_->finish();
    }
}

void Presenter::show(const std::optional<platform::PresentationRequest>& request) {
    if (shown_ && request && shown_->id == request->id) return;
    // The request on show was withdrawn (or answered elsewhere): its box or sheet closes.
    if (shown_) closeShown();
    if (!request || !window_) return;
    // A sheet is no question: it waits only for a dialog over its own window, so that another
    // window's question leaves this window's editors to open (and a quit then asks about them).
    const bool sheet = request->kind == platform::PresentationRequest::Kind::sheet;
    if (sheet ? runsDialog(window_) : runsAnyDialog()) {
        // One question at a time, across windows: the request shows once the dialog that waits
        // in an event loop of its own (a file dialog, a question asked at once, a menu) has
        // returned, over this window or another; one over this window may end it with the window.
        if (!waitingForDialogs_) {
            waitingForDialogs_ = true;
            const auto again = [this] {
                waitingForDialogs_ = false;
                show(queue_->current.value());
            };
            if (runsDialog(window_))
                afterDialogs(window_, this, again);
            else
                afterAllDialogs(this, again);
        }
        return;
    }
    if (request->kind == platform::PresentationRequest::Kind::alert && anotherBoxShown(box_)) {
        // An alert waits its turn behind the box of another window (one question on the screen at
        // a time); a confirmation, which a command waits for, is asked when it is asked.
        if (!waitingForBox_) {
            waitingForBox_ = true;
            waitingForBoxes().emplace_back(this, [this] {
                waitingForBox_ = false;
                show(queue_->current.value());
            });
        }
        return;
    }
    shown_ = request;
    if (request->kind == platform::PresentationRequest::Kind::sheet) {
        const auto* maker = std::any_cast<SheetMaker>(&request->content);
        const auto factory = factories_.find(request->name);
        QDialog* sheet = maker && *maker                                             ? (*maker)(window_)
                         : factory != factories_.end() && factory->second ? factory->second(*request, window_)
                                                                          : nullptr;
        if (!sheet) {
            logger().error("No sheet \"{}\" can be shown in this window", request->name);
            // Not from inside the queue's own notice: the request ends once this one is delivered.
            QMetaObject::invokeMethod(
                this, [this, id = request->id] { if (shown_ && shown_->id == id) answer({}); }, Qt::QueuedConnection);
            return;
        }
        if (sheet->objectName().isEmpty()) sheet->setObjectName(QString::fromStdString(request->name));
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        connect(sheet, &QDialog::finished, this, [this, sheet, reportsItself = maker != nullptr] {
            const auto* base = dynamic_cast<SheetBase*>(sheet);
            answer(base && !reportsItself ? base->sheetResult() : std::any());
        });
        sheet_ = sheet;
        sheet->open();
        return;
    }
    auto* box = makeMessageBox(*request, window_);
    box->setProperty(presentedProperty, true);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const bool confirmation = request->kind == platform::PresentationRequest::Kind::confirmation;
    if (confirmation) box->setProperty(confirmationProperty, true);
    connect(box, &QMessageBox::finished, this, [this, box, confirmation, buttons = request->buttons] {
        boxClosed();
        const auto index = buttonIndex(*box, box->clickedButton());
        answer(confirmation && index ? std::any(*index) : std::any());
        if (!confirmation) return;
        ConfirmationAnswer role;
        if (index && *index < buttons.size()) role = buttons[*index].role;
        confirmationAnswers().send(role);
    });
    box_ = box;
    box->open();
}

platform::PassthroughSubject<ConfirmationAnswer>& confirmationAnswers() {
    static platform::PassthroughSubject<ConfirmationAnswer> answers;
    return answers;
}

bool isConfirmationShown() {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->property(confirmationProperty).toBool();
    });
}

namespace {
bool& questionsEnded() {
    static bool ended = false;
    return ended;
}
} // namespace

void endQuestions() {
    questionsEnded() = true;
    for (auto* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->property(confirmationProperty).toBool())
            box->reject();
}

bool areQuestionsEnded() { return questionsEnded(); }

void askQuestionsAgain() { questionsEnded() = false; }

Presenter* presenter(const QWidget* widget) {
    for (const QWidget* current = widget; current; current = current->parentWidget()) {
        if (auto* found = dynamic_cast<Presenter*>(current->property(presenterProperty).value<QObject*>())) return found;
    }
    return nullptr;
}

QMessageBox* shownMessageBox(const QWidget* widget, const std::string& name) {
    const auto* found = presenter(widget);
    return found ? found->messageBox(name) : nullptr;
}

QDialog* shownSheet(const QWidget* widget, const std::string& name) {
    const auto* found = presenter(widget);
    return found ? found->sheet(name) : nullptr;
}

Presenter& presenterFor(QWidget* widget) {
    if (auto* found = presenter(widget)) return *found;
    return *new Presenter(std::make_shared<platform::PresentationQueue>(), widget->window());
}

QMessageBox* makeMessageBox(const platform::PresentationRequest& request, QWidget* parent) {
    const bool alert = request.kind == platform::PresentationRequest::Kind::alert;
    const QString title = QString::fromStdString(request.text.messageText);
    auto* box = new QMessageBox(alert ? QMessageBox::Warning : QMessageBox::Question, title, title,
                                QMessageBox::NoButton, parent);
    if (!request.name.empty()) box->setObjectName(QString::fromStdString(request.name));
    if (!request.text.informativeText.empty())
        box->setInformativeText(QString::fromStdString(request.text.informativeText));
    if (alert) {
        // The standard OK button, so that the box answers Return and Escape as every alert does.
        auto* ok = box->addButton(QMessageBox::Ok);
        ok->setText(QString::fromStdString(request.buttons.empty() ? "OK" : request.buttons.front().title));
        ok->setProperty(buttonIndexProperty, 0);
        // Its title only: where the platform theme puts icons on standard buttons, Qt's grey tick
        // would sit smeared on the green fill.
        ok->setIcon(QIcon());
        applyButtonTone(ok, ButtonTone::confirm);
        return box;
    }
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        const auto& button = request.buttons[i];
        auto* made = box->addButton(QString::fromStdString(button.title), boxRole(button.role));
        made->setProperty(buttonIndexProperty, static_cast<qulonglong>(i));
        applyButtonTone(made, tone(button.role));
        if (button.role == platform::ConfirmationButton::Role::cancel) box->setEscapeButton(made);
    }
    return box;
}

std::optional<std::size_t> buttonIndex(const QMessageBox& box, const QAbstractButton* button) {
    if (!button || !box.buttons().contains(const_cast<QAbstractButton*>(button))) return std::nullopt;
    const QVariant index = button->property(buttonIndexProperty);
    if (!index.isValid()) return std::nullopt;
    return static_cast<std::size_t>(index.toULongLong());
}

std::optional<std::size_t> askNow(const platform::PresentationRequest& request, QWidget* parent,
                                  std::optional<std::size_t> defaultButton) {
    QMessageBox* box = makeMessageBox(request, parent);
    box->setWindowModality(Qt::WindowModal);
    if (defaultButton) {
        for (auto* button : box->buttons())
            if (buttonIndex(*box, button) == defaultButton)
                if (auto* push = qobject_cast<QPushButton*>(button)) box->setDefaultButton(push);
    }
    runDialog(*box);
    const auto index = buttonIndex(*box, box->clickedButton());
    delete box;
    return index;
}

} // namespace uiextensions

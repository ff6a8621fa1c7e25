/*
 * Builds the accounts pane from Qt widgets and keeps it in step with an AccountViewModel. User
 * actions go through `setSelectedAccountID` or straight to the model, whose published values come
 * back through the subscriptions and redraw the list and form. The pane keeps its own
 * `selectedAccountID_`, which both refresh methods read, so it must be current before the model
 * publishes. `refreshing_` marks the time in which the code itself changes the widgets, so that
 * their signals are not taken for user input. Showing the pane starts from the provider's current
 * account, and hiding it gives the provider the model's list.
 */
#include "ZorvikUI/ZorvikAccountsView.hpp"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/WindowDialogs.hpp"
#include "ZorvikUI/PasswordView.hpp"

namespace zorvikui {

namespace {

// The item data role under which `refreshList` stores each account's id as text and `rowID` reads
// it back.
constexpr int idRole = Qt::UserRole + 1;

// No item gives no id. That is the case for a click below the last row and for a list that has no
// current row.
std::optional<platform::UUID> rowID(const QListWidgetItem* item) {
    if (!item) return std::nullopt;
    return platform::UUID::fromString(item->data(idRole).toString().toStdString());
}

} // namespace

// The widgets are all built before the subscriptions at the end, because the sinks use them
// without checking for null.
ZorvikAccountsView::ZorvikAccountsView(zorvikquery::AccountsProvider& accountsProvider,
                                       zorvikquery::TokenProvider& tokenProvider,
                                       std::shared_ptr<zorvikquery::SecretStore> secrets, QWidget* parent)
    : QWidget(parent), accountsProvider_(accountsProvider),
      model_(AccountViewModel::make(accountsProvider, tokenProvider, std::move(secrets))) {
    list_ = new QListWidget(this);
    list_->setMinimumHeight(96);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this policy the list emits `customContextMenuRequested`, which opens the menu of this
    // pane.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setAccessibleName("Accounts");

    // The add/remove bar under the list.
    auto* bar = new QFrame(this);
    bar->setFixedHeight(24);
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Midlight);
    plus_ = new uiextensions::IconButton("list-add", "+", uiextensions::IconButtonStyle::listBarStyle(), bar);
    minus_ = new uiextensions::IconButton("list-remove", QString::fromUtf8("\u2212"),
                                          uiextensions::IconButtonStyle::listBarStyle(), bar);
    plus_->setToolTip("Add an account");
    minus_->setToolTip("Remove the selected account");
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    auto* separator = new QFrame(bar);
    separator->setFrameShape(QFrame::VLine);
    barLayout->addWidget(plus_);
    barLayout->addWidget(separator);
    barLayout->addWidget(minus_);
    barLayout->addStretch();

    form_ = new QWidget(this);
    auto* formLayout = new QFormLayout(form_);
    host_ = new QLineEdit(form_);
    port_ = new QLineEdit(form_);
    portMessage_ = new QLabel(form_);
    portMessage_->setWordWrap(true);
    portMessage_->setStyleSheet("color: rgb(255, 59, 48);");
    portMessage_->hide();
    user_ = new QLineEdit(form_);
    signInButton_ = new QPushButton("Sign In", form_);
    // The fixed policy holds the button at its size hint instead of letting it stretch over the
    // field column.
    signInButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    formLayout->addRow("Host", host_);
    formLayout->addRow("Port", port_);
    formLayout->addRow(QString(), portMessage_);
    formLayout->addRow("User", user_);
    formLayout->addRow(QString(), signInButton_);

    auto* listBox = new QVBoxLayout;
    listBox->setSpacing(0);
    listBox->addWidget(list_);
    listBox->addWidget(bar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(listBox);
    layout->addWidget(form_);
    layout->addStretch();

    // Rebuilding the list also changes the current item. Without the flag, each rebuild would
    // arrive here as a new choice by the user.
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item, QListWidgetItem*) {
        if (!refreshing_) setSelectedAccountID(rowID(item));
    });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { presentPasswordDialog(rowID(item)); });
    connect(list_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) { showContextMenu(at); });
    connect(plus_, &QToolButton::clicked, this, [this] { add(); });
    connect(minus_, &QToolButton::clicked, this, [this] { removeSelected(); });
    connect(signInButton_, &QPushButton::clicked, this, [this] { presentPasswordDialog(selectedAccountID_); });
    // `textEdited` fires for typing but not for `setText`, so the values that `refreshForm` writes
    // are not sent back to the model.
    connect(host_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->host.send(text.toStdString()); });
    connect(user_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->user.send(text.toStdString()); });
    // A port out of range is refused with a word, never cut to fit: the text stays for mending.
    connect(port_, &QLineEdit::editingFinished, this, [this] {
        // Hiding the form during a refresh can take the focus from this field and end its editing,
        // which is no entry by the user.
        if (refreshing_) return;
        const auto port = portNumber(port_->text());
        portMessage_->setVisible(!port);
        if (!port) {
            portMessage_->setText(QString("“%1” is not a port: enter a whole number from 0 to 65535.").arg(port_->text()));
            return;
        }
        // An edit marks the account as not signed in, so leaving the field with the port unchanged
        // must send nothing.
        if (*port != model_->port.value()) model_->port.send(*port);
    });

    // The model's values reach the widgets synchronously on the main thread.
    auto refreshForm = [this](const auto&) { this->refreshForm(); };
    subscriptions_.push_back(model_->accounts.sink([this](const auto&) { refreshList(); }));
    subscriptions_.push_back(model_->host.sink(refreshForm));
    subscriptions_.push_back(model_->port.sink(refreshForm));
    subscriptions_.push_back(model_->user.sink(refreshForm));
    subscriptions_.push_back(model_->isSignedIn.sink(refreshForm));
    subscriptions_.push_back(model_->statusColor.sink(refreshForm));
    subscriptions_.push_back(model_->alert.sink([this](const auto&) { showAlert(); }));
}

// The sinks capture `this`, and `model()` shares the model with others who may keep it longer. The
// subscriptions therefore go before the members and the child widgets do.
ZorvikAccountsView::~ZorvikAccountsView() { subscriptions_.clear(); }

void ZorvikAccountsView::setSelectedAccountID(const std::optional<platform::UUID>& id) {
    // Choosing the same id again only rebuilds the list. The model is not told, so it neither
    // copies the values again nor starts another verification.
    if (id == selectedAccountID_) {
        refreshList();
        return;
    }
    // Set before the model is called: its values arrive synchronously in `refreshForm`, which
    // would otherwise write the new account's host into the row of the old one.
    selectedAccountID_ = id;
    model_->setSelectedAccountID(id);
    refreshList();
    refreshForm();
}

void ZorvikAccountsView::add() { setSelectedAccountID(model_->addAccount()); }

// With nothing selected, the model gets no id and returns none, so only the list is rebuilt.
void ZorvikAccountsView::removeSelected() { setSelectedAccountID(model_->removeAccount(selectedAccountID_)); }

// Rows match positions in the model's list because `refreshList` adds them in that order. The set
// is sorted, so the first row in range is the lowest: with three accounts, {-1, 1, 2} removes the
// one at index 1. The selection then moves to the first remaining account, whichever was selected
// before.
void ZorvikAccountsView::deleteRows(const std::set<int>& rows) {
    const auto accounts = model_->accounts.value();
    std::optional<platform::UUID> first;
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(accounts.size())) {
            first = accounts[static_cast<std::size_t>(row)]->id();
            break;
        }
    setSelectedAccountID(model_->removeAccount(first));
}

// The account is looked up now and held by the sheet's handler, so the password goes to this
// account even if the selection changes meanwhile. The model is held weakly, so an open sheet does
// not keep it alive.
void ZorvikAccountsView::presentPasswordDialog(const std::optional<platform::UUID>& id) {
    if (!id) return;
    AccountViewModel::Account account;
    for (const auto& candidate : model_->accounts.value())
        if (candidate->id() == *id) {
            account = candidate;
            break;
        }
    if (!account) return;
    std::weak_ptr<AccountViewModel> weak = model_;
    uiextensions::presenterFor(this).presentSheet(passwordSheetName, [weak, account](QWidget* parent) {
        return new PasswordView(
            [weak, account](const std::string& password) {
                // OK on an empty field closes the sheet without a sign-in attempt.
                if (password.empty()) return;
                if (auto model = weak.lock()) model->signIn(account, password);
            },
            parent);
    });
}

PasswordView* ZorvikAccountsView::passwordSheet() const {
    return dynamic_cast<PasswordView*>(uiextensions::shownSheet(this, passwordSheetName));
}

QMessageBox* ZorvikAccountsView::alertBox() const { return uiextensions::shownMessageBox(this, alertName); }

// Takes the smallest id of the set; the context menu passes at most one. An empty set opens
// nothing.
void ZorvikAccountsView::signIn(const std::set<platform::UUID>& ids) {
    presentPasswordDialog(ids.empty() ? std::nullopt : std::optional(*ids.begin()));
}

// Works on the model's selected account, so unlike the other menu actions it takes no ids.
void ZorvikAccountsView::verify() { model_->verifyAccount(nullptr, AccountViewModel::Failure::shown); }

void ZorvikAccountsView::duplicate(const std::set<platform::UUID>& ids) {
    if (ids.empty()) return;
    // The selection moves to the copy, and stays as it was when the id belongs to no account.
    if (auto copy = model_->duplicateAccount(*ids.begin())) setSelectedAccountID(copy);
}

void ZorvikAccountsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setSelectedAccountID(accountsProvider_.currentAccount());
}

void ZorvikAccountsView::hideEvent(QHideEvent* event) {
    accountsProvider_.setAccounts(model_->accounts.value());
    QWidget::hideEvent(event);
}

// Key presses get here when the focused child leaves them unhandled, so Backspace in a text field
// still edits the text. Backspace is included because it is the key that Mac keyboards label as
// delete.
void ZorvikAccountsView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace) {
        removeSelected();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The position is in the coordinates of the list's viewport, which `itemAt` expects and from which
// it is mapped to the screen. The actions capture ids rather than the item, since a rebuild of the
// list deletes its items.
void ZorvikAccountsView::showContextMenu(const QPoint& position) {
    std::set<platform::UUID> ids;
    if (auto id = rowID(list_->itemAt(position))) ids.insert(*id);
    QMenu menu(this);
    connect(menu.addAction("Sign In"), &QAction::triggered, this, [this, ids] { signIn(ids); });
    connect(menu.addAction("Verify"), &QAction::triggered, this, [this] { verify(); });
    connect(menu.addAction("Duplicate"), &QAction::triggered, this, [this, ids] { duplicate(ids); });
    uiextensions::runMenu(menu, list_->viewport()->mapToGlobal(position));
}

void ZorvikAccountsView::refreshList() {
    refreshing_ = true;
    const auto accounts = model_->accounts.value();
    list_->clear();
    for (const auto& account : accounts) {
        auto* item = new QListWidgetItem(QString::fromStdString(account->host()), list_);
        item->setData(idRole, QString::fromStdString(account->id().uuidString()));
        // The items are all new after `clear`, so the current row is found again by its id.
        if (selectedAccountID_ && account->id() == *selectedAccountID_) list_->setCurrentItem(item);
    }
    if (!selectedAccountID_) list_->setCurrentItem(nullptr);
    const bool selected = selectedAccountID_.has_value();
    minus_->setEnabled(selected);
    minus_->setImageOpacity(selected ? 1.0 : 0.5);
    refreshing_ = false;
}

// Runs synchronously on every published change, also in the middle of typing. Texts are therefore
// set only when they differ, because `setText` would move the cursor to the end.
void ZorvikAccountsView::refreshForm() {
    refreshing_ = true;
    form_->setVisible(selectedAccountID_.has_value());
    const QString host = QString::fromStdString(model_->host.value());
    if (host_->text() != host) host_->setText(host);
    const QString user = QString::fromStdString(model_->user.value());
    if (user_->text() != user) user_->setText(user);
    const QString port = QString::number(model_->port.value());
    // A port being typed has not reached the model yet. If the user has got to "80" of "8090" and
    // a verification ends, the focus check keeps the model's 8080 from replacing it. Once the
    // focus is elsewhere, the next refresh puts the model's port back and hides the message.
    if (port_->text() != port && !port_->hasFocus()) {
        port_->setText(port);
        portMessage_->hide();
    }
    // Starts from the pane's own palette each time, so the red disappears as soon as the status is
    // primary again.
    QPalette palette = this->palette();
    if (model_->statusColor.value() == StatusColor::red) palette.setColor(QPalette::Text, QColor(255, 59, 48));
    host_->setPalette(palette);
    port_->setPalette(palette);
    signInButton_->setVisible(!model_->isSignedIn.value());
    // The list shows hosts: an edited host renames its row.
    if (selectedAccountID_)
        for (int row = 0; row < list_->count(); ++row)
            if (rowID(list_->item(row)) == selectedAccountID_) list_->item(row)->setText(host);
    refreshing_ = false;
}

// At most five characters after trimming, all of them ASCII digits, so `toInt` cannot overflow.
// "00080" gives 80 and "65535" passes; "65536", "-1" and the six-digit "000080" give none.
std::optional<int> ZorvikAccountsView::portNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 5) return std::nullopt;
    for (const QChar c : trimmed)
        if (c < '0' || c > '9') return std::nullopt;
    const int value = trimmed.toInt();
    if (value > 65535) return std::nullopt;
    return value;
}

void ZorvikAccountsView::showAlert() {
    const auto alert = model_->alert.value();
    // Clearing the alert on dismissal publishes again and ends here.
    if (!alert) return;
    std::weak_ptr<AccountViewModel> weak = model_;
    // One button, the standard Cancel, which only dismisses; dismissing clears the model's alert.
    uiextensions::presenterFor(this).queue().alert(
        alert->userAlert(),
        [weak, id = alert->id] {
            const auto model = weak.lock();
            // The id is compared so that dismissing an older alert does not clear a newer one that
            // has replaced it in the model.
            if (model && model->alert.value() && model->alert.value()->id == id) model->alert.send(std::nullopt);
        },
        alertName, "Cancel");
}

} // namespace zorvikui

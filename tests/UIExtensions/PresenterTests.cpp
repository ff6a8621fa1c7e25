/*
 * Checks how requests put into a presentation queue become message boxes and sheets on a window,
 * and how the answers travel back. A test queues requests, finds the shown dialog through the
 * window's presenter, clicks or sends keys, and compares the collected answers. The fixture
 * supplies one window with its queue and presenter; tests across windows add a second set. What
 * the tests expect without a turn of the event loop is synchronous, and the places that turn it
 * mark what may come later.
 */
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "EventLoopWaits.hpp"
#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

using namespace std::chrono_literals;
using Role = platform::ConfirmationButton::Role;

/// A sheet with one number field: OK hands the number, or shows an alert over the sheet when
/// the text is none.
class NumberSheet : public SheetBase {
public:
    // The handler may be left out: a sheet made by a registered factory has none here, and its
    // result still reaches the request.
    explicit NumberSheet(QWidget* parent, std::function<void(std::optional<int>)> handler = {}) : SheetBase(parent) {
        setResultHandler<int>(std::move(handler));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("Number of bins", this));
        field = new QLineEdit("12", this);
        layout->addWidget(field);
        // The row has to exist before okButton() is connected below.
        addButtonRow(layout, "OK", true);
        connect(okButton(), &QAbstractButton::clicked, this, [this] {
            bool ok = false;
            const int value = field->text().toInt(&ok);
            // Text that is no whole number returns before finish, so the sheet stays open for
            // another try.
            if (!ok) return presentAlert({"Not a number", "Enter a whole number."});
            // The type named here must be the one that the request asks for; an int handed to a
            // request for a string counts as no answer.
            finish<int>(value);
        });
    }
    QLineEdit* field = nullptr;
};

class PresenterTest : public testing::WidgetTest {
protected:
    PresenterTest() : window(std::make_unique<QWidget>()) {
        window->resize(500, 300);
        window->show();
        presenter = new Presenter(queue, window.get());
    }
    // Clicks the button with this title. A failure in here ends only the helper, not the calling
    // test, which goes on with its next line.
    static void press(QMessageBox* box, const QString& title) {
        ASSERT_TRUE(box);
        for (auto* button : box->buttons())
            if (button->text() == title) return button->click();
        FAIL() << "no button " << title.toStdString();
    }

    // Declared before the window, so it is destroyed after it and outlives the window's widgets.
    std::shared_ptr<platform::PresentationQueue> queue = std::make_shared<platform::PresentationQueue>();
    std::unique_ptr<QWidget> window;
    Presenter* presenter = nullptr;
};

TEST_F(PresenterTest, ShowsOneBoxAtATimeWithTheRequestsTextsAndButtons) {
    std::vector<std::string> heard;
    queue->alert({"Failed to write PDF", "The folder does not exist."}, [&] { heard.push_back("alert closed"); },
                 "pdfAlert");
    // The 9 is no index of a button, so an answer of nothing chosen would show up as "chose 9".
    queue->confirm({"Are you sure you want to remove this spectrum?", "Removing a spectrum cannot be undone."},
                   {{"Remove", Role::destructive}, {"Cancel", Role::cancel}},
                   [&](std::optional<std::size_t> chosen) { heard.push_back("chose " + std::to_string(chosen.value_or(9))); },
                   "removeConfirmation");

    QMessageBox* alert = presenter->messageBox();
    ASSERT_TRUE(alert);
    EXPECT_EQ(presenter->messageBox("pdfAlert"), alert);
    // A name finds only the box on the screen; the queued question is not yet there to be found.
    EXPECT_EQ(presenter->messageBox("removeConfirmation"), nullptr);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->parentWidget(), window.get());
    EXPECT_EQ(alert->text(), "Failed to write PDF");
    EXPECT_EQ(alert->windowTitle(), "Failed to write PDF");
    EXPECT_EQ(alert->informativeText(), "The folder does not exist.");
    EXPECT_EQ(alert->icon(), QMessageBox::Warning);
    saveScreenshot(*alert, "PresenterAlert");
    // The close callback runs and the next request opens within this click, as the question is
    // looked up without a turn of the event loop.
    press(alert, "OK");

    QMessageBox* question = presenter->messageBox("removeConfirmation");
    ASSERT_TRUE(question) << "the next request opens once the first has closed";
    EXPECT_NE(question, alert);
    ASSERT_EQ(question->buttons().size(), 2);
    for (auto* button : question->buttons()) {
        // Each button is recognised by its title, so the check does not depend on the order in
        // which the box lists them.
        const bool remove = button->text() == "Remove";
        EXPECT_EQ(question->buttonRole(button), remove ? QMessageBox::DestructiveRole : QMessageBox::RejectRole);
        EXPECT_EQ(button->property("uiextensionsButtonTone").toInt(),
                  int(remove ? ButtonTone::destructive : ButtonTone::neutral));
    }
    press(question, "Remove");
    // The answer is the index in the request's own list of buttons, where "Remove" comes first and
    // is 0.
    EXPECT_EQ(heard, (std::vector<std::string>{"alert closed", "chose 0"}));
    EXPECT_EQ(presenter->messageBox(), nullptr);

    // Closing a question without a button answers nothing chosen; a withdrawn one closes.
    std::vector<std::optional<std::size_t>> answers;
    queue->confirm({"Save?", ""}, {{"Save", Role::accept}, {"Cancel", Role::cancel}},
                   [&](std::optional<std::size_t> chosen) { answers.push_back(chosen); });
    // The returned value identifies the request, so that it can be withdrawn later even while its
    // box is shown.
    const auto second = queue->confirm({"Other?", ""}, {{"Yes", Role::accept}},
                                       [&](std::optional<std::size_t> chosen) { answers.push_back(chosen); });
    QTest::keyClick(presenter->messageBox(), Qt::Key_Escape);
    ASSERT_TRUE(presenter->messageBox());
    EXPECT_EQ(presenter->messageBox()->text(), "Other?");
    queue->withdraw(second);
    // The loop is turned once before the box of the withdrawn question is expected to be gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->messageBox(), nullptr);
    EXPECT_EQ(answers, (std::vector<std::optional<std::size_t>>{std::size_t{1}, std::nullopt}))
        << "Escape is the Cancel button; a withdrawn question hears nothing chosen";
}

// One question on the screen at a time, across windows: another window's alert waits while this
// window's box is up (and the alerts queued behind it) and shows once they have closed; a
// confirmation, which its command waits for, is asked at once.
TEST_F(PresenterTest, AnotherWindowsAlertWaitsForTheBoxOnTheScreen) {
    auto other = std::make_unique<QWidget>();
    other->resize(300, 200);
    other->show();
    // Each window has a queue of its own, so the waiting checked here is agreed between presenters
    // and not the order within one queue.
    auto otherQueue = std::make_shared<platform::PresentationQueue>();
    auto* otherPresenter = new Presenter(otherQueue, other.get());
    // Counts over the whole application, as a presenter knows only its own box. A message box is a
    // window even with a parent, so the top level widgets include it.
    const auto boxesShown = [] {
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++shown;
        return shown;
    };
    queue->alert({"Failed to write PDF", ""}, {}, "pdfAlert");
    otherQueue->alert({"The project could not be opened", ""}, {}, "documentAlert");
    ASSERT_TRUE(presenter->messageBox("pdfAlert"));
    EXPECT_FALSE(otherPresenter->messageBox()) << "not beside the other window's box";
    // Queued after the other window's alert, yet shown before it: a window finishes its own alerts
    // before another window gets its turn.
    queue->alert({"Failed to save data as CSV", ""}, {}, "csvAlert");
    press(presenter->messageBox(), "OK");
    EXPECT_TRUE(presenter->messageBox("csvAlert")) << "the window's own next alert follows its first";
    press(presenter->messageBox(), "OK");
    // The other window's alert does not open within the click that closed the last box, so the
    // loop is turned until it does, for at most five seconds.
    ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return otherPresenter->messageBox("documentAlert"); }, 5s));
    EXPECT_EQ(boxesShown(), 1);

    bool asked = false;
    // The other window's alert is still open here, so two boxes stand side by side until both are
    // answered below.
    queue->confirm({"Do you want to go on?", ""}, {{"Go On", Role::accept}, {"Cancel", Role::cancel}},
                   [&](std::optional<std::size_t>) { asked = true; }, "question");
    EXPECT_TRUE(presenter->messageBox("question")) << "a confirmation is asked when it is asked";
    press(presenter->messageBox(), "Cancel");
    EXPECT_TRUE(asked);
    press(otherPresenter->messageBox(), "OK");
    EXPECT_EQ(boxesShown(), 0);
}

/// The application's style, for the life of the object, as the desktops' platform themes make it:
/// standard dialog buttons carry the style's icons.
class StandardButtonIcons : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style. Naming the base keeps the test independent of
    // the desktop's style.
    StandardButtonIcons() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST_F(PresenterTest, TheAlertsOKButtonShowsItsTitleWithoutTheStylesIcon) {
    // Only the name is kept, because setStyle deletes the style it replaces; the old one is made
    // anew from it below.
    const QString previous = QApplication::style()->name();
    QApplication::setStyle(new StandardButtonIcons);
    // A plain button box shows that the style really hands out icons. Without this check the
    // alert's missing icon would prove nothing.
    QDialogButtonBox plain;
    EXPECT_FALSE(plain.addButton(QDialogButtonBox::Ok)->icon().isNull()) << "the style gives standard buttons icons";

    queue->alert({"The project could not be opened", "The file was left as it is."}, [] {});
    QMessageBox* alert = presenter->messageBox();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->buttons().size(), 1);
    QAbstractButton* ok = alert->buttons().front();
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->icon().isNull());
    EXPECT_EQ(ok->property("uiextensionsButtonTone").toInt(), int(ButtonTone::confirm));
    // Done while the alert is still open, so that the change of style reaches its button as well
    // as restoring the style for later tests.
    QApplication::setStyle(QStyleFactory::create(previous));
    EXPECT_TRUE(ok->icon().isNull()) << "a change of style brings no icon back";
    QTest::keyClick(alert, Qt::Key_Escape);
    EXPECT_EQ(presenter->messageBox(), nullptr) << "Escape still closes the alert";
}

TEST_F(PresenterTest, SheetsComeFromTheirFactoryAndHandTheirTypedResultToTheRequest) {
    // The factory fills the field from the request's content. The any_cast must name the type
    // given to presentSheet, as another type would throw.
    presenter->registerSheet("bins", [](const platform::PresentationRequest& request, QWidget* parent) -> QDialog* {
        auto* sheet = new NumberSheet(parent);
        sheet->field->setText(QString::number(std::any_cast<int>(request.content)));
        return sheet;
    });
    std::vector<std::optional<int>> results;
    queue->presentSheet<int>("bins", 7, [&](std::optional<int> bins) { results.push_back(bins); });
    queue->alert({"After the sheet", ""});
    // No factory is registered under this name, so the request waits its turn behind the sheet and
    // the alert and then ends without a dialog.
    queue->presentSheet<int>("no such sheet", 1, [&](std::optional<int> bins) { results.push_back(bins); });

    auto* sheet = dynamic_cast<NumberSheet*>(presenter->sheet("bins"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The 7 from the request has replaced the "12" that the sheet starts with.
    EXPECT_EQ(sheet->field->text(), "7");
    EXPECT_EQ(presenter->messageBox(), nullptr) << "the alert waits for the sheet";
    EXPECT_EQ(sheet->okButton()->property("uiextensionsButtonTone").toInt(), int(ButtonTone::confirm));
    EXPECT_EQ(sheet->cancelButton()->property("uiextensionsButtonTone").toInt(), int(ButtonTone::neutral));
    EXPECT_TRUE(sheet->buttonBox()->centerButtons());
    saveScreenshot(*sheet, "PresenterSheet");

    // The alert hook shows over the sheet, one alert at a time.
    sheet->field->setText("many");
    sheet->okButton()->click();
    // The first alert is already open, but click() acts directly on the button, so a second alert
    // is asked for and has to wait.
    sheet->okButton()->click();
    ASSERT_TRUE(sheet->alertBox());
    EXPECT_EQ(sheet->alertBox()->parentWidget(), sheet);
    EXPECT_EQ(sheet->alertBox()->text(), "Not a number");
    saveScreenshot(*sheet->alertBox(), "PresenterSheetAlert");
    QMessageBox* first = sheet->alertBox();
    press(first, "OK");
    ASSERT_TRUE(sheet->alertBox()) << "the second alert follows the first";
    EXPECT_NE(sheet->alertBox(), first);
    press(sheet->alertBox(), "OK");
    EXPECT_EQ(sheet->alertBox(), nullptr);
    // Two failed tries and their alerts leave the request open, with no answer handed over so far.
    EXPECT_TRUE(results.empty());

    sheet->field->setText("24");
    sheet->okButton()->click();
    // The result arrives within the click, and the alert queued behind the sheet opens at once.
    EXPECT_EQ(results, (std::vector<std::optional<int>>{24}));
    ASSERT_TRUE(presenter->messageBox());
    EXPECT_EQ(presenter->messageBox()->text(), "After the sheet");
    press(presenter->messageBox(), "OK");

    // A sheet that cannot be made ends unanswered, after its turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(results, (std::vector<std::optional<int>>{24, std::nullopt}));
    EXPECT_TRUE(queue->isEmpty());
}

TEST_F(PresenterTest, ASheetClosedWithoutOKHandsNoResultOnceAndAWrongTypeEndsUnanswered) {
    std::vector<std::optional<int>> handled;
    NumberSheet sheet(window.get(), [&](std::optional<int> value) { handled.push_back(value); });
    sheet.openSheet();
    EXPECT_TRUE(sheet.isVisible());
    sheet.cancelButton()->click();
    // The sheet is already closed by its Cancel button, so this second rejection must not call the
    // handler again.
    sheet.reject();
    EXPECT_EQ(handled, (std::vector<std::optional<int>>{std::nullopt}));
    EXPECT_FALSE(sheet.sheetResult().has_value());

    // The request asks for a text; the sheet answers a number: the request hears nothing.
    presenter->registerSheet("bins", [](const platform::PresentationRequest&, QWidget* parent) -> QDialog* {
        return new NumberSheet(parent);
    });
    std::vector<std::optional<std::string>> texts;
    queue->presentSheet<std::string>("bins", {}, [&](std::optional<std::string> text) { texts.push_back(text); });
    auto* shown = dynamic_cast<NumberSheet*>(presenter->sheet());
    ASSERT_TRUE(shown);
    // The field still holds "12", so the sheet finishes with a valid int. It is the request for a
    // string that turns it into nothing chosen, heard once.
    shown->okButton()->click();
    EXPECT_EQ(texts, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_TRUE(queue->isEmpty());
}

TEST_F(PresenterTest, ReturnInAFieldCommitsTheFieldAndClosesNoSheet) {
    std::vector<std::optional<int>> results;
    auto* sheet = new NumberSheet(window.get(), [&](std::optional<int> value) { results.push_back(value); });
    int committed = 0;
    QObject::connect(sheet->field, &QLineEdit::editingFinished, [&] { ++committed; });
    sheet->openSheet();
    sheet->field->setText("40");
    // The key is sent straight to the field, so the test does not depend on the keyboard focus. A
    // key that the field leaves unaccepted travels on to the sheet, where a default button would
    // answer it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(sheet->field, &press);
    EXPECT_EQ(committed, 1) << "the field is committed";
    EXPECT_TRUE(sheet->isVisible()) << "Return confirms nothing";
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(sheet->okButton()->isDefault()) << "the row's confirming button is no default";
    // The keypad's Enter goes to the sheet itself, without a field that could take it first.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(sheet, &enter);
    EXPECT_TRUE(sheet->isVisible());
    sheet->okButton()->click();
    EXPECT_EQ(results, (std::vector<std::optional<int>>{40}));

    // A sheet that chose its default (a harmless confirmation) keeps Return for it.
    auto* chosen = new NumberSheet(window.get(), [&](std::optional<int> value) { results.push_back(value); });
    // Set before the sheet opens, and opening must leave the choice in place.
    chosen->okButton()->setDefault(true);
    chosen->openSheet();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(chosen->field, &again);
    // The second sheet's field was never changed, so Return confirms the initial 12 after the 40
    // of the first sheet.
    EXPECT_EQ(results, (std::vector<std::optional<int>>{40, 12}));
}

TEST_F(PresenterTest, FrontmostIsTheActiveWindowsElseTheWindowMadeOrActivatedLast) {
    auto other = std::make_unique<QWidget>();
    other->show();
    auto* otherPresenter = new Presenter(std::make_shared<platform::PresentationQueue>(), other.get());
    EXPECT_EQ(uiextensions::presenter(other.get()), otherPresenter);
    QLabel child("inside", window.get());
    // A widget inside a window leads to the presenter of that window.
    EXPECT_EQ(uiextensions::presenter(&child), presenter);

    window->activateWindow();
    QCoreApplication::processEvents();
    // Activation depends on the platform, so the test stops here if it did not happen; the next
    // check would mean nothing.
    ASSERT_EQ(QApplication::activeWindow(), window.get());
    EXPECT_EQ(Presenter::frontmost(), presenter);

    // A sheet's own alert presenter never counts as a window.
    NumberSheet sheet(other.get());
    sheet.openSheet();
    sheet.activateWindow();
    QCoreApplication::processEvents();
    // The sheet is now the active window and has a presenter for its alerts, yet the answer is
    // that of the window below it, not of the window activated earlier.
    EXPECT_EQ(Presenter::frontmost(), otherPresenter);

    // A window without a presenter gets one on first use.
    QWidget plain;
    // This lookup never makes a presenter, while presenterFor does and must give the same one on
    // its second call.
    EXPECT_EQ(uiextensions::presenter(&plain), nullptr);
    Presenter& made = presenterFor(&plain);
    EXPECT_EQ(&presenterFor(&plain), &made);
}

} // namespace
} // namespace uiextensions

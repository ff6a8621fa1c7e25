// Ctrl+Q and SIGTERM while something waits in an event loop of its own: a question asked at once,
// an alert before any window, a file chooser, a context menu of the program's, a widget's own
// context menu, and a wait the program does not know of (as a drag's loop is, offscreen). The
// quit ends the loop as Cancel, its caller returns before the windows close, and the program
// ends with 0; a signal does so within its usual time whatever loop runs, while Ctrl+Q gives up
// on a loop it cannot end, and says so.

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "LogCapture.hpp"
#include "ProgramWindowsFixture.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/WindowDialogs.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Shell/MainMenu.hpp"
#include "Velorametrics/Shell/TerminationSignals.hpp"

namespace velorametrics {
namespace {

platform::PresentationRequest question(const char* text) {
    platform::PresentationRequest request;
    request.kind = platform::PresentationRequest::Kind::confirmation;
    request.text = {text, ""};
    request.buttons = {{"OK", platform::ConfirmationButton::Role::accept},
                       {"Cancel", platform::ConfirmationButton::Role::cancel}};
    return request;
}

struct Loop {
    const char* name;
    /// Runs the loop over `window` (its spin box for the widget's own menu) and returns once it has ended.
    std::function<void(QWidget& window, QSpinBox& spin)> run;
    /// Whether the program knows how to end it.
    bool known = true;
};

/// The loop the program does not know of, for the test to end it.
QPointer<QEventLoop>& unknownLoop() {
    static QPointer<QEventLoop> loop;
    return loop;
}

const std::vector<Loop>& loops() {
    static const std::vector<Loop> all{
        {"a question asked at once", [](QWidget& window, QSpinBox&) { uiextensions::askNow(question("Really?"), &window); }},
        {"an alert before any window",
         [](QWidget&, QSpinBox&) { uiextensions::askNow(question("The program could not start"), nullptr); }},
        {"a file chooser",
         [](QWidget& window, QSpinBox&) {
             QFileDialog files(&window);
             files.setOption(QFileDialog::DontUseNativeDialog);
             uiextensions::runDialog(files);
         }},
        {"a context menu of the program's",
         [](QWidget& window, QSpinBox&) {
             QMenu menu(&window);
             menu.addAction("Delete");
             uiextensions::runMenu(menu, window.mapToGlobal(QPoint(20, 20)));
         }},
        {"a spin box's own context menu",
         [](QWidget&, QSpinBox& spin) {
             QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), spin.mapToGlobal(QPoint(5, 5)));
             QCoreApplication::sendEvent(&spin, &event);
         }},
        {"a wait the program does not know of",
         [](QWidget&, QSpinBox&) {
             QEventLoop loop;
             unknownLoop() = &loop;
             loop.exec();
         },
         false},
    };
    return all;
}

class QuitOverEventLoops : public testing::ProgramWindowsFixture, public ::testing::WithParamInterface<Loop> {
protected:
    ~QuitOverEventLoops() override {
        uiextensions::askQuestionsAgain();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void PrintTo(const Loop& loop, std::ostream* out) { *out << loop.name; }

TEST_P(QuitOverEventLoops, TheQuitEndsTheLoopAndTheProgramEndsWithZero) {
    const Loop& kind = GetParam();
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "SIGTERM" : "Ctrl+Q");
        testsupport::LogCapture log(std::string(applicationIdentifier), "Quit");
        QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* spin = new QSpinBox(window);
        new QVBoxLayout(window);
        window->layout()->addWidget(spin);
        window->resize(300, 200);
        window->show();
        TerminationSignals listener([this] { endProgram(windows); });
        QTimer resend;
        QObject::connect(&resend, &QTimer::timeout, [] { std::raise(SIGTERM); });
        bool returned = false;
        bool windowThereOnReturn = false;
        std::chrono::steady_clock::time_point asked;
        QObject steps;
        QTimer::singleShot(0, &steps, [&] {
            kind.run(*window, *spin);
            returned = true;
            windowThereOnReturn = !window.isNull();
        });
        QTimer::singleShot(150, &steps, [&] {
            EXPECT_GT(QThread::currentThread()->loopLevel(), 1) << "the loop runs";
            asked = std::chrono::steady_clock::now();
            if (!signal) return quitProgram(windows);
            // Sent again until heard: a sanitizer's runtime may drop a signal before any handler.
            std::raise(SIGTERM);
            resend.start(100);
        });
        if (!kind.known && !signal)
            QTimer::singleShot(2500, &steps, [&] {
                EXPECT_FALSE(returned) << "nothing of the program's ended it";
                EXPECT_TRUE(window && window->isVisible());
                if (unknownLoop()) unknownLoop()->quit();
                QCoreApplication::exit(5);
            });
        QTimer::singleShot(10000, &steps, [] { QCoreApplication::exit(3); });
        const int status = QApplication::exec();
        const auto took = std::chrono::steady_clock::now() - asked;
        resend.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!kind.known && !signal) {
            EXPECT_EQ(status, 5);
            EXPECT_EQ(log.count("info|The quit was given up: a wait of the program's own did not return"), 1u);
            if (window) window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        EXPECT_EQ(status, 0);
        EXPECT_LT(took, std::chrono::seconds(2)) << "within a signal's usual time";
        EXPECT_TRUE(returned) << "the loop's caller returned";
        EXPECT_TRUE(windowThereOnReturn) << "no window closed under the loop's caller";
        EXPECT_EQ(log.count("info|The program was asked to end while a wait of its own did not return: every event "
                            "loop ends"),
                  !kind.known ? 1u : 0u);
        if (kind.known) {
            EXPECT_FALSE(window);
        } else if (window) {
            // Every loop ended at once: the windows close as the program ends (after its loop).
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLoop, QuitOverEventLoops, ::testing::ValuesIn(loops()),
                         [](const ::testing::TestParamInfo<Loop>& info) {
                             std::string name;
                             bool word = true;
                             for (const char c : std::string(info.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += word ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                                 word = c == ' ';
                             }
                             return name;
                         });

} // namespace
} // namespace velorametrics

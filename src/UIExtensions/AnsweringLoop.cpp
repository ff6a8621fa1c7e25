#include "UIExtensions/AnsweringLoop.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include "Platform/Concurrency/AnsweringWait.hpp"

namespace uiextensions {

namespace {

// A turn that comes at once needs no word: the note shows only after this long.
constexpr int noteDelay = 250;
// How often the loop looks whether the worker has ended (its end is posted on the main queue).
constexpr int lookInterval = 5;

void runAnswering(const std::string& text, const std::function<bool()>& finished,
                  const std::function<void()>& stopWaiting) {
    if (finished()) return;
    QEventLoop loop;
    QTimer look;
    look.setInterval(lookInterval);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (finished()) loop.quit();
    });
    QPointer<QWidget> over = QApplication::activeWindow();
    QPointer<QProgressDialog> note = new QProgressDialog(QString::fromStdString(text), "Stop Waiting", 0, 0, over);
    note->setWindowTitle("Waiting for the Reference Database");
    note->setWindowModality(over ? Qt::WindowModal : Qt::NonModal);
    note->setMinimumDuration(noteDelay);
    note->setAutoClose(false);
    note->setAutoReset(false);
    QObject::connect(note, &QProgressDialog::canceled, &loop, [&] { stopWaiting(); });
    note->setValue(0);
    look.start();
    // Plain wait: on the main thread, until the worker ends (it takes the task group's stop and
    // the note's, and waits at most the busy timeout), or the application exits its loops.
    loop.exec();
    delete note;
}

} // namespace

void installAnsweringLoop() { platform::installAnsweringLoop(runAnswering); }

} // namespace uiextensions

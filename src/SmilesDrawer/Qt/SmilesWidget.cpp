#include "SmilesDrawer/Qt/SmilesWidget.hpp"

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>

#include "SmilesDrawer/Qt/PainterCanvas.hpp"

namespace smilesdrawer {

namespace {

/// The one thread that lays out the widgets' texts, one job after the other. It ends whenever
/// the queue runs dry and the next job starts it again, so no layout thread is left running when
/// the program ends: libraries that keep state per thread (OpenSSL's random generator, drawn from
/// for the alerts' identifiers) free it as their threads end, not after their own exit handlers.
/// Jobs pass through a mutex, which the thread checkers see.
class LayoutWorker {
public:
    static LayoutWorker& shared() {
        static LayoutWorker worker;
        return worker;
    }
    void post(std::function<void()> job) {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (running_) return;
        // A thread that found the queue empty has left run() already: joining it waits at most
        // for its ending.
        if (thread_.joinable()) thread_.join();
        running_ = true;
        thread_ = std::thread([this] { run(); });
    }
    ~LayoutWorker() {
        std::thread last;
        {
            const std::lock_guard lock(mutex_);
            jobs_.clear();
            last = std::move(thread_);
        }
        if (last.joinable()) last.join();
    }

private:
    LayoutWorker() = default;
    void run() {
        while (true) {
            std::function<void()> job;
            {
                const std::lock_guard lock(mutex_);
                if (jobs_.empty()) {
                    running_ = false;
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }
    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;
    std::thread thread_;
};

/// The nudge of a finished layout.
QEvent::Type layoutFinishedEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

/// The receiver of the worker's nudge, a child of the widget. The nudge goes here and not to the
/// widget, so that event filters others install on the widget never see an event made on another
/// thread: they would read it before the mailbox's lock orders the hand-over.
class LayoutNudges : public QObject {
public:
    LayoutNudges(std::function<void()> collect, QObject* parent) : QObject(parent), collect_(std::move(collect)) {}

protected:
    // The nudge is the only custom event it gets; a stray one finds no result. The event itself
    // is not read.
    void customEvent(QEvent*) override { collect_(); }

private:
    std::function<void()> collect_;
};

} // namespace

/// What a finished layout reports to: the widget's nudge receiver while the widget exists, and the
/// result it leaves for the widget. The widget clears the owner under the lock as it goes, so a
/// worker never posts to a widget being destroyed.
struct SmilesWidget::Mailbox {
    std::mutex mutex;
    QObject* owner = nullptr;
    std::uint64_t generation = 0;
    std::shared_ptr<DrawerModel> result;
};

SmilesWidget::SmilesWidget(AlertHandler alerts, QWidget* parent)
    : QWidget(parent), model_(std::make_shared<DrawerModel>()), alertHandler_(std::move(alerts)),
      mailbox_(std::make_shared<Mailbox>()) {
    if (!alertHandler_) throw std::invalid_argument("A SMILES drawing needs the handler that shows its alerts");
    mailbox_->owner = new LayoutNudges([this] { collect(); }, this);
}

SmilesWidget::~SmilesWidget() {
    // Nobody waits for the running layout any more: the worker is free sooner for the others.
    runningStop_.request_stop();
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->owner = nullptr;
}

void SmilesWidget::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    if (shown_) reload();
}

void SmilesWidget::setDrawerTheme(Theme theme) {
    environment_.drawerTheme = theme;
    update();
}

void SmilesWidget::setDrawerDebug(bool on) {
    environment_.drawerDebug = on;
    update();
}

void SmilesWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    reload();
}

void SmilesWidget::reload() {
    commitPending_ = false;
    ++requested_;
    // The newest text waits for the running one, which it stops; anything typed in between is
    // never laid out.
    if (running_) runningStop_.request_stop();
    else start(text_, requested_);
}

void SmilesWidget::start(const QString& text, std::uint64_t generation) {
    running_ = true;
    runningGeneration_ = generation;
    runningStop_ = std::stop_source();
    const QByteArray utf8 = text.toUtf8();
    LayoutWorker::shared().post([mailbox = mailbox_, environment = environment_,
                                 smiles = std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                                 generation, stop = runningStop_.get_token()] {
        auto model = std::make_shared<DrawerModel>();
        model->stop = stop;
        // A newer text may have overtaken this one while it waited in the queue.
        if (!stop.stop_requested()) reloadSmiles(*model, environment, smiles);
        const std::lock_guard lock(mailbox->mutex);
        if (!mailbox->owner) return;
        mailbox->generation = generation;
        mailbox->result = std::move(model);
        // Only a plain event crosses the queue, posted under the lock; the result waits in the
        // mailbox. The widget takes the lock before anything else, so the hand-over is ordered by
        // this mutex, which the thread checkers see, and not only by Qt's queue, which they do not.
        // Qt drops the event if the widget goes first.
        QCoreApplication::postEvent(mailbox->owner, new QEvent(layoutFinishedEvent()));
    });
}

void SmilesWidget::collect() {
    std::shared_ptr<DrawerModel> model;
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(mailbox_->mutex);
        model = std::move(mailbox_->result);
        generation = mailbox_->generation;
    }
    if (model) finished(generation, std::move(model));
}

void SmilesWidget::finished(std::uint64_t generation, std::shared_ptr<DrawerModel> model) {
    running_ = false;
    if (generation != requested_) {
        // Overtaken by a newer text: lay that one out instead.
        start(text_, requested_);
        return;
    }
    if (model->smilesAlert) {
        // The failed parse left an empty graph: the canvas goes blank, so no earlier molecule
        // passes for this text, and what is wrong is said under it.
        failure_ = model->smilesAlert;
        message_ = QString::fromStdString(model->smilesAlert->message.value_or(""));
        model_ = std::move(model);
        if (commitPending_) {
            commitPending_ = false;
            alertHandler_(*failure_);
        }
    } else {
        failure_.reset();
        message_.clear();
        commitPending_ = false;
        model_ = std::move(model);
    }
    update();
}

void SmilesWidget::commit() {
    if (running_ || !shown_) {
        commitPending_ = true;
        return;
    }
    if (failure_) alertHandler_(*failure_);
}

void SmilesWidget::paintEvent(QPaintEvent*) {
    // Halos and labels clear what lies beneath them: draw on a transparent layer first.
    const qreal ratio = devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    const QRect messageArea = messageRect();
    {
        QPainter painter(&layer);
        paintMolecule(*model_, environment_, painter, width(),
                      std::max(0, messageArea.isEmpty() ? height() : messageArea.top()));
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer);
    if (!messageArea.isEmpty()) {
        const auto c = color(environment_.drawerTheme, Element::O);
        painter.setPen(QColor(c.red, c.green, c.blue));
        painter.drawText(messageArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, message_);
    }
}

void SmilesWidget::setMessageTrailingInset(int width) {
    messageInset_ = std::max(0, width);
    update();
}

QRect SmilesWidget::messageRect() const {
    if (message_.isEmpty()) return {};
    // The whole message, wrapped, beside what the owner lays over the corner; at most half the
    // widget's height, so that the drawing keeps its place.
    const int textWidth = std::max(1, width() - 8 - messageInset_);
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, message_);
    const int lines = std::min(needed.height() + 6, std::max(fontMetrics().height() + 6, height() / 2));
    return QRect(4, height() - lines, textWidth, lines);
}

} // namespace smilesdrawer

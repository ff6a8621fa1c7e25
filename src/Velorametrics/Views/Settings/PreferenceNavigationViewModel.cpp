#include "Velorametrics/Views/Settings/PreferenceNavigationViewModel.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace velorametrics {

namespace {

class KeyDownMonitor : public QObject {
public:
    explicit KeyDownMonitor(PreferenceNavigationViewModel::KeyDownHandler handler) : handler_(std::move(handler)) {
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeyDownMonitor() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A press that a widget leaves unaccepted is offered to its parent again; the handler
        // consumes what it acts on, so it never acts twice on one press.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            if (handler_(static_cast<QKeyEvent*>(event)->key())) return true;
        return QObject::eventFilter(watched, event);
    }

private:
    PreferenceNavigationViewModel::KeyDownHandler handler_;
};

} // namespace

PreferenceNavigationViewModel::PreferenceNavigationViewModel() = default;

PreferenceNavigationViewModel::~PreferenceNavigationViewModel() { removeKeyDownMonitor(); }

void PreferenceNavigationViewModel::addKeyDownMonitor(KeyDownHandler handler) {
    monitor_ = std::make_unique<KeyDownMonitor>(std::move(handler));
}

void PreferenceNavigationViewModel::removeKeyDownMonitor() { monitor_.reset(); }

void PreferenceNavigationViewModel::reportScrollOffset(double v) {
    if (v <= -20 && !scrolledToTop.value())
        scrolledToTop.send(true);
    else if (v > -20 && scrolledToTop.value())
        scrolledToTop.send(false);
}

} // namespace velorametrics

/*
 * Restores a window's saved position and size, then keeps the stored record current. Setting the
 * name reads the record, checks it, moves a frame that lies off the screen and applies it; a
 * keeper object owned by the window then writes the geometry back at each hide or close. Reading
 * and writing share one dictionary format of four integers.
 */
#include "UIExtensions/WindowFrameAutosave.hpp"

#include <cstdint>

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace uiextensions {

namespace {

const platform::Logger& log() {
    static const platform::Logger logger("UIExtensions", "WindowFrameAutosave");
    return logger;
}

// Gives none for a missing key, a value that is not an integer or one out of range; a single such
// entry makes the whole frame unusable.
std::optional<int> coordinate(const platform::PlistValue::Dictionary& record, const char* key) {
    const auto found = record.find(key);
    if (found == record.end() || !found->second.isInteger()) return std::nullopt;
    const std::int64_t value = found->second.asInteger();
    // Far beyond any screen: a damaged record.
    if (value < -1'000'000 || value > 1'000'000) return std::nullopt;
    return int(value);
}

class FrameKeeper : public QObject {
public:
    // Holds the defaults by reference, so they must outlive the window.
    FrameKeeper(QWidget& window, std::string name, platform::UserDefaults& defaults)
        : QObject(&window), window_(window), name_(std::move(name)), defaults_(defaults) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) keep();
        return QObject::eventFilter(watched, event);
    }

private:
    void keep() {
        // This runs inside Qt's event delivery, which exceptions must not cross; a failed write is
        // logged and the window still hides or closes.
        try {
            defaults_.set(name_, windowFrameRecord(window_.geometry()));
        } catch (const std::exception& error) {
            log().error("Failed to keep the frame of {}: {}", name_, error.what());
        }
    }

    QWidget& window_;
    std::string name_;
    platform::UserDefaults& defaults_;
};

} // namespace

platform::PlistValue windowFrameRecord(const QRect& frame) {
    platform::PlistValue::Dictionary record;
    record["x"] = platform::PlistValue(std::int64_t(frame.x()));
    record["y"] = platform::PlistValue(std::int64_t(frame.y()));
    record["width"] = platform::PlistValue(std::int64_t(frame.width()));
    record["height"] = platform::PlistValue(std::int64_t(frame.height()));
    return platform::PlistValue(std::move(record));
}

std::optional<QRect> windowFrame(const platform::PlistValue& record) {
    if (!record.isDictionary()) return std::nullopt;
    const auto& entries = record.asDictionary();
    const auto x = coordinate(entries, "x"), y = coordinate(entries, "y");
    const auto width = coordinate(entries, "width"), height = coordinate(entries, "height");
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

void setFrameAutosaveName(QWidget& window, const std::string& name, platform::UserDefaults& defaults) {
    if (const auto stored = defaults.object(name))
        if (auto frame = windowFrame(*stored)) {
            if (const QScreen* screen = window.screen()) {
                const QRect available = screen->availableGeometry();
                // Only a frame wholly outside is moved, and it keeps its size: with 1920 by 1040
                // available from 0,0, an 800 by 600 frame at 2500,100 goes to 0,0, while one at
                // 1900,100 stays.
                if (!available.intersects(*frame)) frame->moveTopLeft(available.topLeft());
            }
            window.setGeometry(*frame);
        }
    new FrameKeeper(window, name, defaults);
}

} // namespace uiextensions

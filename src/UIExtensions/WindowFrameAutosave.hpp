#pragma once

// A window that remembers where it was: its frame is kept in the user's settings under a frame
// name ("Select Line Window", "MaterialsDialog", ...) and given back to the next window of that
// name. The record: {"x", "y", "width", "height"} in pixels. Main thread only.

#include <optional>
#include <string>

#include <QRect>

#include "Platform/Coding/PlistValue.hpp"

class QWidget;

namespace platform { class UserDefaults; }

namespace uiextensions {

platform::PlistValue windowFrameRecord(const QRect& frame);
/// The frame of a record; none for anything but four whole numbers with a positive size.
std::optional<QRect> windowFrame(const platform::PlistValue& record);

/// Restores the frame kept under `name` (moved onto the window's screen when it lies outside
/// it) and keeps the window's frame there each time the window is hidden or closed, while the
/// window lives. `defaults` must outlive the window.
void setFrameAutosaveName(QWidget& window, const std::string& name, platform::UserDefaults& defaults);

} // namespace uiextensions

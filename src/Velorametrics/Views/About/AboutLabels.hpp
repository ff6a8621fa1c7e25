#pragma once

// Labels shared by the panes of the about window.

#include <string>

#include <QLabel>

namespace velorametrics {

/// A label in the secondary text colour.
QLabel* secondaryLabel(const QString& text, QWidget* parent = nullptr);

/// A link titled `title` that opens `address` with the desktop's browser; none unless the
/// address is a well-formed https address with a host.
QLabel* websiteLink(const std::string& address, const QString& title, QWidget* parent = nullptr);

} // namespace velorametrics

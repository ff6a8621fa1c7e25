#pragma once

// The release notes window: the notes the program ships ("release-notes.html") and a
// "Continue" button, at least 120 points wide, that closes the window, as Escape does.

#include <QWidget>

class QPushButton;

namespace velorametrics {

class HTMLView;

class ReleaseNotesView : public QWidget {
public:
    explicit ReleaseNotesView(QWidget* parent = nullptr);

    HTMLView* notes() const noexcept { return notes_; }
    QPushButton* continueButton() const noexcept { return continue_; }

private:
    HTMLView* notes_;
    QPushButton* continue_;
};

} // namespace velorametrics

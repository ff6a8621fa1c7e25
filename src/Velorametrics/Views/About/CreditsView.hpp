#pragma once

// The about window's credits pane: the people behind the program (under its name), a thanks to
// its supporters, its testers, an atom and the link to the maker's instrument. It starts with the
// record it is given and reads the credits file once it is on screen; each new pane reads the
// file again.

#include <filesystem>
#include <optional>
#include <string>

#include <QWidget>

#include "Velorametrics/Core/About/Credits.hpp"

class QVBoxLayout;

namespace velorametrics {

class CreditsView : public QWidget {
public:
    /// `file`: the credits file (the program's resource "Credits.json"); `website`: the https
    /// address linked at the foot (none: no link).
    CreditsView(Credits credits, std::optional<std::filesystem::path> file, std::string website,
                QWidget* parent = nullptr);
    explicit CreditsView(QWidget* parent = nullptr);

    const Credits& credits() const noexcept { return credits_; }
    /// Reads the file; a file that is missing or does not decode leaves the record as it is.
    void load();
    /// The names shown in the first section and in "Testing", in order (tests).
    QStringList shownNames() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    Credits credits_;
    std::optional<std::filesystem::path> file_;
    std::string website_;
    bool loadStarted_ = false;
    QWidget* sections_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};

} // namespace velorametrics

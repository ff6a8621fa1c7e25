#pragma once

// The user's input in the chemistry forms' tests: picking an entry of a pop-up list by its text
// and committing a number field with Return.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "ChemistryUI/Kit/FormattedNumberField.hpp"

namespace chemistryui::testing {

/// The user picks the entry with this text.
inline void choose(QComboBox& box, const QString& text) {
    const int index = box.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box.setCurrentIndex(index);
    emit box.activated(index);
}

/// The user replaces the field's text and presses Return.
inline void commit(FormattedNumberField* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace chemistryui::testing

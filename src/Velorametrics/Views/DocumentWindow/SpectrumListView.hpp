#pragma once

// The navigator's list of spectra. It is a table of one column without headers, rows of one
// fixed height: a table keeps its rows' places in its header, which takes a load's new rows as
// they come, where a list view lays out every row again after each insertion, and a campaign
// lists tens of thousands at a load's every run.

#include <QTableView>

namespace velorametrics {

class SpectrumListView : public QTableView {
public:
    explicit SpectrumListView(QWidget* parent = nullptr);

    /// The row a drop at this point of the viewport lands before: the row under it, or the one
    /// after when the point lies in that row's lower half; past the last row, the end.
    int dropRow(const QPoint& position) const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();
};

} // namespace velorametrics

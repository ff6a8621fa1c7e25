/*
 * Builds the line table's popup menu from the state of the view model at the moment of the call,
 * so labels, check marks and the choice of items are a snapshot. The handlers keep only a weak
 * pointer to the model and the identifier of the row, and do nothing once the model is gone. The
 * edit and mass resolution items go to the caller's sheet callbacks, the others to methods of the
 * model. The menu belongs to the given parent, so a caller that wants it gone earlier has to
 * arrange that.
 */
#include "Velorametrics/Views/LineTable/LineTableContextMenu.hpp"

#include <QActionGroup>
#include <QMenu>

#include "Chemistry/LineTypes/LineType.hpp"

namespace velorametrics {

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

} // namespace

LineTypeStoredCheck referenceDatabaseLineTypeCheck() {
    return [](const std::optional<platform::UUID>& uuid) {
        try {
            return chemistry::LineType::fromReferenceDatabase(uuid).has_value();
        } catch (const std::exception&) {
            return false;
        }
    };
}

QMenu* makeLineTableContextMenu(const std::shared_ptr<LineTableActions>& model,
                                const std::optional<platform::UUID>& selectedRowID, LineTableMenuSheets sheets,
                                QWidget* parent, LineTypeStoredCheck lineTypeStored) {
    auto* menu = new QMenu(parent);
    std::weak_ptr<LineTableActions> weak = model;
    // Without a row the name stays empty: the first two labels then end after the verb, and the
    // items are still added.
    const auto row = model->filteredRow(selectedRowID);
    const std::string molecule = row ? row->line.molecule : std::string();
    // The actions look the row up again when triggered: the rows may have changed meanwhile.
    const auto rowNow = [weak, selectedRowID]() -> std::optional<LineTableRow> {
        if (const auto m = weak.lock()) return m->filteredRow(selectedRowID);
        return std::nullopt;
    };

    auto* ignore = menu->addAction(qText("Ignore " + molecule));
    ignore->setCheckable(true);
    ignore->setChecked(row && row->line.isIgnored);
    // The argument is the state after the click: on a row that is not ignored the handler receives
    // true and passes on setIgnored(true, id).
    QObject::connect(ignore, &QAction::triggered, menu, [weak, selectedRowID](bool checked) {
        if (const auto m = weak.lock()) m->setIgnored(checked, selectedRowID);
    });

    auto* edit = menu->addAction(qText("Edit " + molecule));
    // The callback is copied into the handler because `sheets` ends with this function, long
    // before a click. An empty callback makes the click do nothing.
    QObject::connect(edit, &QAction::triggered, menu, [rowNow, show = sheets.showEditLineDialog] {
        if (const auto shown = rowNow(); shown && show) show(*shown);
    });

    bool stored = false;
    try {
        // The look-up runs only when there is a row. An empty std::function throws
        // std::bad_function_call, which the handler below also takes as "not stored".
        stored = row && lineTypeStored(row->line.lineTypeUUID);
    } catch (const std::exception&) {
        // A failed look-up only hides the item.
    }
    if (stored) {
        auto* add = menu->addAction(qText("Add " + molecule + " Isotopologues"));
        QObject::connect(add, &QAction::triggered, menu, [weak, selectedRowID] {
            if (const auto m = weak.lock()) m->addIsotopologues(selectedRowID);
        });
    }

    if (model->resolutionType() == ResolutionType::detectorLimited && model->instrument() == Instrument::user) {
        auto* resolution = menu->addAction(qText("Set Mass Resolution at " + molecule));
        QObject::connect(resolution, &QAction::triggered, menu, [rowNow, show = sheets.showMassResolutionDialog] {
            if (const auto shown = rowNow(); shown && show) show(*shown);
        });
    }

    menu->addSeparator();
    auto* align = menu->addAction(QStringLiteral("Align Cluster Type"));
    QObject::connect(align, &QAction::triggered, menu, [weak] {
        if (const auto m = weak.lock()) m->alignClusterType();
    });
    if (model->selectedLineSource() == LineDataSource::data) {
        auto* update = menu->addAction(QStringLiteral("Update Shape"));
        QObject::connect(update, &QAction::triggered, menu, [weak] {
            if (const auto m = weak.lock()) m->updateSelectedLine();
        });
    }

    menu->addSeparator();
    auto* sources = menu->addMenu(QStringLiteral("Data Source"));
    auto* group = new QActionGroup(sources);
    // Exclusive means that choosing "Fitted" while "Data" is marked also clears the mark of
    // "Data". The group is a child of the submenu and is deleted with it.
    group->setExclusive(true);
    const LineDataSource current = model->selectedLineSource();
    const std::pair<LineDataSource, const char*> options[] = {{LineDataSource::unknown, "Unknown"},
                                                              {LineDataSource::data, "Data"},
                                                              {LineDataSource::computed, "Computed"},
                                                              {LineDataSource::fitted, "Fitted"},
                                                              {LineDataSource::predicted, "Predicted"}};
    for (const auto& [source, text] : options) {
        auto* option = sources->addAction(QString::fromUtf8(text));
        option->setCheckable(true);
        option->setChecked(source == current);
        group->addAction(option);
        // The init capture copies the value out of the structured binding, which a lambda could
        // not capture by name before C++20.
        QObject::connect(option, &QAction::triggered, menu, [weak, source = source] {
            if (const auto m = weak.lock()) m->setSelectedLineSource(source);
        });
    }
    return menu;
}

} // namespace velorametrics

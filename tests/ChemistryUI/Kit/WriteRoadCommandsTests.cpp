// Every command of the chemistry windows that writes the reference database, put on the windows'
// road of writes (`writeFrom`) while another connection holds the database: handed back, it is
// then refused (the wait timed out), stopped by the user, dropped by a quit, or asked again once
// the other commits; or its COMMIT fails (another program reads beside the rollback journal, the
// disk is full). Refused, stopped, dropped or rolled back, it leaves the window and the database
// as they were (its unsaved changes unsaved) and says what was not written; asked again, it
// leaves them as one write of it does; and run once more afterwards, it does what it does the
// first time.
//
// A row of the table opens what the command's window holds over a fresh database (the view models
// as the window makes them, with the user's edits so far) and names the command as the window runs
// it on the road. New commands are new rows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <any>
#include <cctype>
#include <chrono>
#include <functional>
#include <iterator>
#include <ostream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "../ClusterCatalog/ClusterCatalogFixture.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "Chemistry/Database/Materials/ReferenceDatabaseMaterials.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Materials/Material.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionModel.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogViewModel.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeCatalogViewModel.hpp"
#include "ChemistryUI/Kit/WaitingWrite.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"
#include "ChemistryUI/Materials/MaterialsViewModel.hpp"
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateViewModel.hpp"
#include "ChemistryUI/Target/TargetViewModel.hpp"
#include "EventLoopWaits.hpp"
#include "FullDisk.hpp"
#include "OtherWriter.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "ReferenceDatabase/WriteAheadLog.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using namespace std::chrono_literals;
using chemistry::ClusterTypeLibrary;
using chemistry::CompositionTypeLibrary;
using chemistry::LineType;
using chemistry::LineTypeLibrary;
using chemistry::SpectrumTemplate;
using chemistry::Target;

// ---- What the rows open ---------------------------------------------------------------------

/// A reference database with a catalog of every kind, each holding a few types.
class Stored : public testing::ClusterCatalogFixture {
public:
    // The three types are saved before the catalog that lists them. Rocks and Dust are stored
    // under their names first, then filled and saved again, so a row opens catalogs that already
    // hold types in the database and not just in memory.
    Stored() {
        for (auto* type : {&ice, &silicate, &organic}) chemistry::saveCompositionType(*db.database, *type);
        rocks = db.store<CompositionTypeLibrary>("Rocks");
        rocks->setCatalogItems({ice, silicate, organic});
        rocks->save(std::nullopt, false);
        dust = db.store<LineTypeLibrary>("Dust");
        dust->setCatalogItems({hydrogen, sodium, water});
        dust->save(std::nullopt, false);
        salts = std::make_shared<SpectrumTemplate>();
        salts->setName("Salts");
        salts->setCatalogItems({chemistry::TemplateType(sodium), chemistry::TemplateType(hydrogen)});
        salts->save(std::nullopt, false);
        beam = db.store<Target>("Beam");
        olivine.name = "Olivine";
        olivine.material = "Olivine dust";
        chemistry::saveMaterial(*db.database, olivine);
    }
    // Both calls are static, so what they clear does not belong to this object and would outlive
    // it. One test opens eight of these databases in turn (one plain run and seven endings), and a
    // type or material remembered from one must not turn up in the next.
    ~Stored() {
        LineType::clearReferenceTypes();
        chemistry::Material::clearCache();
    }

    // A negative number leaves typeId as the constructor set it. Zero counts as a number: Ice is
    // given 0, while Silicate and Organic pass none.
    static chemistry::CompositionType composition(const std::string& name, float density, int number = -1) {
        chemistry::CompositionType type;
        type.name = name;
        type.density = density;
        if (number >= 0) type.typeId = number;
        return type;
    }

    // These are initialised before the constructor's body runs, which saves them and puts them
    // into Rocks. The rows reach them again by position (the second row of the window) or by uuid
    // (Organic), so their order and identity matter to the table.
    chemistry::CompositionType ice = composition("Ice", 0.92f, 0);
    chemistry::CompositionType silicate = composition("Silicate", 3.2f);
    chemistry::CompositionType organic = composition("Organic", 1.4f);
    std::shared_ptr<CompositionTypeLibrary> rocks;
    std::shared_ptr<LineTypeLibrary> dust;
    std::shared_ptr<SpectrumTemplate> salts;
    std::shared_ptr<Target> beam;
    chemistry::Material olivine;
};

/// What a row opened: the command as its window runs it on the road, the window's state as text,
/// and what the window said last (title and message of its alert; empty when it said nothing).
struct Opened {
    // The closures share ownership of the models they work on, so an Opened may be copied or
    // returned and still act on the same window. The command must be repeatable: most endings run
    // it a second time on the same models.
    std::function<void()> command;
    std::function<std::string()> state;
    std::function<std::string()> words;
    /// Forgets what the window said.
    std::function<void()> quiet;
};

// A row holds no window and no database, just the recipe. The recipe is run anew for each ending,
// over the Stored it is handed, so nothing may be kept between two calls of it.
struct Row {
    const char* name;
    std::function<Opened(Stored&)> open;
    /// What its refusal says of why.
    const char* because = "busy with another write";
};

// GoogleTest finds this by its name and prints the row with it; without it a failing parameter
// would be shown as the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// The comma depends on the text so far, not on the position: {"Ice", "Silicate"} gives
// "Ice,Silicate", and an empty first part adds no comma of its own.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

// Takes the first half of each entry, in the list's own order, so a catalog that changes place in
// the picker shows up as a difference too.
std::string listed(const chemistry::CatalogList& list) {
    std::vector<std::string> names;
    for (const auto& entry : list) names.push_back(entry.first);
    return joined(names);
}

// An absent alert gives the empty text, which the callers read as nothing said. An alert without a
// message still gives its title and the bar, so it is not mistaken for silence.
std::string said(const std::optional<platform::Alert>& alert) {
    return alert ? alert->title + " | " + alert->message.value_or("") : std::string();
}

/// The metadata of a held catalog that a command changes. (Each save attempt raises the revision
/// it holds, and the stored revision is raised from the stored one: the dump shows that.)
template <typename Catalog> std::string record(const std::shared_ptr<Catalog>& catalog) {
    // A window may hold no catalog, for instance after a delete; that reads "none" and does not
    // dereference the null pointer. Otherwise a private default catalog named Ions reads "Ions
    // private default".
    if (!catalog) return "none";
    return catalog->name() + (catalog->privateAccess() ? " private" : "") + (catalog->isDefault() ? " default" : "");
}

// Cluster catalog window, on "Ions".
Opened clusterWindow(Stored& stored, std::function<void(ClusterCatalogViewModel&)> edit,
                     std::function<void(ClusterCatalogViewModel&)> command) {
    // Loading comes before the edit, because the edits work on loaded rows. The edit is applied
    // right here and may be an empty function, which is skipped; the command is kept for the road
    // to run later, perhaps more than once.
    auto model = stored.model(stored.ions->uuid());
    model->loadClusterCatalog();
    if (edit) edit(*model);
    return {[model, command] { command(*model); },
            [model] {
                // The unsaved mark is part of the text. A refused command that had already cleared
                // the flag would therefore be caught even if its rows and names still looked
                // right.
                return "picker " + listed(model->clusterCatalogMapping()) + "; held " + record(model->clusterCatalog()) +
                       "; rows " + joined(testing::ClusterCatalogFixture::names(*model)) +
                       (model->catalogDidChange.value() ? "; changed" : "");
            },
            [model] { return said(model->alert); },
            [model] { model->alert.reset(); }};
}

/// The composition catalog window: its picker's model over its own, as the window binds them.
struct CompositionWindow {
    // Two models share the work: the owner holds the rows and the edits, the picker holds the
    // catalog and runs New, Copy, Rename, Delete and Save. The save action is the way back, by
    // which the picker has the owner's rows written into a catalog.
    std::shared_ptr<CompositionTypeCatalogViewModel> owner;
    std::shared_ptr<CatalogSelectionModel<CompositionTypeLibrary>> picker;
    CatalogSelectionModel<CompositionTypeLibrary>::SaveAction saveAction;

    /// New and Copy take the owner's edits first, as the picker does.
    void takeOwnersEdits() const { picker->catalogDidChange.send(owner->catalogDidChange.value()); }
};

// The two models are tied together by callbacks. Loading through the picker hands the catalog to
// the owner, and saving through the picker calls the owner for its rows. The picker must have both
// before it loads, and the edit comes last, since it changes what loading brought.
Opened compositionWindow(Stored& stored, std::function<void(CompositionWindow&)> edit,
                         std::function<void(CompositionWindow&)> command) {
    auto window = std::make_shared<CompositionWindow>();
    window->owner = std::make_shared<CompositionTypeCatalogViewModel>(std::nullopt, stored.db.database, false, false);
    // The callbacks hold the owner weakly, so they do not prolong its life; the CompositionWindow
    // captured by the closures below is what keeps it. A callback that comes after the owner is
    // gone does nothing.
    std::weak_ptr<CompositionTypeCatalogViewModel> owner = window->owner;
    window->picker = std::make_shared<CatalogSelectionModel<CompositionTypeLibrary>>(
        stored.rocks->uuid(), false, [owner](const std::shared_ptr<CompositionTypeLibrary>& catalog) {
            if (const auto m = owner.lock()) m->load(catalog);
        });
    window->saveAction = [owner](CompositionTypeLibrary& catalog) {
        if (const auto m = owner.lock()) m->writeRows(catalog);
    };
    // This is what fills the owner: it was made without a catalog of its own and gets Rocks
    // through the picker's callback.
    window->picker->load();
    if (edit) edit(*window);
    return {[window, command] { command(*window); },
            [window] {
                // The names come from the owner's rows, the held catalog from the picker. Reading
                // both sides shows a command that was undone in one model but not in the other.
                std::vector<std::string> rows;
                for (const auto& r : window->owner->rows.value()) rows.push_back(r->compositionType.name);
                return "picker " + listed(window->picker->catalogMapping()) + "; held " +
                       record(window->picker->catalog()) + "; rows " + joined(rows) +
                       (window->owner->catalogDidChange.value() ? "; changed" : "");
            },
            [window] {
                // Either model may carry the refusal. The picker's comes first, and the owner's is
                // read when the picker says nothing.
                const auto shown = said(window->picker->alert.value());
                return shown.empty() ? said(window->owner->alert) : shown;
            },
            [window] {
                // Both have to be emptied. If one alert stayed, the text of an earlier run would
                // be taken for that of the next.
                window->picker->alert.send(std::nullopt);
                window->owner->alert.reset();
            }};
}

/// The target window: its picker's model over the target's.
struct TargetWindow {
    // As in the composition window, the picker runs the commands. Here the owner edits one target
    // and has no rows, so the picker is called without a save action.
    std::shared_ptr<TargetViewModel> owner;
    std::shared_ptr<CatalogSelectionModel<Target>> picker;

    // The picker has a change flag of its own and does not see the owner's edits by itself.
    // Commands that go through the picker and must take the edits into account call this first.
    void takeOwnersEdits() const { picker->catalogDidChange.send(owner->targetDidChange.value()); }
    /// The editor's change of the held target, as the window's editor hands it over.
    void edit(const std::function<void(Target&)>& change) const {
        // The change is made on a copy and handed over with applyEdits, so the held target is not
        // altered behind the model's back and the model can notice the difference. The owner must
        // already hold a target, as it is dereferenced here.
        auto edited = Target::copying(*owner->target.value(), true);
        change(*edited);
        owner->applyEdits(*edited);
    }
};

Opened targetWindow(Stored& stored, std::function<void(TargetWindow&)> edit, std::function<void(TargetWindow&)> command) {
    auto window = std::make_shared<TargetWindow>();
    window->owner = std::make_shared<TargetViewModel>(stored.beam->uuid(), std::nullopt, customunits::Polarity::positive,
                                                      false);
    // Weak for the same reason as in the composition window: the TargetWindow owns the two models,
    // and the picker's callback adds no further owner.
    std::weak_ptr<TargetViewModel> owner = window->owner;
    window->picker = std::make_shared<CatalogSelectionModel<Target>>(
        stored.beam->uuid(), false, [owner](const std::shared_ptr<Target>& loaded) {
            if (const auto m = owner.lock()) m->didLoad(loaded);
        });
    window->picker->load();
    if (edit) edit(*window);
    return {[window, command] { command(*window); },
            [window] {
                // "held" is the picker's target and "shown" the owner's. They are written apart
                // because a command that failed halfway could leave the two models with different
                // ones.
                return "picker " + listed(window->picker->catalogMapping()) + "; held " +
                       record(window->picker->catalog()) + "; shown " + record(window->owner->target.value()) +
                       (window->owner->targetDidChange.value() ? "; changed" : "");
            },
            [window] {
                const auto shown = said(window->picker->alert.value());
                return shown.empty() ? said(window->owner->alert) : shown;
            },
            [window] {
                // The owner's alert is a plain optional and the picker's a subject, hence the two
                // ways of clearing. Both must go, because the words fall back from one to the
                // other.
                window->picker->alert.send(std::nullopt);
                window->owner->alert.reset();
            }};
}

Opened templateWindow(Stored& stored, std::function<void(SpectrumTemplateViewModel&)> edit,
                      std::function<void(SpectrumTemplateViewModel&)> command) {
    auto model = SpectrumTemplateViewModel::make(stored.salts->uuid(), stored.dust->uuid(), customunits::IonType::undefined,
                                                 false, false, std::nullopt, std::nullopt, false);
    // Fills the rows that the edits and the close comparison need; a removal in the edit takes
    // rows.front(), which has to exist by then.
    model->loadTemplate();
    if (edit) edit(*model);
    return {[model, command] { command(*model); },
            [model] {
                // The rows are read anew at each call. The text is compared before and after a
                // command, so a list gathered once on opening would hide what the command did.
                std::vector<std::string> rows;
                for (const auto& r : model->rows) rows.push_back(r->templateType.name());
                return "picker " + listed(model->templateMapping) + "; held " + record(model->spectrumTemplate) +
                       "; rows " + joined(rows) + (model->catalogDidChange.value() ? "; changed" : "");
            },
            [model] { return said(model->alert.value()); },
            [model] { model->alert.send(std::nullopt); }};
}

// Opened on Dust, with the test's own database handed to the model. The edit runs once on the
// loaded catalog and leaves its change unsaved; the command then meets the window in that state.
Opened lineCatalogWindow(Stored& stored, std::function<void(LineCatalogViewModel&)> edit,
                         std::function<void(LineCatalogViewModel&)> command) {
    auto model = LineCatalogViewModel::make(stored.dust->uuid(), stored.db.database, customunits::IonType::undefined, {});
    model->loadLineCatalog();
    if (edit) edit(*model);
    return {[model, command] { command(*model); },
            [model] {
                std::vector<std::string> rows;
                // The short name stands beside the formula because the type editor's row changes
                // just that: after its Save the first line's text ends in "edited".
                for (const auto& r : model->rows()) rows.push_back(r.lineType.formula() + " " + r.lineType.shortName);
                // The window title is compared as well, so a rename that was refused must not
                // leave its new name there.
                return "picker " + listed(model->lineCatalogMapping) + "; held " + record(model->lineCatalog) +
                       "; title " + model->windowTitle.value() + "; rows " + joined(rows) +
                       (model->catalogDidChange.value() ? "; changed" : "");
            },
            [model] { return said(model->alert); },
            [model] { model->alert.reset(); }};
}

// Nothing of the Stored is handed to the model, which loads its materials by itself. The Stored
// must exist all the same while the window is open. The row on this window adds beside
// items.front(), so the loaded list must not be empty.
Opened materialsWindow(Stored&, std::function<void(MaterialsViewModel&)> edit,
                       std::function<void(MaterialsViewModel&)> command) {
    auto model = MaterialsViewModel::make(false, platform::Binding<bool>::stored(false));
    model->load();
    if (edit) edit(*model);
    return {[model, command] { command(*model); },
            [model] {
                std::vector<std::string> rows;
                for (const auto& item : model->items) rows.push_back(item->material.name);
                return "rows " + joined(rows) + (model->materialsDidChange.value() ? "; changed" : "");
            },
            [model] { return said(model->alert.value()); },
            [model] { model->alert.send(std::nullopt); }};
}

/// A catalog window with its database panel open: a refusal of the panel's command is said over
/// the panel the user still looks at, else by the window.
template <typename Model, typename Panel>
Opened withPanel(Opened opened, std::shared_ptr<Model> model, std::shared_ptr<Panel> panel) {
    // Replaces the words but leaves the state to the caller. The model given here is the one the
    // panel was opened from, which in the table is a second model and not the one whose window was
    // opened first. Capturing it also keeps it alive for as long as the panel is used.
    opened.words = [model, panel] {
        const auto shown = said(panel->alert.value());
        return shown.empty() ? said(model->alert) : shown;
    };
    opened.quiet = [model, panel] {
        panel->alert.send(std::nullopt);
        model->alert.reset();
    };
    return opened;
}

/// A type editor's window: the refusal its Save answers is what the sheet says.
Opened withEditor(Opened opened, std::shared_ptr<std::optional<platform::Alert>> refused) {
    // The init-capture copies the earlier words before the assignment replaces them, so the new
    // function calls the old one and not itself.
    opened.words = [refused, words = opened.words] {
        const auto shown = said(*refused);
        return shown.empty() ? words() : shown;
    };
    // The editor's refusal lives outside the window's model, so it is cleared here and the rest is
    // left to the window's own function.
    opened.quiet = [refused, quiet = opened.quiet] {
        refused->reset();
        quiet();
    };
    return opened;
}

/// A type editor's Save as its sheet runs it: the editor opened on `Request`, its type changed.
template <typename Request> struct Editor {
    // An Editor is copied into the edit and into the command, and those are copied again by
    // std::function. Through the shared pointers all copies see one request and one refusal. The
    // edit must have filled the request before the command runs, as the command dereferences it
    // unchecked.
    std::shared_ptr<std::optional<Request>> request = std::make_shared<std::optional<Request>>();
    std::shared_ptr<std::optional<platform::Alert>> refused = std::make_shared<std::optional<platform::Alert>>();
};

// Needs a loaded catalog with at least one row, since front() of an empty list is undefined.
const platform::UUID& firstRow(const ClusterCatalogViewModel& model) { return model.rows.value().front()->id(); }

/// The table: every command of the windows that writes the reference database.
std::vector<Row> commands() {
    using Cluster = ClusterCatalogViewModel;
    using Composition = CompositionWindow;
    using Template = SpectrumTemplateViewModel;
    using Lines = LineCatalogViewModel;
    // The removals below serve as the unsaved edit of several rows. Rows that use them capture by
    // value, because these locals are gone when the table is returned and its closures run much
    // later.
    const auto removeFirstCluster = [](Cluster& m) { m.removeRow(firstRow(m)); };
    // Chosen by position: index 1 is Silicate as long as the window lists the types in the order
    // in which Stored put them into Rocks.
    const auto removeSilicate = [](Composition& w) {
        w.owner->removeCompositionType(w.owner->rows.value()[1]->id());
    };
    const auto removeFirstTemplateLine = [](Template& m) { m.removeRow(m.rows.front()->id()); };
    const auto removeFirstLine = [](Lines& m) { m.deleteLineType(m.rows().front().id()); };
    // The table is built twice, once for each suite, before the tests run. Nothing may therefore
    // be opened while building it; a window or database is made when a test calls the row's open.
    // The names matter too: they become test names, and their first word decides which catalog the
    // deletion test removes.
    return {
        // Cluster catalogs.
        {"cluster New", [](Stored& s) { return clusterWindow(s, {}, [](Cluster& m) { m.newCatalog(); }); }},
        {"cluster New over a removal",
         [=](Stored& s) { return clusterWindow(s, removeFirstCluster, [](Cluster& m) { m.newCatalog(); }); }},
        {"cluster Copy", [](Stored& s) { return clusterWindow(s, {}, [](Cluster& m) { m.copyCatalog(); }); }},
        {"cluster Copy over a removal",
         [=](Stored& s) { return clusterWindow(s, removeFirstCluster, [](Cluster& m) { m.copyCatalog(); }); }},
        {"cluster Rename",
         [](Stored& s) { return clusterWindow(s, {}, [](Cluster& m) { m.renameCatalog(std::string("Refused Name")); }); }},
        {"cluster Delete", [](Stored& s) { return clusterWindow(s, {}, [](Cluster& m) { m.deleteCatalog(); }); }},
        {"cluster Save",
         [=](Stored& s) { return clusterWindow(s, removeFirstCluster, [](Cluster& m) { m.saveCatalogOrAlert(); }); }},
        {"cluster Private and Save",
         [](Stored& s) {
             // The flag is set in the edit and not in the command, so it is already part of the
             // state before the write. A refusal has to leave it set and unsaved.
             return clusterWindow(s, [](Cluster& m) { m.setPrivateAccess(true); }, [](Cluster& m) { m.saveCatalogOrAlert(); });
         }},
        {"cluster Default and Save",
         [](Stored& s) {
             // Making one catalog the default may touch more than its own row, which is seen in
             // the dump of the whole database and not in the window's text.
             return clusterWindow(s, [](Cluster& m) { m.setIsDefault(true); }, [](Cluster& m) { m.saveCatalogOrAlert(); });
         }},
        {"cluster type editor Save",
         [](Stored& s) {
             // The editor is opened in the edit, before the state is noted, and its Save is the
             // command. That is the order of a user who has the sheet open while another program
             // takes the database.
             Editor<ClusterTypeEditorRequest> editor;
             return withEditor(clusterWindow(
                                   s, [editor, &s](Cluster& m) { *editor.request = m.editDialog(s.waterH); },
                                   [editor](Cluster&) {
                                       // A copy, so the request keeps the type as it was opened
                                       // and a second run of the command starts from the same
                                       // values.
                                       auto edited = (*editor.request)->clusterType;
                                       edited.name = "WxH edited";
                                       *editor.refused = (*editor.request)->saveAction(edited);
                                   }),
                               editor.refused);
         }},
        {"cluster Delete in DB",
         [](Stored& s) {
             // Two windows are open here. The one on Ions gets no command of its own; it is there
             // to show what a deletion made from the other window's panel does to it. The command,
             // the state and the words are then replaced one by one.
             auto opened = clusterWindow(s, {}, [](Cluster&) {});
             auto model = s.model(s.empty->uuid());
             model->loadClusterCatalog();
             auto panel = model->addClusterTypeSelection().model;
             panel->load();
             // Copied before opened.state is replaced, so that the new text can begin with the
             // window's and add the panel's list to it.
             const auto shownBefore = opened.state;
             // The uuid is copied into the command, which also holds the model the panel came
             // from, so both live until the last run.
             opened.command = [model, panel, id = s.ammoniaNa.uuid] { panel->delete_(id); };
             opened.state = [panel, shownBefore] {
                 std::vector<std::string> names;
                 for (const auto& item : panel->items) names.push_back(item.name);
                 return shownBefore() + "; panel " + joined(names);
             };
             return withPanel(std::move(opened), model, panel);
         }},
        // Composition catalogs.
        {"composition Copy",
         [](Stored& s) {
             // The flag is handed over even with no edit made, since that is the path a click
             // takes. With the flag unset this row shows a plain copy; the next one shows a copy
             // that has unsaved rows to deal with.
             return compositionWindow(s, {}, [](Composition& w) {
                 w.takeOwnersEdits();
                 w.picker->copyCatalog(w.saveAction);
             });
         }},
        {"composition Copy over a removal",
         [=](Stored& s) {
             return compositionWindow(s, removeSilicate, [](Composition& w) {
                 w.takeOwnersEdits();
                 w.picker->copyCatalog(w.saveAction);
             });
         }},
        {"composition New over a removal",
         [=](Stored& s) {
             // New leaves the edited catalog for another one, so this may be more than one write.
             // Such a command must be undone as a whole when a later write of it is refused.
             return compositionWindow(s, removeSilicate, [](Composition& w) {
                 w.takeOwnersEdits();
                 w.picker->newCatalog(w.saveAction);
             });
         }},
        {"composition Rename",
         [](Stored& s) {
             // The new name can be found in the picker list, in the held catalog and in the dump,
             // so a rename that got through in just one of these places is noticed.
             return compositionWindow(s, {}, [](Composition& w) { w.picker->rename(std::string("Refused Name")); });
         }},
        {"composition Delete", [](Stored& s) { return compositionWindow(s, {}, [](Composition& w) { w.picker->delete_(); }); }},
        {"composition Save",
         [=](Stored& s) {
             // Passing the save action is what brings the rows along: the picker holds the
             // catalog, but the removal of Silicate is known to the owner.
             return compositionWindow(s, removeSilicate, [](Composition& w) {
                 w.takeOwnersEdits();
                 w.picker->save(w.saveAction);
             });
         }},
        {"composition Private and Save",
         [](Stored& s) {
             return compositionWindow(
                 s, [](Composition& w) { w.owner->privateAccess.send(false); },
                 [](Composition& w) {
                     w.takeOwnersEdits();
                     w.picker->save(w.saveAction);
                 });
         }},
        {"composition Default and Save",
         [](Stored& s) {
             // The change is made on the owner's subject, so it reaches the picker's Save by way
             // of takeOwnersEdits and the save action.
             return compositionWindow(
                 s, [](Composition& w) { w.owner->isDefault.send(true); },
                 [](Composition& w) {
                     w.takeOwnersEdits();
                     w.picker->save(w.saveAction);
                 });
         }},
        {"composition close question's Save",
         [=](Stored& s) { return compositionWindow(s, removeSilicate, [](Composition& w) { w.owner->save(); }); }},
        {"composition type editor Save",
         [](Stored& s) {
             // Unlike the close question's Save above, which writes the whole catalog through the
             // owner, this one writes a single type through the action the request carries.
             Editor<CompositionTypeEditorRequest> editor;
             return withEditor(
                 compositionWindow(
                     s,
                     [editor](Composition& w) {
                         *editor.request = w.owner->editDialog(w.owner->rows.value()[1]->compositionType);
                     },
                     [editor](Composition&) {
                         auto edited = (*editor.request)->compositionType;
                         // The window's text lists names and no densities, so a new density shows
                         // in the dump of the database and not in the state.
                         edited.density = 2.5f;
                         *editor.refused = (*editor.request)->saveAction(edited);
                     }),
                 editor.refused);
         }},
        {"composition Delete in DB",
         [](Stored& s) {
             auto opened = compositionWindow(s, {}, [](Composition&) {});
             // A second model with no catalog to start from, made just to get at its panel. The
             // first window stays on Rocks, which contains Organic, the type the command deletes.
             auto model = std::make_shared<CompositionTypeCatalogViewModel>(std::nullopt, s.db.database, false, false);
             auto panel = model->compositionTypeSelection().model;
             panel->load();
             const auto shownBefore = opened.state;
             opened.command = [model, panel, id = s.organic.uuid] { panel->delete_(id); };
             // The text covers both the window and the panel: a refused deletion must leave
             // Organic in the panel's list and the rows of Rocks as they were.
             opened.state = [panel, shownBefore] {
                 std::vector<std::string> names;
                 for (const auto& item : panel->items) names.push_back(item.name);
                 return shownBefore() + "; panel " + joined(names);
             };
             return withPanel(std::move(opened), model, panel);
         }},
        // Targets.
        {"target New",
         [](Stored& s) {
             // No edit is pending, so the flag handed over is the one loading left. New runs on
             // the picker, and the owner learns of the new target through the picker's callback.
             return targetWindow(s, {}, [](TargetWindow& w) {
                 w.takeOwnersEdits();
                 w.picker->newCatalog();
             });
         }},
        {"target Copy",
         [](Stored& s) {
             return targetWindow(s, {}, [](TargetWindow& w) {
                 w.takeOwnersEdits();
                 w.picker->copyCatalog();
             });
         }},
        {"target Copy over an edit",
         [](Stored& s) {
             // Copying with an edit pending has to deal with the change and the copy in one
             // command. If the write is refused, the edit must still be there and still count as
             // unsaved.
             return targetWindow(
                 s, [](TargetWindow& w) { w.edit([](Target& t) { t.setType(chemistry::TargetType::ice); }); },
                 [](TargetWindow& w) {
                     w.takeOwnersEdits();
                     w.picker->copyCatalog();
                 });
         }},
        {"target Rename",
         [](Stored& s) { return targetWindow(s, {}, [](TargetWindow& w) { w.picker->rename(std::string("Refused Name")); }); }},
        {"target Delete", [](Stored& s) { return targetWindow(s, {}, [](TargetWindow& w) { w.picker->delete_(); }); }},
        {"target Save",
         [](Stored& s) {
             // The target's type is not part of the window's text. Before the Save the edit is
             // visible just as "; changed"; after it, the new type is found in the dump.
             return targetWindow(
                 s, [](TargetWindow& w) { w.edit([](Target& t) { t.setType(chemistry::TargetType::ice); }); },
                 [](TargetWindow& w) {
                     w.takeOwnersEdits();
                     w.picker->save();
                 });
         }},
        {"target Private and Save",
         [](Stored& s) {
             // Private access does appear in the text, at first under "shown" alone, as the edit
             // went to the owner.
             return targetWindow(
                 s, [](TargetWindow& w) { w.edit([](Target& t) { t.setPrivateAccess(true); }); },
                 [](TargetWindow& w) {
                     w.takeOwnersEdits();
                     w.picker->save();
                 });
         }},
        {"target close question's Save",
         [](Stored& s) {
             // This Save goes to the owner directly and passes by the picker, so no flag is handed
             // over first.
             return targetWindow(
                 s, [](TargetWindow& w) { w.edit([](Target& t) { t.setType(chemistry::TargetType::ice); }); },
                 [](TargetWindow& w) { w.owner->save(); });
         }},
        // Spectrum templates.
        {"template New", [](Stored& s) { return templateWindow(s, {}, [](Template& m) { m.newTemplate(); }); }},
        {"template Copy", [](Stored& s) { return templateWindow(s, {}, [](Template& m) { m.copyTemplate(); }); }},
        {"template Copy over a removal",
         [=](Stored& s) { return templateWindow(s, removeFirstTemplateLine, [](Template& m) { m.copyTemplate(); }); }},
        {"template New over a removal",
         [=](Stored& s) { return templateWindow(s, removeFirstTemplateLine, [](Template& m) { m.newTemplate(); }); }},
        {"template Rename",
         [](Stored& s) { return templateWindow(s, {}, [](Template& m) { m.renameTemplate(std::string("Refused Name")); }); }},
        {"template Delete", [](Stored& s) { return templateWindow(s, {}, [](Template& m) { m.deleteTemplate(); }); }},
        {"template Save", [=](Stored& s) { return templateWindow(s, removeFirstTemplateLine, [](Template& m) { m.saveTemplate(); }); }},
        // Line catalogs.
        {"line New", [](Stored& s) { return lineCatalogWindow(s, {}, [](Lines& m) { m.newCatalog(); }); }},
        {"line Copy", [](Stored& s) { return lineCatalogWindow(s, {}, [](Lines& m) { m.copyCatalog(); }); }},
        {"line Copy over a removal",
         [=](Stored& s) { return lineCatalogWindow(s, removeFirstLine, [](Lines& m) { m.copyCatalog(); }); }},
        {"line New over a removal",
         [=](Stored& s) { return lineCatalogWindow(s, removeFirstLine, [](Lines& m) { m.newCatalog(); }); }},
        {"line Rename",
         [](Stored& s) {
             return lineCatalogWindow(s, {}, [](Lines& m) { m.renameCatalog(std::string("Refused Name")); });
         }},
        {"line Delete", [](Stored& s) { return lineCatalogWindow(s, {}, [](Lines& m) { m.deleteCatalog(); }); }},
        {"line Save", [=](Stored& s) { return lineCatalogWindow(s, removeFirstLine, [](Lines& m) { m.saveCatalog(); }); }},
        {"line Private and Save",
         [](Stored& s) {
             return lineCatalogWindow(s, [](Lines& m) { m.setPrivateAccess(true); }, [](Lines& m) { m.saveCatalog(); });
         }},
        {"line Default and Save",
         [](Stored& s) {
             return lineCatalogWindow(s, [](Lines& m) { m.setIsDefault(true); }, [](Lines& m) { m.saveCatalog(); });
         }},
        {"line type editor Save",
         [](Stored& s) {
             // The request is a pair: the line type as opened, and the action that the editor
             // calls on Save. The command reads the first and calls the second.
             Editor<std::pair<LineType, EditorSaveAction<LineType>>> editor;
             return withEditor(lineCatalogWindow(
                                   s,
                                   [editor](Lines& m) {
                                       // A reference into the model's rows, used just while the
                                       // pair is made. The pair holds copies, so it does not
                                       // depend on the rows staying where they are.
                                       const auto& first = m.rows().front();
                                       *editor.request = std::pair{first.lineType, m.editorCompletion(first.id())};
                                   },
                                   [editor](Lines&) {
                                       auto edited = (*editor.request)->first;
                                       edited.shortName = "edited";
                                       *editor.refused = (*editor.request)->second(edited);
                                   }),
                               editor.refused);
         }},
        // Materials.
        {"materials Save",
         [](Stored& s) {
             // The edit adds a material at the first item and leaves it unsaved, which gives the
             // Save something to write. The new row is in the text before and after; what a
             // refusal must keep is the mark that it is unsaved.
             return materialsWindow(
                 s, [](MaterialsViewModel& m) { m.addMaterial(m.items.front()->id()); },
                 [](MaterialsViewModel& m) { m.save(); });
         }},
    };
}

// ---- The database as text --------------------------------------------------------------------

/// A value without what differs between two runs of one command: the UUIDs and identifiers it
/// makes, the times it stamps.
std::string masked(const std::string& value) {
    // Two runs work on two databases, so identifiers made along the way differ although the
    // command did the same. The patterns are static and so compiled once, which counts because a
    // dump calls this for each value.
    static const std::regex made("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    // Matches a date followed by T and a time. What comes after the digits, colons and points is
    // kept, so a stamp ending in Z becomes "<time>Z"; a date without a time is not touched.
    static const std::regex time("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+");
    return std::regex_replace(std::regex_replace(value, made, "<uuid>"), time, "<time>");
}

/// Every row of every table, sorted; `mask`: as `masked` gives them. A blob shows as a digest.
std::vector<std::string> dump(const testsupport::FileDatabase& database, bool mask = false) {
    // Unmasked dumps compare a database with itself and show any changed identifier. Masked ones
    // compare two databases. Both sides of a comparison have to be made the same way.
    return database.fetch([mask](referencedatabase::Connection& c) {
        std::vector<std::string> tables;
        {
            // The names are gathered first and this statement is closed by the inner block before
            // the tables themselves are read.
            referencedatabase::Statement list(c, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
            while (list.step()) tables.push_back(list.text(0));
        }
        std::vector<std::string> rows;
        for (const auto& table : tables) {
            // The quotes keep a table name valid even if it is a keyword or has unusual
            // characters.
            referencedatabase::Statement all(c, "SELECT * FROM \"" + table + "\"");
            while (all.step()) {
                std::string text = table + ":";
                for (int i = 0; i < all.columnCount(); ++i) {
                    if (all.isNull(i)) {
                        text += " NULL";
                        continue;
                    }
                    // Masking comes before the digest, so a value that is shown as a number also
                    // has its identifiers and times evened out.
                    const auto value = mask ? masked(all.text(i)) : all.text(i);
                    // The cast matters: bytes from 0x80 up, as in UTF-8 text, are negative where
                    // char is signed and would count as control characters. A text with a line
                    // break is not printable here and is shown as a digest, which keeps each row
                    // on one line.
                    const bool printable = std::all_of(value.begin(), value.end(), [](char ch) {
                        return static_cast<unsigned char>(ch) >= 0x20 || ch == '\t';
                    });
                    // std::hash need not give the same number in another run of the program, which
                    // does no harm here, as both dumps are made in one process and are not stored.
                    text += " " + (printable ? value : "#" + std::to_string(std::hash<std::string>{}(value) % 1000000));
                }
                rows.push_back(std::move(text));
            }
        }
        // Sorted after masking, because masking can change the order, and set_difference needs
        // both of its inputs sorted.
        std::sort(rows.begin(), rows.end());
        return rows;
    });
}

/// The rows of `after` that `before` does not hold ("+"), and those it lost ("-"); empty when equal.
std::string difference(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    // Both lists must come sorted from dump. Equal rows are counted and not merged: a row held
    // twice before and once after is reported once as gone. With A and B before, and B and C
    // after, the text is "- A" and then "+ C".
    std::vector<std::string> gone, added;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    std::string text;
    for (const auto& row : gone) text += "- " + row + "\n";
    for (const auto& row : added) text += "+ " + row + "\n";
    return text;
}

// ---- The test ---------------------------------------------------------------------------------

enum class Ending { refused, stopped, quit, askedAgain, takenBetweenItsWrites, commitHeldOffByAReader, commitOnAFullDisk };

// Used as the trace of a run, so that a failure tells which of the seven endings it belongs to.
// The switch has no default, so an ending added to the enum needs its own case here; otherwise the
// trace is empty.
const char* named(Ending ending) {
    switch (ending) {
    case Ending::refused: return "refused after its wait";
    case Ending::stopped: return "stopped by the user";
    case Ending::quit: return "dropped by a quit";
    case Ending::askedAgain: return "asked again";
    case Ending::takenBetweenItsWrites: return "another write takes the database once a write of it landed";
    case Ending::commitHeldOffByAReader: return "its COMMIT held off by a reader beside the rollback journal";
    case Ending::commitOnAFullDisk: return "its COMMIT failing on a full disk, in the write-ahead log";
    }
    return "";
}

/// What one run of a command leaves.
struct Left {
    // Used in two ways: the result of a free run has a masked dump and the words said, while the
    // picture taken before a command has an unmasked dump and no words.
    std::string state;
    std::vector<std::string> database;
    std::string words;
};

class WriteRoadCommandsTest : public uiextensions::testing::WidgetTest, public ::testing::WithParamInterface<Row> {
protected:
    /// The command run with the database free, on a database of its own.
    Left runOnce() {
        // Declared first and so destroyed last: the window, the models and the executors are gone
        // before the database they use.
        Stored stored;
        testing::ProgramExecutors executors;
        auto opened = GetParam().open(stored);
        QWidget window;
        window.show();
        // Whatever loading or the edit said is dropped, so the words returned below are those of
        // the command.
        opened.quiet();
        writeFrom(&window, opened.command);
        // With nobody else holding the database the road must finish the command within the call.
        // The result can then be read at once, without turning the event loop.
        EXPECT_FALSE(isWriteWaiting(&window)) << "the database is free";
        return {opened.state(), dump(*stored.db.database, true), opened.words()};
    }

    // Plays one ending on a database of its own and compares with two pictures: `before`, of this
    // same database, for endings that must change nothing, and `once`, from the free run, for
    // those that must do the whole command. The failing COMMITs and the write taken in between
    // return early; the other four share the last part.
    void run(Ending ending, const Left& once) {
        SCOPED_TRACE(named(ending));
        Stored stored;
        testing::ProgramExecutors executors;
        auto opened = GetParam().open(stored);
        QWidget window;
        window.show();
        QApplication::processEvents();
        // Taken after the edit and before the command, so the unsaved changes belong to what has
        // to be kept. The dump is unmasked, as it is compared with this same database.
        const auto before = Left{opened.state(), dump(*stored.db.database), ""};
        opened.quiet();
        if (ending == Ending::commitHeldOffByAReader || ending == Ending::commitOnAFullDisk) {
            auto& program = *stored.db.database->database();
            // Declared outside the branches, because the hindrance set up there has to last until
            // the command has run.
            referencedatabase::ConnectionPointer reader;
            std::optional<testsupport::FullDisk> full;
            if (ending == Ending::commitHeldOffByAReader) {
                // Another program reads: in the rollback journal no COMMIT may end while it does,
                // and the main thread's is refused at once.
                reader = referencedatabase::openConnection(*stored.db.database->databaseURL(), true, false);
                // A plain BEGIN takes no lock in SQLite; the first read does. That is why the
                // SELECT follows and has to yield its row. The lock then lasts until the ROLLBACK
                // further down, even though the statement ends with this block.
                referencedatabase::execute(*reader, "BEGIN");
                referencedatabase::Statement read(*reader, "SELECT count(*) FROM sqlite_master");
                ASSERT_TRUE(read.step());
            } else {
                // The log empty, so that the COMMIT is the first write that makes a file grow.
                ASSERT_EQ(referencedatabase::useWriteAheadLog(program), std::nullopt);
                referencedatabase::execute(program, "PRAGMA wal_checkpoint(TRUNCATE)");
                // Comes after the change to the write-ahead log and the checkpoint, as both write
                // to files themselves and would fail on a full disk.
                full.emplace();
            }
            writeFrom(&window, opened.command);
            // These commands are not handed back to wait: the database could be taken, it is the
            // COMMIT that failed. A waiting write here would mean that the failure was taken for a
            // busy database.
            EXPECT_FALSE(isWriteWaiting(&window)) << "refused at once";
            // The hindrance is removed before anything is checked, since the second run below
            // needs a COMMIT that succeeds. In the full-disk case there is no reader, hence the
            // test for null.
            full.reset();
            if (reader) referencedatabase::execute(*reader, "ROLLBACK");
            reader.reset();
            // Gives posted events and timers a moment, so that a late change to the window would
            // still be seen by the checks.
            testsupport::turnEventLoopFor(20ms);
            EXPECT_EQ(opened.state(), before.state) << "the window as it was";
            EXPECT_EQ(difference(before.database, dump(*stored.db.database)), "") << "nothing written";
            const auto words = opened.words();
            EXPECT_NE(words.find("Nothing was changed"), std::string::npos) << words;
            if (ending == Ending::commitHeldOffByAReader)
                EXPECT_NE(words.find("being read by another program"), std::string::npos) << words;
            // Its unsaved changes still unsaved: run again, it does what one run does.
            opened.quiet();
            // If the failure had cleared the change flag or dropped an edit, this second run would
            // write less than the free run did. The comparison is masked, because `once` comes
            // from another database.
            writeFrom(&window, opened.command);
            EXPECT_FALSE(isWriteWaiting(&window));
            EXPECT_EQ(opened.state(), once.state) << "run again";
            EXPECT_EQ(difference(once.database, dump(*stored.db.database, true)), "") << "run again";
            EXPECT_EQ(opened.words(), once.words) << "run again";
            return;
        }
        if (ending == Ending::takenBetweenItsWrites) {
            // The other takes the database as soon as a write of the command has landed.
            testing::OtherWriter other(*stored.db.database, 10s, false);
            // The observer holds `other` by reference and is declared after it, so the token is
            // destroyed first. The change notice of a catalog is taken as the sign that a write
            // has landed, which puts the other writer between two writes of one command.
            const auto token = platform::NotificationCenter::defaultCenter().addObserver(
                "", [&other](const platform::Notification& notice) {
                    if (notice.name.ends_with(".didChange")) other.take();
                });
            writeFrom(&window, opened.command);
            // The command may have finished at once or be waiting for the other, so both are
            // accepted here. Fatal, because the checks below make sense once the road is done.
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !isWriteWaiting(&window); }, 15s));
            // Releases the database in either case, before it is read for the comparison.
            other.commit();
            // Whole, or not at all.
            if (difference(before.database, dump(*stored.db.database)).empty()) {
                // An empty difference means that the first write was taken back as well. Anything
                // else must equal the whole command; a half-written one matches neither picture,
                // and so fails.
                EXPECT_EQ(opened.state(), before.state) << "the window as it was";
                EXPECT_NE(opened.words().find(GetParam().because), std::string::npos) << opened.words();
            } else {
                EXPECT_EQ(opened.state(), once.state) << "as one run leaves it";
                EXPECT_EQ(difference(once.database, dump(*stored.db.database, true)), "") << "as one run writes it";
                EXPECT_EQ(opened.words(), once.words);
            }
            return;
        }
        {
            // The refused ending is given 150ms and nothing is done to end the wait sooner. The
            // others get 10s, longer than the 5s allowed for them below, so they cannot pass by
            // timing out. The block ends the other writer's life before the database is dumped and
            // the command run again.
            testing::OtherWriter other(*stored.db.database, ending == Ending::refused ? 150ms : 10s);
            writeFrom(&window, opened.command);
            // Checked straight after the call, before the event loop has turned. Without a waiting
            // write there would be nothing to stop, drop or ask again, so the test ends here.
            ASSERT_TRUE(isWriteWaiting(&window)) << "handed back, to wait for the other write";
            // Waiting must not begin with half a command done: what the first attempt changed in
            // the models has to be undone before the window is left to the user again.
            EXPECT_EQ(opened.state(), before.state) << "handed back, the window is as it was";
            switch (ending) {
            case Ending::refused: break;
            // The button is not expected to be there at once, so the loop turns until it can be
            // found. It is clicked as a user would, and not through a function of the road.
            case Ending::stopped:
                ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return testing::stopWaitingButton(&window); }, 3s));
                testing::stopWaitingButton(&window)->click();
                break;
            // The text given here is not expected in the window: further down, the words of this
            // ending must be empty.
            case Ending::quit: stopWaitingWrites("the program quits"); break;
            // Once the other has committed, the road has to run the command again by itself;
            // nothing here calls it a second time.
            case Ending::askedAgain: other.commit(); break;
            }
            ASSERT_TRUE(testsupport::turnEventLoopUntil([&] { return !isWriteWaiting(&window); }, 5s));
            // The window's child widgets must be usable again when the wait is over. Children that
            // are windows themselves, and objects that are no widgets, are left out.
            EXPECT_TRUE(std::all_of(window.children().begin(), window.children().end(), [](QObject* child) {
                auto* widget = qobject_cast<QWidget*>(child);
                return !widget || widget->isWindow() || widget->isEnabled();
            }));
        }
        testsupport::turnEventLoopFor(20ms);
        // The one ending of this group that writes. It is held against the free run, so a command
        // carried out both before and after the wait would show as extra rows.
        if (ending == Ending::askedAgain) {
            EXPECT_EQ(opened.state(), once.state) << "as one run leaves it";
            EXPECT_EQ(difference(once.database, dump(*stored.db.database, true)), "") << "as one run writes it";
            EXPECT_EQ(opened.words(), once.words);
            return;
        }
        EXPECT_EQ(opened.state(), before.state) << "the window as it was";
        EXPECT_EQ(difference(before.database, dump(*stored.db.database)), "") << "nothing written";
        const auto words = opened.words();
        // The other two endings, refused and stopped, must name the reason; a dropped write says
        // nothing, since the window is going away.
        if (ending == Ending::quit) {
            EXPECT_EQ(words, "") << "a quit's drop is the log's to say";
        } else {
            EXPECT_NE(words.find(GetParam().because), std::string::npos) << words;
        }
        // Run again with the database free, it does what one run does.
        opened.quiet();
        // The other writer is gone, and the edit must have survived the refusal, so this attempt
        // has to bring the same result as the free run.
        writeFrom(&window, opened.command);
        EXPECT_FALSE(isWriteWaiting(&window));
        EXPECT_EQ(opened.state(), once.state) << "run again";
        EXPECT_EQ(difference(once.database, dump(*stored.db.database, true)), "") << "run again";
    }
};

TEST_P(WriteRoadCommandsTest, ACommandHandedBackChangesThingsOnceOrNotAtAll) {
    // The free run comes first, because each ending is measured against it. It uses a database of
    // its own, so it leaves nothing behind for them.
    const auto once = runOnce();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto ending : {Ending::refused, Ending::stopped, Ending::quit, Ending::askedAgain,
                              Ending::takenBetweenItsWrites, Ending::commitHeldOffByAReader, Ending::commitOnAFullDisk}) {
        run(ending, once);
        // An ASSERT inside run() returns from run() alone. Without this check the loop would go on
        // to the next ending after a fatal failure.
        if (HasFatalFailure()) return;
    }
}

// ---- A catalog deleted in another window ----------------------------------------------------

/// Another window deletes the catalog of the row's kind that the rows open, and says so as a
/// window does.
template <typename K> void deleteElsewhere(const std::shared_ptr<referencedatabase::ReferenceDatabase>& database,
                                           const platform::UUID& uuid) {
    std::shared_ptr<K> shown;
    // Line catalogs are handed the database explicitly for loading and deleting; the other kinds
    // are fetched by uuid and deleted without it. The discarded branch is not compiled for K, so
    // the two signatures can differ.
    if constexpr (std::is_same_v<K, LineTypeLibrary>) {
        shown = std::make_shared<K>();
        shown->load(std::optional(uuid), false, chemistry::CatalogSource::dataBase, database);
        K::delete_(shown, false, database);
    } else {
        shown = K::withUUID(uuid, chemistry::CatalogSource::dataBase);
        K::delete_(shown, false);
    }
    // Deleting alone would leave open windows unaware. The notice carries the uuid and the catalog
    // in std::any, which gives its value back just for the exact type, so these must stay a
    // platform::UUID and a shared_ptr to K.
    platform::NotificationCenter::defaultCenter().post(K::didChangeNotification(), {{"UUID", std::any(uuid)}},
                                                       std::any(shown));
}

// Goes by the beginning of the row's name. Names that match no kind end in the last branch and
// delete Dust, so a row of a new kind needs a branch of its own here.
void deleteShownCatalog(Stored& s, const std::string& row) {
    if (row.starts_with("cluster")) deleteElsewhere<ClusterTypeLibrary>(s.db.database, s.ions->uuid());
    else if (row.starts_with("composition")) deleteElsewhere<CompositionTypeLibrary>(s.db.database, s.rocks->uuid());
    else if (row.starts_with("target")) deleteElsewhere<Target>(s.db.database, s.beam->uuid());
    else if (row.starts_with("template")) deleteElsewhere<SpectrumTemplate>(s.db.database, s.salts->uuid());
    else deleteElsewhere<LineTypeLibrary>(s.db.database, s.dust->uuid());
}

class DeletedCatalogTest : public uiextensions::testing::WidgetTest, public ::testing::WithParamInterface<Row> {};

// A window shows a catalog that another window then deletes: its Rename and its Save are refused
// in words, as a deleted type's edit is, and do not bring the row back; its Delete says that
// nothing is left to delete. The window stays as it was.
TEST_P(DeletedCatalogTest, ACatalogDeletedInAnotherWindowIsNotStoredAgain) {
    Stored stored;
    testing::ProgramExecutors executors;
    auto opened = GetParam().open(stored);
    QWidget window;
    window.show();
    // Comes after the row is opened and its edit made, so the window still holds a catalog whose
    // row is gone from the database.
    deleteShownCatalog(stored, GetParam().name);
    // Lets the open window take in the notice before its state is noted.
    testsupport::turnEventLoopFor(30ms);
    // Taken after the deletion, so the comparison below measures the command alone. Rows put back
    // by a Save would appear in it with a plus.
    const auto before = Left{opened.state(), dump(*stored.db.database), ""};
    opened.quiet();
    writeFrom(&window, opened.command);
    // The database is free, so the refusal has to come from the missing catalog and not from a
    // wait.
    EXPECT_FALSE(isWriteWaiting(&window));
    testsupport::turnEventLoopFor(20ms);
    EXPECT_EQ(difference(before.database, dump(*stored.db.database)), "") << "nothing stored again";
    EXPECT_EQ(opened.state(), before.state) << "the window as it was";
    const auto words = opened.words();
    // The same words are asked of Rename, Save and Delete, for all five kinds of catalog.
    EXPECT_NE(words.find("was deleted from the reference database since it was read"), std::string::npos) << words;
}

std::vector<Row> commandsOnTheShownCatalog() {
    // Picks rows by their exact name, which gives fifteen: five kinds with three commands each.
    // "cluster Save" is taken, while "cluster Private and Save" and "cluster Delete in DB" are
    // not. A row that is renamed in the table drops out of this suite without a failure.
    std::vector<Row> rows;
    for (const auto& row : commands())
        for (const char* kind : {"cluster ", "composition ", "target ", "template ", "line "})
            for (const char* command : {"Rename", "Save", "Delete"})
                if (std::string(row.name) == std::string(kind) + command) rows.push_back(row);
    return rows;
}

// GoogleTest accepts letters, digits and underscores in a parameter's name, so the rest is
// dropped: "cluster Delete in DB" becomes "clusterDeleteinDB". Names must also be unique, so two
// rows may not differ in spaces or punctuation alone.
std::string testName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// Has to come after the functions it calls, as they are declared nowhere else. Each selected row
// becomes one test with a database of its own.
INSTANTIATE_TEST_SUITE_P(EveryKind, DeletedCatalogTest, ::testing::ValuesIn(commandsOnTheShownCatalog()), testName);

// Takes the whole table, so a new row gets the free run and all seven endings without further
// code.
INSTANTIATE_TEST_SUITE_P(EveryCommand, WriteRoadCommandsTest, ::testing::ValuesIn(commands()), testName);

} // namespace
} // namespace chemistryui

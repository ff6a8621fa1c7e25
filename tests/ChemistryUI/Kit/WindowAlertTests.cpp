/*
 * Eight windows are built one after another over one test database, and an alert is put on the
 * view model of each. The test follows that alert from the model into the presenter's queue and on
 * to the message box, then answers the box and checks that queue and model have both let go of it.
 * Each window is reduced to a name and three closures, so that a single loop serves views whose
 * models store their alert in different ways. Within a round the order counts: requests made on
 * opening are finished first, so that the one found afterwards is the test's.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "../ShownBoxes.hpp"
#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterCatalogView.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypesCatalogView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorView.hpp"
#include "ChemistryUI/LineCatalog/LineCatalogView.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceView.hpp"
#include "ChemistryUI/Materials/MaterialsView.hpp"
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateView.hpp"
#include "ChemistryUI/Target/TargetView.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using customunits::IonType;
using customunits::Polarity;

// A view model's alert, raised the way the model raises it: the record, then the flag where
// the model has one.
template <class Model> void raise(Model& model, const platform::Alert& alert) {
    // The choice goes by what the member accepts: a subject takes the record through send(), a
    // plain optional by assignment. The branch not taken is discarded for that Model, so it need
    // not compile there.
    if constexpr (requires { model.alert.send(alert); }) model.alert.send(alert);
    else model.alert = alert;
    // Sent after the record, so that whoever observes the flag finds the alert already in the
    // model.
    if constexpr (requires { model.presentAlert.send(true); }) model.presentAlert.send(true);
}

template <class Model> bool holdsAlert(const Model& model) {
    // Asks for value().has_value() and not just value(), because a plain std::optional has a
    // value() too. An optional model thus goes to the other branch, where an empty one answers
    // false instead of throwing.
    if constexpr (requires { model.alert.value().has_value(); }) return model.alert.value().has_value();
    else return model.alert.has_value();
}

/// One window: made over the test database, with its model's alert raised and read back.
struct Window {
    std::string name;
    std::function<QWidget*()> make;
    std::function<void(QWidget&, const platform::Alert&)> raise;
    std::function<bool(QWidget&)> holdsAlert;
};

template <class View> Window window(std::string name, std::function<View*()> make) {
    // The casts are unchecked: raise and holdsAlert may be given just the widget that make of the
    // same Window returned. Callers name View themselves, since it cannot be deduced from a
    // lambda.
    return {std::move(name), [make] { return make(); },
            [](QWidget& view, const platform::Alert& alert) { raise(*static_cast<View&>(view).model(), alert); },
            [](QWidget& view) { return holdsAlert(*static_cast<View&>(view).model()); }};
}

class WindowAlertTest : public uiextensions::testing::WidgetTest {
protected:
    testing::CatalogDatabase db;
};

TEST_F(WindowAlertTest, EveryWindowShowsItsModelsAlertThroughItsPresenterAndClearsItOnceClosed) {
    const auto lineCatalog = chemistry::LineTypeLibrary::defaultLibraryUUID();
    const auto database = db.database;
    const std::vector<Window> windows{
        window<ClusterCatalogView>("cluster catalog",
                                   [=] {
                                       return new ClusterCatalogView(std::nullopt, lineCatalog, database, false, false,
                                                                     false, {}, 0.0);
                                   }),
        window<CompositionTypesCatalogView>(
            "composition catalog", [=] { return new CompositionTypesCatalogView(std::nullopt, database, false, false,
                                                                                {}); }),
        window<ContaminationsEditorView>("contaminations editor",
                                         [=] {
                                             return new ContaminationsEditorView(chemistry::Contamination(),
                                                                                 lineCatalog,
                                                                                 Polarity::positive, false, {});
                                         }),
        window<LineCatalogView>("line catalog",
                                [=] { return new LineCatalogView(lineCatalog, IonType::cation, database, {}); }),
        window<TargetView>("target",
                           [=] { return new TargetView(std::nullopt, lineCatalog, Polarity::positive, false, {}); }),
        window<MaterialsView>("materials",
                              [] {
                                  return new MaterialsView(false, uiextensions::Binding<bool>::stored(true),
                                                           std::nullopt, {});
                              }),
        window<SpectrumTemplateView>("spectrum template",
                                     [=] {
                                         return new SpectrumTemplateView(std::nullopt, lineCatalog, IonType::cation,
                                                                         false, false, std::nullopt, std::nullopt,
                                                                         false, {});
                                     }),
        window<LineTypeMaintenanceView>("line type maintenance",
                                        [=] { return new LineTypeMaintenanceView(database); }),
    };
    for (const auto& shown : windows) {
        SCOPED_TRACE(shown.name);
        // Owned here, so that the view is destroyed even when an ASSERT below leaves the test
        // before the remaining windows had their turn.
        std::unique_ptr<QWidget> view(shown.make());
        view->show();
        executor->runUntilIdle();
        // What the window asks by itself on opening (a catalog that cannot be loaded here) is
        // answered first.
        if (auto* presenter = uiextensions::presenter(view.get()))
            while (!presenter->queue().isEmpty()) presenter->queue().finish();

        shown.raise(*view, platform::Alert("Failed to save", std::optional<std::string>("disk full")));
        executor->runUntilIdle();
        // Looked up afresh: on opening a window without a presenter was accepted, from here on it
        // is a failure.
        auto* presenter = uiextensions::presenter(view.get());
        ASSERT_NE(presenter, nullptr);
        const auto requests = presenter->queue().requests();
        // Fatal, because the next checks read front(), which needs at least one request.
        ASSERT_EQ(requests.size(), 1u) << "one alert, shown once";
        EXPECT_EQ(requests.front().kind, platform::PresentationRequest::Kind::alert);
        EXPECT_EQ(requests.front().text, (platform::UserAlert{"Failed to save", "disk full"}));
        ASSERT_TRUE(testing::shownBox(view.get()));
        EXPECT_EQ(testing::shownBox(view.get())->text(), "Failed to save");
        // Read while the box is still open: showing the alert must not clear it, closing must.
        EXPECT_TRUE(shown.holdsAlert(*view));

        testing::answer(view.get(), "OK");
        EXPECT_TRUE(presenter->queue().isEmpty());
        EXPECT_FALSE(shown.holdsAlert(*view)) << "closing the alert clears the model's";
        view.reset();
        // Objects given to deleteLater() wait for an event loop to destroy them. Delivering those
        // events here ends them before the next window opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace chemistryui

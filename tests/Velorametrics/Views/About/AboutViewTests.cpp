/*
 * Tests the About window, its credits and licence panes and the release notes window with real
 * widgets. Bundle values go in as plain data and are read back from labels and links, while pane
 * contents come from shipped or temporary files. Much of the loading waits for the event loop, so
 * whether settle() runs before a check decides if a view is seen before or after its load. Clicks
 * and key presses are made in code, without a real pointer or keyboard.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>

#include "../QtTestApplication.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Velorametrics/Core/Application/AppBundle.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Views/About/AboutView.hpp"
#include "Velorametrics/Views/About/CreditsView.hpp"
#include "Velorametrics/Views/About/HTMLView.hpp"
#include "Velorametrics/Views/About/LicenseView.hpp"
#include "Velorametrics/Views/About/ReleaseNotesView.hpp"
#include "Velorametrics/Views/About/TabPickerButtonView.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"

namespace velorametrics {
namespace {

// Handling events can post further ones, such as layout requests, so a single pass may not be
// enough.
void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class AboutWindow : public ::testing::Test {
protected:
    // Qt needs the application object before any widget is made, so the fixture sees to it ahead
    // of each test body.
    AboutWindow() { testsupport::qtApplication(); }
    static AboutView::BundleValues values() {
        return {"Velorametrics", "2.1", "57", "Copyright © 2026 Marnwick Institute.", "https://analyser.example.org/home"};
    }
};

TEST_F(AboutWindow, HeaderShowsTheBundleValuesAndTheirFixedParts) {
    AboutView view(AboutView::Pane::credits, values());
    EXPECT_EQ(view.size(), QSize(540, 320));
    EXPECT_EQ(view.nameLabel()->text(), "Velorametrics");
    // The text is put together from version 2.1 and build 57. With both empty the fixed parts
    // remain, which gives the two spaces and empty brackets of "Version  ()" below.
    EXPECT_EQ(view.versionLabel()->text(), "Version 2.1 (57)");
    ASSERT_TRUE(view.websiteLink());
    // The angle brackets match the link's whole title, so a title that also held "/home" would
    // fail. The path is kept in the href.
    EXPECT_TRUE(view.websiteLink()->text().contains(">analyser.example.org<")) << "titled with the host name";
    EXPECT_TRUE(view.websiteLink()->text().contains("href=\"https://analyser.example.org/home\""));

    // Missing bundle values leave empty texts; no website, no link.
    const AppBundle partial(platform::PlistValue::Dictionary{
        {"CFBundleName", platform::PlistValue(std::string("Velorametrics"))},
        {"CFBundleVersion", platform::PlistValue(std::int64_t{57})}}); // not text
    AboutView named(AboutView::Pane::credits, AboutView::BundleValues::of(partial, ""));
    EXPECT_EQ(named.nameLabel()->text(), "Velorametrics");
    // The build was given as the integer 57 and not as text, so it counts as missing: the brackets
    // stay empty instead of showing 57.
    EXPECT_EQ(named.versionLabel()->text(), "Version  ()");
    AboutView bare(AboutView::Pane::credits, {});
    EXPECT_EQ(bare.nameLabel()->text(), "");
    EXPECT_EQ(bare.versionLabel()->text(), "Version  ()");
    EXPECT_EQ(bare.copyrightLabel()->text(), "");
    EXPECT_FALSE(bare.websiteLink());
    AboutView plain(AboutView::Pane::credits, {"V", "1", "2", "", "http://insecure.example.org"});
    EXPECT_FALSE(plain.websiteLink()) << "only https addresses are linked";
}

TEST_F(AboutWindow, TabButtonsFillByHoverAndSelection) {
    // Hovering outweighs selection: a hovered button is filled fully, selected or not, and a
    // selected one without the pointer is filled by half.
    const struct {
        bool hovered, selected;
        double opacity;
    } cases[]{{false, false, 0.0}, {false, true, 0.5}, {true, false, 1.0}, {true, true, 1.0}};
    for (const auto& c : cases) EXPECT_EQ(TabPickerButtonView::fillOpacity(c.hovered, c.selected), c.opacity);

    AboutView view(AboutView::Pane::credits, values());
    const auto& buttons = view.tabButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->text(), "Credits");
    EXPECT_EQ(buttons[1]->text(), "Licenses");
    EXPECT_EQ(buttons[0]->fillOpacity(), 0.5);
    EXPECT_EQ(buttons[1]->fillOpacity(), 0.0);
    // sendEvent delivers at once, so the new opacity can be read straight after it without
    // settle().
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(buttons[1], &enter);
    EXPECT_EQ(buttons[1]->fillOpacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(buttons[1], &leave);
    EXPECT_EQ(buttons[1]->fillOpacity(), 0.0);
}

TEST_F(AboutWindow, SwitchingPanesMakesThemAnew) {
    AboutView view(AboutView::Pane::credits, values());
    view.show();
    settle();
    // The pane is reached through a general pointer; the cast shows which kind of pane is up.
    auto* credits = dynamic_cast<CreditsView*>(view.paneView());
    ASSERT_TRUE(credits);
    EXPECT_FALSE(credits->shownNames().isEmpty()) << "the shipped credits were read once shown";

    view.tabButtons()[1]->click();
    EXPECT_EQ(view.pane(), AboutView::Pane::license);
    EXPECT_EQ(view.tabButtons()[0]->fillOpacity(), 0.0);
    EXPECT_EQ(view.tabButtons()[1]->fillOpacity(), 0.5);
    ASSERT_TRUE(dynamic_cast<LicenseView*>(view.paneView()));

    view.tabButtons()[0]->click();
    // No events may run between the click and the check for emptiness. The new pane reads its file
    // once events are handled, so a settle() here would fill it too early.
    auto* again = dynamic_cast<CreditsView*>(view.paneView());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->shownNames().isEmpty()) << "a new credits pane starts empty";
    settle();
    EXPECT_FALSE(again->shownNames().isEmpty()) << "and reads the file again";
}

TEST_F(AboutWindow, CreditsShowNamesWithLinksOnlyForAddresses) {
    testsupport::TemporaryFolder folder;
    const auto file = folder.path / "Credits.json";
    // Covers the three forms of a link: an address for Ada, null for Bo and no key at all for Cy.
    // The empty "contributors" list is still a valid section.
    platform::writeFileAtomically(file, std::string_view(R"({"project": [{"name": "Ada", "url": "https://example.org/ada"}],
        "contributors": [], "testers": [{"name": "Bo", "url": null}, {"name": "Cy"}]})"));
    CreditsView view(Credits{}, file, "");
    EXPECT_TRUE(view.shownNames().isEmpty());
    // This view is never shown, so the test starts the load itself.
    view.load();
    EXPECT_EQ(view.shownNames(), (QStringList{"Ada", "Bo", "Cy"}));
    std::vector<bool> linked;
    for (QWidget* row : view.findChildren<QWidget*>("contributor")) {
        const auto* link = row->findChild<LinkButton*>();
        // isHidden() tells whether the button itself was hidden. isVisible() would be false for
        // all three rows, since their window is never shown.
        linked.push_back(link && !link->isHidden());
    }
    EXPECT_EQ(linked, (std::vector<bool>{true, false, false}));

    // A file without "contributors" is unreadable: the sections stay as they were.
    platform::writeFileAtomically(file, std::string_view(R"({"project": [{"name": "Di"}], "testers": []})"));
    CreditsView broken(Credits{}, file, "");
    // "Di" could be read but must not appear: the file is taken as a whole or not at all. This
    // view began with empty credits, so it stays empty.
    broken.load();
    EXPECT_TRUE(broken.shownNames().isEmpty());
}

TEST_F(AboutWindow, LicenceTextsAreReadAsTheirEntriesComeIntoView) {
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(300, 200);
    std::vector<LicenseEntry> entries{{"zlib", "https://zlib.net", "Zlib", std::nullopt},
                                      {"No Such Library", "not a url", "Unknown", std::string("only here")}};
    // Thirty more entries make 32 in all and push the last one far below the 200 pixels of the
    // area.
    for (int i = 0; i < 30; ++i) entries.push_back({"LZ4", "https://lz4.org", "BSD-2-clause", std::nullopt});
    // The scroll area takes ownership in setWidget, so the view is made on the heap and not
    // deleted here.
    auto* view = new LicenseView(entries);
    area.setWidget(view);
    area.show();
    settle();
    const auto& items = view->items();
    ASSERT_EQ(items.size(), 32u);
    EXPECT_TRUE(items[0]->isLoaded());
    EXPECT_TRUE(items[0]->contentLabel()->text().contains("This software is provided 'as-is'")) << "the licence itself";
    EXPECT_FALSE(items[0]->contentLabel()->text().contains("Files: *")) << "not the package's metadata";
    // More than the 200 pixels of the area, so the label is not squeezed to fit the visible part.
    EXPECT_GT(items[0]->contentLabel()->height(), 300) << "the whole text has its room";
    EXPECT_EQ(items[0]->contentLabel()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(items[0]->contentLabel()->locale().language(), QLocale::English);
    EXPECT_FALSE(items.back()->isLoaded()) << "below the fold";
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    settle();
    EXPECT_TRUE(items.back()->isLoaded());
    // A missing text leaves the entry with its heading and kind; an unparsable address, no link.
    EXPECT_TRUE(items[1]->isLoaded());
    // Being loaded means that the read was tried, not that a text was found: this entry counts as
    // loaded with an empty label.
    EXPECT_EQ(items[1]->contentLabel()->text(), "");
    EXPECT_TRUE(items[1]->findChild<LinkButton*>()->isHidden());
    EXPECT_EQ(items[1]->findChild<QLabel*>("licenseKind")->text(), "Unknown");

    // Right to left for the user, left to right for the licence.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Made after the direction changes, so it is built under right-to-left layout and its label
    // has to set its own direction.
    LicenseView mirrored(entries);
    EXPECT_EQ(mirrored.items()[0]->contentLabel()->layoutDirection(), Qt::LeftToRight);
    // The direction belongs to the whole application, so it is put back for the tests that follow.
    // The check above is an EXPECT, which lets this line run even when it fails.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(AboutWindow, ReleaseNotesLoadOnceAndContinueOrEscapeCloses) {
    // An unknown page name gives an empty page and no error.
    HTMLView missing("no-such-page");
    EXPECT_TRUE(missing.toPlainText().isEmpty());

    ReleaseNotesView notes;
    // Read without show() or settle(): the page is there as soon as the window is built.
    EXPECT_TRUE(notes.notes()->toPlainText().contains("Velorametrics"));
    EXPECT_GE(notes.continueButton()->minimumWidth(), 120);
    EXPECT_EQ(notes.continueButton()->text(), "Continue");
    // The same name keeps the page where it is.
    notes.notes()->setPlainText("kept");
    // The text "kept" stands in for the page. Reading the file again would overwrite it, so its
    // survival shows that setting the same name does nothing.
    notes.notes()->setFileName("release-notes");
    EXPECT_EQ(notes.notes()->toPlainText(), "kept");

    notes.show();
    settle();
    notes.continueButton()->click();
    EXPECT_FALSE(notes.isVisible());
    // The same object is shown again, so closing has to leave it alive. It is a local variable and
    // must not delete itself.
    notes.show();
    notes.activateWindow();
    settle();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&notes, &escape);
    settle();
    EXPECT_FALSE(notes.isVisible());
}

// Checks no values itself. settle() runs before each picture so that contents loaded after showing
// or switching are in it.
TEST_F(AboutWindow, Screenshots) {
    AboutView view(AboutView::Pane::credits, values());
    view.show();
    settle();
    testsupport::writeScreenshot(view, "about-credits");
    view.setPane(AboutView::Pane::license);
    settle();
    testsupport::writeScreenshot(view, "about-licenses");
    ReleaseNotesView notes;
    notes.show();
    settle();
    testsupport::writeScreenshot(notes, "release-notes");
}

} // namespace
} // namespace velorametrics

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SaveDialogRobot.hpp"
#include "TemporaryFolder.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "UIExtensions/FileDialogState.hpp"
#include "UIExtensions/SaveFileDialog.hpp"
#include "UIExtensions/TypedFileName.hpp"
#include "WidgetTest.hpp"

namespace uiextensions {
namespace {

using Robot = testsupport::SaveDialogRobot;

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

QString question(const char* name) {
    return QStringLiteral("\u201c%1\u201d already exists. Do you want to replace it?").arg(QString::fromUtf8(name));
}

class SaveFileDialog : public testing::WidgetTest {
protected:
    SaveFileDialog() {
        for (const char* name : {"keep.csv", "precious.csv", "precious.csv.pdf", "plot.pdf", "notes"})
            folder_.write(name, "old");
        std::filesystem::create_directory(folder_.path / "sub.pdf");
    }

    std::optional<std::filesystem::path> choose(const SaveFileKind& kind) {
        return chooseFileToWrite(nullptr, kind, QStringLiteral("proposed"),
                                 QString::fromStdString(folder_.path.string()));
    }

    /// Takes the open dialog in front into the test's folder.
    Robot::Step inFolder() const {
        return [this](QWidget* modal, Robot&) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog) dialog->setDirectory(QString::fromStdString(folder_.path.string()));
            return dialog != nullptr;
        };
    }

    testsupport::TemporaryFolder folder_;
};

const SaveFileKind csv{QStringLiteral("Export CSV"), QStringLiteral("CSV (*.csv)"), "csv"};
const SaveFileKind pdf{QString(), QStringLiteral("PDF (*.pdf)"), "pdf"};

// The name as typed, with and without its extension, with another kind's, onto what exists: the
// question is asked about the file that will be written, and only then.
TEST_F(SaveFileDialog, AsksAboutTheFileThatWillBeWritten) {
    struct Case {
        const char* label;
        const SaveFileKind* kind;
        std::vector<Robot::Step> steps;
        std::optional<const char*> chosen;
        QStringList questions;
    };
    const std::vector<Case> cases{
        {"a new name gets the extension", &csv, {Robot::type("new")}, "new.csv", {}},
        {"a file of the typed name alone is not the one written", &csv, {Robot::type("notes")}, "notes.csv", {}},
        {"typed without the extension onto an existing file", &csv,
         {Robot::type("keep"), Robot::answer("Replace")}, "keep.csv", {question("keep.csv")}},
        {"typed with the extension: asked once", &pdf, {Robot::type("plot.pdf"), Robot::answer("Replace")}, "plot.pdf",
         {question("plot.pdf")}},
        {"another kind's extension: the kind's is added, and that file is asked about", &pdf,
         {Robot::type("precious.csv"), Robot::answer("Replace")}, "precious.csv.pdf", {question("precious.csv.pdf")}},
        {"the extension in capitals is the kind's", &pdf, {Robot::type("report.PDF")}, "report.PDF", {}},
        {"Cancel in the question asks for another name", &csv,
         {Robot::type("keep"), Robot::answer("Cancel"), Robot::type("fresh")}, "fresh.csv", {question("keep.csv")}},
        {"Cancel in the question, then in the dialog: nothing chosen", &pdf,
         {Robot::type("precious.csv"), Robot::answer("Cancel"), Robot::cancel()}, std::nullopt,
         {question("precious.csv.pdf")}},
        {"a folder of the final name is opened, not replaced", &pdf, {Robot::type("sub"), Robot::cancel()}, std::nullopt,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Robot robot(c.steps);
        robot.expectEnded(choose(*c.kind),
                          c.chosen ? std::optional(folder_.path / *c.chosen) : std::nullopt, c.questions);
    }
    // Nothing was written by choosing.
    for (const char* name : {"keep.csv", "precious.csv", "precious.csv.pdf", "plot.pdf", "notes"})
        EXPECT_EQ(contentOf(folder_.path / name), "old") << name;
}

// A name with no base of its own names no file: the dialog stays open, says so, and takes
// another name; nothing is written, hidden or elsewhere.
TEST_F(SaveFileDialog, ANameWithNoBaseKeepsTheDialogOpen) {
    struct Case {
        const char* typed;
        const SaveFileKind* kind;
    };
    for (const auto& c : {Case{"missing/", &pdf}, Case{"...", &csv}, Case{".csv", &csv}, Case{".PDF", &pdf},
                          Case{"..pdf", &pdf}, Case{"//", &pdf}, Case{"missing/.", &csv}}) {
        SCOPED_TRACE(c.typed);
        Robot robot({Robot::type(c.typed), Robot::answer("OK"), Robot::type("fresh")});
        robot.expectEnded(choose(*c.kind), folder_.path / ("fresh." + c.kind->extension),
                          {QStringLiteral("Please type a name for the file.")});
        EXPECT_EQ(robot.proposed, (QStringList{"proposed", c.typed})) << "the same dialog, with the name typed";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path), {}), 6) << "nothing was made";
}

// The dialogs hand on what they remember without Qt's own settings file, which Qt writes, syncing
// the disk, as each dialog closes: a save dialog's close leaves that file as it was, the user's
// settings take the dialogs' state on a worker, not on the main thread as the dialog closes, and
// the next dialog, one to open a file, comes in the folder the save dialog left.
TEST_F(SaveFileDialog, DialogsHandOnWhatTheyRememberOffTheMainThread) {
    // Qt's file of this test's own, unless Qt found its folder before (an earlier test of the
    // process), where no other process writes meanwhile.
    const QByteArray configuration = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder_.path / "configuration").string()));
    const auto qtFile = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName().toStdString();
    const std::string qtBefore = contentOf(qtFile);
    platform::UserDefaults defaults(folder_.path / "settings" / "Velorametrics.plist");
    keepFileDialogStateIn(&defaults);
    struct Forget {
        QByteArray configuration;
        ~Forget() {
            keepFileDialogStateIn(nullptr);
            if (configuration.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", configuration);
        }
    } forget{configuration};

    {
        Robot robot({Robot::type("kept")});
        robot.expectEnded(choose(csv), folder_.path / "kept.csv", {});
    }
    EXPECT_EQ(contentOf(qtFile), qtBefore) << "Qt's settings file is not written";
    EXPECT_FALSE(defaults.dataForKey(fileDialogStateKey)) << "written on a worker, not as the dialog closes";
    executor->runUntilIdle();
    const auto kept = defaults.dataForKey(fileDialogStateKey);
    ASSERT_TRUE(kept);
    EXPECT_EQ(platform::UserDefaults(defaults.file()).dataForKey(fileDialogStateKey), kept) << "on disk";

    QString openedIn;
    Robot robot({[&](QWidget* modal, Robot&) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return false;
        openedIn = dialog->directory().absolutePath();
        dialog->reject();
        return true;
    }});
    robot.expectEnded(chooseFileToRead(nullptr, QStringLiteral("Open"), QStringLiteral("CSV (*.csv)")), std::nullopt,
                      {});
    EXPECT_EQ(openedIn.toStdString(), folder_.path.string());
    EXPECT_EQ(contentOf(qtFile), qtBefore);
    executor->runUntilIdle();
}

// Qt reads a name beginning with ":" as one of its resources' paths, which are no place on disk:
// such a name is a file's like any other, written inside the folder the dialog shows.
TEST_F(SaveFileDialog, ANameBeginningWithAColonIsWrittenInTheFolderShown) {
    struct Case {
        const char* typed;
        const char* written;
    };
    for (const auto& c : {Case{":report", ":report.csv"}, Case{"::report", "::report.csv"},
                          Case{":report.csv", ":report.csv"}, Case{":", ":.csv"}}) {
        SCOPED_TRACE(c.typed);
        Robot robot({Robot::type(c.typed)});
        robot.expectEnded(choose(csv), folder_.path / c.written, {});
    }
    // Proposed so, as after a save under such a name, it stays a name in the folder.
    Robot robot({Robot::type(":next")});
    robot.expectEnded(chooseFileToWrite(nullptr, csv, QStringLiteral(":report.csv"),
                                        QString::fromStdString(folder_.path.string())),
                      folder_.path / ":next.csv", {});
    EXPECT_EQ(robot.proposed, QStringList{":report.csv"});
}

// An open dialog finds a file whose name begins with ":" in the folder it shows.
TEST_F(SaveFileDialog, AnOpenDialogReadsANameBeginningWithAColonInTheFolderShown) {
    folder_.write(":run.csv", "old");
    Robot robot({inFolder(), Robot::type(":run.csv")});
    robot.expectEnded(chooseFileToRead(nullptr, QStringLiteral("Open"), QStringLiteral("CSV (*.csv)")),
                      folder_.path / ":run.csv", {});
}

// Qt reads a name with a double quote as a list of names in quotes ("Sample \"A\"" as "A"): a
// dialog for one file takes the whole name, as typed, in the folder shown, whether typed, proposed,
// onto a file that exists, or naming a folder.
TEST_F(SaveFileDialog, ANameWithQuotesIsWrittenAsTyped) {
    folder_.write("keep \"x\".csv", "old");
    std::filesystem::create_directory(folder_.path / "runs \"7\"");
    const Robot::Step asProposed = [](QWidget* modal, Robot& robot) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || !robot.hasListed(dialog)) return false;
        static_cast<QDialog*>(dialog)->accept();
        return true;
    };
    struct Case {
        QString proposed;
        std::vector<Robot::Step> steps;
        std::filesystem::path written;
        QStringList questions;
    };
    const std::vector<Case> cases{
        {"proposed", {Robot::type("Sample \"A\"")}, "Sample \"A\".csv", {}},
        {"proposed", {Robot::type("run \"7\" final")}, "run \"7\" final.csv", {}},
        {"proposed", {Robot::type("12\" pipe!")}, "12\" pipe!.csv", {}},
        {"proposed", {Robot::type("\"::report\"")}, "\"::report\".csv", {}},
        {"proposed", {Robot::type(":\"x\"")}, ":\"x\".csv", {}},
        {"proposed", {Robot::type("\"A\".csv")}, "\"A\".csv", {}},
        {"proposed", {Robot::type("keep \"x\""), Robot::answer("Replace")}, "keep \"x\".csv",
         {question("keep \"x\".csv")}},
        {"proposed", {Robot::type("runs \"7\""), Robot::type("inside")}, "runs \"7\"/inside.csv", {}},
        {"Sample \"B\".csv", {asProposed}, "Sample \"B\".csv", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.string());
        Robot robot(c.steps);
        robot.expectEnded(chooseFileToWrite(nullptr, csv, c.proposed, QString::fromStdString(folder_.path.string())),
                          folder_.path / c.written, c.questions);
    }
    EXPECT_EQ(contentOf(folder_.path / "keep \"x\".csv"), "old") << "nothing was written by choosing";
}

// An open dialog reads a name with quotes as typed too: the file of that name, or an alert that
// there is none, and the dialog stays for another name.
TEST_F(SaveFileDialog, AnOpenDialogReadsANameWithQuotesAsTyped) {
    folder_.write("Sample \"A\".csv", "old");
    // Open stays pressable for the name as typed: Qt alone would grey it, finding no "A".
    const Robot::Step openPressable = [](QWidget* modal, Robot&) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return false;
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        field->setText("Sample \"A\".csv");
        EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled());
        field->setText("Sample \"B\".csv");
        EXPECT_FALSE(buttons->button(QDialogButtonBox::Open)->isEnabled());
        return true;
    };
    Robot robot({inFolder(), openPressable, Robot::type("Sample \"B\".csv"), Robot::answer("OK"),
                 Robot::type("Sample \"A\".csv")});
    robot.expectEnded(chooseFileToRead(nullptr, QStringLiteral("Open"), QStringLiteral("CSV (*.csv)")),
                      folder_.path / "Sample \"A\".csv",
                      {QStringLiteral("There is no file \u201cSample \"B\".csv\u201d.")});
}

// However fast a chooser is answered, it returns the name it was given, never the one it proposed
// (which exists, and is selected in the list as the dialog comes): typed into the name field in
// the dialog's first turn, before its keyboard focus has come, or once the focus is there; and
// typed as keys with Return at once, as a person who does not wait. The same for the open chooser.
TEST_F(SaveFileDialog, AnsweredAtOnceAChooserReturnsTheNameItWasGiven) {
    // Once the name field has the keyboard focus (at most a generous while: the dialog's window
    // becomes active in a later turn of the event loop); false before.
    const auto focused = [](QFileDialog* dialog, int& waited) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (field && field->hasFocus()) return true;
        if (++waited < 4000) return false;
        ADD_FAILURE() << "the name field never had the keyboard focus";
        return true;
    };
    const auto typedAtOnce = [](QString name) -> Robot::Step {
        return [name](QWidget* modal, Robot&) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            return dialog && testsupport::typeIntoFileDialog(*dialog, name);
        };
    };
    const auto typedOnceFocused = [focused](QString name) -> Robot::Step {
        return [focused, name, waited = 0](QWidget* modal, Robot&) mutable {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            return dialog && focused(dialog, waited) && testsupport::typeIntoFileDialog(*dialog, name);
        };
    };
    // Select all, the name, Return: each key to the widget with the focus, in one turn.
    const auto keysOnceFocused = [focused](QString name) -> Robot::Step {
        return [focused, name, waited = 0](QWidget* modal, Robot&) mutable {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || !focused(dialog, waited)) return false;
            QWidget* target = QApplication::focusWidget();
            if (!target) return false;
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(target, name);
            QTest::keyClick(target, Qt::Key_Return);
            return true;
        };
    };
    const QString folder = QString::fromStdString(folder_.path.string());
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        for (const auto& step : {typedAtOnce(QStringLiteral("elsewhere")), typedOnceFocused(QStringLiteral("elsewhere")),
                                 keysOnceFocused(QStringLiteral("elsewhere"))}) {
            Robot robot({step});
            robot.expectEnded(chooseFileToWrite(nullptr, csv, QStringLiteral("keep.csv"), folder),
                              folder_.path / "elsewhere.csv", {});
        }
        Robot robot({inFolder(), keysOnceFocused(QStringLiteral("precious.csv"))});
        robot.expectEnded(chooseFileToRead(nullptr, QStringLiteral("Open"), QStringLiteral("CSV (*.csv)")),
                          folder_.path / "precious.csv", {});
    }
}

TEST(SaveFileName, ANameWithNothingButDotsBeforeTheExtensionNamesNoFile) {
    struct Case {
        const char* chosen;
        const char* extension;
        bool namesNoFile;
    };
    for (const auto& c : {Case{"/data/folder/", "pdf", true}, Case{"/data/...", "csv", true},
                          Case{"/data/.csv", "csv", true}, Case{"/data/.CSV", "csv", true},
                          Case{"/data/..pdf", "pdf", true}, Case{"/data/folder/.", "pdf", true},
                          Case{"", "pdf", true}, Case{"run.pdf", "pdf", true}, Case{":run.pdf", "pdf", true},
                          Case{":/run.pdf", "pdf", true}, Case{"/data/:run", "pdf", false}, Case{"/data/run", "pdf", false},
                          Case{"/data/a.pdf", "pdf", false}, Case{"/data/.csv", "pdf", false},
                          Case{"/data/.hidden", "csv", false}, Case{"/data/a..csv", "csv", false}}) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(namesNoFile(QString::fromUtf8(c.chosen), c.extension), c.namesNoFile);
    }
}

TEST_F(SaveFileDialog, OpensAgainOnTheFinalNameAfterCancel) {
    Robot robot({Robot::type("keep"), Robot::answer("Cancel"), Robot::cancel()});
    EXPECT_FALSE(choose(csv));
    EXPECT_EQ(robot.proposed, (QStringList{"proposed", "keep.csv"}));
}

TEST(SaveFileKindExtension, TheFileGetsTheKindsExtension) {
    struct Case {
        const char* chosen;
        const char* extension;
        const char* written;
    };
    for (const auto& c : {Case{"plot", "pdf", "plot.pdf"}, Case{"plot.pdf", "pdf", "plot.pdf"},
                          Case{"plot.PDF", "pdf", "plot.PDF"}, Case{"plot.csv", "pdf", "plot.csv.pdf"},
                          Case{"run.2.5", "pdf", "run.2.5.pdf"}, Case{"/tmp/a.b/plot", "pdf", "/tmp/a.b/plot.pdf"},
                          Case{"table.pdf", "csv", "table.pdf.csv"}, Case{"table.csv", "csv", "table.csv"},
                          Case{"/tmp/.csv", "csv", "/tmp/.csv"}, Case{"/tmp/.hidden", "csv", "/tmp/.hidden.csv"}}) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(withKindExtension(c.chosen, c.extension), std::filesystem::path(c.written));
    }
}

} // namespace
} // namespace uiextensions

// Every save dialog of the program, typed into as a person types: the file written has the
// dialog's extension, and an existing one is replaced only after the question about that file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../Core/Application/AppFixtures.hpp"
#include "../Views/QtTestApplication.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/Files.hpp"
#include "SaveDialogRobot.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Export/CSVDocument.hpp"
#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Shell/DocumentController.hpp"
#include "Velorametrics/Views/Export/CSVExportView.hpp"
#include "Velorametrics/Views/Intents/IntentButtonViews.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumPlotContextMenu.hpp"
#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

namespace velorametrics {
namespace {

using Robot = testsupport::SaveDialogRobot;
using Chooser = std::function<std::optional<std::filesystem::path>()>;

/// A document window as far as export requests go.
struct FakeExportWindow : ExportDataWindow {
    // Shared because the export request takes the project as a shared pointer, while the window
    // compares it by id.
    std::shared_ptr<Project> project = std::make_shared<Project>();
    std::vector<platform::Alert> alerts;

    // An empty entity matches no project; otherwise the ids decide, so a different object with the
    // same id still counts as this window's project.
    bool isProject(const std::optional<ProjectEntity>& entity) const override {
        return entity && entity->id == project->id;
    }
    void presentExportCSVDialog() override {}
    // Alerts are collected instead of shown, so the export writer can read the message once the
    // request has returned.
    void presentAlert(platform::Alert alert) override { alerts.push_back(std::move(alert)); }
};

/// Writes the chosen file as the dialog's window does, and gives the message of its alert when
/// that fails (none when it was written).
using Writer = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// One row of the table both tests walk through: how the dialog is opened and how its chosen file
// is written. The extension has no dot, so the tests join it as "keep." + extension.
struct SaveDialog {
    const char* name;
    std::string extension;
    Chooser choose;
    Writer write;
};

// Whatever is thrown goes through the same Alert constructor, which takes its message from the
// current exception; that exists only inside the catch block. No exception gives nullopt, which
// the tests read as "written".
template <class Write> std::optional<std::string> alertOf(Write&& write) {
    try {
        write();
    } catch (...) {
        return platform::Alert("Failed", std::current_exception()).message;
    }
    return std::nullopt;
}

// The PDF and CSV of the windows' plots and tables are written by the writer of every file.
std::optional<std::string> writeBytes(const std::filesystem::path& file) {
    // "new" differs from the "old" the tests put in their files, so a replaced file can be told
    // from a kept one.
    return alertOf([&] { platform::writeFileAtomically(file, std::string_view("new")); });
}

// The choosers capture nothing and build their dialog when called, so one row can be run several
// times. Each blocks until its dialog has ended.
std::vector<SaveDialog> saveDialogs() {
    return {
        {"statistics window, Save as PDF...", "pdf", [] { return PDFSaveDialog(nullptr).choosePDFFile("Run_Sequence"); },
         writeBytes},
        {"statistics window, Save as CSV...", "csv",
         [] { return CSVSaveDialog(nullptr).chooseCSVFile("Run_CompositionSpeedDependency"); }, writeBytes},
        {"spectrum plot, Save as PDF...", "pdf", [] { return choosePlotPDFFile(nullptr, QStringLiteral("Run")); },
         writeBytes},
        {"CSV export", "csv", [] { return chooseCSVExportFile(nullptr, QStringLiteral("Run")); },
         [](const std::filesystem::path& file) { return alertOf([&] { CSVDocument{"new"}.write(file); }); }},
        {"reference database export", "sqlite", [] { return databaseSaveDialogChooser(nullptr)(); },
         [](const std::filesystem::path& file) {
             // The user's own database, copied as the export's request does.
             testing::TemporaryApplication app;
             AppInfo::setup(app.preferences);
             const testing::ReferenceFile user{app.userDatabase(), 33};
             FakeExportWindow window;
             // This request reports failure through the window's alert, so the outcome is read
             // from the window's list and not through alertOf.
             handleExportDataIntent(ExportDataIntent(ExportDataType::exportReferenceDatabase, file, window.project),
                                    window, [](const std::filesystem::path& to) {
                                        std::make_shared<AppDatabase>()->copyDatabaseFromApplicationSupport(to);
                                    });
             // Just the first message is returned, so a second alert would go unnoticed without
             // this check.
             EXPECT_LE(window.alerts.size(), 1u);
             return window.alerts.empty() ? std::nullopt : window.alerts.front().message;
         }},
        {"document Save As", "vlr", [] { return DocumentController::chooseProjectFile(nullptr, std::nullopt, "Run"); },
         [](const std::filesystem::path& file) { return alertOf([&] { VelorametricsDocument::write(Project(), file); }); }},
    };
}

// Reads in binary, so the bytes come back untranslated. A file that cannot be opened gives an
// empty string, which is not equal to "old".
std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The name is the final file name with its extension and without its folder: typing "keep" in a
// PDF dialog must ask about “keep.pdf”.
QString question(const std::string& name) {
    return QStringLiteral("\u201c%1\u201d already exists. Do you want to replace it?").arg(QString::fromStdString(name));
}

// Here the dialogs are run but their writers are not, so the folder must look the same at the end
// even where Replace was answered.
TEST(SaveDialogs, AskAboutTheFileTheyWriteAndReplaceNothingOnCancel) {
    // Qt needs its application object before the first widget is made.
    testsupport::qtApplication();
    platform::TestExecutor::Installation executor;
    for (const auto& dialog : saveDialogs()) {
        SCOPED_TRACE(dialog.name);
        // A new folder per dialog keeps the files of one row from raising questions in the next
        // and makes the final count exact.
        testsupport::TemporaryFolder folder;
        const auto& ext = dialog.extension;
        // An extension that differs from the dialog's own: "pdf" for the CSV dialogs, "csv" for
        // the others.
        const std::string other = ext == "csv" ? "pdf" : "csv";
        const auto keep = folder.write("keep." + ext, "old");
        // In a PDF dialog this is spectrum.csv. Typing that name must choose spectrum.csv.pdf and
        // ask nothing, because the existing file is not the one that would be written.
        folder.write("spectrum." + other, "old");
        // Full paths are typed, so the folder in which a dialog starts does not matter.
        const auto typed = [&](const std::string& name) { return QString::fromStdString((folder.path / name).string()); };
        struct Case {
            const char* label;
            std::vector<Robot::Step> steps;
            std::optional<std::string> chosen;
            QStringList questions;
        };
        // Cancelling the question returns to the dialog, so the first case needs a further cancel
        // step to end it.
        const std::vector<Case> cases{
            {"without the extension, onto an existing file: asked, and Cancel chooses nothing",
             {Robot::type(typed("keep")), Robot::answer("Cancel"), Robot::cancel()},
             std::nullopt,
             {question("keep." + ext)}},
            {"with the extension, onto an existing file: asked once",
             {Robot::type(typed("keep." + ext)), Robot::answer("Replace")},
             "keep." + ext,
             {question("keep." + ext)}},
            {"another kind's extension gets this one's",
             {Robot::type(typed("spectrum." + other))},
             "spectrum." + other + "." + ext,
             {}},
            {"a new name gets the extension", {Robot::type(typed("fresh"))}, "fresh." + ext, {}},
        };
        // A name with no base names no file: the dialog says so and takes another.
        for (const QString& none : {typed("missing") + "/", typed("..."), typed("." + ext)}) {
            // For a PDF dialog the three inputs end in "missing/", "..." and ".pdf".
            SCOPED_TRACE(none.toStdString());
            // The robot gets its steps before the dialog is opened, since choose() does not return
            // until they have been played. After OK the same dialog takes "fresh".
            Robot robot({Robot::type(none), Robot::answer("OK"), Robot::type(typed("fresh"))});
            robot.expectEnded(dialog.choose(), folder.path / ("fresh." + ext),
                              {QStringLiteral("Please type a name for the file.")});
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            Robot robot(c.steps);
            robot.expectEnded(dialog.choose(), c.chosen ? std::optional(folder.path / *c.chosen) : std::nullopt,
                              c.questions);
        }
        EXPECT_EQ(contentOf(keep), "old");
        EXPECT_EQ(contentOf(folder.path / ("spectrum." + other)), "old");
        // The two are the keep and spectrum files; "fresh" was chosen several times but never
        // written.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 2) << "nothing was made";
    }
}

// A file the user made read-only is kept by every dialog's writing, with the same alert, and
// keeps its mode.
TEST(SaveDialogs, KeepAReadOnlyFileWithTheSameAlert) {
    testsupport::qtApplication();
    platform::TestExecutor::Installation executor;
    namespace fs = std::filesystem;
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const auto& dialog : saveDialogs()) {
        SCOPED_TRACE(dialog.name);
        testsupport::TemporaryFolder folder;
        const auto kept = folder.write("kept." + dialog.extension, "old");
        // Replacing the mode, not adding to it, leaves exactly the three read bits that are
        // compared after the write.
        fs::permissions(kept, readOnly, fs::perm_options::replace);
        // The expected message is taken from the file writer itself, so the test follows its
        // wording and still demands the same text from every dialog.
        std::string refusal;
        try {
            platform::AtomicFile file(kept);
        } catch (const platform::FileError& error) {
            refusal = error.what();
        }
        // Had nothing been thrown, the text would be empty and the comparison below would have no
        // refusal to look for.
        ASSERT_NE(refusal.find("could not be written"), std::string::npos) << refusal;
        Robot robot({Robot::type(QString::fromStdString((folder.path / "kept").string())), Robot::answer("Replace")});
        const auto chosen = dialog.choose();
        robot.expectEnded(chosen, kept, {question("kept." + dialog.extension)});
        // Without a path there is nothing to write; the loop goes on to the next dialog.
        if (!chosen) continue;
        // A write that wrongly succeeds gives nullopt, which is unequal to the refusal and fails
        // here too.
        EXPECT_EQ(dialog.write(*chosen), refusal);
        EXPECT_EQ(contentOf(kept), "old");
        EXPECT_EQ(fs::status(kept).permissions(), readOnly);
        // A temporary file left by the refused write would make the count 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), {}), 1) << "nothing left beside it";
        // Once the user may write it, the same road replaces it.
        fs::permissions(kept, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(dialog.write(*chosen), std::nullopt);
        // Compared with "old" and not with "new", because the database and the document are
        // written in formats of their own.
        EXPECT_NE(contentOf(kept), "old");
    }
}

} // namespace
} // namespace velorametrics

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

#include "../Views/QtTestApplication.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "SaveDialogRobot.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Shell/DocumentController.hpp"
#include "Velorametrics/Views/Export/CSVExportView.hpp"
#include "Velorametrics/Views/Intents/IntentButtonViews.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumPlotContextMenu.hpp"
#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

namespace velorametrics {
namespace {

using Robot = testsupport::SaveDialogRobot;
using Chooser = std::function<std::optional<std::filesystem::path>()>;

struct SaveDialog {
    const char* name;
    std::string extension;
    Chooser choose;
};

std::vector<SaveDialog> saveDialogs() {
    return {
        {"statistics window, Save as PDF...", "pdf", [] { return PDFSaveDialog(nullptr).choosePDFFile("Run_Sequence"); }},
        {"statistics window, Save as CSV...", "csv",
         [] { return CSVSaveDialog(nullptr).chooseCSVFile("Run_CompositionSpeedDependency"); }},
        {"spectrum plot, Save as PDF...", "pdf", [] { return choosePlotPDFFile(nullptr, QStringLiteral("Run")); }},
        {"CSV export", "csv", [] { return chooseCSVExportFile(nullptr, QStringLiteral("Run")); }},
        {"reference database export", "sqlite", [] { return databaseSaveDialogChooser(nullptr)(); }},
        {"document Save As", "vlr", [] { return DocumentController::chooseProjectFile(nullptr, std::nullopt, "Run"); }},
    };
}

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

QString question(const std::string& name) {
    return QStringLiteral("\u201c%1\u201d already exists. Do you want to replace it?").arg(QString::fromStdString(name));
}

TEST(SaveDialogs, AskAboutTheFileTheyWriteAndReplaceNothingOnCancel) {
    testsupport::qtApplication();
    platform::TestExecutor::Installation executor;
    for (const auto& dialog : saveDialogs()) {
        SCOPED_TRACE(dialog.name);
        testsupport::TemporaryFolder folder;
        const auto& ext = dialog.extension;
        const std::string other = ext == "csv" ? "pdf" : "csv";
        const auto keep = folder.write("keep." + ext, "old");
        folder.write("spectrum." + other, "old");
        const auto typed = [&](const std::string& name) { return QString::fromStdString((folder.path / name).string()); };
        struct Case {
            const char* label;
            std::vector<Robot::Step> steps;
            std::optional<std::string> chosen;
            QStringList questions;
        };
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
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            Robot robot(c.steps);
            robot.expectEnded(dialog.choose(), c.chosen ? std::optional(folder.path / *c.chosen) : std::nullopt,
                              c.questions);
        }
        EXPECT_EQ(contentOf(keep), "old");
        EXPECT_EQ(contentOf(folder.path / ("spectrum." + other)), "old");
    }
}

} // namespace
} // namespace velorametrics

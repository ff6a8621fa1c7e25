#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "ThreadExecutor.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsNavigatorViewModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/SpectraLoading.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "../ViewModelFixtures.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;

/// The file of a project of `count` spectra, each with a few lines; the spectra's ids in order.
struct ProjectFile {
    platform::Data bytes;
    std::vector<platform::UUID> ids;
};
ProjectFile projectFile(std::size_t count) {
    auto project = Project::makeNew();
    project->projectName = "Many impacts";
    std::vector<std::shared_ptr<Spectrum>> spectra;
    ProjectFile file;
    for (std::size_t s = 0; s < count; ++s) {
        std::vector<Line> lines;
        for (int l = 0; l < 4; ++l) lines.push_back(gaussianLine(10.0 + 3 * l + 0.01 * static_cast<double>(s), 1.0 + l));
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines),
                                                     "Impact " + std::to_string(s), 4.71e-7, std::nullopt));
        file.ids.push_back(spectra.back()->id());
    }
    project->setSpectra(std::move(spectra));
    file.bytes = VelorametricsDocument::fileData(*project);
    return file;
}

template <class SpectrumPointer>
std::vector<platform::UUID> idsOf(const std::vector<SpectrumPointer>& spectra) {
    std::vector<platform::UUID> ids;
    for (const auto& spectrum : spectra) ids.push_back(spectrum->id());
    return ids;
}

class DocumentOpening : public ViewModelTest {
protected:
    std::shared_ptr<DocumentWindowModel> openWindow(const std::shared_ptr<VelorametricsDocument>& document,
                                                    std::optional<std::filesystem::path> file = std::nullopt) {
        DocumentWindowModel::Environment environment;
        environment.preferences = preferences_;
        environment.file = std::move(file);
        auto model = DocumentWindowModel::make(document, std::move(environment));
        model->open();
        return model;
    }
    /// Runs queued blocks one at a time until the navigator lists some spectra.
    void runUntilListed(const DocumentWindowModel& model) {
        for (int i = 0; i < 10000 && model.navigator()->spectra.value().empty(); ++i)
            ASSERT_TRUE(executor_->runPendingBlock());
    }

    const ProjectFile file_ = projectFile(300);
};

TEST_F(DocumentOpening, TheWindowShowsBeforeTheSpectraAndTheyFillInInTheFilesOrder) {
    const auto document = VelorametricsDocument::open(file_.bytes);
    EXPECT_EQ(document->project->projectName, "Many impacts");
    EXPECT_TRUE(document->project->spectra().empty());
    const auto model = openWindow(document);
    EXPECT_TRUE(model->documentModel()->isProcessing.value());
    EXPECT_TRUE(model->navigator()->spectra.value().empty());

    std::vector<double> fractions;
    auto following = model->documentModel()->progressFraction.sink([&](double f) { fractions.push_back(f); });
    runUntilListed(*model);
    const auto listed = model->navigator()->spectra.value();
    ASSERT_FALSE(listed.empty());
    EXPECT_LT(listed.size(), file_.ids.size()) << "the spectra join in runs";
    EXPECT_EQ(model->navigator()->selectedSpectrumID.value(), file_.ids.front());
    EXPECT_EQ(document->project->windowState().selectedSpectrumIDSubject.value(), file_.ids.front());
    EXPECT_TRUE(model->documentModel()->isProcessing.value());

    settle();
    EXPECT_EQ(idsOf(document->project->spectra()), file_.ids);
    EXPECT_EQ(idsOf(model->navigator()->spectra.value()), file_.ids);
    EXPECT_FALSE(model->documentModel()->isProcessing.value());
    ASSERT_GE(fractions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_TRUE(document->history()->isClean()) << "loading is no edit";
    EXPECT_FALSE(document->history()->canUndo());
    // Every spectrum was refreshed as reading refreshes it (the first one's lines are the line
    // table's now).
    const auto read = VelorametricsDocument::read(file_.bytes);
    for (std::size_t s = 1; s < file_.ids.size(); s += 37) {
        EXPECT_EQ(document->project->spectra()[s]->area, read->project->spectra()[s]->area);
        EXPECT_EQ(document->project->spectra()[s]->lines(), read->project->spectra()[s]->lines());
    }
    model->close();
}

TEST_F(DocumentOpening, SavingOrEditingDuringTheLoadLosesNoSpectrum) {
    const auto document = VelorametricsDocument::open(file_.bytes);
    const auto model = openWindow(document);
    runUntilListed(*model);
    // An edit of the list while the rest are loading: the first spectrum leaves.
    document->apply({"Remove Spectrum", ProjectStatus::Kind::spectraDidChange, {}, [](const ProjectWriter& writer) {
                         auto spectra = writer.project().spectra();
                         spectra.erase(spectra.begin());
                         writer.setSpectra(spectra);
                     }});
    // Saving takes every spectrum of the file (but the removed one), each once.
    const auto saved = VelorametricsDocument::read(VelorametricsDocument::fileData(*document->snapshot()));
    std::vector<platform::UUID> expected(file_.ids.begin() + 1, file_.ids.end());
    EXPECT_EQ(idsOf(saved->project->spectra()), expected);
    settle(); // the runs queued before the save add nothing twice
    EXPECT_EQ(idsOf(document->project->spectra()), expected);
    EXPECT_EQ(idsOf(model->navigator()->spectra.value()), expected) << "the edited list is listed whole";
    EXPECT_FALSE(model->documentModel()->isProcessing.value());
    // Undoing the removal brings the spectrum back in its place, beside the loaded ones.
    document->history()->undo();
    EXPECT_EQ(idsOf(document->project->spectra()), file_.ids);
    model->close();
}

// A save asked for during the load waits for nothing on the main thread: it takes the spectra
// that have joined as they are (with the edits made so far), and the rest as the loading
// refreshes them, which its own thread waits for. What is edited after the save asked is not in
// it; a loading that cannot end gives the save its reason instead of spectra.
TEST_F(DocumentOpening, ASaveDuringTheLoadTakesTheRestAsItJoinsWithoutWaitingOnTheMainThread) {
    const auto root = platform::KeyedUnarchiver::unarchivedObject(file_.bytes, {"NSData"});
    auto tree = platform::detail::nodeOfPlistBytes(*root.data());
    auto& stored = std::get<platform::detail::Node::Array>(std::get<platform::detail::Node::Object>(tree.value).at("spectra").value);
    std::get<platform::detail::Node::Object>(stored.at(250).value).at("lines").value = std::string("broken");
    const auto broken = platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::detail::binaryPlistOfNode(tree)));

    enum class Then { loads, isStopped, windowCloses, failsToRead };
    for (const Then then : {Then::loads, Then::isStopped, Then::windowCloses, Then::failsToRead}) {
        SCOPED_TRACE(static_cast<int>(then));
        const auto document = VelorametricsDocument::open(then == Then::failsToRead ? broken : file_.bytes);
        const auto model = openWindow(document);
        runUntilListed(*model);
        const auto joined = document->project->spectra();
        ASSERT_LT(joined.size(), file_.ids.size());
        document->apply({"Remove Spectrum", ProjectStatus::Kind::spectraDidChange, {}, [](const ProjectWriter& writer) {
                             auto spectra = writer.project().spectra();
                             spectra.erase(spectra.begin());
                             writer.setSpectra(spectra);
                         }});
        const auto second = joined[1];
        document->apply({"Add Line", ProjectStatus::Kind::spectrumDidChange, {second}, [second](const ProjectWriter& w) {
                             w.spectrum(second).modifyLines([](std::vector<Line>& lines) { lines.emplace_back(); });
                         }});
        auto save = document->saveSnapshot();
        ASSERT_TRUE(save.rest) << "the rest is not waited for here";
        EXPECT_FALSE(document->loading()->isDone());
        EXPECT_EQ(save.project->spectra().size(), joined.size() - 1);

        std::stop_source stop;
        if (then == Then::isStopped) stop.request_stop();
        if (then == Then::windowCloses) model->close();
        if (then == Then::loads || then == Then::failsToRead) settle();
        // Edited once the save asked: in the document, not in what it writes.
        const auto late = document->project->spectra().back();
        if (then == Then::loads)
            document->apply({"Add Line", ProjectStatus::Kind::spectrumDidChange, {late}, [late](const ProjectWriter& w) {
                                 w.spectrum(late).modifyLines([](std::vector<Line>& lines) { lines.emplace_back(); });
                             }});
        switch (then) {
        case Then::loads: {
            const auto whole = save.whole(stop.get_token());
            const auto saved = VelorametricsDocument::read(VelorametricsDocument::fileData(*whole));
            const auto spectra = saved->project->spectra();
            EXPECT_EQ(idsOf(spectra), std::vector<platform::UUID>(file_.ids.begin() + 1, file_.ids.end()));
            EXPECT_EQ(spectra.front()->lines().size(), second->lines().size()) << "the edit made before the save";
            EXPECT_EQ(spectra.back()->lines().size(), late->lines().size() - 1) << "not the edit made after it";
            break;
        }
        case Then::isStopped: EXPECT_THROW(save.whole(stop.get_token()), platform::CancellationError); break;
        case Then::windowCloses: {
            try {
                save.whole(stop.get_token());
                ADD_FAILURE() << "a save of spectra that will never all be read";
            } catch (const platform::CancellationError&) {
                ADD_FAILURE() << "not stopped: the loading was";
            } catch (const platform::Error& error) {
                EXPECT_NE(std::string(error.what()).find("not all read"), std::string::npos) << error.what();
            }
            break;
        }
        case Then::failsToRead: EXPECT_THROW(save.whole(stop.get_token()), DamagedSpectrumError); break;
        }
        model->close();
        settle();
    }
}

// A save once every spectrum has joined finishes nothing: the window is told of no change, so
// that its list is not built again, for every save.
TEST_F(DocumentOpening, ASaveAfterTheLoadTellsTheWindowNothing) {
    const auto document = VelorametricsDocument::open(file_.bytes);
    const auto model = openWindow(document);
    settle();
    ASSERT_EQ(idsOf(model->navigator()->spectra.value()), file_.ids);
    int listings = 0, fractions = 0, notices = 0;
    auto listing = model->navigator()->spectra.sink([&](const auto&) { ++listings; });
    auto progress = model->documentModel()->progressFraction.sink([&](double) { ++fractions; });
    auto status = document->project->statusSubject().sink([&](const ProjectStatus&) { ++notices; });
    const int listedBefore = listings, fractionsBefore = fractions;
    for (int save = 0; save < 2; ++save) {
        const auto saved = VelorametricsDocument::read(VelorametricsDocument::fileData(*document->snapshot()));
        EXPECT_EQ(idsOf(saved->project->spectra()), file_.ids);
    }
    settle();
    EXPECT_EQ(listings, listedBefore);
    EXPECT_EQ(fractions, fractionsBefore);
    EXPECT_EQ(notices, 0);
    model->close();
}

TEST_F(DocumentOpening, ClosingDuringTheLoadStopsIt) {
    auto document = VelorametricsDocument::open(file_.bytes);
    auto model = openWindow(document);
    runUntilListed(*model);
    const auto loaded = document->project->spectra().size();
    model->close();
    settle();
    EXPECT_EQ(document->project->spectra().size(), loaded) << "nothing joins a closed window's project";
    EXPECT_TRUE(document->loading()->isDone());
}

TEST_F(DocumentOpening, WorkersRefreshWhileTheWindowClosesOrSaves) {
    // Real worker threads beside the test's main queue: closing at once and saving at once
    // meet a run being refreshed.
    const auto previous = platform::installExecutors({executor_.executor(), std::make_shared<testsupport::ThreadExecutor>(4)});
    for (int round = 0; round < 4; ++round) {
        auto closing = VelorametricsDocument::open(file_.bytes);
        openWindow(closing)->close();
        auto saving = VelorametricsDocument::open(file_.bytes);
        const auto model = openWindow(saving);
        const auto saved = VelorametricsDocument::read(VelorametricsDocument::fileData(*saving->snapshot()));
        EXPECT_EQ(idsOf(saved->project->spectra()), file_.ids);
        model->close();
    }
    platform::installExecutors(previous);
    settle();
}

/// What the end of a loading reported: how often, and the error's text ("" for none).
struct EndsHeard {
    int count = 0;
    std::string error;
    SpectraLoading::Ended call() {
        return [this](std::exception_ptr error) {
            ++count;
            try {
                if (error) std::rethrow_exception(error);
            } catch (const std::exception& e) {
                this->error = e.what();
            }
        };
    }
};

// A window of 20,000 spectra closed while real workers decode them: the loading stops within
// the spectra in hand, and the end of the program finds no worker left on it.
TEST_F(DocumentOpening, ClosingDuringALargeLoadStopsItsWorkersAndTheEndWaitsForThem) {
    const auto large = projectFile(20000);
    const auto previous = platform::installExecutors({executor_.executor(), std::make_shared<testsupport::ThreadExecutor>(4)});
    for (const bool closeFirst : {true, false}) {
        auto document = VelorametricsDocument::open(large.bytes);
        auto model = openWindow(document);
        for (int i = 0; i < 100000 && model->navigator()->spectra.value().empty(); ++i)
            if (!executor_->runPendingBlock()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        ASSERT_FALSE(model->navigator()->spectra.value().empty());
        // Closed with its window, or (the program quitting with the window open) stopped by the end.
        if (closeFirst) model->close();
        EXPECT_TRUE(SpectraLoading::stopAllAndWait(std::chrono::seconds(60)));
        EXPECT_TRUE(document->loading()->isDone());
        const auto loaded = document->project->spectra().size();
        EXPECT_LT(loaded, 20000u) << "stopped before the end";
        settle();
        EXPECT_EQ(document->project->spectra().size(), loaded) << "nothing joins once stopped";
        model->close();
    }
    platform::installExecutors(previous);
}

// The first spectra show at once, and the runs grow so that a campaign joins in few of them, but
// none files more than a bounded share on the main thread: not half of the campaign at its end.
TEST_F(DocumentOpening, ALargeLoadJoinsInRunsOfBoundedLength) {
    const auto large = projectFile(40000);
    const auto document = VelorametricsDocument::open(large.bytes);
    const auto model = openWindow(document);
    std::vector<std::size_t> listed;
    bool listedWhole = false;
    auto following = model->navigator()->spectra.sink([&](const std::vector<std::shared_ptr<const Spectrum>>& spectra) {
        // Each run is listed by itself, after the spectra listed before.
        if (!listed.empty() && model->navigator()->joinedFrom() != listed.back()) listedWhole = true;
        listed.push_back(spectra.size());
    });
    settle();
    EXPECT_FALSE(listedWhole);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back(), 40000u);
    std::vector<std::size_t> joined;
    for (std::size_t i = 1; i < listed.size(); ++i)
        if (listed[i] != listed[i - 1]) joined.push_back(listed[i] - listed[i - 1]);
    ASSERT_FALSE(joined.empty());
    EXPECT_LE(joined.front(), 16u) << "the first spectra show soon";
    EXPECT_LE(*std::max_element(joined.begin(), joined.end()), 8192u);
    EXPECT_LE(joined.size(), 16u) << "few runs";
    EXPECT_EQ(idsOf(document->project->spectra()), large.ids);
}

TEST_F(DocumentOpening, ASpectrumThatCannotBeReadStopsTheLoadAndIsNamed) {
    // The file of the fixture with spectrum 250 broken: its lines of the wrong kind, or its
    // bytes no property list (the marker of its name's string made one that does not exist).
    const auto root = platform::KeyedUnarchiver::unarchivedObject(file_.bytes, {"NSData"});
    auto tree = platform::detail::nodeOfPlistBytes(*root.data());
    auto& spectra = std::get<platform::detail::Node::Array>(std::get<platform::detail::Node::Object>(tree.value).at("spectra").value);
    std::get<platform::detail::Node::Object>(spectra.at(250).value).at("lines").value = std::string("broken");
    const auto brokenLines = platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::detail::binaryPlistOfNode(tree)));
    auto plist = *root.data();
    const std::string name = "\x5A" "Impact 250";
    const auto at = std::search(plist.begin(), plist.end(), name.begin(), name.end());
    ASSERT_NE(at, plist.end());
    *at = 0xF7;
    const auto brokenBytes = platform::KeyedArchiver::archivedData(platform::ArchiveValue(plist));

    // Named as the user knows it: by its name, when that still reads, and its place counted from
    // 1; the coding path (counted from 0) stays with the error, out of the message.
    const std::string place = "number 251 of 300 in the file";
    for (const auto& [bytes, named] :
         {std::pair{brokenLines, "The spectrum \"Impact 250\", " + place + ", cannot be read. Type mismatch: "},
          {brokenBytes, "The spectrum " + place + " cannot be read. Data corrupted: "}}) {
        try {
            VelorametricsDocument::read(bytes);
            ADD_FAILURE() << "read a broken file";
        } catch (const DamagedSpectrumError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(named)) << error.what();
            EXPECT_EQ(std::string(error.what()).find("spectra.Index"), std::string::npos) << error.what();
            EXPECT_EQ(error.index(), 250u);
            ASSERT_GE(error.codingPath().size(), 2u);
            EXPECT_EQ(platform::codingPathText({error.codingPath().begin(), error.codingPath().begin() + 2}),
                      "spectra.Index 250");
        }

        const auto document = VelorametricsDocument::open(bytes);
        // Two files may hold projects of one name: the alert names the file first.
        const std::filesystem::path file = "/data/campaign \xFF/Sample campaign.vlr";
        const auto model = openWindow(document, file);
        EndsHeard ends, endsLater;
        document->loading()->whenEnded(ends.call());
        settle();
        EXPECT_TRUE(document->loading()->isDone());
        EXPECT_LT(document->project->spectra().size(), 250u) << "nothing after the broken spectrum joins";
        EXPECT_FALSE(model->documentModel()->isProcessing.value());
        ASSERT_TRUE(model->documentModel()->alert);
        EXPECT_EQ(model->documentModel()->alert->title, "The project could not be opened");
        const auto& message = *model->documentModel()->alert->message;
        EXPECT_TRUE(message.starts_with("/data/campaign \\xFF/Sample campaign.vlr\n\n" + named)) << message;
        EXPECT_TRUE(message.ends_with("\n\nThe file was left as it is.")) << message;
        EXPECT_TRUE(model->documentModel()->presentAlertAndDismiss.value()) << "the window goes";
        // Whoever waits for the opening hears the reason, also once it is over.
        EXPECT_EQ(ends.count, 1);
        EXPECT_NE(ends.error.find(named), std::string::npos) << ends.error;
        document->loading()->whenEnded(endsLater.call());
        EXPECT_EQ(endsLater.count, 1);
        EXPECT_EQ(endsLater.error, ends.error);
        EXPECT_THROW(document->snapshot(), platform::DecodingError) << "what is not whole is never saved";
        model->close();
    }
}

// The end of a loading is heard once every spectrum is in, at once when it is over already;
// a window closed before is heard as a loading cut short, never as a success.
TEST_F(DocumentOpening, WhoeverWaitsHearsTheEndOfTheLoadOnce) {
    const auto document = VelorametricsDocument::open(file_.bytes);
    const auto model = openWindow(document);
    EndsHeard ends, endsLater;
    document->loading()->whenEnded(ends.call());
    runUntilListed(*model);
    EXPECT_EQ(ends.count, 0) << "some spectra are still to come";
    settle();
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(ends.error, "");
    document->loading()->whenEnded(endsLater.call());
    EXPECT_EQ(endsLater.count, 1);
    model->close();

    const auto closed = VelorametricsDocument::open(file_.bytes);
    const auto closing = openWindow(closed);
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> share = held;
    EndsHeard cut, cutLater;
    closed->loading()->whenEnded(cut.call());
    closed->loading()->whenEnded([held = std::move(held)](std::exception_ptr) { ++*held; });
    runUntilListed(*closing);
    closing->close();
    EXPECT_EQ(cut.count, 1) << "heard as the window closes";
    EXPECT_EQ(cut.error, "the spectra of the file were not all read: their window was closed");
    settle();
    EXPECT_EQ(cut.count, 1);
    EXPECT_TRUE(share.expired()) << "the call was made once and let go";
    closed->loading()->whenEnded(cutLater.call());
    EXPECT_EQ(cutLater.count, 1);
    EXPECT_EQ(cutLater.error, cut.error);
    // A loading that had ended hears nothing more when its window closes.
    EndsHeard none;
    document->loading()->cancel();
    document->loading()->whenEnded(none.call());
    EXPECT_EQ(none.count, 1);
    EXPECT_EQ(none.error, "");
}

TEST_F(DocumentOpening, TheIsotopologuesOfAnOlderDocumentGetTheirMainTypesClusterIonOnceLoaded) {
    // A document made before isotopologue types carried the cluster ion of their molecule.
    auto main = chemistry::LineType::water();
    main.clusterIon = chemistry::ClusterIon(std::nullopt, platform::UUID::random(), 1);
    auto minor = chemistry::LineType::fromDescriptiveString("HDO", std::nullopt, customunits::IonType::cation);
    for (const auto& type : {main, minor}) chemistry::insertLineType(*database_.database, type);
    auto project = Project::makeNew();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 40; ++s)
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(),
                                                     std::vector<Line>{lineOfType(main, 6.0), lineOfType(minor, 1.0)},
                                                     "Impact " + std::to_string(s), 4.71e-7, std::nullopt));
    project->setSpectra(std::move(spectra));
    const auto bytes = VelorametricsDocument::fileData(*project);
    chemistry::LineType::clearReferenceTypes();

    const auto document = VelorametricsDocument::open(bytes);
    const auto model = openWindow(document);
    settle();
    ASSERT_TRUE(document->loading()->isDone());
    ASSERT_EQ(document->project->spectra().size(), 40u);

    chemistry::LineType::clearReferenceTypes();
    const auto stored = chemistry::LineType::fromReferenceDatabase(minor.uuid);
    ASSERT_TRUE(stored && stored->clusterIon);
    EXPECT_EQ(*stored->clusterIon, *main.clusterIon);
    for (const auto& spectrum : document->project->spectra()) {
        const auto fraction = spectrum->clusterFraction(*main.clusterIon->clusterTypeUUID);
        ASSERT_TRUE(fraction) << spectrum->name;
        EXPECT_DOUBLE_EQ(*fraction * spectrum->area, 7.0) << spectrum->name << ": both lines count to the cluster";
    }
    EXPECT_TRUE(document->history()->isClean()) << "the program's own write, no edit of the document";
    EXPECT_FALSE(document->history()->canUndo());
    model->close();
}

TEST_F(DocumentOpening, AProjectWithoutSpectraIsLoadedAtOnce) {
    const auto document = VelorametricsDocument::open(projectFile(0).bytes);
    const auto model = openWindow(document);
    EXPECT_TRUE(document->loading()->isDone());
    EXPECT_FALSE(model->documentModel()->isProcessing.value());
    EXPECT_EQ(model->documentModel()->progressFraction.value(), 1.0);
    model->close();
}

} // namespace
} // namespace velorametrics

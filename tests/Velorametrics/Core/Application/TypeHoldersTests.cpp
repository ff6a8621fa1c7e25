#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../AppModelState.hpp"
#include "../ModelFixtures.hpp"
#include "../ReferenceDatabaseFixture.hpp"
#include "Chemistry/Database/LineTypes/LineTypeHolders.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {
namespace {

// "Delete in DB" of a cluster type asks about every open document's lines built on it, whatever
// lists their types: also lines identified with types the document's catalog does not list, after
// the lookups' cache was emptied (a catalog change empties it).
TEST(ClusterTypeHolders, TheQuestionNamesLinesWhoseTypesNoCatalogOfTheirsLists) {
    testing::ReferenceDatabaseFixture reference;
    testing::AppModelState state;
    const auto built = reference.storeClusterLineType("!U23!NNa", "WxNa");
    const auto plain = reference.store(chemistry::LineType::water());

    auto project = Project::makeNew();
    project->projectName = "Sample campaign";
    project->setLineTypeLibrary(std::make_shared<chemistry::LineTypeLibrary>()); // lists neither
    auto spectrum = Spectrum::makeUntitled();
    std::vector<Line> lines{testing::gaussianLine(23, 1), testing::gaussianLine(23.1, 1), testing::gaussianLine(18, 1)};
    lines[0].lineTypeUUID = built.uuid;
    lines[1].lineTypeUUID = built.uuid;
    lines[2].lineTypeUUID = plain.uuid;
    spectrum->setLines(lines);
    project->setSpectra({spectrum});
    state.appModel.add(std::make_shared<VelorametricsDocument>(project));
    chemistry::LineType::clearReferenceTypes();

    const auto cluster = *built.clusterTypeUUID();
    EXPECT_EQ(chemistry::clusterTypeHolders({cluster}), std::vector<std::string>{"2 lines of Sample campaign"});
    EXPECT_TRUE(chemistry::clusterTypeHolders({platform::UUID::random()}).empty());
}

} // namespace
} // namespace velorametrics

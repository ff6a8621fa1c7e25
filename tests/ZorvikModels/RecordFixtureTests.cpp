// Every service record against its fixtures: a fixture with all fields and one with only the
// required keys decode and re-encode to the same JSON, and a table of edited fixtures either
// fails with the expected error kind and coding path or re-encodes to the expected JSON.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "ZorvikModels/Catalogs/ZorvikCompositionTypeDTO.hpp"
#include "ZorvikModels/Catalogs/ZorvikLineTypeDTO.hpp"
#include "ZorvikModels/Events/ZorvikEventDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikInstrumentDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikPacketDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikSnapshotDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikStatusDTO.hpp"
#include "ZorvikModels/Service/AccessTokenDTO.hpp"
#include "ZorvikModels/Service/ZorvikPermissions.hpp"
#include "ZorvikModels/Service/ZorvikStatisticsDTO.hpp"
#include "ZorvikModels/Ykt/YktEventDTO.hpp"

namespace {

using nlohmann::json;
using namespace zorvikmodels;

const std::filesystem::path fixtures = std::filesystem::path(VELO_FIXTURES_DIR) / "zorvik";

json readJSON(const std::filesystem::path& path) {
    std::ifstream stream(path);
    if (!stream) throw std::runtime_error("missing fixture " + path.string());
    return json::parse(stream);
}

template <typename T> json roundTrip(const json& input) {
    const platform::JSONDecoder decoder;
    const platform::JSONEncoder encoder;
    return encoder.encodeToJSON(decoder.decode<T>(input));
}

// The records by name, each decoded from JSON and encoded back.
const std::map<std::string, std::function<json(const json&)>>& records() {
    static const std::map<std::string, std::function<json(const json&)>> table{
        {"AccessTokenDTO", roundTrip<AccessTokenDTO>},
        {"ZorvikCompositionTypeDTO", roundTrip<ZorvikCompositionTypeDTO>},
        {"ZorvikDataSetDTO", roundTrip<ZorvikDataSetDTO>},
        {"ZorvikEventDTO", roundTrip<ZorvikEventDTO>},
        {"ZorvikInstrumentDTO", roundTrip<ZorvikInstrumentDTO>},
        {"ZorvikLineDTO", roundTrip<ZorvikLineDTO>},
        {"ZorvikLineTypeDTO", roundTrip<ZorvikLineTypeDTO>},
        {"ZorvikMaterialDTO", roundTrip<ZorvikMaterialDTO>},
        {"ZorvikOrbitDTO", roundTrip<ZorvikOrbitDTO>},
        {"ZorvikPacketDTO", roundTrip<ZorvikPacketDTO>},
        {"ZorvikProcessingDTO", roundTrip<ZorvikProcessingDTO>},
        {"ZorvikSnapshotDTO", roundTrip<ZorvikSnapshotDTO>},
        {"ZorvikStatisticsDTO", roundTrip<ZorvikStatisticsDTO>},
        {"ZorvikStatusDTO", roundTrip<ZorvikStatusDTO>},
        {"ZorvikTargetDTO", roundTrip<ZorvikTargetDTO>},
        {"ZorvikWaveformDTO", roundTrip<ZorvikWaveformDTO>},
        {"ZorvikWaveformDefinitionDTO", roundTrip<ZorvikWaveformDefinitionDTO>},
        {"YktEventDTO", roundTrip<YktEventDTO>},
        {"YktAuxiliaryDTO", roundTrip<YktAuxiliaryDTO>},
        {"YktLineDTO", roundTrip<YktLineDTO>},
        {"ZorvikPermissions", roundTrip<ZorvikPermissions>},
    };
    return table;
}

const char* kindName(platform::DecodingError::Kind kind) {
    switch (kind) {
    case platform::DecodingError::Kind::keyNotFound: return "keyNotFound";
    case platform::DecodingError::Kind::valueNotFound: return "valueNotFound";
    case platform::DecodingError::Kind::typeMismatch: return "typeMismatch";
    case platform::DecodingError::Kind::dataCorrupted: return "dataCorrupted";
    }
    return "?";
}

TEST(ServiceRecordFixtures, FullAndRequiredFixturesRoundTrip) {
    for (const auto& [name, trip] : records()) {
        if (name == "ZorvikPermissions") continue; // has no required-only form; see the case table
        for (const char* kind : {"full", "required"}) {
            SCOPED_TRACE(name + "." + kind);
            const json input = readJSON(fixtures / (name + "." + kind + ".json"));
            EXPECT_EQ(trip(input), input);
        }
    }
}

// The full fixture holds every field: one key per field of the record.
TEST(ServiceRecordFixtures, FullFixturesHoldEveryField) {
    const std::map<std::string, std::size_t> fieldCounts{
        {"AccessTokenDTO", 3},      {"ZorvikCompositionTypeDTO", 6}, {"ZorvikDataSetDTO", 32},
        {"ZorvikEventDTO", 40},     {"ZorvikInstrumentDTO", 39},     {"ZorvikLineDTO", 29},
        {"ZorvikLineTypeDTO", 35},  {"ZorvikMaterialDTO", 15},       {"ZorvikOrbitDTO", 32},
        {"ZorvikPacketDTO", 20},    {"ZorvikProcessingDTO", 13},     {"ZorvikSnapshotDTO", 12},
        {"ZorvikStatisticsDTO", 14}, {"ZorvikStatusDTO", 17},        {"ZorvikTargetDTO", 16},
        {"ZorvikWaveformDTO", 41},  {"ZorvikWaveformDefinitionDTO", 37}, {"YktEventDTO", 45},
        {"YktAuxiliaryDTO", 25},    {"YktLineDTO", 10}};
    for (const auto& [name, count] : fieldCounts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readJSON(fixtures / (name + ".full.json")).size(), count);
    }
}

TEST(ServiceRecordFixtures, CaseTable) {
    const json cases = readJSON(fixtures / "cases.json");
    ASSERT_FALSE(cases.empty());
    for (const auto& testCase : cases) {
        const std::string name = testCase.at("record");
        SCOPED_TRACE(name + ": " + testCase.at("title").get<std::string>());
        const auto record = records().find(name);
        ASSERT_NE(record, records().end());
        json base = testCase.contains("input") ? testCase.at("input")
                                               : readJSON(fixtures / (name + "." + testCase.value("base", "full") + ".json"));
        const json input = base.patch(testCase.value("patch", json::array()));
        if (testCase.contains("error")) {
            try {
                const json output = record->second(input);
                ADD_FAILURE() << "decoded although an error was expected: " << output.dump();
            } catch (const platform::DecodingError& error) {
                EXPECT_STREQ(kindName(error.kind()), testCase.at("error").at("kind").get<std::string>().c_str());
                EXPECT_EQ(platform::codingPathText(error.codingPath()), testCase.at("error").at("path").get<std::string>());
            }
        } else {
            const json expected = testCase.contains("output") ? testCase.at("output")
                                                              : input.patch(testCase.value("expect", json::array()));
            EXPECT_EQ(record->second(input), expected);
        }
    }
}

} // namespace

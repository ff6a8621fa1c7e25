/*
 * Converts template types to and from text by nesting each type's own JSON in one document.
 * Reading reverses this element by element, so one bad element does not cost the rest.
 */
#include "ChemistryUI/SpectrumTemplate/TemplateTypeTransfer.hpp"

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Logger.hpp"

namespace chemistryui {

namespace {

const platform::Logger& logger() {
    static const platform::Logger log("ChemistryUI", "TemplateTypeTransfer");
    return log;
}

} // namespace

std::string templateTypeTransferData(const std::vector<chemistry::TemplateType>& types) {
    auto list = nlohmann::json::array();
    for (const auto& type : types) list.push_back(nlohmann::json::parse(type.jsonData()));
    return list.dump();
}

std::vector<chemistry::TemplateType> templateTypesFromTransferData(std::string_view data) {
    std::vector<chemistry::TemplateType> types;
    // With exceptions off, malformed text, empty input included, yields a discarded value instead
    // of a throw.
    const auto parsed = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (parsed.is_discarded()) {
        logger().error("Pasted template lines are no JSON: nothing pasted.");
        return types;
    }
    const auto decode = [&types](const nlohmann::json& element, std::size_t index) {
        try {
            types.push_back(chemistry::TemplateType::fromJSONData(element.dump()));
        } catch (const std::exception& error) {
            logger().error("Pasted template line {} skipped: {}", index + 1, error.what());
        }
    };
    if (parsed.is_array())
        for (std::size_t i = 0; i < parsed.size(); ++i) decode(parsed[i], i);
    else
        decode(parsed, 0);
    return types;
}

} // namespace chemistryui

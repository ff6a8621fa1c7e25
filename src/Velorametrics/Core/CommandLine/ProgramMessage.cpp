/*
 * Encodes and decodes the two messages exchanged between program instances, a request carrying a
 * command line and an answer carrying a status and text, each as one JSON object on one line. Both
 * decoders go through parseLine, which guarantees them an object, and then check the type of each
 * field they read. Failures to decode are thrown as ProgramMessageError.
 */
#include "Velorametrics/Core/CommandLine/ProgramMessage.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/TextDecoding.hpp"

namespace velorametrics {

namespace {

using Json = nlohmann::json;

Json parseLine(std::string_view line) {
    // A line of exactly largestProgramMessage bytes is already refused.
    if (line.size() >= largestProgramMessage) throw ProgramMessageError("The message is too long.");
    // Without exceptions: the reader refuses text that is not UTF-8 and malformed JSON alike.
    Json message = Json::parse(line, nullptr, false);
    if (message.is_discarded() || !message.is_object()) throw ProgramMessageError("The message is no JSON object.");
    return message;
}

} // namespace

// Arguments may be any bytes, but dump throws on text that is not UTF-8. Such an argument travels
// as an object instead: the single byte FF becomes {"bytes":"/w=="}. Line breaks inside an
// argument are escaped by dump, so the final one is the only one.
std::string encodeProgramRequest(const std::vector<std::string>& arguments) {
    Json list = Json::array();
    for (const auto& argument : arguments) {
        if (platform::isValidUTF8(argument))
            list.push_back(argument);
        else
            list.push_back({{"bytes", platform::base64Encode(platform::Data(argument.begin(), argument.end()))}});
    }
    return Json{{"arguments", std::move(list)}}.dump() + "\n";
}

std::vector<std::string> decodeProgramRequest(std::string_view line) {
    const Json message = parseLine(line);
    const auto found = message.find("arguments");
    if (found == message.end() || !found->is_array() || found->empty())
        throw ProgramMessageError("The request names no command line.");
    std::vector<std::string> arguments;
    arguments.reserve(found->size());
    for (const auto& argument : *found) {
        if (argument.is_string()) {
            arguments.push_back(argument.get<std::string>());
            continue;
        }
        // The order of the tests matters: reading a key that is missing from a const object is
        // undefined, so contains comes first. Text that is not Base64 ends in the same error as a
        // wrong shape.
        const auto bytes = argument.is_object() && argument.size() == 1 && argument.contains("bytes") &&
                                   argument["bytes"].is_string()
                               ? platform::base64Decode(argument["bytes"].get<std::string>())
                               : std::nullopt;
        if (!bytes) throw ProgramMessageError("An argument of the request is neither text nor Base64 bytes.");
        arguments.emplace_back(bytes->begin(), bytes->end());
    }
    return arguments;
}

std::string encodeProgramAnswer(const ProgramAnswer& answer) {
    // Unlike arguments, the message is only shown to people, so invalid bytes are escaped rather
    // than kept; dump would throw on them.
    Json message{{"status", answer.status}, {"message", platform::escapeInvalidUTF8(answer.message)}};
    // Written only when true; the decoder reads a missing "ending" as false.
    if (answer.ending) message["ending"] = true;
    return message.dump() + "\n";
}

ProgramAnswer decodeProgramAnswer(std::string_view line) {
    const Json message = parseLine(line);
    ProgramAnswer answer;
    const auto status = message.find("status");
    const auto text = message.find("message");
    // Both fields must be present for this form; with either one missing, the answer is read by
    // its "error" text below.
    if (status != message.end() && text != message.end()) {
        if (!status->is_number_integer() || !text->is_string())
            throw ProgramMessageError("The answer's status is no whole number or its message no text.");
        // An exit status is a byte; any other number from the peer still means failure.
        const bool inRange = status->is_number_unsigned() ? status->get<std::uint64_t>() <= 255
                                                          : status->get<std::int64_t>() >= 0 &&
                                                                status->get<std::int64_t>() <= 255;
        // 0 and 255 are kept, while 256 and -1 both become 1. The cast to int cannot overflow, as
        // it is made only in range.
        answer.status = inRange ? static_cast<int>(status->get<std::int64_t>()) : 1;
        answer.message = text->get<std::string>();
        const auto ending = message.find("ending");
        if (ending != message.end() && !ending->is_boolean())
            throw ProgramMessageError("The answer's \"ending\" is no true or false.");
        answer.ending = ending != message.end() && ending->get<bool>();
        return answer;
    }
    // Earlier builds answered {"error": text}, empty when all went well.
    const auto error = message.find("error");
    if (error == message.end() || !error->is_string()) throw ProgramMessageError("The answer says nothing.");
    answer.message = error->get<std::string>();
    // {"error":""} gives status 0, and any other text gives 1.
    answer.status = answer.message.empty() ? 0 : 1;
    return answer;
}

} // namespace velorametrics

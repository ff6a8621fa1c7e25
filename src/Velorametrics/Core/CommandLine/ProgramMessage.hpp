#pragma once

// The two messages between starts of the program over its local socket (the shell's
// ProgramChannel): a later start sends its command line, the running program answers with what
// became of it once the request has run. Each is one line of JSON:
//
//   {"arguments": ["velorametrics", "/home/ada/run 7.vlr", {"bytes": "L2hvbWUvYWRhL/8udmxy"}]}
//   {"status": 1, "message": "Failed to copy reference database! …"}
//   {"status": 1, "message": "…", "ending": true}     (the program ends: the start runs it itself)
//
// Arguments are bytes, not text (a file name may hold any byte but NUL): one that is UTF-8 goes
// as a string, any other as {"bytes": Base64}, so that every file name arrives as it was given.
// The answer's message is text; bytes that are not UTF-8 in it are written "\xNN".
//
// Both sides read what the other sent as outside input: size-bounded, and anything malformed is
// a ProgramMessageError.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

/// A message that is not one of the two forms above.
class ProgramMessageError : public platform::Error {
public:
    using Error::Error;
};

/// The longest line either side reads (its line feed included): a command line, not a file.
constexpr std::size_t largestProgramMessage = 1 << 20;

/// What became of a later start's request: the exit status that start ends with (0 when all
/// went well) and what it prints (empty when there is nothing to say).
struct ProgramAnswer {
    int status = 0;
    std::string message;
    /// The program ends, and did not carry the request out: the later start carries it out
    /// itself, as the program, once the ending one has let its lock go. Sent as "ending": true.
    bool ending = false;

    friend bool operator==(const ProgramAnswer&, const ProgramAnswer&) = default;
};

/// The request line of a command line (the program's name first), line feed included.
std::string encodeProgramRequest(const std::vector<std::string>& arguments);
/// The arguments of a request line (without its line feed). Throws ProgramMessageError.
std::vector<std::string> decodeProgramRequest(std::string_view line);

/// The answer line, line feed included.
std::string encodeProgramAnswer(const ProgramAnswer& answer);
/// The answer of an answer line (without its line feed). Throws ProgramMessageError.
ProgramAnswer decodeProgramAnswer(std::string_view line);

} // namespace velorametrics

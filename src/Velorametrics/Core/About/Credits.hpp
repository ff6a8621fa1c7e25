#pragma once

// The people named in the about window's credits pane, read from the program's resource
// "Credits.json":
//
//     {"project": [{"name": "…", "url": "https://…"}], "contributors": [], "testers": [{"name": "…"}]}
//
// The three arrays are required (any may be empty); every person needs a "name", "url" is
// optional (null and absent alike). A missing array or name, or a value of the wrong kind,
// makes the whole file unreadable. Other keys are ignored; each array is shown in its order.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"

namespace velorametrics {

struct Credits {
    struct Contributor {
        /// Shown as it is; also the row's identity.
        std::string name;
        std::optional<std::string> url;

        void encode(platform::Encoder& encoder) const;
        static Contributor decode(platform::Decoder& decoder);
        friend bool operator==(const Contributor&, const Contributor&) = default;
    };

    /// The first section, under the product's name.
    std::vector<Contributor> project;
    /// Read, but shown in no section.
    std::vector<Contributor> contributors;
    /// The section "Testing".
    std::vector<Contributor> testers;

    void encode(platform::Encoder& encoder) const;
    static Credits decode(platform::Decoder& decoder);
    friend bool operator==(const Credits&, const Credits&) = default;

    /// The file decoded. None when there is no file or it cannot be read (nothing is reported),
    /// or when it does not decode (one error entry with the decoder's description in the log,
    /// category "CreditsView"). Files larger than 1 MiB are refused as unreadable.
    static std::optional<Credits> load(const std::optional<std::filesystem::path>& file);
    /// The program's resource "Credits.json".
    static std::optional<std::filesystem::path> resource();
};

} // namespace velorametrics

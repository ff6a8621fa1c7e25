#pragma once

// Paged list results and registration tokens of the data service.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Date.hpp"
#include "ZorvikModels/Service/ZorvikPermissions.hpp"

namespace zorvikquery {

struct PageMetadata {
    std::int64_t page = 0;
    std::int64_t per = 0;
    std::int64_t total = 0;

    /// ⌈total / per⌉; nothing when `per` ≤ 0 or the quotient does not fit a signed 64-bit integer.
    std::optional<std::int64_t> numberOfPages() const;

    void encode(platform::Encoder& encoder) const;
    static PageMetadata decode(platform::Decoder& decoder);
    friend bool operator==(const PageMetadata&, const PageMetadata&) = default;
};

/// One page of a list result.
template <typename T> struct PageDTO {
    std::vector<T> items;
    PageMetadata metadata;

    void encode(platform::Encoder& encoder) const {
        auto container = encoder.container();
        container.encode("items", items);
        container.encode("metadata", metadata);
    }
    static PageDTO decode(platform::Decoder& decoder) {
        auto container = decoder.container();
        PageDTO page;
        page.items = container.decode<std::vector<T>>("items");
        page.metadata = container.decode<PageMetadata>("metadata");
        return page;
    }
};

struct RegistrationTokenDTO {
    platform::Date validUntil;
    zorvikmodels::ZorvikPermissions permissions;
    bool superuser = false;
    std::optional<std::string> token;

    void encode(platform::Encoder& encoder) const;
    static RegistrationTokenDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikquery

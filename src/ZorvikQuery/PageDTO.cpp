#include "ZorvikQuery/PageDTO.hpp"

#include <cmath>

namespace zorvikquery {

std::optional<std::int64_t> PageMetadata::numberOfPages() const {
    if (per <= 0) return std::nullopt;
    const double pages = std::ceil(static_cast<double>(total) / static_cast<double>(per));
    // 2^63 is the first double above the signed 64-bit range.
    if (!std::isfinite(pages) || pages < -9223372036854775808.0 || pages >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(pages);
}

void PageMetadata::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("page", page);
    container.encode("per", per);
    container.encode("total", total);
}

PageMetadata PageMetadata::decode(platform::Decoder& decoder) {
    auto container = decoder.container();
    PageMetadata metadata;
    metadata.page = container.decode<std::int64_t>("page");
    metadata.per = container.decode<std::int64_t>("per");
    metadata.total = container.decode<std::int64_t>("total");
    return metadata;
}

void RegistrationTokenDTO::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("validUntil", validUntil);
    container.encode("permissions", permissions);
    container.encode("superuser", superuser);
    container.encodeIfPresent("token", token);
}

RegistrationTokenDTO RegistrationTokenDTO::decode(platform::Decoder& decoder) {
    auto container = decoder.container();
    RegistrationTokenDTO record;
    record.validUntil = container.decode<platform::Date>("validUntil");
    record.permissions = container.decode<zorvikmodels::ZorvikPermissions>("permissions");
    record.superuser = container.decode<bool>("superuser");
    record.token = container.decodeIfPresent<std::string>("token");
    return record;
}

} // namespace zorvikquery

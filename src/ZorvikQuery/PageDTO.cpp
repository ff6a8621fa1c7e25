/*
 * Computes the page count of a paged result and maps two records to their coded fields. Each
 * record's encode and decode share one table of key and member, so a key changed there changes in
 * both directions at once.
 */
#include "ZorvikQuery/PageDTO.hpp"

#include <cmath>

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikquery {

std::optional<std::int64_t> PageMetadata::numberOfPages() const {
    if (per <= 0) return std::nullopt;
    // Rounds up, so a partly filled last page counts: 101 items at 25 per page give 4.04 and so 5
    // pages, 100 give 4, and a total of 0 gives 0.
    const double pages = std::ceil(static_cast<double>(total) / static_cast<double>(per));
    // 2^63 is the first double above the signed 64-bit range.
    if (!std::isfinite(pages) || pages < -9223372036854775808.0 || pages >= 9223372036854775808.0)
        return std::nullopt;
    // The range test must come first, since converting a double outside the target's range is
    // undefined. A total of 2^63 - 1 with one item per page becomes 2^63 as a double and gives
    // nothing.
    return static_cast<std::int64_t>(pages);
}

namespace {
constexpr auto pageFields = std::make_tuple(zorvikmodels::detail::field("page", &PageMetadata::page),
                                            zorvikmodels::detail::field("per", &PageMetadata::per),
                                            zorvikmodels::detail::field("total", &PageMetadata::total));
constexpr auto registrationFields =
    std::make_tuple(zorvikmodels::detail::field("validUntil", &RegistrationTokenDTO::validUntil),
                    zorvikmodels::detail::field("permissions", &RegistrationTokenDTO::permissions),
                    zorvikmodels::detail::field("superuser", &RegistrationTokenDTO::superuser),
                    zorvikmodels::detail::field("token", &RegistrationTokenDTO::token));
} // namespace

void PageMetadata::encode(platform::Encoder& encoder) const { zorvikmodels::detail::encodeRecord(encoder, *this, pageFields); }

PageMetadata PageMetadata::decode(platform::Decoder& decoder) {
    return zorvikmodels::detail::decodeRecord<PageMetadata>(decoder, pageFields);
}

void RegistrationTokenDTO::encode(platform::Encoder& encoder) const {
    zorvikmodels::detail::encodeRecord(encoder, *this, registrationFields);
}

RegistrationTokenDTO RegistrationTokenDTO::decode(platform::Decoder& decoder) {
    return zorvikmodels::detail::decodeRecord<RegistrationTokenDTO>(decoder, registrationFields);
}

} // namespace zorvikquery

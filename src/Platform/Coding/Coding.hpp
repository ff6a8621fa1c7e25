#pragma once

// One coding mechanism for every record: a record writes its keys once, in
//     void encode(platform::Encoder& encoder) const;
//     static T decode(platform::Decoder& decoder);     (or a constructor T(platform::Decoder&))
// and is then written and read as a property list (PropertyListEncoder / PropertyListDecoder)
// or as JSON (JSONEncoder / JSONDecoder). Types that cannot carry members (enumerations, types
// of other modules) specialise platform::Codable<T> with the same two static functions.
//
//     void Item::encode(platform::Encoder& encoder) const {
//         auto c = encoder.container();
//         c.encode("id", id);
//         c.encodeIfPresent("note", note);          // left out when absent
//         c.encode("comment", comment);             // an empty optional is written as null ("$null")
//     }
//     Item Item::decode(platform::Decoder& decoder) {
//         auto c = decoder.container();
//         return Item{c.decode<platform::UUID>("id"), c.decodeIfPresent<std::string>("note"), ...};
//     }
//
// The coders themselves live in their own headers, included only by the files that write or
// read: "Platform/Coding/PropertyListCoding.hpp" and "Platform/Coding/JSONCoding.hpp" (the
// latter brings in the JSON library, which record headers should not carry).

#include "Platform/Coding/CodingContainers.hpp"

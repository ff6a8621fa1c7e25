/*
 * Holds one material as a plain value and moves it to and from a coder through encode and decode.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace zorvikmodels {

/// A material of which projectiles are made (densities in kg/m³, thickness in m).
struct ZorvikMaterialDTO {
    std::optional<platform::UUID> id;
    // This text, the next one and isCoated have no absent state; a default-constructed record
    // holds two empty strings and false.
    std::string name;
    std::string material;
    std::optional<std::string> batch;
    std::optional<std::string> sample;
    std::optional<std::string> producer;
    std::optional<platform::Date> produced;
    std::optional<double> density;
    bool isCoated = false;
    std::optional<std::string> coating;
    // Nothing here ties the coating members to isCoated, so test each optional before reading it.
    std::optional<double> coatingThickness;
    std::optional<double> coatingDensity;
    std::optional<std::string> note;
    std::optional<platform::Date> createdAt;
    std::optional<platform::Date> updatedAt;

    void encode(platform::Encoder& encoder) const;
    static ZorvikMaterialDTO decode(platform::Decoder& decoder);
};

} // namespace zorvikmodels

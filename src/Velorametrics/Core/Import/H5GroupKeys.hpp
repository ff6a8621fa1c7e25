#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

/// The names of the groups of an HDF5 data-set file: four cases carry the name's value, the
/// others name fixed groups.
class H5GroupKeys {
public:
    enum class Fixed {
        info,
        lilbid,
        dataSet,
        spectra,
        sumSpectra,
        instrument,
        instrumentValues,
        diagnostic,
        gainStageWaveforms,
        auxiliary,
        qdData,
        massLines,
    };
    struct Key { std::string text; };
    struct Id { platform::UUID uuid; };
    struct GainStageWaveform { std::int64_t number; };
    struct AuxiliaryWaveform { std::string text; };

    H5GroupKeys(Fixed fixed) : value_(fixed) {}
    static H5GroupKeys key(std::string text) { return H5GroupKeys(Key{std::move(text)}); }
    static H5GroupKeys id(const platform::UUID& uuid) { return H5GroupKeys(Id{uuid}); }
    static H5GroupKeys gainStageWaveform(std::int64_t number) { return H5GroupKeys(GainStageWaveform{number}); }
    static H5GroupKeys auxiliaryWaveform(std::string text) { return H5GroupKeys(AuxiliaryWaveform{std::move(text)}); }

    /// The group name: "Info", "Data Set", …; a carried text itself, a UUID's upper-case text, an
    /// integer in decimal.
    std::string name() const;
    /// "/" followed by the name: the path of a root group.
    std::string rootPath() const { return "/" + name(); }

private:
    using Value = std::variant<Fixed, Key, Id, GainStageWaveform, AuxiliaryWaveform>;
    explicit H5GroupKeys(Value value) : value_(std::move(value)) {}
    Value value_;
};

} // namespace velorametrics

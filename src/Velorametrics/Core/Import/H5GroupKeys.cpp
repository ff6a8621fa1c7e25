/*
 * Turns a group key into the text of its name. The key holds one of several alternatives, and
 * name() picks the matching spelling: a fixed table for the known groups, or text made from the
 * value that the key carries.
 */
#include "Velorametrics/Core/Import/H5GroupKeys.hpp"

namespace velorametrics {

namespace {
// Spelling, case and spaces are part of these names: "Data Set" and "InstrumentValues" follow
// different patterns, so none can be derived from its enumerator.
const char* fixedName(H5GroupKeys::Fixed fixed) {
    using F = H5GroupKeys::Fixed;
    switch (fixed) {
    case F::info: return "Info";
    case F::lilbid: return "LILBID";
    case F::dataSet: return "Data Set";
    case F::spectra: return "Spectra";
    case F::sumSpectra: return "Sum Spectra";
    case F::instrument: return "Instrument";
    case F::instrumentValues: return "InstrumentValues";
    case F::diagnostic: return "Diagnostic";
    case F::gainStageWaveforms: return "Gain Stage Wfs";
    case F::auxiliary: return "Auxiliary";
    case F::qdData: return "QD Data";
    case F::massLines: return "Mass Lines";
    }
    return "";
}
} // namespace

std::string H5GroupKeys::name() const {
    struct Visitor {
        std::string operator()(Fixed fixed) const { return fixedName(fixed); }
        std::string operator()(const Key& key) const { return key.text; }
        std::string operator()(const Id& id) const { return id.uuid.uuidString(); }
        // Plain decimal without padding, so number 7 becomes "7".
        std::string operator()(const GainStageWaveform& w) const { return std::to_string(w.number); }
        std::string operator()(const AuxiliaryWaveform& w) const { return w.text; }
    };
    // std::visit needs an overload for every alternative, so a new kind of key does not compile
    // until Visitor handles it.
    return std::visit(Visitor{}, value_);
}

} // namespace velorametrics

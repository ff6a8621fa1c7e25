/*
 * Encodes and decodes the line type record by passing one compile-time table of keys and member
 * pointers to the shared record helpers, which keeps the two directions in step.
 */
#include "ZorvikModels/Catalogs/ZorvikLineTypeDTO.hpp"

#include "ZorvikModels/Coding/RecordCoding.hpp"

namespace zorvikmodels {

namespace {

using Record = ZorvikLineTypeDTO;
// ZORVIK_FIELD(mass) expands to detail::field("mass", &Record::mass), so key and member cannot
// drift apart, and a misspelt member fails to compile.
#define ZORVIK_FIELD(name) detail::field(#name, &Record::name)
// A member added to the struct must be listed here too; otherwise neither direction is told about
// it, and nothing in this table makes the compiler object.
constexpr auto fields = std::make_tuple(
    ZORVIK_FIELD(id), ZORVIK_FIELD(primaryTypeID), ZORVIK_FIELD(alternatives), ZORVIK_FIELD(name), ZORVIK_FIELD(mass),
    ZORVIK_FIELD(ionType), ZORVIK_FIELD(isStructureUnknown), ZORVIK_FIELD(molecule), ZORVIK_FIELD(iuapacName),
    ZORVIK_FIELD(pubChem), ZORVIK_FIELD(smiles), ZORVIK_FIELD(inChI), ZORVIK_FIELD(shortName),
    ZORVIK_FIELD(degreeOfIonisation), ZORVIK_FIELD(isIsotopologue), ZORVIK_FIELD(isMainIsotopologue),
    ZORVIK_FIELD(mainIsotopologue), ZORVIK_FIELD(moleculeCategory), ZORVIK_FIELD(meltingPoint),
    ZORVIK_FIELD(boilingPoint), ZORVIK_FIELD(heatCapacity), ZORVIK_FIELD(resistivity), ZORVIK_FIELD(susceptibility),
    ZORVIK_FIELD(density), ZORVIK_FIELD(speedOfSound), ZORVIK_FIELD(youngModulus), ZORVIK_FIELD(bulkModulus),
    ZORVIK_FIELD(shearModulus), ZORVIK_FIELD(poissonRatio), ZORVIK_FIELD(mohsHardness), ZORVIK_FIELD(brinellHardness),
    ZORVIK_FIELD(vickersHardness), ZORVIK_FIELD(note), ZORVIK_FIELD(createdAt), ZORVIK_FIELD(updatedAt));
#undef ZORVIK_FIELD

} // namespace

void ZorvikLineTypeDTO::encode(platform::Encoder& encoder) const { detail::encodeRecord(encoder, *this, fields); }

ZorvikLineTypeDTO ZorvikLineTypeDTO::decode(platform::Decoder& decoder) {
    return detail::decodeRecord<ZorvikLineTypeDTO>(decoder, fields);
}

} // namespace zorvikmodels

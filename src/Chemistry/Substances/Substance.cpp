/*
 * Turns a fixed table into substances once, on first use, and hands out copies of them by
 * position, by id or as a whole list. The named functions index the built list by number, so the
 * table's order and those numbers must change together. Coding stands apart from the table and
 * works on any substance, built in or not.
 */
#include "Chemistry/Substances/Substance.hpp"

namespace chemistry {

namespace {

// One row of literals. Plain character pointers let the table be constexpr; builtIns turns them
// into strings and a molecule.
struct Entry {
    const char* id;
    const char* name;
    const char* iuapacName;
    const char* pubChem;
    const char* shortName;
    // Parsed by Molecule::fromDescriptiveString while the list is built.
    const char* markup;
};

// In the order of allSubstances().
constexpr Entry entries[]{
    {"EA9D4691-D481-4E15-A18F-1E299B9E607F", "Water", "Water", "962", "H2O", "H!L2!NO"},
    {"56BC8049-EA47-4048-B731-4972C7381C2B", "Methanol", "Methanol", "887", "", "CH!L3!NOH"},
    {"072ED36B-070C-497E-9AF7-B5076EA1490C", "Ethanol", "Ethanol", "702", "", "CH!L3!NCH!L2!NOH"},
    {"F3E68DC1-F8A5-4091-B5DD-B0BF2AB78186", "Ammonia", "Ammonia", "222", "NH4", "NH!L4!N"},
    {"E6443337-2B68-40F2-A347-85418F5BD43A", "Sodium Chloride", "Sodium chloride", "5234", "Salt", "NaCl"},
    {"F619D70D-7258-43F1-947A-21A94FCBFF18", "Glycine", "Glycine", "750", "Gly", "C!L2!NH!L5!NNO!L2!N"},
    {"F9DEBB82-C55D-4C2E-B9AE-5B83F3E282FE", "Lysine", "Lysine", "866", "Lys", "C!L6!NH!L14!NN!L2!NO!L2!N"},
    {"14DAB218-4B3D-4B48-A094-DA8FC13A2107", "Arginine", "Arginine", "232", "Arg", "C!L6!NH!L14!NN!L4!NO!L2!N"},
};

// Built once per run (thread-safe); the molecules get ids of their own each run, only the
// substances' ids are fixed.
const std::vector<Substance>& builtIns() {
    static const std::vector<Substance> all = [] {
        std::vector<Substance> substances;
        // Each id must be a well-formed UUID text, since the parsed result is dereferenced without
        // a test.
        for (const auto& e : entries)
            substances.push_back(Substance{*platform::UUID::fromString(e.id), e.name, e.iuapacName, e.pubChem,
                                           e.shortName, Molecule::fromDescriptiveString(e.markup, 0.0)});
        return substances;
    }();
    return all;
}

} // namespace

// Index 0 is the first table row; a row inserted ahead of it would make this function return that
// substance.
Substance Substance::water() { return builtIns()[0]; }
Substance Substance::methanol() { return builtIns()[1]; }
Substance Substance::ethanol() { return builtIns()[2]; }
Substance Substance::ammonia() { return builtIns()[3]; }
Substance Substance::sodiumChloride() { return builtIns()[4]; }
Substance Substance::glycine() { return builtIns()[5]; }
Substance Substance::lysine() { return builtIns()[6]; }
Substance Substance::arginine() { return builtIns()[7]; }
std::vector<Substance> Substance::allSubstances() { return builtIns(); }

std::optional<Substance> Substance::withUUID(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    // Compares ids alone, so a decoded substance that shares a built-in id but differs in name
    // still leads to the built-in values.
    for (const auto& substance : builtIns())
        if (substance.id == *uuid) return substance;
    return std::nullopt;
}

void Substance::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("id", id);
    c.encode("name", name);
    c.encode("iuapacName", iuapacName);
    c.encode("pubChem", pubChem);
    c.encode("shortName", shortName);
    c.encode("molecule", molecule);
}

Substance Substance::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    auto id = c.decode<platform::UUID>("id");
    auto name = c.decode<std::string>("name");
    auto iuapacName = c.decode<std::string>("iuapacName");
    auto pubChem = c.decode<std::string>("pubChem");
    auto shortName = c.decode<std::string>("shortName");
    auto molecule = c.decode<Molecule>("molecule");
    // The values are matched to the fields by position. Four strings stand in a row, so swapping
    // two of them, or two of the fields, would still compile and mix up the texts.
    return Substance{id, std::move(name), std::move(iuapacName), std::move(pubChem), std::move(shortName),
                     std::move(molecule)};
}

} // namespace chemistry

#pragma once

// Texts of the structure drawer's benchmarks: drawn molecules, fused ring chains, atom chains and
// metal complexes.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace smilesdrawer::bench {

inline const std::map<std::string, std::string>& molecules() {
    static const std::map<std::string, std::string> all{
        {"cubane", "C12C3C4C1C5C2C3C45"},
        {"coronene", "c1cc2ccc3ccc4ccc5ccc6ccc1c7c2c3c4c5c67"},
        {"cholesterol", "CC(C)CCCC(C)C1CCC2C1(CCC3C2CC=C4C3(CCC(C4)O)C)C"},
        {"C60", "C12=C3C4=C5C6=C1C7=C8C9=C1C%10=C%11C(=C29)C3=C2C3=C4C4=C5C5=C9C6=C7C6=C7C8=C1C1=C8C%10=C%10C%11="
                "C2C2=C3C3=C4C4=C5C5=C%11C%12=C(C6=C95)C7=C1C1=C%12C5=C%11C4=C3C3=C5C(=C81)C%10=C23"},
    };
    return all;
}

/// Mid-sized macrocycles and cages that once took tens of times RDKit's time to lay out.
inline const std::map<std::string, std::string>& outliers() {
    static const std::map<std::string, std::string> all{
        // β-cyclodextrin, 77 heavy atoms: seven glucose rings in a bridged system.
        {"beta-cyclodextrin",
         "OC[C@H]1O[C@H]2O[C@H]3[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]3[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]3"
         "[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]3[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]3[C@H](O)[C@@H](O)[C@H]"
         "(O[C@@H]3CO)O[C@H]3[C@H](O)[C@@H](O)[C@H](O[C@@H]3CO)O[C@H]1[C@H](O)[C@H]2O"},
        // A [4+4] Schiff-base macrocycle of furan-2,5-dicarbaldehyde and propane-1,3-diamine, 48 atoms.
        {"furan-schiff-base-macrocycle", "C1=NCCCN=Cc2ccc(o2)C=NCCCN=Cc2ccc(o2)C=NCCCN=Cc2ccc(o2)C=NCCCN=Cc2ccc1o2"},
        // Cages of rdkit-data's NCI set: a triptycene-like and an anthraquinone-fused one, and a
        // diterpenoid of bridged rings with many labels.
        {"triptycene-cage", "C1[CH]2[CH](CC3=CC=CC=C13)C4C5=C(C=CC=C5)C2C6=C4C=CC=C6"},
        {"anthraquinone-cage", "O=C1C2=C(C=CC=C2)C(=O)C3=C1C4C5=C(C=CC=C5)C3C6=C4C=CC=C6"},
        {"diterpenoid-cage", "C=C1C(=O)[C@@]23C(=O)[C@@H](O)[C@@H]4C(C)(C)[C@@H]5OC[C@]4(C(=O)/C5=C\\O)[C@@H]2CC[C@@H]1[C@H]3O"},
        // A perfluorinated oxacycle: sixteen fluorine labels round a ring of nine.
        {"perfluoro-oxacyclononane", "FC1(F)OC(F)(F)C(F)(F)C(F)(F)C(F)(F)C(F)(F)C(F)(F)C1(F)F"},
        // Cage macrocycles: the [2.2.2]cryptand (26 atoms) and the [3.3.3]cryptand (35 atoms).
        {"cryptand-222", "C1COCCOCCN2CCOCCOCCN1CCOCCOCC2"},
        {"cryptand-333", "N12CCOCCOCCOCCN(CCOCCOCCOCC1)CCOCCOCCOCC2"},
        // Tetrakis(acetylacetonato) complexes of rdkit-data's NCI set: four chelate rings round the
        // metal make one bridged system with eight O+ labels.
        {"Th(acac)4", "CC1=[O+][Th]234([O+]=C(C)C1)([O+]=C(C)CC(=[O+]2)C)([O+]=C(C)CC(=[O+]3)C)[O+]=C(C)CC(=[O+]4)C"},
        {"Zr(acac)4", "CC1=[O+][Zr]234([O+]=C(C)C1)([O+]=C(C)CC(=[O+]2)C)([O+]=C(C)CC(=[O+]3)C)[O+]=C(C)CC(=[O+]4)C"},
        // The corpus text slowest against RDKit: a bis(ethylenediamine)cobalt(III) complex of
        // rdkit-data's NCI set whose NH, S⁺ and Cl labels crowd the metal, with a thiocyanate apart.
        {"Co-en2-thiocyanate", "SC#N.Cl[Co++]12(NCCN1)(NCCN2)[SH+]C#N"},
    };
    return all;
}

/// A zigzag chain of fused benzene rings (a phenacene) written in about `length` characters: each
/// ring closes before the next opens, so two ring numbers serve any length.
inline std::string phenacene(std::size_t length) {
    std::string text = "c1ccc2c(c1)";
    bool odd = true;
    while (text.size() + 6 + 5 <= length) {
        text += odd ? "ccc1c2" : "ccc2c1";
        odd = !odd;
    }
    text += odd ? "cccc2" : "cccc1";
    return text;
}

/// A chain of `atoms` carbons.
inline std::string chain(std::size_t atoms) { return std::string(atoms, 'C'); }

/// An alanine peptide of 100 heavy atoms: 20 residues N–Cα(CH3)–C(=O), the last one an acid.
inline std::string peptide() {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "N[C@@H](C)C(=O)";
    return text + "O";
}

/// `count` complexes of a metal with four to six ring ligands (pyridines with or without an
/// alkyl or phenyl, imidazoles, triphenylphosphine, acetylacetonate chelates) and up to two
/// small ones (thiocyanate, chloride, water): the same texts in every run.
inline std::vector<std::string> metalComplexes(std::size_t count) {
    static const char* metals[] = {"Co", "Ni", "Fe", "Cu", "Zn", "Ru", "Pt", "Pd", "Rh", "Ir", "Mn", "Cr"};
    static const char* rings[] = {
        "[N+]1=CC=CC=C1",      "[N+]1=C(C)C=CC=C1",    "[N+]1=CC=C(C)C=C1",   "[N+]1=CC=C(CC)C=C1",
        "[N+]1=CC=C(CCC)C=C1", "[N+]1=CC(C)=CC=C1",    "[N+]1=CC=C(C=C1)C(C)C", "[N+]1=CC=C(C=C1)c1ccccc1",
        "[N+]1=CNC=C1",        "[N+]1=CN(C)C=C1",      "P(c1ccccc1)(c1ccccc1)c1ccccc1",
    };
    static const char* small[] = {"SC#N", "Cl", "O", "N=C=S"};
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&](std::uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    std::vector<std::string> texts;
    while (texts.size() < count) {
        std::vector<std::string> ligands;
        const auto ringed = 4 + next(3);
        for (std::uint64_t k = 0; k < ringed; ++k)
            // An acetylacetonate takes two places, closing its chelate ring on the metal.
            ligands.push_back(next(8) == 0 ? std::string("[O+]=C(C)C=C(C)O9") : rings[next(std::size(rings))]);
        for (std::uint64_t k = next(3); k > 0; --k) ligands.push_back(small[next(std::size(small))]);
        const auto chelates = std::count_if(ligands.begin(), ligands.end(), [](const auto& l) { return l.back() == '9'; });
        // One chelate at most: its O closes the ring the metal opens with the digit 9.
        if (chelates > 1) continue;
        std::string text = std::string("[") + metals[next(std::size(metals))] + "]" + (chelates ? "9" : "");
        for (std::size_t k = 0; k + 1 < ligands.size(); ++k) text += "(" + ligands[k] + ")";
        texts.push_back(text + ligands.back());
    }
    return texts;
}

} // namespace smilesdrawer::bench

#pragma once

// The atom symbols of the SMILES notation that the structure drawer reads: the elements in order
// of atomic number, each aromatic lower-case form directly after its element, then the aromatic
// "se" and "as" and the wildcard "*". This is the drawer's own vocabulary, not the chemistry
// model's element record.

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"

// Each case once: name, symbol text, atomic number (-1 where there is none), default valence
// (0 where there is none). The order is the order of the cases.
#define VELO_SMILES_ELEMENTS(X) \
    X(undefined, "undefined", -1, 0) \
    X(H, "H", 1, 1) \
    X(He, "He", 2, 0) \
    X(Li, "Li", 3, 0) \
    X(Be, "Be", 4, 0) \
    X(B, "B", 5, 3) \
    X(b, "b", 5, 3) \
    X(C, "C", 6, 4) \
    X(c, "c", 6, 4) \
    X(N, "N", 7, 3) \
    X(n, "n", 7, 3) \
    X(O, "O", 8, 2) \
    X(o, "o", 8, 2) \
    X(F, "F", 9, 1) \
    X(Ne, "Ne", 10, 0) \
    X(Na, "Na", 11, 0) \
    X(Mg, "Mg", 12, 0) \
    X(Al, "Al", 13, 0) \
    X(Si, "Si", 14, 0) \
    X(P, "P", 15, 3) \
    X(p, "p", 15, 3) \
    X(S, "S", 16, 2) \
    X(s, "s", 16, 2) \
    X(Cl, "Cl", 17, 1) \
    X(Ar, "Ar", 18, 0) \
    X(K, "K", 19, 0) \
    X(Ca, "Ca", 20, 0) \
    X(Sc, "Sc", 21, 0) \
    X(Ti, "Ti", 22, 0) \
    X(V, "V", 23, 0) \
    X(Cr, "Cr", 24, 0) \
    X(Mn, "Mn", 25, 0) \
    X(Fe, "Fe", 26, 0) \
    X(Co, "Co", 27, 0) \
    X(Ni, "Ni", 28, 0) \
    X(Cu, "Cu", 29, 0) \
    X(Zn, "Zn", 30, 0) \
    X(Ga, "Ga", 31, 0) \
    X(Ge, "Ge", 32, 0) \
    X(As, "As", 33, 0) \
    X(Se, "Se", 34, 0) \
    X(Br, "Br", 35, 1) \
    X(Kr, "Kr", 36, 0) \
    X(Rb, "Rb", 37, 0) \
    X(Sr, "Sr", 38, 0) \
    X(Y, "Y", 39, 0) \
    X(Zr, "Zr", 40, 0) \
    X(Nb, "Nb", 41, 0) \
    X(Mo, "Mo", 42, 0) \
    X(Tc, "Tc", 43, 0) \
    X(Ru, "Ru", 44, 0) \
    X(Rh, "Rh", 45, 0) \
    X(Pd, "Pd", 46, 0) \
    X(Ag, "Ag", 47, 0) \
    X(Cd, "Cd", 48, 0) \
    X(In, "In", 49, 0) \
    X(Sn, "Sn", 50, 0) \
    X(Sb, "Sb", 51, 0) \
    X(Te, "Te", 52, 0) \
    X(I, "I", 53, 1) \
    X(Xe, "Xe", 54, 0) \
    X(Cs, "Cs", 55, 0) \
    X(Ba, "Ba", 56, 0) \
    X(La, "La", 57, 0) \
    X(Ce, "Ce", 58, 0) \
    X(Pr, "Pr", 59, 0) \
    X(Nd, "Nd", 60, 0) \
    X(Pm, "Pm", 61, 0) \
    X(Sm, "Sm", 62, 0) \
    X(Eu, "Eu", 63, 0) \
    X(Gd, "Gd", 64, 0) \
    X(Tb, "Tb", 65, 0) \
    X(Dy, "Dy", 66, 0) \
    X(Ho, "Ho", 67, 0) \
    X(Er, "Er", 68, 0) \
    X(Tm, "Tm", 69, 0) \
    X(Yb, "Yb", 70, 0) \
    X(Lu, "Lu", 71, 0) \
    X(Hf, "Hf", 72, 0) \
    X(Ta, "Ta", 73, 0) \
    X(W, "W", 74, 0) \
    X(Re, "Re", 75, 0) \
    X(Os, "Os", 76, 0) \
    X(Ir, "Ir", 77, 0) \
    X(Pt, "Pt", 78, 0) \
    X(Au, "Au", 79, 0) \
    X(Hg, "Hg", 80, 0) \
    X(Tl, "Tl", 81, 0) \
    X(Pb, "Pb", 82, 0) \
    X(Bi, "Bi", 83, 0) \
    X(Po, "Po", 84, 0) \
    X(At, "At", 85, 0) \
    X(Rn, "Rn", 86, 0) \
    X(Fr, "Fr", 87, 0) \
    X(Ra, "Ra", 88, 0) \
    X(Ac, "Ac", 89, 0) \
    X(Th, "Th", 90, 0) \
    X(Pa, "Pa", 91, 0) \
    X(U, "U", 92, 0) \
    X(Np, "Np", 93, 0) \
    X(Pu, "Pu", 94, 0) \
    X(Am, "Am", 95, 0) \
    X(Cm, "Cm", 96, 0) \
    X(Bk, "Bk", 97, 0) \
    X(Cf, "Cf", 98, 0) \
    X(Es, "Es", 99, 0) \
    X(Fm, "Fm", 100, 0) \
    X(Md, "Md", 101, 0) \
    X(No, "No", 102, 0) \
    X(Lr, "Lr", 103, 0) \
    X(Rf, "Rf", 104, 0) \
    X(Db, "Db", 105, 0) \
    X(Sg, "Sg", 106, 0) \
    X(Bh, "Bh", 107, 0) \
    X(Hs, "Hs", 108, 0) \
    X(Mt, "Mt", 109, 0) \
    X(Ds, "Ds", 110, 0) \
    X(Rg, "Rg", 111, 0) \
    X(Cn, "Cn", 112, 0) \
    X(Uut, "Uut", 113, 0) \
    X(Uuq, "Uuq", 114, 0) \
    X(Uup, "Uup", 115, 0) \
    X(Uuh, "Uuh", 116, 0) \
    X(Uus, "Uus", 117, 0) \
    X(Uuo, "Uuo", 118, 0) \
    X(se, "se", -1, 0) \
    X(as, "as", -1, 0) \
    X(wildcard, "*", -1, 0)

namespace smilesdrawer {

enum class Element : std::uint8_t {
#define VELO_SMILES_ELEMENT_CASE(name, symbol, number, valence) name,
    VELO_SMILES_ELEMENTS(VELO_SMILES_ELEMENT_CASE)
#undef VELO_SMILES_ELEMENT_CASE
};

/// The symbol text: "H", "b", "Uuo", "se", "*" for the wildcard, "undefined" for `undefined`.
std::string_view description(Element element) noexcept;
/// The case whose symbol is exactly `symbol` (case-sensitive), the wildcard for "*"; never
/// `undefined`, and none for any other text ("undefined" included).
std::optional<Element> elementWithSymbol(std::string_view symbol) noexcept;
/// The atomic number of the element the symbol names (aromatic forms that of their element);
/// -1 for `undefined`, `se`, `as` and the wildcard.
std::int64_t atomicNumber(Element element) noexcept;
/// The valence that gives the implicit hydrogen count, for the organic subset only.
std::optional<std::int64_t> defaultValence(Element element) noexcept;
/// Whether the symbol is an aromatic form: `b`, `c`, `n`, `o`, `p`, `s`, `se`, `as`.
bool isAromatic(Element element) noexcept;
/// Whether the element is a metal: neither a non-metal, a noble gas nor one of the metalloids
/// B, Si, As and Te; false for `undefined`, the wildcard and the aromatic forms.
bool isMetal(Element element) noexcept;
/// The symbol as a chemist writes it in a drawing: aromatic forms capitalised ("se" → "Se").
std::string_view drawnSymbol(Element element) noexcept;

// Elements order by atomic number alone: `C` and `c` are neither less nor greater than each
// other, yet they are different cases (equality stays by case). Not for ordered containers that
// must keep both.
inline bool operator<(Element a, Element b) noexcept { return atomicNumber(a) < atomicNumber(b); }
inline bool operator>(Element a, Element b) noexcept { return atomicNumber(a) > atomicNumber(b); }
inline bool operator<=(Element a, Element b) noexcept { return atomicNumber(a) <= atomicNumber(b); }
inline bool operator>=(Element a, Element b) noexcept { return atomicNumber(a) >= atomicNumber(b); }

} // namespace smilesdrawer

template <> struct platform::EnumerationTraits<smilesdrawer::Element> {
    static constexpr std::string_view name = "Element";
    static std::span<const EnumerationCase<smilesdrawer::Element>> cases() noexcept;
    /// Every case but `undefined`, by symbol.
    static std::span<const EnumerationCase<smilesdrawer::Element>> textCases() noexcept;
    static constexpr bool failableTextInitialiser = true;
};

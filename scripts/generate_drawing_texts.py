#!/usr/bin/python3
"""Writes sets of SMILES texts of the kinds the structure drawer finds hardest, one file per kind.

    generate_drawing_texts.py <folder> [--seed N]

Writes <folder>/complexes.smi, spiro.smi, cages.smi, alkenes.smi, fusion.smi and mutations.smi,
one text a line. The same seed gives the same files byte for byte. Every text is one RDKit reads.

- complexes: a metal with four to six ligands of rings (pyridinium, quinolinium and
  isoquinolinium, charged N+= rings, N-heterocycles with substituents, aryls, cyclohexyls,
  phospholanes), each closing its rings with two-digit numbers in no order;
- spiro: spiro and dispiro hydrocarbons, spiro centres side by side or apart, some with methyls;
- cages: bicyclo[3.3.1], [2.2.1], [2.2.2], [3.2.1], [2.1.1], [1.1.1] and adamantane with one or
  two substituents on cage atoms (norbornyl and adamantyl among them), entered at any atom;
- alkenes: configured C=C and C=N with rings on their ends, crowded by a second substituent;
- fusion: decalin, hydrindane, perhydrophenanthrene and steroid-like systems with substituents,
  entered at a fusion atom;
- mutations: texts of Debian's rdkit-data with their ring closures renumbered, their atoms taken
  in another order, or a terminal substituent swapped for another.

The texts of drawings people reported are in their kind, first.
"""

import os
import random
import sys

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_smiles_drawings  # noqa: E402  (its reading of the rdkit-data corpus)

# Drawings reported as hard, each in its kind.
REPORTED = {
    "complexes": [
        "[Cr+]([n+]%11ccc%12ccccc%12c%11)([n+]%22c(N(C)C)cccc%22)([n+]%20c(C)ccc(C(C)(C)C)c%20)"
        "([n+]%17c(C)ccc(c%19ccccc%19)c%17)([n+]%13ccc%14ccccc%14c%13)[n+]%15cccc%16ccccc%16%15",
        "[Cd+]([N+]%15=CC=C(C(C)(C)C)C=C%15)([n+]%19ccc(CC)cc%19)([N+]%21=CC=C(/C=C/C)C=C%21)"
        "(C%13CCCCC%13)(c%17ccccc%17)[n+]%11ccc%12ccccc%12c%11",
    ],
    "spiro": ["C%12%11(CCCC%12)C%13(CCCC%13)CCCCC%11"],
    "cages": [
        "C1CC2CCCC(C1)C2(C)",
        "C12C([C@H](O)C%11(C%12CCCCC%12)CCCCC%11)C3CC(F)(C(OC)C(C3)C1)C2",
        "C1CC2CC(/C(C%21%22CCC(CC%21)C%22)=N/C)CC(C1)C2",
    ],
    "alkenes": [],
    "fusion": [],
    "mutations": [],
}

COUNTS = dict(complexes=600, spiro=250, cages=600, alkenes=550, fusion=230, mutations=1000)


def reads(text):
    return Chem.MolFromSmiles(text) is not None


def renumber_closures(text, rng, pool):
    """The text with each ring closure given another free number of `pool`, drawn at random as it
    opens; atoms, bonds and their order stay."""
    out = []
    opened = {}
    i = 0
    while i < len(text):
        c = text[i]
        if c == "[":
            j = text.index("]", i)
            out.append(text[i:j + 1])
            i = j + 1
            continue
        if c == "%":
            if text[i + 1] == "(":
                j = text.index(")", i)
                label = int(text[i + 2:j])
                i = j + 1
            else:
                label = int(text[i + 1:i + 3])
                i += 3
        elif c.isdigit():
            label = int(c)
            i += 1
        else:
            out.append(c)
            i += 1
            continue
        if label in opened:
            new = opened.pop(label)
        else:
            free = [n for n in pool if n not in opened.values()]
            new = rng.choice(free)
            opened[label] = new
        out.append(str(new) if new < 10 else f"%{new}")
    return "".join(out)


POOLS = [list(range(1, 10)), list(range(10, 40)), list(range(1, 40))]


def entered_at(mol, rng, root=None):
    """The molecule written with its atoms in a random order, from `root` (or a random atom)."""
    order = list(range(mol.GetNumAtoms()))
    rng.shuffle(order)
    shuffled = Chem.RenumberAtoms(mol, order)
    if root is None:
        start = rng.randrange(mol.GetNumAtoms())
    else:
        start = order.index(root)
    try:
        return Chem.MolToSmiles(shuffled, canonical=False, rootedAtAtom=start)
    except RuntimeError:
        # RDKit roots only texts of one part.
        return Chem.MolToSmiles(shuffled, canonical=False)


def collect(kind, rng, make):
    texts = list(REPORTED[kind])
    seen = set(texts)
    tries = 0
    while len(texts) < COUNTS[kind] and tries < COUNTS[kind] * 50:
        tries += 1
        text = make(rng)
        if text and text not in seen and reads(text):
            seen.add(text)
            texts.append(text)
    return texts


# Metal complexes. In a ligand, {a} and {b} stand for its ring closures.
LIGANDS = [
    # pyridinium, plain and with substituents
    "[n+]{a}ccccc{a}", "[n+]{a}c(C)cccc{a}", "[n+]{a}ccc(C)cc{a}", "[n+]{a}ccc(CC)cc{a}",
    "[n+]{a}ccc(C(C)(C)C)cc{a}", "[n+]{a}c(N(C)C)cccc{a}", "[n+]{a}c(C)ccc(C(C)(C)C)c{a}",
    "[n+]{a}c(C)ccc(c{b}ccccc{b})c{a}", "[n+]{a}c(C)cccc{a}C", "[n+]{a}ccc(OC)cc{a}", "[n+]{a}cc(Cl)ccc{a}",
    # quinolinium and isoquinolinium
    "[n+]{a}cccc{b}ccccc{b}{a}", "[n+]{a}ccc{b}ccccc{b}c{a}", "[n+]{a}c(C)cc{b}ccccc{b}c{a}",
    # charged N+= rings
    "[N+]{a}=CC=CC=C{a}", "[N+]{a}=CC=C(C(C)(C)C)C=C{a}", "[N+]{a}=CC=C(/C=C/C)C=C{a}", "[N+]{a}=CC=C(C)C=C{a}",
    # N-heterocycles bonded through N
    "n{a}cncc{a}", "n{a}c(C)ncc{a}", "n{a}cccc{a}", "n{a}ccc{b}ccccc{b}{a}", "N{a}CCCCC{a}", "N{a}CCOCC{a}",
    "N{a}CCN(C)CC{a}", "N{a}CCC(C)CC{a}", "N{a}CCCC{a}", "N{a}CCC(c{b}ccccc{b})CC{a}",
    # aryls and cycloalkyls
    "c{a}ccccc{a}", "c{a}ccc(C)cc{a}", "c{a}ccc(OC)cc{a}", "c{a}cccc(F)c{a}", "c{a}ccc{b}ccccc{b}c{a}",
    "c{a}c(C)cccc{a}C", "C{a}CCCCC{a}", "C{a}CCCC{a}", "C{a}CCC(C)CC{a}",
    # phospholanes
    "[PH+]{a}CCCC{a}", "P{a}CCCCC{a}",
]
METALS = ["[Cr+]", "[Cd+]", "[Fe+]", "[Fe++]", "[Co+]", "[Co+3]", "[Ni+]", "[Zn+]", "[Ru+]", "[Ru]", "[Pt+]",
          "[Mn+]", "[Cu+]", "[Ir+]", "[Rh+]", "[Pd]"]


def complex_text(rng):
    count = rng.choice([4, 5, 6, 6, 6])
    numbers = rng.sample(range(11, 30), 2 * count)
    ligands = []
    for k in range(count):
        ligand = rng.choice(LIGANDS)
        ligands.append(ligand.format(a=f"%{numbers[2 * k]}", b=f"%{numbers[2 * k + 1]}"))
    return rng.choice(METALS) + "".join(f"({l})" for l in ligands[:-1]) + ligands[-1]


# Spiro and dispiro hydrocarbons, built atom by atom.
def spiro_text(rng):
    mol = Chem.RWMol()

    def ring_of(size, first=None):
        atoms = [first] if first is not None else []
        while len(atoms) < size:
            atoms.append(mol.AddAtom(Chem.Atom(6)))
        for k in range(size):
            mol.AddBond(atoms[k], atoms[(k + 1) % size], Chem.BondType.SINGLE)
        return atoms

    shape = rng.choice(["spiro", "dispiro", "dispiro", "chain", "trispiro"])
    if shape == "spiro":
        a = ring_of(rng.randint(3, 8))
        ring_of(rng.randint(3, 8), a[0])
    elif shape in ("dispiro", "trispiro"):
        centre = ring_of(rng.randint(4, 8))
        spots = rng.sample(range(len(centre)), 3 if shape == "trispiro" else 2)
        if shape == "dispiro" and rng.random() < 0.5:
            spots = [0, 1]  # spiro centres side by side
        for s in spots:
            ring_of(rng.randint(3, 7), centre[s])
    else:
        a = ring_of(rng.randint(3, 7))
        b = ring_of(rng.randint(4, 7), a[0])
        ring_of(rng.randint(3, 7), b[rng.randint(2, len(b) - 2)])
    # Some methyls on ring atoms that still have two hydrogens.
    for _ in range(rng.choice([0, 0, 1, 2])):
        free = [a.GetIdx() for a in mol.GetAtoms() if a.GetDegree() == 2]
        if free:
            m = mol.AddAtom(Chem.Atom(6))
            mol.AddBond(rng.choice(free), m, Chem.BondType.SINGLE)
    out = mol.GetMol()
    Chem.SanitizeMol(out)
    text = entered_at(out, rng)
    return renumber_closures(text, rng, rng.choice(POOLS))


# Cages with substituents on cage atoms.
CAGES = {
    "bicyclo[1.1.1]": "C1C2CC1C2", "bicyclo[2.1.1]": "C1CC2CC1C2", "bicyclo[2.2.1]": "C1CC2CCC1C2",
    "bicyclo[2.2.2]": "C1CC2CCC1CC2", "bicyclo[3.2.1]": "C1CC2CCC(C1)C2", "bicyclo[3.3.1]": "C1CC2CCCC(C1)C2",
    "adamantane": "C1C2CC3CC1CC(C2)C3",
}
SUBSTITUENTS = ["C", "F", "Cl", "O", "OC", "C(C)C", "C(=O)OC", "N(C)C", "C#N", "c1ccccc1", "C1CCCCC1",
                "C1CC2CCC1C2", "C12CCC(CC1)C2", "C1CC2CCC1CC2", "C12CC3CC(CC(C3)C1)C2", "CC", "C(C)(C)C"]


def with_substituents(core, substituents, rng, places):
    """The core with each substituent bonded to one of `places` (cage atoms with a hydrogen left)."""
    mol = Chem.RWMol(Chem.MolFromSmiles(core))
    for text in substituents:
        free = [i for i in places if mol.GetAtomWithIdx(i).GetTotalNumHs() > 0]
        if not free:
            break
        at = rng.choice(free)
        part = Chem.MolFromSmiles(text)
        offset = mol.GetNumAtoms()
        combined = Chem.RWMol(Chem.CombineMols(mol, part))
        combined.AddBond(at, offset, Chem.BondType.SINGLE)
        mol = combined
        try:
            Chem.SanitizeMol(mol)
        except Exception:
            return None
    return mol.GetMol()


def configure_some(mol, rng, share):
    """Gives some stereocentres outside ring fusions a random hand."""
    centres = Chem.FindMolChiralCenters(mol, includeUnassigned=True, useLegacyImplementation=False)
    info = mol.GetRingInfo()
    for idx, _ in centres:
        if info.NumAtomRings(idx) < 2 and rng.random() < share:
            mol.GetAtomWithIdx(idx).SetChiralTag(rng.choice([Chem.ChiralType.CHI_TETRAHEDRAL_CW,
                                                              Chem.ChiralType.CHI_TETRAHEDRAL_CCW]))
    return mol


def cage_text(rng):
    name = rng.choice(sorted(CAGES))
    core = Chem.MolFromSmiles(CAGES[name])
    places = list(range(core.GetNumAtoms()))
    substituents = [rng.choice(SUBSTITUENTS) for _ in range(rng.choice([1, 1, 2, 2, 2]))]
    mol = with_substituents(CAGES[name], substituents, rng, places)
    if mol is None:
        return None
    mol = configure_some(Chem.Mol(mol), rng, 0.3)
    root = rng.choice(places) if rng.random() < 0.7 else None
    return renumber_closures(entered_at(mol, rng, root), rng, rng.choice(POOLS))


# Configured alkenes and imines beside rings.
RING_GROUPS = ["c1ccccc1", "c1ccccc1C", "c1c(C)cccc1C", "c1ccc(C)cc1", "C1CCCCC1", "C1CC1", "C1CCCC1",
               "C1CC2CCC1C2", "C12CCC(CC1)C2", "C12CC3CC(CC(C3)C1)C2", "c1ccc2ccccc2c1", "c1ccncc1", "c1cccs1",
               "N1CCCCC1", "C1CCOCC1", "C1CC2CCCC(C1)C2"]
SMALL_GROUPS = ["C", "CC", "C(C)C", "C(C)(C)C", "F", "Cl", "OC", "C(=O)OC", "C#N"]


def group(rng, ring_share):
    return rng.choice(RING_GROUPS) if rng.random() < ring_share else rng.choice(SMALL_GROUPS)


def alkene_text(rng):
    d = lambda: rng.choice("/\\")  # noqa: E731
    a1 = group(rng, 0.8)
    a2 = group(rng, 0.5) if rng.random() < 0.7 else None
    if rng.random() < 0.3:
        # An imine or oxime: the N carries one group.
        b1 = rng.choice(["C", "O", "OC", "N(C)C", "c1ccccc1", "C1CCCCC1", "CC"])
        text = f"{a1}{d()}C{'(' + a2 + ')' if a2 else ''}=N{d()}{b1}"
    else:
        b1 = group(rng, 0.7)
        b2 = group(rng, 0.5) if rng.random() < 0.6 else None
        tail = f"({d()}{b1}){b2}" if b2 else f"{d()}{b1}"
        text = f"{a1}{d()}C{'(' + a2 + ')' if a2 else ''}=C{tail}"
    # Ring closure numbers of the groups must not meet: give each group its own.
    text = renumber_closures(text, random.Random(rng.random()), list(range(1, 40)))
    mol = Chem.MolFromSmiles(text)
    if mol is None:
        return None
    configured = [b for b in mol.GetBonds() if b.GetStereo() in (Chem.BondStereo.STEREOE, Chem.BondStereo.STEREOZ)]
    if not configured:
        return None
    if rng.random() < 0.6:
        text = entered_at(mol, rng)
    return renumber_closures(text, rng, rng.choice(POOLS))


# Fused systems entered at a fusion atom.
FUSED = ["C1CCC2CCCCC2C1", "C1CCC2CCCC2C1", "C1CCC2C(C1)CCC1CCCCC12", "C1CCC2C(C1)CCC1C2CCC2CCCC12",
         "C1CC2CCC3CCCCC3C2C1", "C1CCC2CC3CCCCC3CC2C1", "O=C1CCC2CCCCC2C1", "C1CCC2=CCCCC2C1",
         "c1ccc2c(c1)CCCC2", "C1CCC2(CC1)CCCC2"]
FUSION_SUBSTITUENTS = ["C", "CC", "CCCC", "O", "C(C)CCCC(C)C", "C(=O)OC", "C=C", "OC", "C(C)(C)C", "c1ccccc1"]
# On the fusion atom the text is entered at, configured double bonds too.
FUSION_ATOM_SUBSTITUENTS = FUSION_SUBSTITUENTS + ["/C=C/C", "/C=C\\C", "/C=N/O", "/C(C)=C/C", "C/C=C/C"]


def fusion_text(rng):
    core = Chem.MolFromSmiles(rng.choice(FUSED))
    info = core.GetRingInfo()
    fusion = [a.GetIdx() for a in core.GetAtoms() if info.NumAtomRings(a.GetIdx()) >= 2 and a.GetTotalNumHs() > 0]
    if not fusion:
        return None
    ring_atoms = [a.GetIdx() for a in core.GetAtoms() if a.IsInRing()]
    root = rng.choice(fusion)
    # The fusion atom's substituent is a placeholder here, written in as text at the end.
    mol = Chem.RWMol(core)
    mol.AddBond(root, mol.AddAtom(Chem.Atom(0)), Chem.BondType.SINGLE)
    for text in [rng.choice(FUSION_SUBSTITUENTS) for _ in range(rng.choice([0, 1, 1, 2]))]:
        places = [i for i in ring_atoms if mol.GetAtomWithIdx(i).GetTotalNumHs() > 0]
        if not places:
            break
        at = rng.choice(places)
        offset = mol.GetNumAtoms()
        mol = Chem.RWMol(Chem.CombineMols(mol, Chem.MolFromSmiles(text)))
        mol.AddBond(at, offset, Chem.BondType.SINGLE)
    out = mol.GetMol()
    try:
        Chem.SanitizeMol(out)
    except Exception:
        return None
    # Fusion atoms with a hand: cis and trans fusions both.
    for idx, _ in Chem.FindMolChiralCenters(out, includeUnassigned=True, useLegacyImplementation=False):
        if rng.random() < 0.6:
            out.GetAtomWithIdx(idx).SetChiralTag(rng.choice([Chem.ChiralType.CHI_TETRAHEDRAL_CW,
                                                             Chem.ChiralType.CHI_TETRAHEDRAL_CCW]))
    text = renumber_closures(entered_at(out, rng, root), rng, rng.choice(POOLS))
    return text.replace("*", rng.choice(FUSION_ATOM_SUBSTITUENTS))


# Mutations of the rdkit-data corpus.
def mutation_maker(rng):
    texts = [t for t in compare_smiles_drawings.corpus() if len(t) <= 150 and "%(" not in t]
    molecules = [(t, Chem.MolFromSmiles(t)) for t in texts]
    pool = [t for t, mol in molecules if mol is not None and mol.GetRingInfo().NumRings() > 0]

    def make(rng):
        original = rng.choice(pool)
        mol = Chem.MolFromSmiles(original)
        how = rng.choice(["closures", "order", "order", "substituent"])
        if how == "closures":
            text = renumber_closures(original, rng, rng.choice(POOLS[1:]))
            return text if text != original and Chem.MolToSmiles(Chem.MolFromSmiles(text) or mol) == \
                Chem.MolToSmiles(mol) else None
        if how == "order":
            return entered_at(mol, rng)
        # A terminal atom on a single bond, its neighbour no stereocentre, becomes another group.
        ends = [a.GetIdx() for a in mol.GetAtoms() if a.GetDegree() == 1 and a.GetAtomicNum() in (6, 7, 8, 9, 17, 35)
                and mol.GetBondBetweenAtoms(a.GetIdx(), a.GetNeighbors()[0].GetIdx()).GetBondType()
                == Chem.BondType.SINGLE and a.GetNeighbors()[0].GetChiralTag() == Chem.ChiralType.CHI_UNSPECIFIED]
        if not ends:
            return None
        end = rng.choice(ends)
        parent = mol.GetAtomWithIdx(end).GetNeighbors()[0].GetIdx()
        group_text = rng.choice(["C", "F", "Cl", "O", "OC", "C(F)(F)F", "C(C)C", "c1ccccc1", "C1CCCCC1", "N(C)C"])
        rw = Chem.RWMol(mol)
        offset = rw.GetNumAtoms()
        rw = Chem.RWMol(Chem.CombineMols(rw, Chem.MolFromSmiles(group_text)))
        rw.AddBond(parent, offset, Chem.BondType.SINGLE)
        rw.RemoveAtom(end)
        try:
            out = rw.GetMol()
            Chem.SanitizeMol(out)
        except Exception:
            return None
        text = Chem.MolToSmiles(out, canonical=False)
        return None if Chem.MolToSmiles(out) == Chem.MolToSmiles(mol) else text

    return make


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        print(__doc__)
        return 2
    folder = args[0]
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 176
    os.makedirs(folder, exist_ok=True)
    makers = dict(complexes=complex_text, spiro=spiro_text, cages=cage_text, alkenes=alkene_text,
                  fusion=fusion_text, mutations=None)
    for n, (kind, make) in enumerate(makers.items()):
        rng = random.Random(seed * 100 + n)
        if make is None:
            make = mutation_maker(rng)
        texts = collect(kind, rng, make)
        with open(os.path.join(folder, kind + ".smi"), "w") as f:
            f.write("\n".join(texts) + "\n")
        print(f"{kind}: {len(texts)} texts")
    return 0


if __name__ == "__main__":
    sys.exit(main())

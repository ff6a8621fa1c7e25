#!/usr/bin/python3
"""Holds the structure drawer against RDKit on the molecules of Debian's rdkit-data.

Collects the SMILES texts of the rdkit-data files (NCI, ChEMBL and PubChem samples), has the
drawer's test executable write its drawings (SmilesLayoutDump), and compares molecule by
molecule with RDKit: acceptance, ring counts against RDKit's smallest set of smallest rings,
the stereocentres and double bonds read back from the drawn coordinates and wedges, and the
share of drawings with clashes (atoms closer than 0.3 bond lengths, or bonds that cross), beside
RDKit's own depictions of the same molecules.

    compare_smiles_drawings.py <SmilesDrawerTests> [--limit N | --corpus FILE] [--check]

With --check it exits non-zero when the drawer refuses a text RDKit reads, finds other rings
than the smallest set (or that and the envelope of a bridged system), draws a stereocentre or a
double bond outside rings against the text, or has more drawings with clashes than RDKit's own
depictions. (Double bonds inside rings keep the ring's geometry; they are counted apart.)
"""

import csv
import glob
import json
import os
import subprocess
import sys
import tempfile

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem, rdDepictor

RDLogger.DisableLog("rdApp.*")

DATA = "/usr/share/RDKit"


def corpus(limit=None):
    texts = []

    def add(smiles):
        if smiles and " " not in smiles and len(smiles) <= 2000:
            texts.append(smiles)

    for path in sorted(glob.glob(DATA + "/**/*.smi", recursive=True)):
        with open(path, errors="replace") as f:
            for line in f:
                fields = line.split()
                if fields and not fields[0].lower().startswith("smiles"):
                    add(fields[0])
    for path in sorted(glob.glob(DATA + "/**/*.csv", recursive=True)):
        with open(path, errors="replace", newline="") as f:
            reader = csv.reader(f)
            header = next(reader, None)
            if not header:
                continue
            columns = [i for i, name in enumerate(header) if "smiles" in name.lower()]
            for row in reader:
                for i in columns:
                    if i < len(row):
                        add(row[i])
    for path in sorted(glob.glob(DATA + "/**/*.sdf", recursive=True)):
        for mol in Chem.SDMolSupplier(path):
            if mol is not None:
                add(Chem.MolToSmiles(mol))
    unique = list(dict.fromkeys(texts))
    return unique[:limit] if limit else unique


def parsed(smiles):
    params = Chem.SmilesParserParams()
    params.removeHs = False
    return Chem.MolFromSmiles(smiles, params)


def stereo_of(mol):
    Chem.AssignStereochemistry(mol, cleanIt=True, force=True)
    centres = {a.GetIdx(): a.GetProp("_CIPCode") for a in mol.GetAtoms() if a.HasProp("_CIPCode")}
    bonds = {}
    for b in mol.GetBonds():
        if b.GetStereo() in (Chem.BondStereo.STEREOE, Chem.BondStereo.STEREOZ):
            bonds[b.GetIdx()] = (tuple(b.GetStereoAtoms()), b.GetStereo() == Chem.BondStereo.STEREOZ)
    return centres, bonds


def side(p, a, b):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def drawn_stereo(mol, coords, wedges):
    """The CIP labels RDKit reads from 2D coordinates and wedges (centre, other, 'up'/'down')."""
    rw = Chem.RWMol(mol)
    for centre, other, _ in wedges:
        bond = rw.GetBondBetweenAtoms(centre, other)
        if bond is not None and bond.GetBeginAtomIdx() != centre:
            kind = bond.GetBondType()
            rw.RemoveBond(centre, other)
            rw.AddBond(centre, other, kind)
    conf = Chem.Conformer(rw.GetNumAtoms())
    for i, (x, y) in enumerate(coords):
        conf.SetAtomPosition(i, (x, y, 0.0))
    rw.RemoveAllConformers()
    rw.AddConformer(conf, assignId=True)
    for bond in rw.GetBonds():
        bond.SetBondDir(Chem.BondDir.NONE)
    for centre, other, kind in wedges:
        bond = rw.GetBondBetweenAtoms(centre, other)
        if bond is not None:
            bond.SetBondDir(Chem.BondDir.BEGINWEDGE if kind == "up" else Chem.BondDir.BEGINDASH)
    mol2 = rw.GetMol()
    for atom in mol2.GetAtoms():
        atom.SetChiralTag(Chem.ChiralType.CHI_UNSPECIFIED)
    try:
        mol2.UpdatePropertyCache(strict=False)
        Chem.AssignChiralTypesFromBondDirs(mol2)
        Chem.AssignStereochemistry(mol2, cleanIt=True, force=True)
    except Exception:
        return {}
    return {a.GetIdx(): a.GetProp("_CIPCode") for a in mol2.GetAtoms() if a.HasProp("_CIPCode")}


def clashes(coords, bonds, bond_length):
    """Whether two atoms lie closer than 0.3 bond lengths or two bonds without a common atom cross."""
    limit = (0.3 * bond_length) ** 2
    n = len(coords)
    for i in range(n):
        for j in range(i + 1, n):
            dx, dy = coords[i][0] - coords[j][0], coords[i][1] - coords[j][1]
            if dx * dx + dy * dy < limit:
                return "close atoms"
    for k in range(len(bonds)):
        a, b = bonds[k]
        for l in range(k + 1, len(bonds)):
            c, d = bonds[l]
            if len({a, b, c, d}) < 4:
                continue
            pa, pb, pc, pd = coords[a], coords[b], coords[c], coords[d]
            if (side(pc, pa, pb) * side(pd, pa, pb) < 0) and (side(pa, pc, pd) * side(pb, pc, pd) < 0):
                return "crossing bonds"
    return None


def rdkit_depiction(mol):
    depicted = Chem.Mol(mol)
    rdDepictor.Compute2DCoords(depicted)
    conf = depicted.GetConformer()
    coords = [(conf.GetAtomPosition(i).x, conf.GetAtomPosition(i).y) for i in range(depicted.GetNumAtoms())]
    Chem.WedgeMolBonds(depicted, conf)
    wedges = []
    for b in depicted.GetBonds():
        if b.GetBondDir() in (Chem.BondDir.BEGINWEDGE, Chem.BondDir.BEGINDASH):
            wedges.append((b.GetBeginAtomIdx(), b.GetEndAtomIdx(), "up" if b.GetBondDir() == Chem.BondDir.BEGINWEDGE else "down"))
    return coords, wedges


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    executable = args[0]
    limit = int(args[args.index("--limit") + 1]) if "--limit" in args else None
    check = "--check" in args
    if "--corpus" in args:
        with open(args[args.index("--corpus") + 1]) as f:
            texts = [line.strip() for line in f if line.strip()]
    else:
        texts = corpus(limit)
    with tempfile.TemporaryDirectory() as folder:
        corpus_file = os.path.join(folder, "corpus.smi")
        layouts_file = os.path.join(folder, "layouts.jsonl")
        with open(corpus_file, "w") as f:
            f.write("\n".join(texts) + "\n")
        env = dict(os.environ, VELO_SMILES_CORPUS=corpus_file, VELO_SMILES_LAYOUTS=layouts_file, QT_QPA_PLATFORM="offscreen")
        subprocess.run([executable, "--gtest_filter=SmilesLayoutDump.*"], env=env, check=True, stdout=subprocess.DEVNULL)
        with open(layouts_file) as f:
            layouts = [json.loads(line) for line in f]

    figures = dict(texts=len(texts), rdkit_reads=0, both_read=0, we_refuse=0, we_only=0, ring_equal=0, ring_envelope=0,
                   ring_other=0, centres=0, centres_ok=0, centre_molecules=0, centre_molecules_ok=0, rdkit_centres_ok=0,
                   double_bonds=0, double_bonds_ok=0, ring_double_bonds_missed=0, our_clashes=0, rdkit_clashes=0, compared=0, our_time=0.0)
    problems = []
    clash_list = []
    for smiles, layout in zip(texts, layouts):
        mol = parsed(smiles)
        if mol is None:
            if layout["ok"]:
                figures["we_only"] += 1
            continue
        figures["rdkit_reads"] += 1
        if not layout["ok"]:
            figures["we_refuse"] += 1
            problems.append(("refused", smiles, layout["error"]))
            continue
        figures["both_read"] += 1
        figures["our_time"] += layout["seconds"]
        atoms = [a for a in layout["atoms"] if not a[1]]
        index = [i for i, a in enumerate(layout["atoms"]) if not a[1]]
        if len(atoms) != mol.GetNumAtoms():
            problems.append(("atom count", smiles, f"{len(atoms)} vs {mol.GetNumAtoms()}"))
            continue
        ours = {v: k for k, v in enumerate(index)}
        # A bracket hydrogen drawn beside its stereocentre becomes an atom of RDKit's molecule too.
        parent_of = {}
        for b in layout["bonds"]:
            for h, other in ((b[0], b[1]), (b[1], b[0])):
                if layout["atoms"][h][1] and layout["atoms"][h][2] and other in ours:
                    parent_of[h] = ours[other]
        heavy_mol = mol
        if parent_of:
            mol = Chem.AddHs(mol, onlyOnAtoms=tuple(sorted(set(parent_of.values()))))
            next_index = heavy_mol.GetNumAtoms()
            for h in sorted(parent_of, key=lambda h: (parent_of[h], h)):
                ours[h] = next_index
                atoms.append(layout["atoms"][h])
                next_index += 1
            if len(atoms) != mol.GetNumAtoms():
                problems.append(("hydrogens", smiles, f"{len(atoms)} vs {mol.GetNumAtoms()}"))
                continue
        coords = [(a[3], -a[4]) for a in atoms]

        sssr = heavy_mol.GetRingInfo().NumRings()
        rings = len(layout["rings"])
        if rings == sssr:
            figures["ring_equal"] += 1
        elif rings == sssr + 1:
            figures["ring_envelope"] += 1
        else:
            figures["ring_other"] += 1
            problems.append(("rings", smiles, f"{rings} vs {sssr}"))

        centres, double_bonds = stereo_of(Chem.Mol(mol))
        wedges = [(ours[c], ours[o if s == c else s], w) for s, o, _, w, c in
                  ((b[0], b[1], b[2], b[3], b[4]) for b in layout["bonds"]) if w and c in ours and
                  (o if s == c else s) in ours]
        if centres:
            figures["centre_molecules"] += 1
            read = drawn_stereo(mol, coords, wedges)
            good = sum(1 for a, cip in centres.items() if read.get(a) == cip)
            figures["centres"] += len(centres)
            figures["centres_ok"] += good
            if good == len(centres):
                figures["centre_molecules_ok"] += 1
            else:
                problems.append(("stereocentre", smiles, f"{good} of {len(centres)}"))
            rd_coords, rd_wedges = rdkit_depiction(heavy_mol)
            rd_read = drawn_stereo(heavy_mol, rd_coords, rd_wedges)
            figures["rdkit_centres_ok"] += sum(1 for a, cip in centres.items() if rd_read.get(a) == cip)
        for bond_index, ((s0, s1), cis) in double_bonds.items():
            bond = mol.GetBondWithIdx(bond_index)
            a, b = bond.GetBeginAtomIdx(), bond.GetEndAtomIdx()
            figures["double_bonds"] += 1
            drawn_cis = side(coords[s0], coords[a], coords[b]) * side(coords[s1], coords[a], coords[b]) > 0
            if drawn_cis == cis:
                figures["double_bonds_ok"] += 1
            elif bond.IsInRing():
                figures["ring_double_bonds_missed"] += 1
                problems.append(("double bond in a ring", smiles, f"bond {bond_index}"))
            else:
                problems.append(("double bond", smiles, f"bond {bond_index}"))

        # Clashes among the atoms drawn, bonds between drawn atoms; RDKit's depiction of the heavy atoms.
        drawn = [k for k, a in enumerate(atoms) if a[2]]
        drawn_set = set(drawn)
        our_bonds = [(ours[b[0]], ours[b[1]]) for b in layout["bonds"]
                     if b[0] in ours and b[1] in ours and ours[b[0]] in drawn_set and ours[b[1]] in drawn_set
                     and b[2] != "No Bond"]
        relabel = {k: i for i, k in enumerate(drawn)}
        figures["compared"] += 1
        clash = clashes([coords[k] for k in drawn], [(relabel[a], relabel[b]) for a, b in our_bonds], 30.0)
        if clash:
            figures["our_clashes"] += 1
            clash_list.append((clash, smiles))
        heavy = Chem.RemoveHs(heavy_mol)
        rd_coords, _ = rdkit_depiction(heavy)
        if clashes(rd_coords, [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in heavy.GetBonds()], 1.5):
            figures["rdkit_clashes"] += 1

    for key, value in figures.items():
        print(f"{key}: {value:.3f}" if isinstance(value, float) else f"{key}: {value}")
    if figures["compared"]:
        print(f"clash share: ours {100 * figures['our_clashes'] / figures['compared']:.2f} %, "
              f"RDKit {100 * figures['rdkit_clashes'] / figures['compared']:.2f} %")
    if "--clashes" in args:
        for kind, smiles in clash_list:
            print(f"clash, {kind}: {smiles}")
    for kind, smiles, detail in problems[:60]:
        print(f"{kind}: {smiles} ({detail})")
    if check:
        failed = (figures["we_refuse"] or figures["ring_other"] or figures["centres_ok"] != figures["centres"]
                  or figures["double_bonds_ok"] + figures["ring_double_bonds_missed"] != figures["double_bonds"]
                  or figures["our_clashes"] > figures["rdkit_clashes"])
        return 1 if failed else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())

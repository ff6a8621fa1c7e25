#!/usr/bin/python3
"""Holds the structure drawer against RDKit on the molecules of Debian's rdkit-data.

Collects the SMILES texts of the rdkit-data files (NCI, ChEMBL and PubChem samples), has the
drawer's test executable write its drawings (SmilesLayoutDump), and compares molecule by
molecule with RDKit: acceptance, ring counts against RDKit's smallest set of smallest rings,
the labels read back from the runs the drawing writes (element, hydrogen count, isotope and
charge of every shown atom and of every group condensed into a label, against the text as RDKit
reads it; a carbon drawn without a label must be a plain carbon whose bonds leave its hydrogens),
the stereocentres and double bonds read back from the drawn coordinates and wedges, and the
share of drawings with clashes (atoms closer than 0.3 bond lengths, or bonds that cross), beside
RDKit's own depictions of the same molecules.

    compare_smiles_drawings.py <SmilesDrawerTests> [--limit N | --corpus FILE] [--check] [--problems N]

With --check it exits non-zero when the drawer refuses a text RDKit reads, finds other rings
than the smallest set (or that and the envelope of each bridged system), draws a stereocentre or a
double bond against the text (those inside rings are also counted apart), shows a label other than
the text's, or has more drawings with clashes than RDKit's own depictions.
"""

import csv
import glob
import gzip
import json
import os
import pickle
import sqlite3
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
    # The other tables of texts (tab, comma or blank separated): every field RDKit reads as SMILES.
    skipped = ("readme", "cmakelists", "license", "licence", "requirements")
    for path in sorted(glob.glob(DATA + "/**/*.txt", recursive=True) + glob.glob(DATA + "/**/*.tsv", recursive=True)
                       + glob.glob(DATA + "/**/*_out", recursive=True)):
        if any(word in os.path.basename(path).lower() for word in skipped):
            continue
        with open(path, errors="replace") as f:
            for line in f:
                for field in line.replace(",", " ").split():
                    # RDKit also reads SMARTS-like atoms ("[#6]", "~"), which are no SMILES.
                    if len(field) > 1 and "[#" not in field and "~" not in field and Chem.MolFromSmiles(field):
                        add(field)
    for path in sorted(glob.glob(DATA + "/**/*.mol", recursive=True)):
        mol = Chem.MolFromMolFile(path)
        if mol is not None:
            add(Chem.MolToSmiles(mol))
    # The molecules kept as pickles and in the test databases.
    for path in sorted(glob.glob(DATA + "/**/*.pkl.gz", recursive=True)):
        with gzip.open(path) as f:
            try:
                while True:
                    item = pickle.load(f)
                    for mol in item if isinstance(item, (list, tuple)) else [item]:
                        if isinstance(mol, Chem.Mol):
                            add(Chem.MolToSmiles(mol))
            except Exception:
                pass
    for path in sorted(glob.glob(DATA + "/**/*.sqlt", recursive=True)):
        try:
            db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
            for (table,) in db.execute("select name from sqlite_master where type='table'"):
                columns = [row[1] for row in db.execute(f'pragma table_info("{table}")')]
                for column in columns:
                    if "smi" in column.lower():
                        for (value,) in db.execute(f'select "{column}" from "{table}"'):
                            if isinstance(value, str):
                                add(value)
            db.close()
        except sqlite3.Error:
            pass
    unique = list(dict.fromkeys(texts))
    return unique[:limit] if limit else unique


def parsed(smiles):
    params = Chem.SmilesParserParams()
    params.removeHs = False
    return Chem.MolFromSmiles(smiles, params)


def bridged_systems(mol):
    """The ring systems in which two rings share more than two atoms or an atom lies in more than
    two rings (each may add the envelope ring of a bridged system)."""
    rings = [set(r) for r in mol.GetRingInfo().AtomRings()]
    system = list(range(len(rings)))

    def root(i):
        while system[i] != i:
            i = system[i]
        return i

    bridged = set()
    for i in range(len(rings)):
        for j in range(i + 1, len(rings)):
            shared = len(rings[i] & rings[j])
            if shared:
                system[root(j)] = root(i)
    for i in range(len(rings)):
        for j in range(i + 1, len(rings)):
            if len(rings[i] & rings[j]) > 2:
                bridged.add(root(i))
        # The drawer also merges a system with an atom in more than two rings (peri-fused rings,
        # metallocenes).
        if any(sum(1 for ring in rings if atom in ring) > 2 for atom in rings[i]):
            bridged.add(root(i))
    return len(bridged)


def as_written(smiles):
    """The text's atoms with the charges as written: sanitising would turn OCl(=O)(=O)=O into
    [Cl+3] with three [O-]. Hydrogens are counted all the same."""
    params = Chem.SmilesParserParams()
    params.removeHs = False
    params.sanitize = False
    mol = Chem.MolFromSmiles(smiles, params)
    if mol is None:
        return None
    mol.UpdatePropertyCache(strict=False)
    return mol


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


def charge_of(text):
    """"+", "2-" ... as an integer; None for a text that is no charge."""
    if not text or text[-1] not in "+-":
        return None
    magnitude = int(text[:-1]) if text[:-1] else 1
    return magnitude if text[-1] == "+" else -magnitude


class Reader:
    """Reads the atom and the condensed groups back from the runs of a drawn label."""

    def __init__(self, tokens):
        self.tokens = tokens
        self.i = 0

    def peek(self, offset=0):
        k = self.i + offset
        return self.tokens[k] if 0 <= k < len(self.tokens) else (None, None)

    def take(self, kind, test=lambda text: True):
        text, k = self.peek()
        if k == kind and test(text):
            self.i += 1
            return text
        return None

    def done(self):
        return self.i >= len(self.tokens)


def is_number(text):
    return text is not None and text.isdigit()


def read_label(label):
    """{element, isotope, charge, h, iso_h: {mass: n}, groups: [(element, h, isotope, charge, count)]}
    from a label as drawn, or None when its runs make no label."""
    lines = [[(run[0], run[1]) for run in line] for line in label["lines"]]
    direction = label["direction"]
    atom = dict(element=None, isotope=0, charge=0, h=0, iso_h={}, groups=[])

    def hydrogens_forward(r):
        while True:
            if r.peek()[1] == "p" and r.peek()[0] == "H":
                r.take("p")
                n = r.take("c", is_number)
                atom["h"] += int(n) if n else 1
            elif r.peek()[1] == "m" and is_number(r.peek()[0]) and r.peek(1) == ("H", "p"):
                mass = int(r.take("m"))
                r.take("p")
                n = r.take("c", is_number)
                atom["iso_h"][mass] = atom["iso_h"].get(mass, 0) + (int(n) if n else 1)
            else:
                return

    def own_forward(r):
        iso = r.take("m", is_number)
        atom["isotope"] = int(iso) if iso else 0
        atom["element"] = r.take("p")
        if atom["element"] == "H" and r.peek()[1] == "c" and is_number(r.peek()[0]):
            atom["h"] += int(r.take("c")) - 1
        charge = r.take("m", lambda t: charge_of(t) is not None)
        atom["charge"] = charge_of(charge) if charge else 0

    def group_forward(r):
        paren = r.take("p", lambda t: t == "(") is not None
        iso = r.take("m", is_number)
        element = r.take("p", lambda t: t not in "()")
        if element is None:
            return False
        h = 0
        if r.take("p", lambda t: t == "H"):
            n = r.take("c", is_number)
            h = int(n) if n else 1
        if paren and r.take("p", lambda t: t == ")") is None:
            return False
        n = r.take("c", is_number)
        charge = r.take("m", lambda t: charge_of(t) is not None)
        count = int(n) if n else 1
        atom["groups"].append((element, h, int(iso) if iso else 0, charge_of(charge) if charge else 0, count))
        return True

    if direction in ("right", "up", "down"):
        r = Reader(lines[0])
        own_forward(r)
        if direction == "right":
            hydrogens_forward(r)
        while not r.done():
            if not group_forward(r):
                return None
        for line in lines[1:]:
            r = Reader(line)
            hydrogens_forward(r)
            if not r.done():
                return None
        return atom if atom["element"] else None

    # Left: the groups mirrored, the hydrogens, the atom; read from the end.
    r = Reader(list(reversed(lines[0])))
    charge = r.take("m", lambda t: charge_of(t) is not None)
    atom["charge"] = charge_of(charge) if charge else 0
    if r.peek()[1] == "c" and r.peek(1) == ("H", "p") and r.peek(2)[1] != "c":
        atom["h"] += int(r.take("c")) - 1
    atom["element"] = r.take("p")
    iso = r.take("m", is_number)
    atom["isotope"] = int(iso) if iso else 0
    while True:
        if (r.peek()[1] == "c" and r.peek(1) == ("H", "p")) or r.peek() == ("H", "p"):
            n = r.take("c", is_number)
            r.take("p")
            mass = r.take("m", is_number)
            count = int(n) if n else 1
            if mass:
                atom["iso_h"][int(mass)] = atom["iso_h"].get(int(mass), 0) + count
            else:
                atom["h"] += count
        else:
            break
    while not r.done():
        n = r.take("c", is_number)
        paren = r.take("p", lambda t: t == ")") is not None
        element = r.take("p", lambda t: t not in "()")
        if element is None:
            return None
        iso = r.take("m", is_number)
        h = 0
        if r.peek() == ("H", "p") or (r.peek()[1] == "c" and r.peek(1) == ("H", "p")):
            hn = r.take("c", is_number)
            r.take("p")
            h = int(hn) if hn else 1
        if paren and r.take("p", lambda t: t == "(") is None:
            return None
        charge = r.take("m", lambda t: charge_of(t) is not None)
        atom["groups"].append((element, h, int(iso) if iso else 0, charge_of(charge) if charge else 0,
                               int(n) if n else 1))
    return atom if atom["element"] else None


def label_problems(mol, layout, ours_of):
    """The atoms whose drawing shows another element, hydrogen count, isotope or charge than the
    text gives them: (atom index, what the text says, what the drawing says)."""
    atoms = layout["atoms"]
    problems = []
    hidden = lambda k: not atoms[k][2]

    def truth(atom):
        # The hydrogens of the text's atom: its own and its hydrogen atoms that the drawing hides.
        hidden_h = [n for n in atom.GetNeighbors() if n.GetAtomicNum() == 1 and hidden(ours_of[n.GetIdx()])]
        iso_h = {}
        for n in hidden_h:
            if n.GetIsotope():
                iso_h[n.GetIsotope()] = iso_h.get(n.GetIsotope(), 0) + 1
        plain = atom.GetTotalNumHs(includeNeighbors=False) + sum(1 for n in hidden_h if not n.GetIsotope())
        return (atom.GetSymbol(), plain, atom.GetIsotope(), atom.GetFormalCharge(), tuple(sorted(iso_h.items())))

    for atom in mol.GetAtoms():
        k = ours_of[atom.GetIdx()]
        if hidden(k):
            continue
        label = atoms[k][5] if len(atoms[k]) > 5 else None
        want = truth(atom)
        if label is None:
            # A skeleton carbon: carbon, no charge or isotope, its hydrogens what its bonds leave.
            if not (want[0] == "C" and want[2] == 0 and want[3] == 0 and not want[4]
                    and atom.GetTotalValence() == 4 and atom.GetNumRadicalElectrons() == 0):
                problems.append((atom.GetIdx(), want, "no label"))
            continue
        read = read_label(label)
        if read is None:
            problems.append((atom.GetIdx(), want, f"unreadable {label}"))
            continue
        got = (read["element"], read["h"], read["isotope"], read["charge"], tuple(sorted(read["iso_h"].items())))
        if got != want:
            problems.append((atom.GetIdx(), want, got))
        # The condensed neighbours: hidden atoms other than hydrogen, read from the groups.
        condensed = sorted(truth(n)[:4] for n in atom.GetNeighbors()
                           if n.GetAtomicNum() != 1 and hidden(ours_of[n.GetIdx()]))
        shown = []
        for element, h, isotope, charge, count in read["groups"]:
            if charge % count:
                problems.append((atom.GetIdx(), condensed, f"group charge {charge} over {count}"))
            shown += [(element, h, isotope, charge // count)] * count
        if sorted(shown) != condensed:
            problems.append((atom.GetIdx(), condensed, sorted(shown)))
    # No atom other than a hydrogen may vanish without a label that shows it.
    for atom in mol.GetAtoms():
        k = ours_of[atom.GetIdx()]
        if hidden(k) and atom.GetAtomicNum() != 1:
            if not any(not hidden(ours_of[n.GetIdx()]) and atoms[ours_of[n.GetIdx()]][5] for n in atom.GetNeighbors()):
                problems.append((atom.GetIdx(), truth(atom), "vanished"))
    return problems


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
                   double_bonds=0, double_bonds_ok=0, label_atoms=0, label_atoms_wrong=0, label_molecules_wrong=0,
                   no_position=0, ring_double_bonds_missed=0, our_clashes=0, rdkit_clashes=0, compared=0,
                   bridged_compared=0, bridged_our_clashes=0, bridged_rdkit_clashes=0, our_time=0.0)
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
        if any(a[3] is None or a[4] is None for a in atoms):
            figures["no_position"] += 1
            problems.append(("no position", smiles, ""))
            continue
        coords = [(a[3], -a[4]) for a in atoms]

        # The labels read back, atom by atom, against the text as RDKit reads it.
        figures["label_atoms"] += heavy_mol.GetNumAtoms()
        wrong = label_problems(as_written(smiles) or heavy_mol, layout, {i: index[i] for i in range(len(index))})
        if wrong:
            figures["label_molecules_wrong"] += 1
            figures["label_atoms_wrong"] += len(wrong)
            problems.append(("label", smiles, "; ".join(f"atom {i}: text {w}, drawn {g}" for i, w, g in wrong[:3])))

        sssr = heavy_mol.GetRingInfo().NumRings()
        rings = len(layout["rings"])
        if rings == sssr:
            figures["ring_equal"] += 1
        elif sssr < rings <= sssr + bridged_systems(heavy_mol):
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
        bridged = bridged_systems(heavy_mol) > 0
        figures["bridged_compared"] += bridged
        if clash:
            figures["our_clashes"] += 1
            figures["bridged_our_clashes"] += bridged
            clash_list.append((clash, smiles))
        heavy = Chem.RemoveHs(heavy_mol)
        rd_coords, _ = rdkit_depiction(heavy)
        if clashes(rd_coords, [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in heavy.GetBonds()], 1.5):
            figures["rdkit_clashes"] += 1
            figures["bridged_rdkit_clashes"] += bridged

    for key, value in figures.items():
        print(f"{key}: {value:.3f}" if isinstance(value, float) else f"{key}: {value}")
    if figures["compared"]:
        print(f"clash share: ours {100 * figures['our_clashes'] / figures['compared']:.2f} %, "
              f"RDKit {100 * figures['rdkit_clashes'] / figures['compared']:.2f} %")
    if "--clashes" in args:
        for kind, smiles in clash_list:
            print(f"clash, {kind}: {smiles}")
    shown = int(args[args.index("--problems") + 1]) if "--problems" in args else 60
    for kind, smiles, detail in problems[:shown]:
        print(f"{kind}: {smiles} ({detail})")
    if check:
        failed = (figures["we_refuse"] or figures["ring_other"] or figures["centres_ok"] != figures["centres"]
                  or figures["double_bonds_ok"] != figures["double_bonds"]
                  or figures["our_clashes"] > figures["rdkit_clashes"]
                  or figures["label_molecules_wrong"] or figures["no_position"])
        return 1 if failed else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/bin/bash
# Draws every set of hard texts with a build's SmilesDrawerTests, in both hydrogen modes, and
# prints the summary against the records of an earlier drawer.
#
#   compare_drawing_sets.sh <SmilesDrawerTests> <out-dir> [--sets DIR] [--previous DIR] [--before DIR]
#                           [--build NAME] [--jobs N] [--no-corpus]
#
# --sets DIR      the <kind>.smi files (else generate_drawing_texts.py writes them to <out-dir>/sets)
# --previous DIR  records of the drawer to hold this build against (files prev-<kind>-<h|H>.jsonl)
# --before DIR    records of a second build to show beside it (files <name>-<kind>-<h|H>.jsonl)
# --build NAME    the name of this build's records (default "this")
# --jobs N        comparisons at once (default 4, at most 4)
# --no-corpus     leave out the rdkit-data corpus (drawn as the kind "corpus" otherwise)
#
# Writes <out-dir>/<build>-<kind>-<h|H>.jsonl (h: hydrogens hidden, H: shown) and the printed
# figures of each run beside it as .txt, then the summary to <out-dir>/summary.md.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
[[ $# -ge 2 ]] || { sed -n '2,/^set /p' "$0" | grep '^#'; exit 2; }
tests=$(realpath "$1")
out=$2
shift 2
sets= previous= before= build=this jobs=4 corpus=1
while [[ $# -gt 0 ]]; do
    case $1 in
        --sets) sets=$2; shift 2 ;;
        --previous) previous=$2; shift 2 ;;
        --before) before=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --no-corpus) corpus=; shift ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[[ -x $tests ]] || { echo "$tests is no executable" >&2; exit 2; }
(( jobs >= 1 && jobs <= 4 )) || { echo "--jobs takes 1 to 4" >&2; exit 2; }
mkdir -p "$out"
if [[ -z $sets ]]; then
    sets=$out/sets
    "$python" "$here/generate_drawing_texts.py" "$sets" >/dev/null
fi

# One comparison: kind and mode; a run that hangs is stopped after ten minutes.
run() {
    local kind=$1 mode=$2 flags=()
    [[ $mode == H ]] && flags=(--hydrogens)
    # The corpus is the script's own reading of rdkit-data.
    [[ $kind != corpus ]] && flags+=(--corpus "$sets/$kind.smi")
    local records=$out/$build-$kind-$mode.jsonl
    rm -f "$records"
    if timeout 600 "$python" "$here/compare_smiles_drawings.py" "$tests" "${flags[@]}" \
        --records "$records" --problems 0 >"${records%.jsonl}.txt" 2>&1; then
        echo "$kind ($mode) done"
    else
        echo "$kind ($mode) FAILED, see ${records%.jsonl}.txt" >&2
    fi
}
export -f run
export python here tests out sets build

kinds=(${corpus:+corpus})
for file in "$sets"/*.smi; do kinds+=("$(basename "$file" .smi)"); done
for kind in "${kinds[@]}"; do printf '%s h\n%s H\n' "$kind" "$kind"; done |
    xargs -P "$jobs" -n 2 bash -c 'run "$0" "$1"'

args=(--records "$out/$build"-*.jsonl)
[[ -n $previous ]] && args+=(--previous "$previous"/prev-*.jsonl)
[[ -n $before ]] && args+=(--before $(ls "$before"/*.jsonl | grep -v '/prev-'))
"$python" "$here/summarise_drawing_records.py" "${args[@]}" | tee "$out/summary.md"

#!/bin/bash
# make_sample_data_set writes only where nothing is or a regular file is: a symbolic link (to a
# file or to nothing), a folder, a pipe or a device node in the place is refused with the reason
# and 1, and left as it was; nothing is left beside it.
# Arguments: <make_sample_data_set> <scratch folder>.
set -u
tool=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1
fail() { echo "FAILED: $*" >&2; exit 1; }
refused="not a regular file; it was left as it is"

# case | how the place is made | status | what it prints on stderr | what stands there after
cases=(
    "absent|true|0||test -f place.h5 && test ! -L place.h5"
    "regular file|echo old >place.h5|0||test -f place.h5 && ! grep -qx old place.h5"
    "link to a file|echo kept >target && ln -s target place.h5|1|it is a symbolic link, $refused|test -L place.h5 && grep -qx kept target"
    "link to nothing|ln -s missing place.h5|1|it is a symbolic link, $refused|test -L place.h5 && test ! -e missing"
    "folder|mkdir place.h5|1|it is a folder, $refused|test -d place.h5 && test -z \"\$(ls -A place.h5)\""
    "pipe|mkfifo place.h5|1|it is a pipe, $refused|test -p place.h5"
)
# A device node can be made by the superuser only: the null device's numbers.
[ "$(id -u)" = 0 ] && cases+=("device|mknod place.h5 c 1 3|1|it is a device, $refused|test -c place.h5")

for entry in "${cases[@]}"; do
    IFS='|' read -r name make status said after <<<"$entry"
    rm -rf ./* 2>/dev/null
    eval "$make" || fail "$name: the place could not be made"
    timeout 60 "$tool" place.h5 2 >out 2>err
    got=$?
    [ "$got" = "$status" ] || fail "$name: ended with $got, not $status: $(cat err)"
    if [ -n "$said" ]; then
        [ "$(cat err)" = "Could not write place.h5: $said" ] || fail "$name: said \"$(cat err)\""
        [ ! -s out ] || fail "$name: reported \"$(cat out)\""
    fi
    eval "$after" || fail "$name: the place is not as it should be: $(ls -l)"
    leftovers=$(ls -A | grep -v -x -e out -e err -e place.h5 -e target)
    [ -z "$leftovers" ] || fail "$name: left $leftovers"
    echo "$name: $got $(cat err)"
done
echo "make_sample_data_set wrote only where nothing or a regular file was."

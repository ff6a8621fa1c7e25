#!/bin/bash
# make_sample_data_set onto a file system that fills while it writes: it ends with 1 and the
# reason, a file that was there is left byte for byte as it was (and said to be), nothing is left
# beside it, and it ends without a crash on its way out. The file system is a small tmpfs of the
# test's own, in a mount namespace of its own so that it goes with the test; where none can be
# mounted, a limit on the size of the files it writes stands in for it.
# Arguments: <make_sample_data_set> <scratch folder>.
set -u
tool=$1
scratch=$2
fail() { echo "FAILED: $*" >&2; exit 1; }

if [ -z "${VELO_FULL_DISK_NAMESPACE:-}" ]; then
    rm -rf "$scratch"
    mkdir -p "$scratch"
    # A mount namespace of its own (a user namespace too, for an ordinary user).
    for how in "-m" "-r -m"; do
        # shellcheck disable=SC2086
        unshare $how --propagation private true 2>/dev/null &&
            VELO_FULL_DISK_NAMESPACE=1 exec unshare $how --propagation private bash "$0" "$@"
    done
fi
cd "$scratch" || exit 1
"$tool" old.h5 3 >/dev/null || fail "no file to keep"
mkdir -p disk
# How the disk fills: a tmpfs of this many KiB beside the kept file, or a file size limit.
if [ -n "${VELO_FULL_DISK_NAMESPACE:-}" ] && mount -t tmpfs -o size=4m tmpfs disk 2>/dev/null; then
    umount disk
    mode=tmpfs
    reason="No space left on device"
else
    mode=limit
    reason="File too large"
fi
oldSize=$(($(stat -c %s old.h5) / 1024 + 1))
echo "The disk fills by $mode; the kept file has $oldSize KiB."

# Room for all but the last 24 KiB of a file of 20 impacts: the disk fills once the spectra are
# written, as the file is completed.
"$tool" whole.h5 20 >/dev/null || fail "no file of 20 impacts"
end=$(($(stat -c %s whole.h5) / 1024 - 24))
# case | whether a file stands there | KiB free beside it | impacts written
cases=(
    "kept, full at once|yes|4|2000"
    "kept, full among the spectra|yes|64|2000"
    "kept, full among the lines|yes|1800|200"
    "kept, full as the file is completed|yes|$end|20"
    "none there|no|64|2000"
    "none there, full as the file is completed|no|$end|20"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name kept free impacts <<<"$entry"
    size=$free
    [ "$kept" = yes ] && size=$((oldSize + free))
    if [ "$mode" = tmpfs ]; then
        mountpoint -q disk && umount disk
        mount -t tmpfs -o size=${size}k tmpfs disk || fail "$name: no tmpfs"
    fi
    rm -rf disk/* disk/.[!.]* 2>/dev/null
    [ "$kept" = yes ] && cp old.h5 disk/place.h5
    if [ "$mode" = tmpfs ]; then
        timeout 120 "$tool" disk/place.h5 "$impacts" >out 2>err
    else
        # No new file may grow beyond what is free (with the signal it sends ignored).
        (trap '' XFSZ; ulimit -f "$free"; exec timeout 120 "$tool" disk/place.h5 "$impacts") >out 2>err
    fi
    got=$?
    [ "$got" = 1 ] || fail "$name: ended with $got, not 1: $(cat err)"
    [ ! -s out ] || fail "$name: reported \"$(cat out)\""
    [ "$(wc -l <err)" = 1 ] || fail "$name: said more than its one line: $(cat err)"
    grep -q "^Could not write disk/place.h5: .*$reason" err || fail "$name: said \"$(cat err)\""
    if [ "$kept" = yes ]; then
        grep -q "; the file there was left as it is$" err || fail "$name: did not say the file was kept: $(cat err)"
        cmp -s old.h5 disk/place.h5 || fail "$name: the file there was changed"
    else
        grep -q "left as it is" err && fail "$name: spoke of a file that was not there: $(cat err)"
        [ ! -e disk/place.h5 ] || fail "$name: left a file there"
    fi
    leftovers=$(ls -A disk | grep -v -x place.h5)
    [ -z "$leftovers" ] || fail "$name: left $leftovers"
    echo "$name: $got $(cat err)"
done
mountpoint -q disk && umount disk
echo "make_sample_data_set kept the file there each time the disk filled."

#!/bin/sh
# The generated band-pass's group delay judged from a long sweep. Its S21
# peaks at 4.4518 ns (920.42 MHz; worked out from the file's own numbers in
# double): frequencies and samples in double keep the reading between 4.4510
# and 4.4525 ns, so the verdict of a mask does not hang on the sweep's
# length. (Differences of float MHz frequencies moved it by whole percent.)
# Usage: group_delay_sweep.sh SAMPLEGEN KOLDRAN LINES
set -u
samplegen=$1 koldran=$2 lines=$3
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
"$samplegen" --lines "$lines" "$dir/bandpass.s2p" >/dev/null || exit 1
limit() {
  printf 'koldran-limits 1\nS21 upper delay 500 %s 1500 %s\n' "$1" "$1" >"$dir/$2.lim"
}
limit 4.4525 above
limit 4.4510 below
limit 3.9 mask
check() {
  "$koldran" --lang en --check "$dir/$1.lim" "$dir/bandpass.s2p" >"$dir/out.txt" 2>&1
  status=$?
  if [ "$status" -ne "$2" ]; then
    echo "limit $1: exit status $status, expected $2"
    cat "$dir/out.txt"
    exit 1
  fi
}
check above 0
check below 2
check mask 2
echo "group delay peak within 4.4510 ... 4.4525 ns at $lines lines"

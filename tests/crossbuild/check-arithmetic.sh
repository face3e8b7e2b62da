#!/usr/bin/env bash
# Fails when built game logic could round differently elsewhere: a fused
# multiply-add instruction (x86-64 or arm64), or any call into the C
# library's maths (its results differ by processor and version; sqrt has to
# be the processor's own instruction).
#   check-arithmetic.sh [--objdump TOOL] [--nm TOOL] [--libm LIBM.so] FILE...
set -euo pipefail
objdump=objdump nm=nm libm=""
while [ $# -gt 0 ]; do
  case "$1" in
    --objdump) objdump=$2; shift 2 ;;
    --nm) nm=$2; shift 2 ;;
    --libm) libm=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--objdump TOOL] [--nm TOOL] [--libm LIBM.so] FILE..." >&2; exit 2; }
if [ -z "$libm" ]; then
  libm=$(${CC:-cc} -print-file-name=libm.so.6)
  [ -f "$libm" ] || libm=$(ldconfig -p | awk '/libm\.so\.6 / {print $NF; exit}')
fi
[ -f "$libm" ] || { echo "check-arithmetic: no libm.so.6 to read its functions from" >&2; exit 2; }
maths=$(mktemp)
trap 'rm -f "$maths"' EXIT
"$nm" -D --defined-only "$libm" | awk '$2 ~ /^[TtWiV]$/ {sub(/@.*/, "", $3); print $3}' | sort -u > "$maths"
[ -s "$maths" ] || { echo "check-arithmetic: read no functions from $libm" >&2; exit 2; }

bad=0
for f in "$@"; do
  [ -f "$f" ] || { echo "check-arithmetic: no such file $f" >&2; exit 2; }
  # The mnemonic is the field after the address; fused forms of both ISAs.
  fused=$("$objdump" -d --no-show-raw-insn "$f" | awk -F'\t' 'NF >= 2 && $1 ~ /^ *[0-9a-f]+:$/ {
            split($2, w, " "); m = w[1];
            if (m ~ /^v?fn?m(add|sub)/ || m ~ /^vfm(addsub|subadd)/ || m ~ /^f(n?madd|n?msub|mla|mls)$/) print m }' |
          sort | uniq -c | sort -rn)
  if [ -n "$fused" ]; then
    echo "$f: fused multiply-add instructions:"
    echo "$fused" | sed 's/^/  /'
    bad=1
  fi
  calls=$("$nm" -u "$f" 2>/dev/null | awk '{sub(/@.*/, "", $NF); print $NF}' | sort -u | comm -12 - "$maths")
  if [ -n "$calls" ]; then
    echo "$f: calls into the C library's maths: $(echo $calls)"
    bad=1
  fi
done
[ $bad -eq 0 ] && echo "no fused multiply-add and no maths library call in: $*"
exit $bad

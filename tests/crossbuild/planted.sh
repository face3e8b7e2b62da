#!/usr/bin/env bash
# The arithmetic check must catch what it is there for: an object with a
# planted fused multiply-add and one with a call to the C library's sine
# are refused, a plain one passes.
#   planted.sh CHECK CXX
set -euo pipefail
check=$1 cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fma=-mfma
case "$(uname -m)" in x86_64|i?86) ;; *) fma="" ;; esac
printf 'double f(double a, double b, double c) { return __builtin_fma(a, b, c); }\n' > fused.cpp
printf '#include <cmath>\ndouble g(double x) { return std::sin(x); }\n' > sine.cpp
printf 'double h(double a, double b, double c) { return a * b + c; }\n' > plain.cpp
"$cxx" -O2 $fma -c fused.cpp -o fused.o
"$cxx" -O2 -c sine.cpp -o sine.o
"$cxx" -O2 -ffp-contract=off -c plain.cpp -o plain.o
status=0
for planted in fused.o sine.o; do
  if out=$("$check" "$planted"); then
    echo "FAIL: the check passed $planted: $out"; status=1
  else
    echo "caught: $out"
  fi
done
if ! out=$("$check" plain.o); then echo "FAIL: the check refused a plain object: $out"; status=1; fi
exit $status

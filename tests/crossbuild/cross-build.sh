#!/usr/bin/env bash
# One game on every build: the replay checker built again with Clang and
# with GCC at -O0, -O2 and -O3 -march=native (and for arm64, run under qemu
# when its cross compiler is here) must play the committed stage-1 input to
# the same trace, bit for bit, record the same whole games (all four ships,
# both difficulties, to the ending) as the suite's own build, and agree with
# every one of its replays, also with the C library's FMA and AVX2 paths off.
#   cross-build.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=$(cd "$1" && pwd)
main=$(cd "$2" && pwd)
out=$main/cross
mkdir -p "$out"
jobs=$(nproc)
status=0
say() { printf '%s\n' "$*"; }
fail() { say "FAIL: $*"; status=1; }

# name | compiler | flags | how to run its programs
variants=("gcc-O0|g++|-O0|" "gcc-O2|g++|-O2|" "clang-O2|clang++|-O2|")
if grep -qw fma /proc/cpuinfo; then
  variants+=("gcc-O3-native|g++|-O3 -march=native|" "clang-O3-native|clang++|-O3 -march=native|")
else
  say "skipping the -march=native builds: this processor has no FMA"
fi
if command -v aarch64-linux-gnu-g++ >/dev/null && command -v qemu-aarch64 >/dev/null; then
  variants+=("arm64|aarch64-linux-gnu-g++|-O2|qemu-aarch64 -L /usr/aarch64-linux-gnu")
else
  say "skipping the arm64 build: no aarch64-linux-gnu-g++ or qemu-aarch64"
fi
for v in "${variants[@]}"; do
  IFS='|' read -r name cxx flags runner <<<"$v"
  command -v "$cxx" >/dev/null || { fail "$name: no $cxx"; continue; }
done
[ $status -eq 0 ] || exit 1

# ---- the builds, side by side --------------------------------------------
per=$(( jobs / ${#variants[@]} )); [ $per -ge 1 ] || per=1
pids=()
for v in "${variants[@]}"; do
  IFS='|' read -r name cxx flags runner <<<"$v"
  (
    case "$cxx" in *clang++) cc=${cxx%++} ;; *) cc=${cxx%g++}gcc ;; esac
    extra=()
    [ "$name" = arm64 ] && extra=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64)
    cmake -S "$src" -B "$out/$name" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
      -DCMAKE_CXX_FLAGS="$flags" -DVEXO2_CHECKER_ONLY=ON "${extra[@]}" >"$out/$name.log" 2>&1 &&
      cmake --build "$out/$name" --target vexo2-sim -j"$per" >>"$out/$name.log" 2>&1
  ) &
  pids+=($!)
done
i=0
for v in "${variants[@]}"; do
  IFS='|' read -r name _ <<<"$v"
  if ! wait "${pids[$i]}"; then fail "$name did not build:"; tail -20 "$out/$name.log"; fi
  i=$((i + 1))
done
[ $status -eq 0 ] || exit 1

# ---- no build of the logic fuses or calls the maths library ---------------
here=$(dirname "$0")
for v in "${variants[@]}"; do
  IFS='|' read -r name cxx flags runner <<<"$v"
  tools=()
  [ "$name" = arm64 ] && tools=(--objdump aarch64-linux-gnu-objdump --nm aarch64-linux-gnu-nm
                                --libm /usr/aarch64-linux-gnu/lib/libm.so.6)
  if ! res=$("$here/check-arithmetic.sh" "${tools[@]}" "$out/$name/libvexo2game.a" "$out/$name/libplanix.so"); then
    fail "$name: $res"
  fi
done

# ---- every build plays the same games ------------------------------------
builds=("main|$main|")
for v in "${variants[@]}"; do
  IFS='|' read -r name cxx flags runner <<<"$v"
  builds+=("$name|$out/$name|$runner")
done
games=()
for ship in 1 2 3 4; do for difficulty in 0 1; do games+=("$ship|$difficulty"); done; done

work=$out/games
rm -rf "$work"; mkdir -p "$work"
# Each job a line: what | command, run side by side.
jobsfile=$work/jobs
: >"$jobsfile"
for b in "${builds[@]}"; do
  IFS='|' read -r name dir runner <<<"$b"
  d=$work/$name/stage1; mkdir -p "$d"
  echo "cd $d && $runner $dir/vexo2-sim --dir . --seed 1 --input $src/tests/replay/stage1.input --trace trace.jsonl >out.txt 2>&1" >>"$jobsfile"
  for g in "${games[@]}"; do
    IFS='|' read -r ship difficulty <<<"$g"
    d=$work/$name/s$ship-d$difficulty; mkdir -p "$d"
    printf '001%s' "$difficulty" >"$d/Config.ini"  # silent, continues on
    echo "cd $d && $runner $dir/vexo2-sim --dir . --seed $((ship * 10 + difficulty)) --pilot $ship:1000 >out.txt 2>&1" >>"$jobsfile"
  done
done
xargs -P "$jobs" -I{} -d '\n' sh -c {} <"$jobsfile" || fail "a recording run failed"

strip() {  # a replay without its date and its file checksum
  python3 -c 'import sys; b = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(b[:58] + b[66:-8])' "$1"
}
ref=$(sha256sum <"$work/main/stage1/trace.jsonl" | cut -c1-16)
for b in "${builds[@]}"; do
  IFS='|' read -r name dir runner <<<"$b"
  got=$(sha256sum <"$work/$name/stage1/trace.jsonl" | cut -c1-16)
  [ "$got" = "$ref" ] || fail "$name plays the stage-1 input to trace $got, the suite's build to $ref"
  for g in "${games[@]}"; do
    IFS='|' read -r ship difficulty <<<"$g"
    mine=$(ls "$work/$name/s$ship-d$difficulty"/replays/*.vexo2replay 2>/dev/null | head -1)
    theirs=$(ls "$work/main/s$ship-d$difficulty"/replays/*.vexo2replay 2>/dev/null | head -1)
    [ -n "$mine" ] && [ -n "$theirs" ] || { fail "$name ship $ship difficulty $difficulty recorded no replay"; continue; }
    cmp -s <(strip "$mine") <(strip "$theirs") ||
      fail "$name recorded ship $ship difficulty $difficulty otherwise than the suite's build"
  done
done

# Every build (and the suite's own with the C library's FMA and AVX2 paths
# off) checks the suite's recordings.
: >"$jobsfile"
checks=("${builds[@]}" "main-no-fma|$main|env GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA")
for b in "${checks[@]}"; do
  IFS='|' read -r name dir runner <<<"$b"
  for g in "${games[@]}"; do
    IFS='|' read -r ship difficulty <<<"$g"
    game=$work/main/s$ship-d$difficulty
    file=$(ls "$game"/replays/*.vexo2replay 2>/dev/null | head -1)
    [ -n "$file" ] || continue
    # A folder of its own: one copy of the game runs in a folder at a time.
    d=$work/check-$name/s$ship-d$difficulty; mkdir -p "$d"
    echo "cd $d && $runner $dir/vexo2-sim --dir . --replay $file >verify.txt 2>&1; echo \$? >>verify.txt" >>"$jobsfile"
  done
done
xargs -P "$jobs" -I{} -d '\n' sh -c {} <"$jobsfile"
endings=0
for b in "${checks[@]}"; do
  IFS='|' read -r name _ <<<"$b"
  agreed=0
  for g in "${games[@]}"; do
    IFS='|' read -r ship difficulty <<<"$g"
    v=$work/check-$name/s$ship-d$difficulty/verify.txt
    if [ "$(tail -1 "$v" 2>/dev/null)" = 0 ] && grep -q '^replay agrees: ' "$v"; then
      agreed=$((agreed + 1))
      # The header's last byte says whether the mission was completed.
      [ "$name" = main ] && python3 -c 'import sys; sys.exit(open(sys.argv[1], "rb").read()[215] != 1)' \
        "$(ls "$work/main/s$ship-d$difficulty"/replays/*.vexo2replay | head -1)" && endings=$((endings + 1))
    else
      fail "$name on ship $ship difficulty $difficulty: $(head -2 "$v" | tr '\n' ' ')"
    fi
  done
  say "$name: stage-1 trace $(sha256sum <"$work/${name%-no-fma}/stage1/trace.jsonl" | cut -c1-16), ${agreed} of ${#games[@]} whole games agree"
done
[ $endings -ge 1 ] || fail "no recorded game reached the ending"
[ $status -eq 0 ] && say "every build agrees: ${#builds[@]} builds, ${#games[@]} whole games, $endings of them to the ending"
exit $status

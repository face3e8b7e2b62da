#!/usr/bin/env bash
# Sets VEXO2 up on Debian and then plays it or tests it:
#   ./build.sh run    install what is missing, build, play
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh package  install what is missing, build, make build/vexo2_*.deb
#   ./build.sh scores   install what is missing, build the score server build/vexo2-scores
set -euo pipefail

cd "$(dirname "$0")"
what="${1:-run}"
case "$what" in run|test|build|package|scores) ;; *) echo "usage: $0 run|test|build|package|scores" >&2; exit 2 ;; esac

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libmp3lame-dev zlib1g-dev
          libgtest-dev libbenchmark-dev xvfb xauth x11-apps libxtst6 imagemagick
          libxfixes-dev dpkg-dev file lintian desktop-file-utils appstream man-db
          pulseaudio pulseaudio-utils
          libcpp-httplib-dev libpqxx-dev libcurl4-openssl-dev postgresql)
# Only the suite needs these: the replay checker built with another compiler
# and for arm64 (run under qemu) must play every game to the same bits.
if [ "$what" = test ]; then
  packages+=(clang g++-aarch64-linux-gnu qemu-user python3)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; elif command -v sudo >/dev/null; then sudo="sudo"; else
    echo "Please install as root: apt-get install ${missing[*]}" >&2; exit 1
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXO2_WERROR="$werror" >/dev/null
if [ "$what" = scores ]; then exec cmake --build build -j"$(nproc)" --target vexo2-scores; fi
cmake --build build -j"$(nproc)"

case "$what" in
  run) cd build && exec ./vexo2 ;;
  test) cd build && exec ctest --output-on-failure -j"$(nproc)" ;;
  package) cd build && exec cpack -G DEB ;;
esac

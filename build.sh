#!/usr/bin/env bash
# Sets VEXO2 up on Debian and then plays it or tests it:
#   ./build.sh run    install what is missing, build, play
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh package  install what is missing, build, make build/vexo2_*.deb
#   ./build.sh scores   install what is missing, build the score server build/vexo2-scores
#   ./build.sh web    install what is missing, build, make the browser version in build/web/
set -euo pipefail

cd "$(dirname "$0")"
what="${1:-run}"
case "$what" in run|test|build|package|scores|web) ;; *) echo "usage: $0 run|test|build|package|scores|web" >&2; exit 2 ;; esac

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libmp3lame-dev zlib1g-dev
          libgtest-dev libbenchmark-dev xvfb xauth x11-apps libxtst6 imagemagick
          libxfixes-dev dpkg-dev file lintian desktop-file-utils appstream man-db
          pulseaudio pulseaudio-utils libcurl4-openssl-dev)
# The score server is built for its package and its tests.
if [ "$what" = test ] || [ "$what" = scores ] || [ "$what" = package ]; then
  packages+=(libcpp-httplib-dev libpqxx-dev)
fi
# Only the suite needs these: a PostgreSQL of its own for the score server,
# a window manager for the window tests, and the replay checker built with
# another compiler and for arm64 (run under qemu), which must play every
# game to the same bits. A player's ./build.sh run installs none of them.
if [ "$what" = test ]; then
  packages+=(postgresql openbox clang g++-aarch64-linux-gnu qemu-user python3)
fi
# The browser version is built with Debian's emscripten, and tested in its
# Chromium driven from npm's puppeteer-core. Debian ships npm as a package of
# its own; NodeSource's nodejs carries it inside (and refuses Debian's beside it).
if [ "$what" = web ] || [ "$what" = test ]; then
  packages+=(emscripten)
fi
if [ "$what" = test ]; then
  packages+=(chromium)
  command -v npm >/dev/null || packages+=(npm)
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

# The browser version: the same sources through Debian's emscripten (which
# finds its JavaScript helpers through NODE_PATH), pictures and sounds from
# the build above.
if [ "$what" = web ] || [ "$what" = test ]; then
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DVEXO2_WERROR="$werror" \
    -DVEXO2_ASSET_DIR="$PWD/build" -DVEXO2_SITE_DIR="$PWD/build/web" >/dev/null
  cmake --build build/web-build -j"$(nproc)"
fi
# The browser tests drive Chromium with puppeteer-core, the versions locked
# in tests/web/, fetched from npm once into the build tree.
if [ "$what" = test ]; then
  mkdir -p build/web-test
  if ! cmp -s tests/web/package-lock.json build/web-test/package-lock.json || [ ! -d build/web-test/node_modules/puppeteer-core ]; then
    cp tests/web/package.json tests/web/package-lock.json build/web-test/
    (cd build/web-test && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi

case "$what" in
  run) cd build && exec ./vexo2 ;;
  test) cd build && exec ctest --output-on-failure -j"$(nproc)" ;;
  package) cd build && exec cpack -G DEB ;;
  web) echo "The page is in build/web/: python3 -m http.server --bind 127.0.0.1 -d build/web 8000, then open http://127.0.0.1:8000/" ;;
esac

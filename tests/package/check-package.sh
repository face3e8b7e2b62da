#!/bin/sh
# The Debian package as a packager and a player meet it: built by CPack,
# clean under lintian, its desktop entry and metainfo valid, its
# dependencies computed, its program finding its library by itself, and its
# manual page and README naming every option the program has.
#   check-package.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 source=$2
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (./build.sh installs it)"; exit 77; }
done
tmp=$(mktemp -d /tmp/vexo2-package-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/out/vexo2_*.deb)

# lintian as root complains about being root, on standard error only.
lintian --fail-on error "$deb" || fail "lintian reports errors"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libstdc++6; do
  case "$depends" in *"$lib "*|*"$lib,"*|*"$lib") ;; *) fail "Depends lacks $lib" ;; esac
done

root=$tmp/root
dpkg-deb -x "$deb" "$root"
for f in usr/games/vexo2 usr/lib/vexo2/libplanix.so.1 usr/share/vexo2/Bitmap/Title.bmp \
         usr/share/vexo2/Sound/Change.wav usr/share/applications/vexo2.desktop \
         usr/share/man/man6/vexo2.6.gz usr/share/doc/vexo2/copyright usr/share/doc/vexo2/README.md \
         usr/share/doc/vexo2/changelog.gz; do
  [ -e "$root/$f" ] || fail "missing $f"
done
for size in 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/vexo2.png
  [ -s "$icon" ] || fail "missing the ${size}px icon"
  # PNG width and height, big-endian at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')
  be=$(printf ' %d %d %d %d' 0 0 $((size >> 8)) $((size & 255)))
  [ "$dims" = "$be$be" ] || fail "${size}px icon is$dims"
done
if find "$root" -name 'vexo2-*' | grep -q .; then fail "tests, benches or tools packaged: $(find "$root" -name 'vexo2-*')"; fi

soname=$(LC_ALL=C readelf -d "$root/usr/lib/vexo2/libplanix.so.1" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
[ "$soname" = libplanix.so.1 ] || fail "SONAME is '$soname'"
# The library found through the program's own RPATH, never the build tree's.
found=$(env -u LD_LIBRARY_PATH ldd "$root/usr/games/vexo2" | sed -n 's/.*libplanix.so.1 => \([^ ]*\).*/\1/p')
[ "$found" = "$root/usr/games/../lib/vexo2/libplanix.so.1" ] || fail "libplanix.so.1 resolves to '$found'"

# The installed game checks replays by itself, its check library found beside Planix.
status=0
env -u LD_LIBRARY_PATH "$root/usr/games/vexo2" --verify "$tmp/none.vexo2replay" 2>"$tmp/verify.txt" || status=$?
[ "$status" = 2 ] && grep -q "cannot read replay" "$tmp/verify.txt" ||
  fail "vexo2 --verify from the package: status $status, $(cat "$tmp/verify.txt")"

desktop-file-validate "$root/usr/share/applications/vexo2.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;ArcadeGame;' "$root/usr/share/applications/vexo2.desktop" || fail "desktop categories"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
grep -q '<content_rating type="oars-1.1">' "$root"/usr/share/metainfo/*.metainfo.xml || fail "no content rating"

# The manual page renders without a warning and, like the README, names every option of --help.
warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/vexo2.6.gz" 2>&1 >"$tmp/man.txt")
[ -z "$warnings" ] || fail "man page warnings: $warnings"
"$root/usr/games/vexo2" --help >"$tmp/help.txt"
options=$(sed -n 's/^  \(--[a-z-]*\).*/\1/p' "$tmp/help.txt")
[ -n "$options" ] || fail "no options in --help"
for o in $options; do
  grep -q -- "$o" "$tmp/man.txt" || fail "the man page lacks $o"
  grep -q -- "$o" "$source/README.md" || fail "the README lacks $o"
done
# The score server's own package: its program, a Planix of its own, a unit
# that nothing enables or starts.
scores=$(ls "$tmp"/out/vexo2-scores_*.deb 2>/dev/null || true)
if [ -n "$scores" ]; then
  lintian --fail-on error "$scores" || fail "lintian reports errors in $(basename "$scores")"
  sroot=$tmp/scores
  dpkg-deb -x "$scores" "$sroot"
  for f in usr/bin/vexo2-scores usr/lib/vexo2-scores/libplanix.so.1 usr/lib/systemd/system/vexo2-scores.service \
           usr/share/man/man1/vexo2-scores.1.gz usr/share/doc/vexo2-scores/copyright; do
    [ -e "$sroot/$f" ] || fail "vexo2-scores lacks $f"
  done
  dpkg-deb -e "$scores" "$tmp/scores-control"
  if grep -qs -e systemctl -e deb-systemd "$tmp"/scores-control/*; then fail "the package enables or starts the unit"; fi
  found=$(env -u LD_LIBRARY_PATH ldd "$sroot/usr/bin/vexo2-scores" | sed -n 's/.*libplanix.so.1 => \([^ ]*\).*/\1/p')
  [ "$found" = "$sroot/usr/bin/../lib/vexo2-scores/libplanix.so.1" ] || fail "the server's libplanix.so.1 resolves to '$found'"
  env -u LD_LIBRARY_PATH "$sroot/usr/bin/vexo2-scores" --help | grep -q -- "--listen" || fail "vexo2-scores --help"
  echo "package $(basename "$scores") passes"
fi
echo "package $(basename "$deb") passes"

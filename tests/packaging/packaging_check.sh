#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack -G DEB` make of a build, with the validators the
# desktop and Debian use.   packaging_check.sh install|desktop|manuals|deb BUILD_DIR
set -euo pipefail
what=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

install_into() {
  cmake --install "$build" --prefix "$1" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
}

app=org.velmora.Velmora
case $what in
install)
  install_into "$work/usr"
  for f in bin/velmora bin/velmora-data bin/arcsafe.exe; do
    [ -x "$work/usr/$f" ] || fail "$f is not installed as a program"
  done
  for f in share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
           share/icons/hicolor/scalable/apps/$app.svg share/doc/velmora/copyright \
           share/man/man1/velmora.1.gz share/man/man1/velmora-data.1.gz \
           share/man/man1/arcsafe.exe.1.gz; do
    [ -s "$work/usr/$f" ] || fail "$f is missing"
  done
  for size in 16 22 24 32 48 64 128 256; do
    png=$work/usr/share/icons/hicolor/${size}x${size}/apps/$app.png
    file "$png" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} icon: $(file "$png")"
  done
  # Nothing of the build's own (libraries, headers, tests, benchmarks) is installed.
  extra=$(cd "$work/usr" && find . -type f | grep -Ev '^\./(bin/(velmora|velmora-data|arcsafe\.exe)|share/(applications|metainfo|icons|man|doc)/)' || true)
  [ -z "$extra" ] || fail "installed more than the programs: $extra"
  ;;
desktop)
  install_into "$work/usr"
  desktop-file-validate "$work/usr/share/applications/$app.desktop"
  grep -qx 'TryExec=velmora' "$work/usr/share/applications/$app.desktop" || fail "no TryExec"
  grep -qx 'Exec=velmora --user-folder' "$work/usr/share/applications/$app.desktop" ||
    fail "the entry does not start in the user's data folder"
  appstreamcli validate --no-net --pedantic "$work/usr/share/metainfo/$app.metainfo.xml"
  grep -q '<release version="[0-9]' "$work/usr/share/metainfo/$app.metainfo.xml" ||
    fail "the metainfo names no release"
  ;;
manuals)
  install_into "$work/usr"
  for page in velmora velmora-data arcsafe.exe; do
    text=$(MANWIDTH=80 man --warnings=all -l "$work/usr/share/man/man1/$page.1.gz" 2>"$work/warn")
    [ ! -s "$work/warn" ] || { cat "$work/warn" >&2; fail "$page(1) renders with warnings"; }
    grep -q "^NAME" <<<"$text" || fail "$page(1) has no NAME section"
    grep -q "$page - " <<<"$text" || fail "$page(1) does not name its program"
  done
  ;;
deb)
  cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  deb=$(ls "$work"/pkg/velmora_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for needed in libqt6widgets6 libqt6svg6 libqt6printsupport6 libsqlite3-0 fonts-liberation; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed"
  done
  ! grep -Eq -- '-dev|cmake|ninja|g\+\+|gtest' <<<"$depends" || fail "build tools among the dependencies"
  contents=$(dpkg-deb -c "$deb")
  for f in ./usr/bin/velmora ./usr/bin/velmora-data ./usr/bin/arcsafe.exe \
           ./usr/share/applications/$app.desktop; do
    grep -q " $f\$" <<<"$contents" || fail "$f is not in the package"
  done
  if command -v lintian >/dev/null; then
    # Running as root is all lintian has to say of a sound package here.
    { lintian --tag-display-limit 0 "$deb" 2>&1 || true; } |
      { grep -v 'running with root privileges' || true; } | tee "$work/lintian"
    ! grep -Eq '^[EW]: ' "$work/lintian" || fail "lintian found errors or warnings"
  fi
  ;;
*)
  fail "unknown check $what"
  ;;
esac
echo "$what: ok"

#!/usr/bin/env bash
# The Debian package: packs the build tree with CPack (nothing is compiled),
# reads the package's control fields and file list, unpacks it into a scratch
# folder (nothing is installed into the system) and runs the unpacked program
# and server, validates the desktop entry, the metainfo, the man page and the
# file types. The package is left in OUT for the lintian test.
# Arguments: cpack build-dir source-dir version OUT.
set -euo pipefail
cpack="$1" build="$2" source="$3" version="$4" out="$5"
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

rm -rf "$out"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb="$out/koldran_${version}_${arch}.deb"
[ -s "$deb" ] || fail "no $deb"

# Control fields; Depends comes from the libraries the binaries link to.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = koldran ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = electronics ] || fail "Section is '$(field Section)'"
field Maintainer | grep -Eq '^[^<]+ <[^>]+@[^>]+>$' || fail "Maintainer '$(field Maintainer)' is no name with an address"
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6dbus6 libqt6printsupport6 libqt6svg6 libfftw3-double3 libsleef3; do
  [[ "$depends" =~ (^|, )"$lib ("\>=\ [0-9] ]] || fail "Depends lacks $lib with a version: $depends"
done
[ "$(field Description | wc -l)" -ge 3 ] || fail "no long description"

# The file list: owned by root, everything under /usr but not /usr/local, no
# desktop caches (the system's triggers build those).
listing=$(dpkg-deb -c "$deb")
want=(
  ./usr/bin/koldran ./usr/bin/qta-server
  ./usr/share/applications/koldran.desktop
  ./usr/share/mime/packages/koldran.xml
  ./usr/share/icons/hicolor/scalable/apps/koldran.svg
  ./usr/share/icons/hicolor/48x48/apps/koldran.png
  ./usr/share/icons/hicolor/128x128/apps/koldran.png
  ./usr/share/man/man1/koldran.1.gz ./usr/share/man/ru/man1/koldran.1.gz ./usr/share/man/man1/qta-server.1.gz
  ./usr/share/metainfo/org.koldran.koldran.metainfo.xml
  ./usr/share/doc/koldran/copyright ./usr/share/doc/koldran/changelog.gz
  ./usr/share/dbus-1/interfaces/org.koldran.Circuit.xml
  ./usr/share/koldran/samples/twoport.s2p ./usr/share/koldran/samples/fet.s2p ./usr/share/koldran/samples/wband.s2p
  ./usr/bin/koldran-samplegen ./usr/share/man/man1/koldran-samplegen.1.gz
  ./usr/share/doc/koldran/README.md.gz
)
for path in "${want[@]}"; do
  grep -q " $path\$" <<<"$listing" || fail "package lacks $path"
done
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' <<<"$listing" || fail "files not owned by root"
awk '$6 !~ /^\.\/usr\// || $6 ~ /^\.\/usr\/local\// { print; bad = 1 } END { exit bad }' <<<"$listing" ||
  fail "files outside /usr or in /usr/local"
! grep -Eq ' \./usr/share/(mime/[^p]|applications/mimeinfo\.cache|icons/hicolor/icon-theme\.cache)' <<<"$listing" ||
  fail "the package carries a desktop cache"

# Unpacked, the program and the server run from the scratch folder.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin"
for exe in koldran qta-server koldran-samplegen; do
  ! readelf -S "$bin/$exe" | grep -q '\.debug_info' || fail "$exe is not stripped"
  ! readelf -d "$bin/$exe" | grep -Eq 'R(UN)?PATH' || fail "$exe carries a library path"
done
[ "$(env -u DISPLAY "$bin/koldran" --version)" = "koldran $version" ] || fail "--version says '$("$bin/koldran" --version)'"
# The sample Touchstone file converts back to the sample .dev it was made from, byte for byte.
env -u DISPLAY "$bin/koldran" --convert "$root/usr/share/koldran/samples/twoport.s2p" "$scratch/twoport.dev" ||
  fail "--convert failed"
cmp "$scratch/twoport.dev" "$source/resources/samples/twoport.dev" || fail "--convert wrote another .dev"
env -u DISPLAY "$bin/koldran" --convert "$scratch/twoport.dev" "$scratch/twoport.ts" || fail "--convert to .ts failed"
grep -q '^\[Version\] 2.0' "$scratch/twoport.ts" || fail "the .ts has no [Version] line"
"$bin/qta-server" --write-sample "$scratch/demo.dev" 2 || fail "qta-server --write-sample failed"
env -u DISPLAY "$bin/koldran" --convert "$scratch/demo.dev" "$scratch/demo.s2p" || fail "the server's sample does not read"
# The installed samples read, and the generator writes what the program reads.
for sample in fet.s2p wband.s2p; do
  env -u DISPLAY "$bin/koldran" --csv "$scratch/$sample.csv" "$root/usr/share/koldran/samples/$sample" ||
    fail "the sample $sample does not read"
done
"$bin/koldran-samplegen" --transistor 11 "$scratch/gen.s2p" || fail "koldran-samplegen failed"
env -u DISPLAY "$bin/koldran" --csv "$scratch/gen.csv" "$scratch/gen.s2p" || fail "the generated file does not read"
[ "$(wc -l <"$scratch/gen.csv")" -ge 11 ] || fail "the generated file holds less than 11 lines"
zcat "$root/usr/share/doc/koldran/README.md.gz" >"$scratch/README.md"
cmp -s "$scratch/README.md" "$source/README.md" || fail "the README in the package is not the project's"

# Desktop entry and metainfo as their validators see them.
share="$root/usr/share"
desktop="$share/applications/koldran.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx 'Exec=koldran %f' "$desktop" || fail "desktop entry does not pass the file to the program"
for type in application/x-koldran-dev application/x-touchstone application/x-citi application/x-mdif \
            application/x-koldran-workspace; do
  grep -q "^MimeType=.*$type;" "$desktop" || fail "desktop entry lacks $type"
done
grep -q '^Categories=Science;Engineering;' "$desktop" || fail "desktop entry is not in Science;Engineering"
metainfo="$share/metainfo/org.koldran.koldran.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

# The man pages are the program's --help, the English one in man1 and the
# Russian one in ru/man1: every option of the help in that language is there,
# and each page is in its own language.
man1="$share/man/man1"
for lang in en ru; do
  page="$man1/koldran.1.gz"
  [ "$lang" = en ] || page="$share/man/$lang/man1/koldran.1.gz"
  zcat "$page" >"$scratch/koldran.$lang.1"
  grep -q '^\.SH SYNOPSIS' "$scratch/koldran.$lang.1" || fail "$lang man page has no SYNOPSIS"
  env -u DISPLAY "$bin/koldran" --lang "$lang" --help >"$scratch/help.$lang" || fail "--lang $lang --help failed"
  for option in $(grep -oE -- '--[a-z][a-z-]+' "$scratch/help.$lang" | sort -u); do
    grep -qF -- "${option//-/\\-}" "$scratch/koldran.$lang.1" || fail "$lang man page lacks $option"
  done
done
russian() { LC_ALL=C.UTF-8 grep -m1 '[А-Яа-яЁё]' "$1"; }
! russian "$scratch/help.en" >/dev/null || fail "--lang en --help holds Russian: $(russian "$scratch/help.en")"
! russian "$scratch/koldran.en.1" >/dev/null || fail "the English man page holds Russian: $(russian "$scratch/koldran.en.1")"
grep -q '^\.SS "Параметры:"' "$scratch/koldran.ru.1" || fail "the Russian man page has no options in Russian"
grep -q 'матрицы рассеяния' "$scratch/koldran.ru.1" || fail "the Russian man page has no Russian NAME"
# The file formats and the de-embedding orientation are documented in both languages.
for section in 'DE-EMBEDDING' 'LIMITS FILES' 'WORKSPACE FILES'; do
  grep -q "^\.SH \"\?$section" "$scratch/koldran.en.1" || fail "the English man page has no $section"
done
for section in 'ИСКЛЮЧЕНИЕ ОСНАСТКИ' 'ФАЙЛЫ ЛИНИЙ ДОПУСКА' 'ФАЙЛЫ РАБОЧЕГО ВИДА'; do
  grep -q "^\.SH \"\?$section" "$scratch/koldran.ru.1" || fail "the Russian man page has no $section"
done
if command -v man >/dev/null; then
  for page in "$man1/koldran.1.gz" "$share/man/ru/man1/koldran.1.gz" "$man1/qta-server.1.gz" \
              "$man1/koldran-samplegen.1.gz"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man reports on $page: $warnings"
  done
fi

# The file types compile, and the names and first bytes resolve to them.
update-mime-database "$share/mime" 2>"$scratch/mime.log" || { cat "$scratch/mime.log" >&2; fail "update-mime-database rejects the file types"; }
for glob in 'application/x-koldran-dev:*.dev' 'application/x-touchstone:*.s1p' 'application/x-touchstone:*.s2p' \
            'application/x-touchstone:*.ts' 'application/x-citi:*.cti' 'application/x-citi:*.citi' \
            'application/x-mdif:*.mdf' 'application/x-mdif:*.mdif' 'application/x-koldran-workspace:*.kws'; do
  awk -F: -v want="$glob" '$2 ":" $3 == want { found = 1 } END { exit !found }' "$share/mime/globs2" ||
    fail "no glob $glob"
done
grep -aq '\[Version\]' "$share/mime/magic" || fail "no magic for Touchstone 2.0"
grep -aq 'CITIFILE' "$share/mime/magic" || fail "no magic for CITI"

# Icons: PNGs of the size their folder names (width and height at bytes 16 to 23).
for size in 48 128; do
  png="$share/icons/hicolor/${size}x${size}/apps/koldran.png"
  dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ')
  [ "$dims" = " 0 0 0 $size 0 0 0 $size" ] || fail "$png is not $size×$size: $dims"
done
echo "package: OK ($deb, $(stat -c %s "$deb") bytes)"

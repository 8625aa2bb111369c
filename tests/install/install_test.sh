#!/bin/sh
# Installs the build tree into a fresh prefix and runs the programs from
# there: each program is in bin/, tarvel-compare tells its version, compares
# the installed samples exactly as the program of the build tree compares the
# samples of the source tree, and the .desktop file is valid and names an
# installed program and icon.
#
#   install_test.sh CMAKE BUILD_DIR BUILT_TARVEL_COMPARE SOURCE_SAMPLES_DIR
set -eu
cmake=$1 build=$2 built_compare=$3 source_samples=$4

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" > "$prefix/install.log" || { cat "$prefix/install.log" >&2; fail "cmake --install failed"; }

for program in tarvel-compare tarvel-map tarvel-clean tarvel-statistics tarvel-make-fields tarvel-simulate-log; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
for bench in window-screenshots tarvel-surface-bench stats_window_tests; do
  [ ! -e "$prefix/bin/$bench" ] || fail "bin/$bench is installed, but only the user's programs belong there"
done

# The version, where the program has the option (its --help lists it);
# otherwise its help, which must work the same from the prefix.
compare=$prefix/bin/tarvel-compare
"$compare" --help > "$prefix/help.txt" || fail "tarvel-compare --help exits $?"
if grep -q -- '--version' "$prefix/help.txt"; then
  version=$("$compare" --version) || fail "tarvel-compare --version exits $?"
  case $version in *tarvel-compare*) ;; *) fail "tarvel-compare --version says \"$version\"" ;; esac
else
  grep -q 'tarvel-compare' "$prefix/help.txt" || fail "tarvel-compare --help does not name the program"
fi

# A comparison of the installed samples equals the build tree's of the
# source samples, once each folder's name is the same in both outputs.
samples=$prefix/share/tarvel-statistics/samples
for f in field_a field_b; do
  for ext in shp shx dbf prj; do
    cmp -s "$samples/$f.$ext" "$source_samples/$f.$ext" || fail "share/tarvel-statistics/samples/$f.$ext differs from the source"
  done
done
unfolder() { awk -v d="$1" '{ while ((i = index($0, d)) > 0) $0 = substr($0, 1, i - 1) "SAMPLES" substr($0, i + length(d)); print }'; }
"$compare" "$samples/field_a.shp" "$samples/field_b.shp" --yield YLD_VOL_DR > "$prefix/installed.txt" ||
  fail "the installed tarvel-compare exits $? on the installed samples"
"$built_compare" "$source_samples/field_a.shp" "$source_samples/field_b.shp" --yield YLD_VOL_DR > "$prefix/built.txt" ||
  fail "the build tree's tarvel-compare exits $? on the samples"
unfolder "$samples" < "$prefix/installed.txt" > "$prefix/installed.cmp"
unfolder "$source_samples" < "$prefix/built.txt" > "$prefix/built.cmp"
grep -q 'Means' "$prefix/built.cmp" || fail "the comparison printed no means"
diff "$prefix/built.cmp" "$prefix/installed.cmp" >&2 || fail "the installed comparison differs from the build tree's"

# The desktop entry starts an installed program and shows an installed icon.
desktop=$prefix/share/applications/tarvel-statistics.desktop
[ -f "$desktop" ] || fail "share/applications/tarvel-statistics.desktop is not installed"
desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate finds fault with the desktop entry"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$prefix/bin/$exec_program" ] || fail "the desktop entry starts \"$exec_program\", which is not in bin/"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon \"$icon\" is not installed"

[ -f "$prefix/share/doc/tarvel-statistics/README.md" ] || fail "share/doc/tarvel-statistics/README.md is not installed"
echo "install test: every check passed in $prefix"

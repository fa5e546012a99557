#!/usr/bin/env bash
# Runs test binaries on a machine whose fontconfig prefers another font: a
# fontconfig file in a temporary folder points the generic families
# (sans-serif, serif, monospace) and the font names the program uses (Arial,
# MS Sans Serif, Courier New, Times New Roman) at KSV_FONTCHECK_FAMILY
# ("URW Bookman" when installed, else "DejaVu Serif"). The program asks for
# its fonts by family, so every test must pass as on any other machine.
#
#   bash tools/fontcheck.sh                      # the binaries that measure text
#   bash tools/fontcheck.sh build/bin/a_test ... # the given ones
#
# Run it after building the binaries; it exits 1 when any of them failed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

family=${KSV_FONTCHECK_FAMILY:-}
if [ -z "$family" ]; then
  if fc-list : family | grep -qx "URW Bookman"; then family="URW Bookman"; else family="DejaVu Serif"; fi
fi

if [ $# -gt 0 ]; then
  binaries=("$@")
else
  binaries=()
  for n in draw_fonts_test draw_imagecanvas_test render_overlays_test renderforms_overlays_test \
    terrainforms_mappro_test linkforms_link_test networkforms_dialogs_test networkforms_net_test \
    analysisforms_report_test analysisforms_reportcanvas_test; do
    binaries+=("build/bin/$n")
  done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ksv-fontcheck-XXXXXX")
home="$work/home"
mkdir -p "$home" "$work/cache"
trap 'rm -rf "$work"' EXIT
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  echo '  <dir>/usr/share/fonts</dir>'
  echo '  <dir>/usr/local/share/fonts</dir>'
  echo "  <cachedir>$work/cache</cachedir>"
  echo '  <cachedir>/var/cache/fontconfig</cachedir>'
  for f in sans-serif serif monospace Arial "MS Sans Serif" "Courier New" "Times New Roman"; do
    echo "  <match target=\"pattern\"><test qual=\"any\" name=\"family\"><string>$f</string></test>"
    echo "    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>$family</string></edit></match>"
  done
  echo '</fontconfig>'
} >"$work/fonts.conf"

echo "fontconfig prefers \"$family\" (sans-serif is now: $(FONTCONFIG_FILE="$work/fonts.conf" fc-match 'sans\-serif'))"
failed=()
for b in "${binaries[@]}"; do
  if [ ! -x "$b" ]; then
    echo "MISSING $b (build it first)"
    failed+=("$b")
    continue
  fi
  path=$(realpath "$b")
  if (cd build && FONTCONFIG_FILE="$work/fonts.conf" QT_QPA_PLATFORM=offscreen HOME="$home" \
        KSV_BIN_DIR="$PWD/bin" "$path" --gtest_brief=1 >"$work/log" 2>&1); then
    echo "ok      $b"
  else
    echo "FAILED  $b"
    tail -n 30 "$work/log"
    failed+=("$b")
  fi
done
if [ -n "$(ls -A "$home")" ]; then
  echo "the tests wrote into HOME:"
  (cd "$home" && find . | head -n 20)
  failed+=(HOME)
fi
[ ${#failed[@]} -eq 0 ] && echo "every binary passed with \"$family\" preferred" && exit 0
echo "${#failed[@]} failed"
exit 1

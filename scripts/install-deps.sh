#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the viewer need, when missing.
#   scripts/install-deps.sh         what `make run` and `make test` need
#   scripts/install-deps.sh fuzz    also clang and its fuzzer runtime (`make fuzz`)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin libgl-dev
  # Qt's own Polish texts for the standard file and print dialogs
  qt6-translations-l10n
  libxml2-dev libxslt1-dev xsltproc zlib1g-dev libicu-dev libssl-dev
  xvfb xauth fonts-dejavu-core
  # printing: the print system's client library and the PDF library that numbers pages
  libcups2-dev libqpdf-dev
  # the print tests' private print scheduler with its PDF queue
  cups printer-driver-cups-pdf
  # `make run` without a display: the window's title (xwininfo, xprop) and its picture
  x11-utils imagemagick
  # the window manager of the placement smoke test under Xvfb
  openbox libxcb1-dev
  # the smoke tests under Xvfb: their observer plays the user's pointer through XTEST
  libxcb-xtest0-dev
  # shell open hands documents and addresses to xdg-open
  xdg-utils
  # pdftotext reads the printed pages back in the render tests
  poppler-utils
)
for extra in "$@"; do
  case "$extra" in
    fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    *) echo "install-deps.sh: unknown set '$extra'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

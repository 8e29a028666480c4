#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, skipping what is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  locales-all
  clang libclang-rt-14-dev
  # the format check of .ci/run (tools/check-format.sh)
  clang-format
  # the faster linker the build uses when it is there
  lld
  sqlite3 libsqlite3-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libavfilter-dev libavdevice-dev libswresample-dev
  libpng-dev
  libcairo2-dev libjpeg-dev libgif-dev libtiff-dev
  # Text: font lookup and glyphs, and the fonts the program maps its faces to.
  libfontconfig-dev libfreetype-dev libfribidi-dev fonts-dejavu-core fonts-liberation fonts-wine
  # DVD authoring and the reading back of its description and folders.
  dvdauthor libxml2-utils lsdvd
  # DVD discs read through libdvdread; the test disc's subpictures and image.
  libdvdread-dev genisoimage
  # What the tests check results against: PNG files, regular expressions.
  pngcheck pcre2-utils
  # Calendar conversions the date tests check against (ICU, convertdate, hdate).
  python3-icu python3-convertdate hdate
  # The ribbon's sprite sheets are drawn by a Python script (and checked by running it).
  python3
  # The X11 display and its smoke run on a private Xvfb.
  libx11-dev libxext-dev libxinerama-dev
  # The start-up benchmark sees what clients draw through the DAMAGE extension.
  libxdamage-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils xclip imagemagick
  # Small window managers, so the smoke run also sees windows stacked by them,
  # and a compositing manager for windows shown with their alpha.
  openbox icewm fluxbox xcompmgr
  # Media: the ffmpeg command for the conversion benchmark and cross-checks.
  ffmpeg
  # The encoders the converter's profiles need beyond Debian's default build (AMR).
  libavcodec-extra
  # The player's video and audio output: the classic SDL 1.2, bound at run time.
  libsdl1.2-dev libsdl1.2debian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs what building, running and testing the tools needs on Debian, skipping what is
# already there. Runs as root, or through sudo when it is available.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libfontconfig-dev  # the dungeon editor loads the font configuration while the toolkit starts
  googletest libgtest-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool xclip openbox x11-utils x11-apps imagemagick
  time
  # The screen reader test: a D-Bus session, the accessibility bus and a Python client of it.
  dbus at-spi2-core python3-pyatspi
  e2fsprogs  # chattr, for the test of saving over an immutable file
  locales    # a German locale's definition, built by a test that puts the C library's decimal point at a comma
  acl attr   # setfacl and setfattr, for the tests that a save keeps access lists and attributes
  # The fonts the caption tests measure, each alone and together: the package's own font
  # (Liberation Sans, metric-compatible with the fonts the windows were drawn for), Debian's
  # default and the URW stand-in.
  fonts-liberation2 fonts-dejavu-core fonts-urw-base35
  # The package test: lintian as Debian checks packages, the AppStream and desktop entry
  # validators.
  lintian appstream desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

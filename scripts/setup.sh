#!/usr/bin/env bash
# Installs what building and testing Kova needs on Debian 12. Run as root to install;
# as another user it only checks and says what is missing.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config git libgtest-dev libgmock-dev libbenchmark-dev clang-format
          clang libclang-rt-14-dev lld libcpp-httplib-dev nlohmann-json3-dev chromium python3
          qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-wayland libgl-dev xvfb xauth fonts-dejavu-core
          weston xwayland
          x11-utils imagemagick xdotool trayer at-spi2-core python3-pyatspi dbus openbox dpkg-dev
          file lintian desktop-file-utils g++-mingw-w64-x86-64-posix wine64 googletest librsvg2-bin
          nsis)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Kova needs these Debian packages, which are not installed: ${missing[*]}" >&2
    echo "Run this script as root once (sudo $0), or install them with apt-get." >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"

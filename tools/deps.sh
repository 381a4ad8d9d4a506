#!/usr/bin/env bash
# deps.sh build|package|screenshots|test
# Installs the Debian packages Quovel needs and that are missing: "build" for building and
# running the keyboard, "package" for that plus building its Debian package, "screenshots"
# for building it and taking its pictures on a private X server (tools/screenshots.sh),
# "test" for all that plus everything the test suite uses.
set -euo pipefail

# libpresage: word prediction (built in where it is found); libpresage-data holds its
# English, Spanish and Italian databases.
# wamerican: the English words its database has never seen.
# libatspi2.0-dev: the suggestions read the target's text before its caret.
# libxdamage-dev: the keystroke sender sees a client redraw, its answer that it has read
# the keys sent before.
# libxext-dev: a window shows only part of itself (the dwell's fill, a row at a time).
# libfontconfig-dev: the font configuration is read ahead of the first window.
# libxext-dev: the shape extension, by which the scanning highlight's window takes no input
# and the dwell fill's window shows its rows one at a time.
build_packages=(cmake g++ qt6-base-dev qt6-svg-dev libx11-dev libxext-dev libxtst-dev
    libxdamage-dev libpresage-dev libpresage1v5 libpresage-data wamerican libatspi2.0-dev
    libspeechd-dev libfontconfig-dev)
# dpkg-shlibdeps reads the package's dependencies from the binary; CPack finds the
# binaries with file.
package_packages=(dpkg-dev file)
# The private X server with its window manager, the accessibility bus the keys are found
# on, and the tools that place the window and take the picture.
screenshot_packages=(xvfb openbox xdotool x11-utils x11-xserver-utils imagemagick xfonts-base
    dbus dbus-x11 at-spi2-core python3 python3-pyatspi)
test_packages=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang-format
    xvfb openbox xterm xdotool x11-utils x11-xserver-utils imagemagick xfonts-base
    wmctrl dbus dbus-x11 at-spi2-core python3 python3-pyatspi lintian
    appstream desktop-file-utils man-db xclip xdg-utils strace presage
    python3-gi gir1.2-gtk-3.0 kwin-x11 speech-dispatcher)

case "${1:-}" in
    build) wanted=("${build_packages[@]}") ;;
    package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
    screenshots) wanted=("${build_packages[@]}" "${screenshot_packages[@]}") ;;
    test) wanted=("${build_packages[@]}" "${package_packages[@]}" "${screenshot_packages[@]}"
                  "${test_packages[@]}") ;;
    *) echo "usage: $0 build|package|screenshots|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "deps: not root and no sudo to install ${missing[*]}" >&2; exit 1; }
    as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"

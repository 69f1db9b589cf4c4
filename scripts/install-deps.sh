#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Corvid needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
    libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    adb xvfb xauth
    # The sanitizer builds and the fuzz targets: clang, its sanitizer and libFuzzer runtimes,
    # and llvm-symbolizer for readable stacks.
    clang libclang-rt-14-dev llvm
    # Fonts the interface draws with: the icon font and a Simplified Chinese font.
    fonts-font-awesome fonts-wqy-microhei
    # Qt's own Chinese texts (the buttons of the standard boxes).
    qttranslations5-l10n
    xdotool x11-apps imagemagick
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages that building and testing Velorix needs.
# Only missing packages are fetched, so a second run takes a second or two.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtbase5-private-dev libxcb1-dev libqt5svg5-dev qtmultimedia5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n
  libopencv-dev libopencv-contrib-dev libjpeg-dev
  libcpprest-dev libssl-dev libspdlog-dev libeigen3-dev libboost-dev
  libsvgpp-dev libpolyclipping-dev libcxx-serial-dev libpotrace-dev potrace
  libbenchmark-dev
  xvfb xauth x11-utils openbox socat python3-ezdxf gdal-bin librsvg2-bin linuxcnc-uspace
  postgresql openssl
)

# The cloud client's integration test runs a local Parse server on Node.js.
# Debian's nodejs and npm only when there is none: an image may bring its own
# Node.js (with npm inside), which Debian's npm package would conflict with.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  PACKAGES+=(nodejs npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing Throwline needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev
  libgl1-mesa-dri libegl-dev libegl-mesa0 libgles-dev
  libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libstb-dev libpng-dev libturbojpeg0-dev
  libcurl4-openssl-dev libssl-dev libcli11-dev libspdlog-dev libfmt-dev
  libmeshoptimizer-dev  # stand-ins for dense meshes seen from afar
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libv4l-dev libportal-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  fonts-dejavu-core
  xvfb x11-utils imagemagick
  # the sanitizer and fuzz tree: clang 14 cannot build coroutines with ASan plus fuzzer
  # coverage ("Cannot represent a difference across sections"); 15 has no runtime package here
  clang-16 libclang-rt-16-dev
  lld  # the ci and asan presets link with it: a quarter of the time of ld.bfd
  help2man dpkg-dev file desktop-file-utils appstream
  python3  # the content-position check (scripts/check-child-indices.py) and the bench driver
  clang-format clang-tidy clang-tidy-22  # 22 skips the system headers: half the time of 16
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: not root and no sudo; install these by hand: ${PACKAGES[*]}" >&2
    exit 1
  fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

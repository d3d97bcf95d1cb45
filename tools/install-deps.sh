#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing need.
set -euo pipefail
packages=(
  # build
  cmake g++ make pkg-config ninja-build
  libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libcurl4-openssl-dev
  nlohmann-json3-dev libbrotli-dev libicu-dev libcairo2-dev
  libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing with sanitizers (clang 16: the oldest Debian clang that compiles std::expected)
  clang-16 libclang-rt-16-dev
  # tests: real window, real Secret Service, test hosts with their own authority
  xvfb xauth dbus dbus-daemon dbus-x11 gnome-keyring libsecret-tools libglib2.0-bin
  python3 openssl iproute2 imagemagick speech-dispatcher brotli ca-certificates curl
  # a window manager, so that maximizing and size hints take effect in window tests; X11 queries;
  # synthetic clicks (XTEST) for page requests that need a user gesture
  openbox x11-utils libxtst6
  # benchmarks
  nodejs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

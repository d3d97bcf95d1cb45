#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing for one use:
#   run   building and running the application (tools/run.sh)
#   test  that, and what the tests and benchmarks need (tools/test.sh)
set -euo pipefail
run_packages=(
  # build
  cmake g++ pkg-config ninja-build
  libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libcurl4-openssl-dev
  nlohmann-json3-dev libbrotli-dev libicu-dev libcairo2-dev
  # programs the shell starts: speech output, the hand-over of package installers
  speech-dispatcher xdg-utils
  # the site's certificates are checked against the system's authorities
  ca-certificates
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  # fuzzing with sanitizers (clang 16: the oldest Debian clang that compiles std::expected)
  clang-16 libclang-rt-16-dev
  # tests: real window, real Secret Service, test hosts with their own authority
  xvfb xauth dbus dbus-daemon dbus-x11 gnome-keyring libsecret-tools libglib2.0-bin
  python3 openssl iproute2 imagemagick brotli curl
  # a window manager, so that maximizing and size hints take effect in window tests; X11 queries;
  # synthetic clicks (XTEST) for page requests that need a user gesture
  openbox x11-utils libxtst6
  # the installed desktop entry is checked
  desktop-file-utils
  # benchmarks
  nodejs
)
case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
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

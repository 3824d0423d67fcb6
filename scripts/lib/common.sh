# Shared by the scripts: where things are, and how to install what is missing.
# shellcheck shell=bash

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root" || exit 1
PATH=$PATH:/usr/sbin:/sbin

step() { printf '\n== %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages of the named lists in scripts/packages that are not there yet.
install_packages() {
  local list package missing=()
  for list; do
    while read -r package; do
      [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
    done < <(sed 's/#.*//' "scripts/packages/$list.txt" | xargs -n 1)
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  step "Installing ${missing[*]}"
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures a CMake preset and builds it: all of it, or the targets that follow its name.
build_preset() {
  local preset=$1
  shift
  step "Building $preset"
  cmake --preset "$preset" --log-level=WARNING
  cmake --build --preset "$preset" ${1:+--target "$@"}
}

# Installs the pinned npm packages when the lock file is newer than they are.
install_node_packages() {
  [ node_modules/.package-lock.json -nt package-lock.json ] && return
  step "Installing the npm packages"
  # Node.js from another source than Debian brings its own npm.
  command -v npm >/dev/null || install_packages node
  npm ci --no-audit --no-fund
}

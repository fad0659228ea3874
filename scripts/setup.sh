# shellcheck shell=bash
# Set-up shared by the scripts: where the tree is, and installing what a build needs.

ZESTREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ZESTREL_ROOT

# Debian packages that building, testing and benchmarking need.
ZESTREL_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config
  libsdl1.2-dev libsdl-net1.2-dev zlib1g-dev libminizip-dev libprotobuf-dev protobuf-compiler
  cc65 libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy shellcheck valgrind
)

# Installs whichever of the packages are missing, through sudo when not root. Where apt-get is
# not available it names what is needed and fails.
zestrel_install_packages() {
  local missing=()
  local package
  for package in "${ZESTREL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! command -v apt-get >/dev/null; then
    echo "Please install these Debian packages or their equivalents: ${missing[*]}" >&2
    return 1
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "Installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# Configures and builds one preset on all cores; CI turns warnings into errors.
zestrel_build() {
  local preset=$1
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  cmake --preset "$preset" -S "$ZESTREL_ROOT" -DZESTREL_WERROR="$werror" >/dev/null
  cmake --build --preset "$preset" --parallel "$(nproc)"
  # Editors find the compile commands at the top of the tree.
  if [ "$preset" = release ]; then
    ln -sf build/release/compile_commands.json "$ZESTREL_ROOT/compile_commands.json"
  fi
}

# The C++ sources of the tree that clang-format looks after.
zestrel_sources() {
  git -C "$ZESTREL_ROOT" ls-files --cached --others --exclude-standard \
    'src/*.h' 'src/*.cc' 'tests/*.h' 'tests/*.cc' 'bench/*.cc' 'bench/*.h' |
    sed "s|^|$ZESTREL_ROOT/|"
}

# Sourced by run.sh and test.sh: installs the Debian 12 packages the project needs, and only
# when one is missing, so that a second run starts building at once.
CLAVORA_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev            # Widgets, Gui, PrintSupport
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev              # tests and benchmarks only: an independent CRC-32 and inflate
  clang libclang-rt-14-dev llvm   # libFuzzer harnesses and sanitizer runtimes
  fonts-wqy-microhei fonts-liberation2
  zbar-tools poppler-utils  # the card tests read the barcode and the PDF back
  xvfb xauth
)

clavora_install_deps() {
  local missing=() p
  for p in "${CLAVORA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

clavora_build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build build -j2
}

# Sourced by run.sh and test.sh: installs the Debian 12 packages the project needs, and only
# when one is missing, so that a second run starts building at once.
CLAVORA_PACKAGES=(
  cmake g++ make pkg-config
  ccache                  # the plain, sanitizer and fuzzer builds share most compiled objects
  qt6-base-dev            # Widgets, Gui, PrintSupport
  qt6-svg-dev             # the viewer's images and icon are drawn as SVG
  qt6-translations-l10n   # Qt's own dialogs (print, open, message box buttons) in the user's language
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev              # tests and benchmarks only: an independent CRC-32 and inflate
  clang libclang-rt-14-dev llvm   # libFuzzer harnesses and sanitizer runtimes
  fonts-wqy-microhei fonts-liberation2
  zbar-tools poppler-utils  # the card tests read the barcode and the PDF back
  xvfb xauth
  at-spi2-core python3-pyatspi dbus-x11 xdotool   # desktop tests read the window through AT-SPI
  x11-apps                # xwd: screenshots of the viewer under Xvfb
  xclip                   # the grid demo check reads the system clipboard back
  ibus ibus-libpinyin     # Chinese typed through a real pinyin input method in the desktop tests
  xdg-utils shared-mime-info desktop-file-utils   # file associations and their tests
  libsqlite3-dev          # the archive database of clavora-info --audit --db and the viewer's overview
  strace                  # the audit test that a re-audit through the database opens no key file
  dpkg-dev file           # the Debian package: CPack computes its library dependencies with them
  lintian appstream mandoc man-db   # the package's checks: lintian, metainfo, manual pages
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

# The archive audit reads key files on several threads, and the viewer's folder overview reads a
# folder on a thread of its own: their libraries and tests (archive_tests, overview_rows_tests), with the key
# readers and the presentation under them, built with ThreadSanitizer and run. Only what those
# tests need is built; the windows and the other tests are not.
clavora_thread_sanitizer_pass() {
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAVORA_SANITIZE=thread \
    -DCLAVORA_BENCH=OFF >/dev/null
  cmake --build build-tsan -j2 --target archive_tests overview_rows_tests
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j2 --no-tests=error \
    -L '^(archive_tests|overview_rows_tests)$'
}

# The libraries that read key files, and their tests, built a second time with AddressSanitizer
# and UndefinedBehaviorSanitizer and run. Their tests include the replay of every fuzz corpus
# through its harness (tests/fuzz), so each input the fuzzers kept is read again under the
# sanitizers on every run. Then the window side in a tree of its own: the platform layer, the
# grid, the key presentation, the card and the windows with their tests on the offscreen platform
# — only the programs named below, so that neither the benchmarks nor the desktop tests are built
# a second time.
CLAVORA_SANITIZER_GUI_TESTS=(
  platform_window_tests platform_dialog_tests
  grid_tests grid_screen_tests grid_input_tests
  present_tests                 # the key presentation into the grid
  card_tests                    # the card drawn on images, PDF and the printer
  app_window_tests              # the main, overview and compare windows on the offscreen platform
  replay_card_template_corpus   # the card template reader's corpus, through its harness
)

clavora_sanitizer_pass() {
  # handle_sigbus=0: the file layer catches bus errors of its mapped views itself, and its tests
  # check that any other bus error still ends the process as it would without the sanitizer.
  local asan=detect_leaks=1:abort_on_error=1:handle_sigbus=0 ubsan=print_stacktrace=1
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAVORA_GUI=OFF \
    -DCLAVORA_SANITIZE=address,undefined -DCLAVORA_BENCH=OFF >/dev/null
  cmake --build build-asan -j2
  ASAN_OPTIONS=$asan UBSAN_OPTIONS=$ubsan ctest --test-dir build-asan --output-on-failure -j2

  # -O1 with the least debug information (functions and lines, what a sanitizer's report
  # shows): these sources pull in Qt's headers, and the build time is what this pass costs.
  cmake -S . -B build-asan-gui -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCLAVORA_SANITIZE=address,undefined -DCLAVORA_BENCH=OFF >/dev/null
  cmake --build build-asan-gui -j2 --target "${CLAVORA_SANITIZER_GUI_TESTS[@]}"
  local programs
  programs="^($(IFS='|'; echo "${CLAVORA_SANITIZER_GUI_TESTS[*]}"))\$"
  # The font configuration library keeps its caches for the life of the process (fuzz/lsan.supp).
  ASAN_OPTIONS=$asan UBSAN_OPTIONS=$ubsan LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp \
    ctest --test-dir build-asan-gui -L "$programs" --output-on-failure -j2 --no-tests=error
}

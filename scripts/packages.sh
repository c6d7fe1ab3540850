# Debian packages, by what needs them. Sourced by the start and test scripts.
BUILD_PACKAGES=(cmake g++ make ninja-build pkg-config libncurses-dev)
TEST_PACKAGES=(googletest libgtest-dev)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
QT_PACKAGES=(qt6-base-dev qt6-svg-dev libxcb1-dev libxcb-keysyms1-dev libx11-dev)
E2E_PACKAGES=(xvfb xdotool x11-utils imagemagick xterm openbox xclip tmux python3 dbus-bin
              python3-dbus python3-gi dbus-daemon xdg-desktop-portal)
# The Debian package (cpack -G DEB, dpkg-shlibdeps) and the checks of the
# desktop entry, the metainfo, the man page and the icon's renderings.
PACKAGE_PACKAGES=(dpkg-dev desktop-file-utils appstream man-db librsvg2-bin)
# Benchmarks and their peers (bench/, -DTALLYWICK_BENCH=ON): benchmark-only.
BENCH_PACKAGES=(libbenchmark-dev libmuparser-dev hyperfine bc qalc speedcrunch qalculate-gtk xvfb
                libx11-dev time linux-perf valgrind libxtst-dev libxdamage-dev openbox xterm
                x11-utils)
# Reliability checks in CI: the golden transcripts under memcheck.
RELIABILITY_PACKAGES=(valgrind)

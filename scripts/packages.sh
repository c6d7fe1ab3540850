# Debian packages, by what needs them. Sourced by the start and test scripts.
BUILD_PACKAGES=(cmake g++ make ninja-build pkg-config libncurses-dev)
TEST_PACKAGES=(googletest libgtest-dev)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
QT_PACKAGES=(qt6-base-dev qt6-svg-dev libxcb1-dev libxcb-keysyms1-dev libx11-dev)
E2E_PACKAGES=(xvfb xdotool x11-utils imagemagick xterm openbox xclip tmux python3 dbus-bin
              python3-dbus python3-gi)
# Benchmarks and their peers (bench/, -DTALLYWICK_BENCH=ON): benchmark-only.
BENCH_PACKAGES=(libbenchmark-dev libmuparser-dev hyperfine bc qalc speedcrunch qalculate-gtk xvfb
                libx11-dev time linux-perf valgrind)
# Reliability checks in CI: the golden transcripts under memcheck.
RELIABILITY_PACKAGES=(valgrind)

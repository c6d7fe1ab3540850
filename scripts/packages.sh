# Debian packages, by what needs them. Sourced by the start and test scripts.
BUILD_PACKAGES=(cmake g++ make ninja-build pkg-config)
TEST_PACKAGES=(googletest libgtest-dev)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
QT_PACKAGES=(qt6-base-dev libxcb1-dev libxcb-keysyms1-dev libx11-dev)
E2E_PACKAGES=(xvfb xdotool x11-utils imagemagick xterm openbox xclip)

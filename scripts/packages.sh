# Debian packages, by what needs them. Sourced by the start and test scripts.
BUILD_PACKAGES=(cmake g++ make ninja-build pkg-config)
TEST_PACKAGES=(googletest libgtest-dev)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

#!/usr/bin/env bash
# Builds Tallywick and runs every test. Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
# The desktop program's tests need Qt; its end-to-end tests an X server
# (Xvfb), a window manager and the X tools that drive them; the package's
# tests Debian's packaging tools and the metadata validators.
scripts/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${QT_PACKAGES[@]}" "${E2E_PACKAGES[@]}" \
  "${PACKAGE_PACKAGES[@]}"

# Explicit options: the start script may have configured build/ without
# tests, and a configuration made before Qt was installed keeps Qt off.
cmake --preset default -DTALLYWICK_TESTS=ON -DTALLYWICK_QT=ON
cmake --build --preset default
ctest --preset default --no-tests=error

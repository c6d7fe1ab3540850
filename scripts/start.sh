#!/usr/bin/env bash
# Builds Tallywick and starts it. Installs what it needs on Debian 12.
# Extra arguments go to the program; without any, it evaluates an example.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/deps.sh "${BUILD_PACKAGES[@]}"

cmake --preset default -DTALLYWICK_TESTS=OFF >/dev/null
cmake --build --preset default --target tallywick
if [ $# -eq 0 ]; then
  set -- -e '2*(3+4)' -e 'sqrt(2)>r' -e 'r^2' --format '%.17g'
  echo "tallywick $*"
fi
exec build/tallywick "$@"

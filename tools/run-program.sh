#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Builds only the
# program, into the same folder as the tests, whatever an earlier run left there.
# This is the GCC build (CI builds with both compilers): a warning of GCC's fails it
# too, so that neither compiler warns. QV_WERROR=OFF lets one through.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
QV_WERROR="${QV_WERROR:-ON}" QV_TARGETS=quenvar bash tools/build.sh build -DQV_SANITIZE=OFF -DQV_BUILD_FUZZ=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec ./build/bin/quenvar "$@"

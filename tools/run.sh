#!/usr/bin/env bash
# Sets up a fresh machine, builds Korvan and starts it. Arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh
. tools/app-env.sh
./tools/build.sh --target "$KORVAN_APP_TARGET"

exec "$KORVAN_APP" "$@"

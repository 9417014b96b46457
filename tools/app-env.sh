# Sourced by the scripts that build or start the app: its target and where the build puts it.
build_dir="${KORVAN_BUILD_DIR:-build}"
KORVAN_APP_TARGET=korvan_core_Standalone
KORVAN_APP="$PWD/$build_dir/korvan_core_artefacts/Release/Standalone/Korvan"

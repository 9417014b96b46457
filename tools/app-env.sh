# Sourced by the scripts that build or start the app: its target and where the build puts it.
# The build folder may be given relative to the checkout or as an absolute path.
build_dir="${KORVAN_BUILD_DIR:-build}"
case "$build_dir" in
    /*) ;;
    *) build_dir="$PWD/$build_dir" ;;
esac
KORVAN_APP_TARGET=korvan_core_Standalone
KORVAN_APP="$build_dir/korvan_core_artefacts/Release/Standalone/Korvan"

# Shared by build-windows.sh and test-windows.sh (sourced): configures and builds the Windows x64
# cross build in folder $1 with the cross-built dependencies in $2, further cmake options after.
kavor_windows_build ()
{
    local folder="$1" deps="$2"
    shift 2
    bash "$root/scripts/windows-deps.sh" "$deps"
    cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwW64.cmake" -DKAVOR_WINDOWS_DEPS="$deps/prefix" "$@"
}

#!/usr/bin/env bash
# Installs the cross tools for the Windows x64 build (only those missing) and cross-builds the
# libraries Debian's JUCE leaves to the system (libjpeg-turbo, libpng) and GoogleTest as static
# libraries from Debian's own source packages, into a folder of the build tree:
#
#   scripts/windows-deps.sh <folder>     ->  <folder>/prefix/{include,lib}
#
# A second run with the same sources finds the stamp files and returns at once.
#
# The source packages come through a private apt configuration kept inside <folder>/apt (a
# deb-src copy of the machine's own Debian sources, its own package lists and cache): the
# machine's apt configuration and lists are left as they are.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$(mkdir -p "${1:?usage: windows-deps.sh <folder>}" && cd "$1" && pwd)"
prefix="$deps/prefix"
toolchain="$root/cmake/MingwW64.cmake"
jobs="${KAVOR_JOBS:-3}"

bash "$root/scripts/install-deps.sh" \
    cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev googletest

# Each library is rebuilt when this script or the source package's version changes.
stamp_of ()
{
    echo "$prefix/.$1-$(sha1sum "${BASH_SOURCE[0]}" "$toolchain" | sha1sum | cut -c1-12)"
}

apt_dir="$deps/apt"
private_apt=(-o "Dir::Etc::SourceList=$apt_dir/none.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")

# Fetches and unpacks the source package into $deps/src/<package>; prints the folder.
fetch_source ()
{
    local package="$1"

    if [ ! -d "$apt_dir/lists" ] || [ -z "$(find "$apt_dir/lists" -name '*_Sources*' -print -quit)" ]; then
        mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
        : > "$apt_dir/none.list"
        # The machine's Debian sources (deb822 files and one-line lists), as source entries.
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] && sed 's/^Types:.*$/Types: deb-src/' "$file" > "$apt_dir/sources.list.d/$(basename "$file")"
        done
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$file" ] && sed -n 's/^deb /deb-src /p' "$file" > "$apt_dir/sources.list.d/$(basename "$file").list"
        done
        apt-get "${private_apt[@]}" update -qq >&2
    fi

    local folder="$deps/src/$package"
    if [ ! -d "$folder" ]; then
        # Newest first; a mirror may list a version whose files it no longer serves.
        local version
        for version in $(apt-cache "${private_apt[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -r -V -u); do
            rm -rf "$deps/src/fetch" && mkdir -p "$deps/src/fetch"
            if (cd "$deps/src/fetch" && apt-get "${private_apt[@]}" source -qq --download-only "$package=$version" >&2 \
                    && dpkg-source --no-check -x ./*.dsc unpacked >&2); then
                mv "$deps/src/fetch/unpacked" "$folder"
                break
            fi
            echo "The source of $package $version could not be fetched; trying an older one" >&2
        done
        rm -rf "$deps/src/fetch"
        if [ ! -d "$folder" ]; then
            echo "No source of $package could be fetched" >&2
            return 1
        fi
    fi
    echo "$folder"
}

configure_and_build ()
{
    local source="$1" build="$2" target="$3"
    shift 3
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev "$@" >/dev/null
    cmake --build "$build" --parallel "$jobs" --target "$target" >/dev/null
}

mkdir -p "$prefix/include" "$prefix/lib"

# libjpeg-turbo: the library only (no SIMD: that needs nasm; JUCE decodes small images only).
if [ ! -f "$(stamp_of jpeg)" ]; then
    source="$(fetch_source libjpeg-turbo)" || exit 1
    configure_and_build "$source" "$deps/build/jpeg" jpeg-static \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    cp "$deps/build/jpeg/libjpeg.a" "$prefix/lib/"
    cp "$source/jpeglib.h" "$source/jmorecfg.h" "$source/jerror.h" "$source/jpegint.h" "$prefix/include/"
    # JUCE asks for the library's internals (JPEG_INTERNALS, hence jpegint.h), and its JPEG code
    # names jpeglib's own 'boolean' type. Windows' rpcndr.h, read first through <windows.h>,
    # declares a global 'boolean' of the same type (unsigned char), and the Windows jconfig.h
    # then skips the library's typedef: keep it unconditional, it lives in JUCE's namespace.
    sed 's/^#ifndef __RPCNDR_H__.*$/#if 1/' "$deps/build/jpeg/jconfig.h" > "$prefix/include/jconfig.h"
    grep -q 'typedef unsigned char boolean;' "$prefix/include/jconfig.h"
    touch "$(stamp_of jpeg)"
fi

# libpng, on mingw-w64's zlib.
if [ ! -f "$(stamp_of png)" ]; then
    source="$(fetch_source libpng1.6)" || exit 1
    configure_and_build "$source" "$deps/build/png" png_static \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
    cp "$deps/build/png/libpng16.a" "$prefix/lib/libpng.a"
    cp "$source/png.h" "$source/pngconf.h" "$deps/build/png/pnglibconf.h" "$prefix/include/"
    touch "$(stamp_of png)"
fi

# GoogleTest from Debian's googletest package (its sources in /usr/src/googletest).
if [ ! -f "$(stamp_of gtest)" ]; then
    configure_and_build /usr/src/googletest "$deps/build/gtest" all \
        -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
    cmake --install "$deps/build/gtest" >/dev/null
    touch "$(stamp_of gtest)"
fi

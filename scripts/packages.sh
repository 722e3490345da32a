# Sourced by the other scripts: the Debian packages each job needs, and how to get the missing ones.

build_packages=(g++ cmake ninja-build ccache googletest libbenchmark-dev libpng-dev libgif-dev libjpeg62-turbo-dev)
test_packages=(clang-format libtiff-tools python3-pil python3-olefile imagemagick)
windows_packages=(g++-mingw-w64-i686-posix mingw-w64-tools libwine-dev wine wine32:i386)
fuzz_packages=(clang-19 libclang-rt-19-dev llvm)

install_missing() {
    local package missing=() as_root=()
    for package in "$@"; do
        [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0

    echo "Installing ${missing[*]}" >&2
    [ "$(id -u)" = 0 ] || as_root=(sudo)
    [[ "${missing[*]}" != *:i386* ]] || "${as_root[@]}" dpkg --add-architecture i386
    "${as_root[@]}" apt-get update -qq >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

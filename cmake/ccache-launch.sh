#!/bin/sh
# Compiler launcher: runs the compiler through ccache with the settings every
# build of this tree shares (a clean clone in another folder included).
# usage: ccache-launch.sh CCACHE SOURCE_DIR COMPILER ARGS...
#
# Each object that uses a precompiled header would make ccache hash the whole
# header (about 300 MB) to look it up, seconds per object. With a checksum file
# beside it ccache hashes that instead; it is written here, in the same build
# step as the header, so no compile ever sees an old one. Entries cached before
# the checksum files name the header itself and would be hashed on every hit:
# the namespace keeps them apart.
ccache=$1
export CCACHE_BASEDIR="$2"
shift 2
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_PCH_EXTSUM=true
export CCACHE_NAMESPACE=velorix-pchsum
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
case $out in
  *.gch)
    rm -f "$out.sum"
    "$ccache" "$@" || exit $?
    sha1sum < "$out" > "$out.sum.tmp" && mv "$out.sum.tmp" "$out.sum"
    ;;
  *)
    exec "$ccache" "$@"
    ;;
esac

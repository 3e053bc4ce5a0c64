#!/bin/sh
# Compiler launcher: runs the compiler through ccache with the settings every
# build of this tree shares (a clean clone in another folder included).
# usage: ccache-launch.sh CCACHE SOURCE_DIR COMPILER ARGS...
#
# Each object that uses a precompiled header would make ccache hash the whole
# header (about 300 MB) to look it up, seconds per object. With a checksum file
# beside it ccache hashes that instead; it is written here, in the same build
# step as the header, so no compile ever sees an old one. The header itself
# holds its folder's paths, so one compiled in another clone differs byte for
# byte: the checksum is taken of what the header is made from (the command
# line and every file it read, named relative to the clone), which is the same
# in every clone, so their objects find each other in the cache. Entries cached
# before the checksum files name the header itself and would be hashed on
# every hit: the namespace keeps them apart.
ccache=$1
root=$2
# the clone's folder as a literal in sed's patterns
root_re=$(printf '%s' "$root" | sed 's/[][\\.*^$|]/\\&/g')
export CCACHE_BASEDIR="$root"
shift 2
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_PCH_EXTSUM=true
export CCACHE_NAMESPACE=velorix-pchsum
out=
dep=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  [ "$prev" = "-MF" ] && dep=$arg
  prev=$arg
done
case $out in
  *.gch)
    rm -f "$out.sum"
    "$ccache" "$@" || exit $?
    {
      "$1" --version | head -n 1
      printf '%s\n' "$@" | sed "s|$root_re/||g"
      # The dependency file lists every file read, one or more to a line;
      if [ -n "$dep" ] && [ -f "$dep" ]; then
        # ccache writes them relative to the build folder, the compiler as given:
        # both are made whole, then named relative to the clone.
        sed -e 's/\\$//' -e 's/^[^:]*: *//' "$dep" | tr ' ' '\n' | sed '/^$/d' |
          xargs realpath -s | xargs sha1sum | sed "s|  $root_re/|  |"
      else
        sha1sum < "$out"
      fi
    } | sha1sum > "$out.sum.tmp" && mv "$out.sum.tmp" "$out.sum"
    ;;
  *)
    exec "$ccache" "$@"
    ;;
esac

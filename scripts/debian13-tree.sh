# Debian 13 (trixie) trees for the Debian 13 tier, sourced by scripts/test-debian13.
#
# A tree is a minimal Debian 13 made by debootstrap from the archive this
# machine's apt uses, with the machine's own apt settings (those no package
# installed) copied in, so that apt inside reaches the same archive the same
# way. Trees are made afresh for every run; what is kept between runs is only
# what apt checks again anyway: the downloaded .deb files, by their archive
# hashes, in $debian13_cache (absent or empty, it is filled again).

debian13_cache=${KORDEX_DEBIAN13_CACHE:-/var/cache/kordex-debian13}

# The URI of the host's stanza or line for SUITE, from its deb822 sources or
# its one-line sources.list.
host_archive() {
  local suite=$1 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v suite="$suite" '
      /^[[:space:]]*$/ { if (found && uri != "") { print uri; exit } uri = ""; found = 0; next }
      tolower($1) == "uris:" { uri = $2 }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == suite) found = 1 }
      END { if (found && uri != "") print uri }' "$file" | head -n 1
  done | head -n 1
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v suite="$suite" '$1 == "deb" { for (i = 3; i <= NF; i++) if ($i == suite) { print $(i - 1); exit } }' "$file"
  done | head -n 1
}

debian13_mirror() {
  local uri
  uri=$(host_archive bookworm | head -n 1)
  echo "${uri:-http://deb.debian.org/debian}"
}

debian13_security_mirror() {
  local uri
  uri=$(host_archive bookworm-security | head -n 1)
  echo "${uri:-http://deb.debian.org/debian-security}"
}

# Refuses to remove a folder that something is still mounted under (a tree is
# only ever mounted inside a mount namespace of its own, which ends with its run).
remove_tree() {
  local tree=$1
  [ -e "$tree" ] || return 0
  if findmnt -rn -o TARGET | grep -q "^$(realpath "$tree")/"; then
    echo "debian13: $tree still has mounts; not removing it" >&2
    return 1
  fi
  rm -rf --one-file-system "$tree"
}

# make_tree DIR: a fresh minimal Debian 13 in DIR whose apt reaches the archive.
make_tree() {
  local tree=$1 mirror security file
  mirror=$(debian13_mirror)
  security=$(debian13_security_mirror)
  remove_tree "$tree"
  mkdir -p "$debian13_cache/debootstrap" "$debian13_cache/archives" "$(dirname "$tree")"
  # debootstrap writes its downloads straight into the cache: one at a time.
  if ! flock "$debian13_cache/debootstrap" \
    debootstrap --variant=minbase --cache-dir="$debian13_cache/debootstrap" trixie "$tree" "$mirror" \
    >"$tree.debootstrap.log" 2>&1; then
    tail -n 30 "$tree.debootstrap.log" >&2
    echo "debian13: debootstrap of trixie from $mirror failed" >&2
    return 1
  fi
  rm -f "$tree/etc/apt/sources.list"
  cat >"$tree/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: $mirror
Suites: trixie trixie-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  # The machine's own apt settings: a proxy, an archive that needs no fresh
  # Release dates, index targets left out. Those a package installed belong to
  # that package, which the tree has or has not.
  for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/* /etc/apt/auth.conf /etc/apt/auth.conf.d/*; do
    [ -f "$file" ] || continue
    dpkg-query -S "$file" >/dev/null 2>&1 && continue
    mkdir -p "$tree$(dirname "$file")"
    cp "$file" "$tree$file"
  done
  cp /etc/resolv.conf "$tree/etc/resolv.conf"
  cp /etc/hosts "$tree/etc/hosts"
}

# in_tree DIR COMMAND...: runs the command as root inside the tree, the tree
# bound onto itself, with /proc, /dev, /dev/pts, /sys and a /dev/shm of its
# own mounted. The mounts are made in a mount namespace of the command's own,
# so they end with it, however it ends (a failure, a signal, the machine's
# timeout), and the host never sees them.
in_tree() {
  local tree=$1
  shift
  unshare --mount --propagation private -- bash -c '
    set -e
    tree=$1
    shift
    # The tree its own mount point: unshare, which the screen-reader test
    # uses for a process list of its own, refuses a root that is not one.
    mount --bind "$tree" "$tree"
    mount -t proc proc "$tree/proc"
    mount -t sysfs sysfs "$tree/sys"
    mount --bind /dev "$tree/dev"
    mount --bind /dev/pts "$tree/dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$tree/dev/shm"
    exec chroot "$tree" "$@"' in-tree "$tree" \
    env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${http_proxy:+http_proxy="$http_proxy"} ${https_proxy:+https_proxy="$https_proxy"} \
    ${no_proxy:+no_proxy="$no_proxy"} "$@"
}

# end_tree_processes DIR: ends what a command in the tree left running (a
# daemon of a desktop session whose test was killed at its time limit), by
# process id, each found by its root folder being the tree.
end_tree_processes() {
  local tree pid left=()
  tree=$(realpath "$1")
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$tree" ] && left+=("${pid#/proc/}")
  done
  ((${#left[@]})) || return 0
  echo "debian13: ending what was left running in $tree: ${left[*]}" >&2
  kill "${left[@]}" 2>/dev/null || true
  sleep 2
  kill -KILL "${left[@]}" 2>/dev/null || true
}

# The downloaded packages: the cache's into the tree before apt runs there, and
# the tree's new ones back into the cache after (each whole, by a rename).
restore_archives() {
  local tree=$1 deb target
  mkdir -p "$tree/var/cache/apt/archives"
  for deb in "$debian13_cache"/archives/*.deb; do
    [ -f "$deb" ] || continue
    target=$tree/var/cache/apt/archives/$(basename "$deb")
    [ -e "$target" ] || ln "$deb" "$target" 2>/dev/null || cp "$deb" "$target"
  done
}

# keep_archives TREE [prune]: with prune, after apt has dropped from the tree
# the versions the archive no longer offers (autoclean), the cache keeps only
# what the tree holds, so that it does not grow with every update.
keep_archives() {
  local tree=$1 prune=${2:-} deb name
  for deb in "$tree"/var/cache/apt/archives/*.deb; do
    [ -f "$deb" ] || continue
    name=$(basename "$deb")
    [ -e "$debian13_cache/archives/$name" ] && continue
    cp "$deb" "$debian13_cache/archives/.$name.part" && mv "$debian13_cache/archives/.$name.part" "$debian13_cache/archives/$name"
  done
  [ "$prune" = prune ] || return 0
  in_tree "$tree" apt-get autoclean -qq
  for deb in "$debian13_cache"/archives/*.deb; do
    [ -f "$deb" ] || continue
    [ -e "$tree/var/cache/apt/archives/$(basename "$deb")" ] || rm -f "$deb"
  done
}

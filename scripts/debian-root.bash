# Makes and enters a fresh minimal Debian root, for scripts/measure-first-run and .ci/run (bash,
# sourced; they run as root). A root is a minbase debootstrap of one Debian release from this
# machine's Debian archive, with git and sudo, as a newcomer's fresh machine would be.
#
#   debian_codename 13                 prints trixie (12 bookworm, 13 trixie)
#   make_debian_root ROOT RELEASE LOG  makes ROOT (it must not exist); its output goes to LOG
#   mount_debian_root ROOT [--host-x]  mounts /proc, /sys and /dev in it, and with --host-x the
#                                      folder of this machine's X server sockets
#   unmount_debian_root                undoes that; safe to call more than once, and from a trap
#   in_debian_root ROOT COMMAND...     runs COMMAND in it as its root, with a clean environment

debian_codename() {
    case "$1" in
    12) echo bookworm ;;
    13) echo trixie ;;
    *)
        echo "debian-root: Debian $1 is not one of 12 and 13" >&2
        return 2
        ;;
    esac
}

# The URI of this machine's archive for SUITE (its own codename, or that with -security), from
# the sources apt reads; empty where it has none.
host_archive() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt-get indextargets --format '$(REPO_URI) $(CODENAME)' 'Created-By: Packages' |
        awk -v suite="$codename$1" '$2 == suite { print $1; exit }'
}

make_debian_root() {
    local root=$1 codename log=$3 main security
    codename=$(debian_codename "$2")
    main=$(host_archive "")
    security=$(host_archive -security)
    [ -n "$main" ] || {
        echo "debian-root: this machine's apt sources name no Debian archive of its own release" >&2
        return 2
    }
    [ ! -e "$root" ] || {
        echo "debian-root: $root exists already" >&2
        return 2
    }
    mkdir -p "$(dirname "$root")"
    debootstrap --variant=minbase "$codename" "$root" "$main" >"$log" 2>&1 || {
        tail -n 15 "$log" >&2
        return 1
    }
    # Debian's archive only: the root must not depend on what else this machine's apt reads.
    {
        echo "deb $main $codename main"
        echo "deb $main $codename-updates main"
        [ -z "$security" ] || echo "deb $security $codename-security main"
    } >"$root/etc/apt/sources.list"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    local status=0
    mount_debian_root "$root" || return
    in_debian_root "$root" sh -c \
        'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get -y install git sudo' \
        >>"$log" 2>&1 || status=$?
    unmount_debian_root
    [ $status -eq 0 ] || tail -n 15 "$log" >&2
    return $status
}

debian_root_mounts=()
mount_debian_root() {
    local root=$1 host_x=${2:-} target
    # A mount left by a killed run would be mounted twice, and emptied with a removed root.
    if grep -qF " $root/" /proc/self/mounts; then
        echo "debian-root: something is still mounted below $root; unmount it first" >&2
        return 2
    fi
    for target in proc sys dev; do
        mkdir -p "$root/$target"
    done
    mount -t proc proc "$root/proc" || return
    debian_root_mounts+=("$root/proc")
    mount -t sysfs sysfs "$root/sys" || return
    debian_root_mounts+=("$root/sys")
    mount --rbind /dev "$root/dev" || return
    debian_root_mounts+=("$root/dev")
    mount --make-rslave "$root/dev" || return
    # Without it, X servers started in the root keep their sockets to themselves: one that found
    # this machine's socket in its way would remove it.
    if [ "$host_x" = --host-x ]; then
        mkdir -p /tmp/.X11-unix "$root/tmp/.X11-unix"
        mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" || return
        debian_root_mounts+=("$root/tmp/.X11-unix")
    fi
}

unmount_debian_root() {
    local i
    for ((i = ${#debian_root_mounts[@]} - 1; i >= 0; i--)); do
        umount -l -- "${debian_root_mounts[i]}" 2>/dev/null || true
    done
    debian_root_mounts=()
}

in_debian_root() {
    local root=$1
    shift
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}

#!/usr/bin/env bash
# The second Win32 implementation for the tests: a Debian 13 (trixie) root
# with Wine 10, made with debootstrap and kept outside the checkout (see
# docs/wine.md for why), in which ./dev runs the win and e2e tiers over the
# programs built on the host.
#
#   tools/wine10-root.sh ensure          make the root, or bring one up to date
#   tools/wine10-root.sh run DIR... -- COMMAND [ARG...]
#                                         run COMMAND in the root, with each DIR
#                                         bound at its own path
#   tools/wine10-root.sh path            print where the root lives
#
# Needs root (debootstrap, mount, chroot). MIRVEX_WINE10_ROOT moves the root,
# MIRVEX_DEBIAN_MIRROR picks the mirror (default: the first Debian archive
# the host's own apt sources name).
#
# `run` works in a mount namespace of its own: the proc, dev, sys, /tmp and
# DIR mounts exist for its processes only, are taken down when COMMAND ends
# (whatever way it ends, and by the kernel once the namespace's last process
# has gone), and are never seen on the host, so nothing is left mounted
# under the root. Processes COMMAND leaves behind in the root are ended by
# their PIDs.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WINE10_ROOT=${MIRVEX_WINE10_ROOT:-/var/cache/mirvex/debian13-wine10}
SUITE=trixie
# Wine and what the win and e2e tiers run beside it. Nothing that builds:
# the programs are built once, on the host, and the same bytes are tested.
ROOT_PACKAGES=(
    wine wine64 xvfb xdotool x11-utils x11-xserver-utils
    fonts-nanum fonts-noto-cjk fonts-dejavu-core fonts-liberation fonts-wine
    locales python3 python3-jsonschema python3-yaml openssl procps psmisc
    ca-certificates
)
# Several monitors that Wine 10 places apart: an Xorg server whose dummy
# driver has one RandR output per monitor (tests/e2e/test_monitors.py).
ROOT_PACKAGES+=(xserver-xorg-core xserver-xorg-video-dummy)
# The libraries Wine 10's X11 driver and fonts load at run time (Debian has
# them as recommendations, which the root does without).
ROOT_PACKAGES+=(
    libxrandr2 libxinerama1 libxi6 libxcursor1 libxcomposite1 libxrender1 libxext6
    libxfixes3 libxxf86vm1 libfontconfig1 libfreetype6 libgnutls30t64
)
ROOT_LOCALES=(en_US.UTF-8 ko_KR.UTF-8 ja_JP.UTF-8 de_DE.UTF-8 fi_FI.UTF-8 kok_IN)
# Written last by `ensure`: the packages and locales the root holds.
STAMP=$WINE10_ROOT/.mirvex-root

# shellcheck source=tools/apt-lock.sh
source "$HERE/apt-lock.sh"

say() { printf '%s\n' "wine10-root: $*" >&2; }

# The first Debian archive in the host's apt sources (one-line or deb822).
host_mirror() {
    local uri
    uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -oE '(URIs:[[:space:]]*|^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?)https?://[^[:space:]]+/debian/?([[:space:]]|$)' |
        grep -oE 'https?://[^[:space:]]+' | head -n 1) || true
    echo "${uri:-http://deb.debian.org/debian}"
}

wanted_stamp() {
    printf 'suite %s\npackages %s\nlocales %s\n' "$SUITE" "${ROOT_PACKAGES[*]}" \
        "${ROOT_LOCALES[*]}"
}

# One lock for the root, shared by the runs that use it and taken alone by
# the one that changes it.
lock_root() { # shared|exclusive
    mkdir -p "$(dirname "$WINE10_ROOT")"
    exec 9>"$WINE10_ROOT.lock"
    if ! flock -n "--$1" 9; then
        say "waiting for another run that uses or changes $WINE10_ROOT"
        flock "--$1" 9
    fi
}

# --- mounts and processes inside the private namespace ----------------------

MOUNTED=()
# Runs inside `unshare --mount`: mounts what the root needs, runs the
# command in it, then ends what it left running and unmounts.
inside() { # binds... -- command...
    local binds=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        binds+=("$1")
        shift
    done
    shift
    trap inside_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    mount_in proc -t proc proc
    mount_in dev --rbind /dev
    mount_in sys --rbind /sys
    # The host's /tmp: X displays, their locks and Wine's server folders
    # are seen by both sides, so neither takes a display number in use.
    mount_in tmp --bind /tmp
    local dir
    for dir in "${binds[@]}"; do
        mount_in "${dir#/}" --bind "$dir"
    done
    # A clean environment but for the project's own settings; Python
    # leaves no byte code of its own version in the checkout.
    local env=(HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" PYTHONDONTWRITEBYTECODE=1
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin) name
    for name in $(compgen -e); do
        [[ $name == MIRVEX_* || $name == CI ]] && env+=("$name=${!name}")
    done
    # In the background and waited for, so that a signal to this script
    # runs its clean-up at once rather than after the command.
    chroot "$WINE10_ROOT" /usr/bin/env -i "${env[@]}" "$@" &
    local rc=0
    wait $! || rc=$?
    return $rc
}

mount_in() { # path inside the root, mount arguments...
    local target=$WINE10_ROOT/$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    MOUNTED+=("$target")
    # Nothing mounted here reaches the host's mounts, whatever the host's
    # propagation.
    mount --make-rprivate "$target"
}

inside_cleanup() {
    local rc=$?
    trap - EXIT INT TERM
    end_leftovers
    local i
    for ((i = ${#MOUNTED[@]} - 1; i >= 0; i--)); do
        umount -R "${MOUNTED[$i]}" 2>/dev/null || umount -R -l "${MOUNTED[$i]}" || true
    done
    exit $rc
}

# Processes in this namespace whose root is the Debian 13 root: what the
# command started and left running (a Wine server, an Xvfb).
leftovers() {
    local own root pid
    own=$(readlink /proc/self/ns/mnt)
    root=$(readlink -f "$WINE10_ROOT")
    for pid in /proc/[0-9]*; do
        pid=${pid#/proc/}
        [ "$pid" = $$ ] && continue
        [ "$(readlink "/proc/$pid/ns/mnt" 2>/dev/null)" = "$own" ] || continue
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] || continue
        echo "$pid"
    done
}

end_leftovers() {
    local pids
    pids=$(leftovers)
    [ -n "$pids" ] || return 0
    say "ending what the run left in the root: ${pids//$'\n'/ }"
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null || true
    for _ in $(seq 1 50); do
        pids=$(leftovers)
        [ -n "$pids" ] || return 0
        sleep 0.1
    done
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
}

# Runs a command in the root in a namespace of its own.
in_root() { # binds... -- command...
    unshare --mount --propagation private -- "$HERE/wine10-root.sh" __inside "$@"
}

# --- making the root ----------------------------------------------------

# apt-get in the root, once no other installation holds the root's locks.
root_apt_get() {
    APT_LOCKS=("$WINE10_ROOT/var/lib/dpkg/lock-frontend" "$WINE10_ROOT/var/lib/dpkg/lock"
        "$WINE10_ROOT/var/lib/apt/lists/lock" "$WINE10_ROOT/var/cache/apt/archives/lock")
    wait_for_apt
    in_root -- env DEBIAN_FRONTEND=noninteractive apt-get \
        -o DPkg::Lock::Timeout="$APT_LOCK_WAIT" "$@"
}

make_root() {
    local mirror new
    mirror=${MIRVEX_DEBIAN_MIRROR:-$(host_mirror)}
    new=$WINE10_ROOT.new
    rm -rf --one-file-system "$new"
    say "making a Debian 13 root in $WINE10_ROOT from $mirror (a few minutes, once)"
    # In a mount namespace of its own: the proc and sys it mounts in the
    # new root go with it, however it ends.
    if ! unshare --mount --propagation private -- debootstrap --variant=minbase "$SUITE" "$new" \
        "$mirror" >"$new.log" 2>&1; then
        tail -n 20 "$new.log" >&2
        say "debootstrap failed; its log is $new.log"
        return 1
    fi
    rm -f "$new.log"
    # A half-made root never counts: it takes the name only once whole.
    mv "$new" "$WINE10_ROOT"
}

ensure() {
    command -v debootstrap >/dev/null || {
        say "debootstrap is not installed (./dev installs it)"
        return 1
    }
    lock_root exclusive
    [ -x "$WINE10_ROOT/usr/bin/apt-get" ] || make_root
    if [ "$(cat "$STAMP" 2>/dev/null)" = "$(wanted_stamp)" ]; then
        return 0
    fi
    rm -f "$STAMP"
    say "installing Wine 10 and the tiers' tools into $WINE10_ROOT"
    cp -L /etc/resolv.conf "$WINE10_ROOT/etc/resolv.conf" 2>/dev/null || true
    in_root -- dpkg --configure -a
    root_apt_get update -qq
    root_apt_get install -y -qq --no-install-recommends "${ROOT_PACKAGES[@]}" >/dev/null
    local l
    for l in "${ROOT_LOCALES[@]}"; do
        grep -q "^${l} UTF-8\$" "$WINE10_ROOT/etc/locale.gen" ||
            echo "${l} UTF-8" >>"$WINE10_ROOT/etc/locale.gen"
    done
    in_root -- locale-gen >/dev/null
    in_root -- apt-get clean
    wanted_stamp >"$STAMP"
}

run() { # binds... -- command...
    [ -f "$STAMP" ] || {
        say "the root $WINE10_ROOT is not made yet: run '$0 ensure' first"
        return 1
    }
    lock_root shared
    # One process from here on: a signal to this PID reaches the clean-up.
    exec unshare --mount --propagation private -- "$HERE/wine10-root.sh" __inside "$@"
}

cmd=${1:-}
shift || true
case "$cmd" in
ensure) ensure ;;
run) run "$@" ;;
path) echo "$WINE10_ROOT" ;;
__inside) inside "$@" ;;
*)
    sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac

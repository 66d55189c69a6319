#!/bin/bash
# Starts an SMB server (smbd, and nmbd for the browse list) in a network namespace of its own,
# with a share and a message command that appends each received message to a file, runs the
# test program against it and stops the server. The namespace keeps every broadcast and
# connection of the test on this machine. Exit status 77: skipped, the server could not start.
# Usage: real_peer.sh TEST_PROGRAM
set -u
program=$1

skip() {
    echo "SKIPPED: $*"
    exit 77
}

if [ -z "${QOV_PEER_NETNS:-}" ]; then
    [ "$(id -u)" = 0 ] || skip "starting an SMB server needs root"
    for tool in smbd nmbd smbclient unshare ip; do
        command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null ||
            skip "$tool is not installed"
    done
    unshare -n true 2>/dev/null || skip "no network namespace can be made here"
    QOV_PEER_NETNS=1 exec unshare -n "$0" "$@"
fi

export PATH=$PATH:/usr/sbin
address=10.213.7.1
work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
    for daemon in smbd nmbd; do
        [ -f "$work/pid/$daemon.pid" ] && kill "$(cat "$work/pid/$daemon.pid")" 2>/dev/null
    done
    sleep 0.5
    rm -rf "$work"
}
trap cleanup EXIT

ip link set lo up
ip link add qovpeer0 type veth peer name qovpeer1 || skip "no virtual network link can be made here"
ip addr add "$address/24" brd + dev qovpeer0
ip link set qovpeer0 up
ip link set qovpeer1 up

mkdir -p "$work"/{private,lock,state,cache,pid,ncalrpc,share,home/.smb}
mkdir -m 1777 "$work/inbox" # the message command runs as the guest user
echo "shared" >"$work/share/readme.txt"
cat >"$work/smb.conf" <<CONF
[global]
  workgroup = QOVTEST
  netbios name = QOVPEER
  interfaces = $address/24 127.0.0.1/8
  bind interfaces only = yes
  private dir = $work/private
  lock directory = $work/lock
  state directory = $work/state
  cache directory = $work/cache
  pid directory = $work/pid
  ncalrpc dir = $work/ncalrpc
  log file = $work/log.%m
  map to guest = Bad User
  server min protocol = NT1
  load printers = no
  printcap name = /dev/null
  disable spoolss = yes
  local master = yes
  preferred master = yes
  domain master = yes
  os level = 65
  message command = /bin/sh -c '/bin/cat %s >> $work/inbox/messages; /bin/rm -f %s' &
[pub]
  path = $work/share
  guest ok = yes
  read only = yes
CONF
# The program's own SMB client reads this, and browses the namespace's link only.
cat >"$work/home/.smb/smb.conf" <<CONF
[global]
  workgroup = QOVTEST
  interfaces = $address/24
  bind interfaces only = yes
CONF

smbd -D -s "$work/smb.conf" || skip "smbd does not start"
nmbd -D -s "$work/smb.conf" || skip "nmbd does not start"
for _ in $(seq 50); do
    smbclient -N -L "$address" -s "$work/smb.conf" >/dev/null 2>&1 && break
    sleep 0.2
done
smbclient -N -L "$address" -s "$work/smb.conf" >/dev/null 2>&1 || skip "the SMB server does not answer"

# Samba's utility library keeps a small allocation for the whole process on purpose.
echo "leak:libsamba-util.so" >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"

HOME=$work/home QOV_PEER_NAME=QOVPEER QOV_PEER_ADDRESS=127.0.0.1 QOV_PEER_WORKGROUP=QOVTEST QOV_PEER_SHARE=pub \
    QOV_PEER_INBOX=$work/inbox/messages "$program"
status=$?
[ $status = 0 ] || for log in "$work"/log.*; do echo "== $log"; tail -n 20 "$log"; done
exit $status

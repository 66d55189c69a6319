#!/usr/bin/env bash
# Runs the command given on a session bus of its own, with a secret service (the keyring daemon)
# whose login keyring lives in a temporary folder and is unlocked: neither the machine's keyring
# nor its absence matters, and nothing asks for a password on screen.
# The recipe: the daemon started with --unlock reads the keyring's password on standard input and
# makes the keyring when it is missing. An empty password makes it prompt instead, so it gets one.
set -euo pipefail
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The keyring daemon ends with the bus, when dbus-run-session returns.
status=0
dbus-run-session -- bash -c '
    printf "keyring-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"' with_keyring "$@" || status=$?
exit "$status"

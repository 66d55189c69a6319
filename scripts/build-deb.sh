#!/usr/bin/env bash
# Builds the Debian package of this tree (debian/) and checks it with lintian.
# The package and the build's files land in build-deb/. DEB_BUILD_OPTIONS=nocheck leaves out the
# tests of the package build; CMAKE_CXX_COMPILER_LAUNCHER=ccache in the environment is passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
profiles=()
case " ${DEB_BUILD_OPTIONS:-} " in
*" nocheck "*) profiles=(-Pnocheck) ;;
esac
needed=(dpkg-dev debhelper lintian)
missing=()
for pkg in "${needed[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
if [ "${#missing[@]}" -gt 0 ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The build dependencies of debian/control, for the profile in use.
if ! dpkg-checkbuilddeps "${profiles[@]}" >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get build-dep -y -qq ${profiles[@]+-P nocheck} ./
fi

# dpkg-buildpackage writes beside the source tree: a copy of the tracked and new files in
# build-deb/ keeps that inside the project, and the package free of local build folders.
out=$PWD/build-deb
rm -rf "$out"
mkdir -p "$out/qov-organizer"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$out/qov-organizer"
cd "$out/qov-organizer"
dpkg-buildpackage -us -uc -b "${profiles[@]}"
cd "$out"
lintian --fail-on error --info ./*.changes
ls ./*.deb

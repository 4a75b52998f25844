#!/usr/bin/env bash
# Installs a built tree into a fresh prefix and starts the installed program
# (offscreen, settings and user folders in a private folder, no online
# version check). It must still be running after a few seconds (the timeout
# ends it), and it must have taken its data from <prefix>/share/sleevewright:
# the layout setup default.swl it writes at start-up lands there or, when that
# folder is not writable, in the user's configuration folder, never beside
# the binary.
#   bash scripts/smoke_install.sh <build folder> [seconds]
set -euo pipefail
build=${1:?build folder}
seconds=${2:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install smoke test: $*" >&2; exit 1; }
for f in bin/sleevewright share/sleevewright/FACTORY.SWL share/sleevewright/New.sta \
         share/sleevewright/help/sleevewright-en.html share/sleevewright/help/sleevewright-it.html \
         share/applications/sleevewright.desktop share/mime/packages/sleevewright.xml \
         share/icons/hicolor/48x48/apps/sleevewright.png \
         share/icons/hicolor/48x48/mimetypes/application-x-sleevewright-project.png; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
# Everything under data/ is installed, sub-folders kept.
(cd data && find . -type f) | while read -r f; do
  [ -f "$prefix/share/sleevewright/$f" ] || fail "data/$f was not installed"
done

home="$work/home"
mkdir -p "$home/config/Quillmarsh" "$home/data" "$home/tmp" "$home/runtime"
chmod 700 "$home/runtime"
printf '[General]\nInternetDetect=Off\n' > "$home/config/Quillmarsh/Sleevewright.conf"
set +e
(cd "$work" && env -i PATH="$PATH" QT_QPA_PLATFORM=offscreen HOME="$home" XDG_CONFIG_HOME="$home/config" \
   XDG_DATA_HOME="$home/data" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/runtime" \
   ASAN_OPTIONS=detect_leaks=0 timeout -s TERM "$seconds" "$prefix/bin/sleevewright" >"$work/out.txt" 2>&1)
rc=$?
set -e
if [ "$rc" != 124 ]; then
  cat "$work/out.txt" >&2
  fail "the installed program ended with status $rc before the timeout"
fi
[ ! -e "$prefix/bin/default.swl" ] || fail "default.swl was written beside the binary: the data folder was not found"
if [ -f "$prefix/share/sleevewright/default.swl" ]; then
  where="$prefix/share/sleevewright"
elif [ -f "$home/config/Quillmarsh/Sleevewright/default.swl" ]; then
  where="the user's configuration folder"
else
  cat "$work/out.txt" >&2
  fail "no default.swl was written at start-up"
fi
echo "install smoke test: the installed program started and wrote default.swl to $where"

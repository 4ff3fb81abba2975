#!/bin/sh
# as_unprivileged_user.sh PROGRAM [ARGUMENT...]: runs a test program as nobody when the
# tests run as root, so that what the runner's sandbox keeps out is shown kept out for a
# user without root's capabilities too. Skipped (77) where that cannot be done: not root,
# no setpriv, or a build folder nobody may enter.
[ "$(id -u)" = 0 ] || exit 77
command -v setpriv >/dev/null 2>&1 || exit 77
as_nobody() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
}
as_nobody test -x "$1" || exit 77
TMPDIR=$(mktemp -d) || exit 1
chown nobody:nogroup "$TMPDIR"
export TMPDIR
as_nobody "$@"
status=$?
rm -rf "$TMPDIR"
exit $status

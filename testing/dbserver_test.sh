#!/usr/bin/env bash
# scripts/dbserver started by root, as scripts/test starts it: the server runs
# as the mysql user, in a folder made by mktemp, and its socket folder belongs
# to mysql and is writable by no one else. Not root: nothing to check (77, skipped).
set -euo pipefail
[ "$(id -u)" -eq 0 ] || exit 77
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d /tmp/tallora-dbserver-test.XXXXXX)
cleanup() {
  "$top/scripts/dbserver" stop --dir "$dir" >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "dbserver_test: $*" >&2; exit 1; }

sock=$("$top/scripts/dbserver" start --dir "$dir")
pid=$(cat "$dir/mysqld.pid")
user=$(ps -o user= -p "$pid" | tr -d ' ')
[ "$user" = mysql ] || fail "the server runs as '$user', not as mysql"

sockdir=$(dirname "$sock")
owner=$(stat -c %U "$sockdir")
[ "$owner" = mysql ] || fail "the socket folder $sockdir belongs to '$owner'"
if [ -n "$(find "$sockdir" -maxdepth 0 -perm /022)" ]; then
  fail "others may write in the socket folder $sockdir ($(stat -c %a "$sockdir"))"
fi
# Root still administers it through the socket, and a second start finds it running.
mariadb --no-defaults --socket="$sock" -e "CREATE DATABASE t_dbserver_check; DROP DATABASE t_dbserver_check" \
  || fail "root cannot administer the server"
[ "$("$top/scripts/dbserver" start --dir "$dir")" = "$sock" ] || fail "a second start moved the socket"
"$top/scripts/dbserver" stop --dir "$dir"
if kill -0 "$pid" 2>/dev/null; then fail "the server did not stop"; fi
echo "dbserver_test: ok"

#!/usr/bin/env bash
# A throw-away PostgreSQL cluster on loopback for the journal server's tests and bench.
#
#   tools/pg-test-cluster.sh start DIR [--durable]
#       initdb into a new temporary folder, start it on a free port of 127.0.0.1 with a random
#       password, create the database "urokodel", write its address to DIR/url (mode 0600) and
#       print it. Without --durable the cluster skips fsync: the tests kill the journal server,
#       never PostgreSQL, and the saved seconds matter. The bench passes --durable.
#   tools/pg-test-cluster.sh stop DIR
#       stop the cluster and remove it and DIR.
#
# Several test runs in one build folder share DIR: each run (the process that started this
# script, CTest) signs in at start and out at stop; a run that finds the cluster up joins it, and
# only the last one out stops it. Runs that died are dropped from the list when it is next read.
#
# PostgreSQL refuses to run as root: under root the cluster belongs to the `postgres` user.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR [--durable]" >&2; exit 2; }
[ $# -ge 2 ] || usage
cmd=$1 dir=$2 durable=${3:-}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "pg-test-cluster: PostgreSQL is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_cluster() {
  [ -f "$dir/cluster" ] || return 0
  local cluster
  cluster=$(cat "$dir/cluster")
  if [ -d "$cluster/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$cluster"
}

# The runs signed in, those still alive; written back by the caller.
live_runs() {
  [ -f "$dir/runs" ] || return 0
  local pid
  while read -r pid; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then echo "$pid"; fi
  done <"$dir/runs"
}

cluster_up() {
  [ -f "$dir/cluster" ] && [ -s "$dir/url" ] && as_owner "$bindir/pg_ctl" -D "$(cat "$dir/cluster")/data" status \
    >/dev/null 2>&1
}

mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock 9

case "$cmd" in
start)
  runs=$(live_runs)
  if [ -n "$runs" ] && cluster_up; then
    printf '%s\n%s\n' "$runs" "$PPID" >"$dir/runs"
    echo "pg-test-cluster: joined the cluster running for another test run, address in $dir/url"
    exit 0
  fi
  stop_cluster  # a cluster left by a killed run
  rm -rf "$dir"
  mkdir -p "$dir"
  chmod 700 "$dir"
  cluster=$(mktemp -d /tmp/uk-pg-XXXXXX)
  echo "$cluster" >"$dir/cluster"
  [ "$(id -u)" = 0 ] && chown postgres "$cluster"
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  (umask 077; echo "$password" >"$cluster/pw")
  [ "$(id -u)" = 0 ] && chown postgres "$cluster/pw"
  if ! as_owner "$bindir/initdb" -D "$cluster/data" -U urokodel --pwfile="$cluster/pw" -A scram-sha-256 \
       -E UTF8 --locale=C --no-sync >"$cluster/initdb.log" 2>&1; then
    cat "$cluster/initdb.log" >&2
    echo "pg-test-cluster: initdb failed" >&2
    exit 1
  fi
  rm -f "$cluster/pw"
  settings="-c listen_addresses=127.0.0.1 -c unix_socket_directories=$cluster -c max_connections=200"
  [ "$durable" = "--durable" ] || settings="$settings -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  started=""
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    port=$((20000 + RANDOM % 40000))
    if as_owner "$bindir/pg_ctl" -D "$cluster/data" -o "-p $port $settings" -l "$cluster/server.log" -w -t 60 \
         start >/dev/null 2>&1 9>&-; then  # the server outlives this script: not with the lock
      started=1
      break
    fi
    grep -q "could not bind\|already in use" "$cluster/server.log" 2>/dev/null || break
  done
  if [ -z "$started" ]; then
    cat "$cluster/server.log" >&2 || true
    echo "pg-test-cluster: PostgreSQL did not start" >&2
    exit 1
  fi
  PGPASSWORD=$password "$bindir/psql" -q -h 127.0.0.1 -p "$port" -U urokodel -d postgres \
    -c "CREATE DATABASE urokodel" >/dev/null
  (umask 077; echo "postgresql://urokodel:$password@127.0.0.1:$port/urokodel" >"$dir/url")
  echo "$PPID" >"$dir/runs"
  echo "pg-test-cluster: started on 127.0.0.1:$port, address in $dir/url"
  ;;
stop)
  runs=$(live_runs | grep -vx "$PPID" || true)
  if [ -n "$runs" ] && cluster_up; then
    echo "$runs" >"$dir/runs"
    exit 0
  fi
  stop_cluster
  rm -rf "$dir"
  ;;
*)
  usage
  ;;
esac

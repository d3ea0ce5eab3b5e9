#!/usr/bin/env bash
# The journal server under load: the sync cycle and the journal download against SQLite and
# PostgreSQL, and the same download from nginx serving a file of the same size, in one run on this
# machine. Prints the load generator's figures and the ratio to nginx.
#
#   bash bench/server/run.sh [BUILD_DIR]     (DEVICES, SECONDS, SIZE override the defaults)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
devices=${DEVICES:-16}
seconds=${SECONDS_PER_RUN:-10}
size=${SIZE:-2097152}   # assumed: a few years of lessons of one tutor, sealed, is about 2 MiB
server=$build/server/urokodel-server
load=$build/server/server_sync_load
for f in "$server" "$load"; do
  [ -x "$f" ] || { echo "missing $f: cmake --build $build --target urokodel-server server_sync_load" >&2; exit 1; }
done
command -v nginx >/dev/null || { echo "nginx is missing: bash tools/setup.sh" >&2; exit 1; }

work=$(mktemp -d /tmp/uk-bench-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -f "$work/pg/cluster" ] && bash tools/pg-test-cluster.sh stop "$work/pg" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the server with the given arguments; sets $port once it listens.
start_server() {
  local log=$1; shift
  "$@" --listen 127.0.0.1:0 2>"$log" &
  pids+=($!)
  server_pid=$!
  for _ in $(seq 1 100); do
    port=$(grep -o 'слушает 127.0.0.1:[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  cat "$log" >&2
  exit 1
}

stop_server() {
  kill "$server_pid"
  wait "$server_pid" || true
}

run_load() {  # label mode
  "$load" --target "127.0.0.1:$port" --label "$1" --mode "$2" --devices "$devices" --seconds "$seconds" \
    --size "$size" --path /journal.json | tee -a "$work/results"
}

echo "== $(nproc) cores, $devices devices, journal $size bytes, $seconds s per run"

start_server "$work/sqlite.log" "$server" --data "$work/sqlite"
run_load sqlite-cycle cycle
run_load sqlite-idle idle
run_load sqlite-download download
stop_server

bash tools/pg-test-cluster.sh start "$work/pg" --durable >/dev/null
UROKODEL_DB=$(cat "$work/pg/url") start_server "$work/postgres.log" "$server"
run_load postgres-cycle cycle
run_load postgres-idle idle
run_load postgres-download download
stop_server

# The same bytes the server sends for GET /v1/sync, as a file.
mkdir -p "$work/www" "$work/nginx"
head -c $((size / 4 * 3)) /dev/urandom | base64 -w0 | { printf '{"rev":1,"data":"'; cat; printf '"}'; } \
  >"$work/www/journal.json"
chmod -R a+rX "$work/www"
nginx_port=$((20000 + RANDOM % 40000))
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
  access_log $work/nginx/access.log;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
  }
}
CONF
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
pids+=($!)
nginx_pid=$!
for _ in $(seq 1 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$nginx_port") 2>/dev/null && break
  sleep 0.1
done
port=$nginx_port
run_load nginx-static static
kill "$nginx_pid"
wait "$nginx_pid" 2>/dev/null || true

rps() { awk -v l="$1" '$1 == l { for (i = 2; i <= NF; i++) if ($i ~ /^rps=/) { sub("rps=", "", $i); print $i } }' "$work/results"; }
echo
echo "== download of the journal, requests per second (ratio to nginx serving the same bytes)"
nginx_rps=$(rps nginx-static)
for label in sqlite-download postgres-download; do
  awk -v l="$label" -v r="$(rps "$label")" -v n="$nginx_rps" 'BEGIN { printf "  %-18s %8.1f  %.2f of nginx %.1f\n", l, r, r / n, n }'
done

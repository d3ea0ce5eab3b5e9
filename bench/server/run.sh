#!/usr/bin/env bash
# The journal server under load: the sync cycle and the journal download against SQLite and
# PostgreSQL, and the same download from nginx serving a file of the same size, in one run on this
# machine. Then the students' side: a cabinet's page of 1 MiB and a file of 20 MiB read by every
# device, next to nginx serving the same answers as files, and the peak memory of a fresh server
# while 8 students send an answer of 32 MiB each at the same moment. Prints the load generator's
# figures and the ratios.
#
#   bash bench/server/run.sh [BUILD_DIR]     (DEVICES, SECONDS, SIZE, PAGE_SIZE, FILE_SIZE,
#                                             ANSWER_SIZE override the defaults; STUDENTS=0 runs
#                                             only the journal's sync and download)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
devices=${DEVICES:-16}
seconds=${SECONDS_PER_RUN:-10}
size=${SIZE:-2097152}   # assumed: a few years of lessons of one tutor, sealed, is about 2 MiB
page_size=${PAGE_SIZE:-1048576}     # a cabinet with a payment QR code and a long history
file_size=${FILE_SIZE:-20971520}    # a homework file of some 15 MB, sealed
answer_size=${ANSWER_SIZE:-33554432}  # the largest answer a student's page sends
students=${STUDENTS:-1}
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

# Every simulated device is a tutor of its own, all from one address: the limit on new accounts
# per address would stop them.
echo '{"limits": {"accountsPerAddressPerHour": 1000000}}' >"$work/server.json"

# Starts the server with the given arguments; sets $port once it listens.
start_server() {
  local log=$1; shift
  "$@" --config "$work/server.json" --listen 127.0.0.1:0 2>"$log" &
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

run_load() {  # label mode [size] [path]
  "$load" --target "127.0.0.1:$port" --label "$1" --mode "$2" --devices "$devices" --seconds "$seconds" \
    --size "${3:-$size}" --path "${4:-/journal.json}" | tee -a "$work/results"
}

# The students' side on the running server: the page and the file read by every device; then, on a
# server started afresh with the same arguments (its peak is the answers' own), 8 answers at once.
run_students() {  # label-prefix server-arguments...
  [ "$students" = 1 ] || return 0
  local prefix=$1; shift
  run_load "$prefix-page" page "$page_size"
  run_load "$prefix-file" file "$file_size"
  stop_server
  start_server "$work/$prefix-answers.log" "$@"
  local before peak
  before=$(awk '/^VmRSS/ { print $2 }' "/proc/$server_pid/status")
  "$load" --target "127.0.0.1:$port" --label "$prefix-answers" --mode answer --devices 8 --size "$answer_size" \
    | tee -a "$work/results"
  peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$server_pid/status")
  echo "$prefix-answers $before $peak" >>"$work/memory"
}

echo "== $(nproc) cores, $devices devices, journal $size bytes, $seconds s per run"

start_server "$work/sqlite.log" "$server" --data "$work/sqlite"
run_load sqlite-cycle cycle
run_load sqlite-idle idle
run_load sqlite-download download
run_students sqlite "$server" --data "$work/sqlite"
stop_server

bash tools/pg-test-cluster.sh start "$work/pg" --durable >/dev/null
UROKODEL_DB=$(cat "$work/pg/url")
export UROKODEL_DB
start_server "$work/postgres.log" "$server" --key-file "$work/server.key"
run_load postgres-cycle cycle
run_load postgres-idle idle
run_load postgres-download download
run_students postgres "$server" --key-file "$work/server.key"
stop_server

# The same bytes the server sends for GET /v1/sync, as a file.
mkdir -p "$work/www" "$work/nginx"
head -c $((size / 4 * 3)) /dev/urandom | base64 -w0 | { printf '{"rev":1,"data":"'; cat; printf '"}'; } \
  >"$work/www/journal.json"
# What the server answers for GET /v1/s/{id} and GET /v1/b/{id}, as files.
head -c $((page_size / 4 * 3)) /dev/urandom | base64 -w0 \
  | { printf '{"kind":"cab","pub":"%s","data":"' "$(head -c 32 /dev/urandom | base64 -w0)"; cat; printf '"}'; } \
  >"$work/www/page.json"
head -c $((file_size / 4 * 3)) /dev/urandom | base64 -w0 | { printf '{"data":"'; cat; printf '"}'; } >"$work/www/file.json"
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
if [ "$students" = 1 ]; then
  run_load nginx-page static "$page_size" /page.json
  run_load nginx-file static "$file_size" /file.json
fi
kill "$nginx_pid"
wait "$nginx_pid" 2>/dev/null || true

rps() { awk -v l="$1" '$1 == l { for (i = 2; i <= NF; i++) if ($i ~ /^rps=/) { sub("rps=", "", $i); print $i } }' "$work/results"; }
echo
echo "== download of the journal, requests per second (ratio to nginx serving the same bytes)"
nginx_rps=$(rps nginx-static)
for label in sqlite-download postgres-download; do
  awk -v l="$label" -v r="$(rps "$label")" -v n="$nginx_rps" 'BEGIN { printf "  %-18s %8.1f  %.2f of nginx %.1f\n", l, r, r / n, n }'
done

echo
echo "== the cycle of an unchanged journal (GET /v1/sync?rev, GET /v1/inbox), cycles per second"
awk -v s="$(rps sqlite-idle)" -v p="$(rps postgres-idle)" 'BEGIN { printf "  postgres %.1f, sqlite %.1f: %.2f of sqlite\n", p, s, p / s }'
[ "$students" = 1 ] || exit 0

# The p95 of the first kind of request listed under a label.
p95() { awk -v l="$1" 'found { for (i = 2; i <= NF; i++) if ($i ~ /^p95=/) { sub("p95=", "", $i); sub("ms", "", $i); print $i }; exit }
                       $1 == l { found = 1 }' "$work/results"; }
echo
echo "== students' pages and files: requests per second and p95 (ratio to nginx serving the same bytes)"
for what in page file; do
  n_rps=$(rps "nginx-$what"); n_p95=$(p95 "nginx-$what")
  for store in sqlite postgres; do
    label="$store-$what"
    awk -v l="$label" -v r="$(rps "$label")" -v p="$(p95 "$label")" -v nr="$n_rps" -v np="$n_p95" 'BEGIN {
      printf "  %-16s %8.1f req/s  %.2f of nginx %.1f   p95 %7.1f ms  %.2f × nginx %.1f ms\n", l, r, r / nr, nr, p, p / np, np }'
  done
done
echo
echo "== peak memory of a fresh server while 8 answers of $answer_size bytes arrive at once (ratio to 256 MiB)"
while read -r label before peak; do
  awk -v l="$label" -v b="$before" -v p="$peak" 'BEGIN {
    printf "  %-18s peak %6.1f MiB (%.1f before)  %.2f of 256 MiB\n", l, p / 1024, b / 1024, p / 1024 / 256 }'
done <"$work/memory"

#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
node bench/screens/draw_bench.js "${1:-build}" "${2:-15}"

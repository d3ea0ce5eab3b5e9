#!/usr/bin/env bash
# Runs every benchmark against the build in $1 (default: build). See bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
mkdir -p "$BUILD/synth"
echo "== journal save (store_bench)"
"$BUILD/bench/store_bench" "$BUILD"
echo "== updates and the file for support (update_bench)"
"$BUILD/bench/update_bench"
echo "== migrate (migrate_bench.js)"
node bench/migrate_bench.js --dir "$BUILD/synth"
echo "== sync: record merge and one whole cycle (sync_bench.js)"
node bench/sync_bench.js
echo "== balances (balance_bench.js)"
node bench/balance_bench.js
echo "== teaching rules: diagnosis, recurring homework, the bank panel (teaching_bench.js)"
node bench/teaching_bench.js
echo "== money: the statistics model and the packs (money_bench.js)"
node bench/money_bench.js
echo "== cabinets: one cycle's push of 300 unchanged cabinets (links_bench.js)"
node bench/links_bench.js
echo "== quick entry: one phrase on the large journal (phrases_bench.js)"
node bench/phrases_bench.js
echo "== holidays and the bulk change on the large journal (holidays_bench.js)"
node bench/holidays_bench.js
echo "== students: deleting and merging a 2,000-lesson student (students_bench.js)"
node bench/students_bench.js
echo "== calendar import: a five-year export of 3,000 events (calendar_bench.js)"
node bench/calendar_bench.js
echo "== students' import: 5,000 rows from .xlsx and from CSV (sheet_bench.js)"
node bench/sheet_bench.js
echo "== the PIN's Argon2id in the window against one SHA-256 (pin_bench.js)"
node bench/pin_bench.js "$BUILD"
echo "== the one-page report PDFs in the window against their JPEG encoding (report_pdf_bench.js)"
node bench/report_pdf_bench.js "$BUILD"
for extra in bench/startup/run.sh bench/screens/run.sh bench/server/run.sh; do
  if [ -x "$extra" ]; then echo "== $extra"; "$extra" "$BUILD"; fi
done

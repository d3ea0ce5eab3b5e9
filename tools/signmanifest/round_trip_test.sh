#!/usr/bin/env bash
# A key made, a program signed and the description read back as the program reads it; a changed
# description and a second keygen over the key are refused.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

pub=$("$tool" keygen "$dir/release.key" | sed -n 's/^"updateKey": "\(.*\)"$/\1/p')
[ -n "$pub" ] || fail "keygen printed no public key"
[ "$(stat -c %a "$dir/release.key")" = 600 ] || fail "the secret key is readable by others"
! "$tool" keygen "$dir/release.key" 2>/dev/null || fail "keygen wrote over an existing key"

printf 'program bytes\n' >"$dir/program"
printf 'Новое: отчёты\nи печать\n' >"$dir/notes"
"$tool" sign "$dir/release.key" 1.61 https://upd.example.ru/urokodel-1.61 "$dir/program" --days 7 --notes "$dir/notes" \
  >"$dir/manifest.json"
grep -q "\"sha256\": \"$(sha256sum "$dir/program" | cut -c1-64)\"" "$dir/manifest.json" || fail "wrong checksum"
grep -q '"notes": "Новое: отчёты\\nи печать\\n"' "$dir/manifest.json" || fail "notes lost"
"$tool" verify "$pub" "$dir/manifest.json" | grep -q '^ok: 1.61 until ' || fail "a signed description did not verify"

sed 's/"version": "1.61"/"version": "1.62"/' "$dir/manifest.json" >"$dir/changed.json"
out=$("$tool" verify "$pub" "$dir/changed.json" 2>&1) && fail "a changed version verified"
[[ $out == *"подпись обновления не прошла проверку"* ]] || fail "unexpected refusal: $out"
! "$tool" sign "$dir/release.key" 1.6a https://u "$dir/program" 2>/dev/null || fail "a bad version was signed"
! "$tool" sign "$dir/release.key" 1.62 http://u "$dir/program" 2>/dev/null || fail "a plain http address was signed"
echo "signmanifest: round trip ok"

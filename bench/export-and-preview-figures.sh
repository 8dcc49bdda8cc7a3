#!/usr/bin/env bash
# Figures for the export and the preview server, side by side with libvips:
#   bench/export-and-preview-figures.sh BUILD_DIR PHOTO_FOLDER SMALL_SITE BIG_SITE
# PHOTO_FOLDER holds the photos to export (e.g. 100 JPEGs of 6000 × 4000); SMALL_SITE
# and BIG_SITE are folders the drivers can read (a small page; one 5 MB image).
# Needs /usr/bin/time, vipsthumbnail (libvips-tools), wrk and curl; run as you like,
# not part of the tests.
set -euo pipefail
build="$1" photos="$2" small="$3" big="$4"
scratch="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT

/usr/bin/time -f "export-site --optimize: %e s, peak %M KB" \
  "$build/bench/export-site" "$photos" "$scratch/site" --optimize
mkdir "$scratch/vips"
VIPS_CONCURRENCY=1 /usr/bin/time -f "vipsthumbnail, 1 thread: %e s, peak %M KB" \
  vipsthumbnail "$photos"/*.jpg -s 2400 -o "$scratch/vips/%s.jpg[Q=85,strip]"

serve() { # folder -> address of its home page
  "$build/bench/serve-preview" "$1" >"$scratch/address" 2>/dev/null &
  for _ in $(seq 100); do grep -q http "$scratch/address" 2>/dev/null && break; sleep 0.1; done
  grep http "$scratch/address"
}
page="$(serve "$small")"
echo "small page:"; wrk -t2 -c32 -d10s "$page" | grep -E "Requests/sec|Transfer/sec"
home="$(serve "$big")"
image="${home%index.html}$(curl -s "$home" | grep -o 'assets/[A-F0-9-]*\.jpg' | head -1)"
for connections in 1 16; do
  echo "5 MB image, $connections connection(s):"
  wrk -t1 -c"$connections" -d10s "$image" | grep -E "Requests/sec|Transfer/sec"
done

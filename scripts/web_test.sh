#!/usr/bin/env bash
# The page's checks in headless Chromium against the native build (tests/web/page_test.mjs says
# what they check). Installs the checks' npm packages, pinned by tests/web/package-lock.json,
# when they are missing or the lock changed; needs `bash scripts/setup.sh --web` first.
# Usage: web_test.sh [NATIVE_TARN [PAGE_FOLDER [SCREENSHOT_FOLDER]]]
set -euo pipefail
cd "$(dirname "$0")/.."
modules=tests/web/node_modules
if [[ ! -f $modules/.package-lock.json || tests/web/package-lock.json -nt $modules/.package-lock.json ]]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
exec node tests/web/page_test.mjs "${1:-build/dev/tarn}" "${2:-build/web/page}" ${3:+"$3"}

#!/usr/bin/env bash
# Formats every C++ file of the project with clang-format 16 or later (InsertBraces needs it).
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-16 || command -v clang-format)
git ls-files '*.cpp' '*.h' | xargs "$format" -i

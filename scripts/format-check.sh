#!/usr/bin/env bash
# Checks that every tracked C++ file (*.cpp, *.h) is as clang-format writes
# it with the repository's .clang-format; lists those that are not and fails.
# `git clang-format` formats the lines a change touches; `clang-format -i
# FILE` a whole file. CLANG_FORMAT names another binary.
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
if ! command -v "$CLANG_FORMAT" >/dev/null && [[ "$CLANG_FORMAT" == clang-format ]]; then
  echo "Installing: clang-format"
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang-format
fi
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "format-check: $CLANG_FORMAT not found (Debian package clang-format)" >&2
  exit 2
fi

unformatted=()
while IFS= read -r -d '' file; do
  "$CLANG_FORMAT" --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')

if ((${#unformatted[@]})); then
  echo "Not formatted as .clang-format says (${#unformatted[@]} files):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "Every C++ file is formatted"

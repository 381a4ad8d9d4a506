#!/usr/bin/env bash
# lint.sh: the formatting and boundary gate. Fails when a source file is not formatted as
# .clang-format says, or when the standard C++ part of the program includes a toolkit or
# window-system header.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0

mapfile -t sources < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ ${#sources[@]} -gt 0 ]; then
    if ! clang-format --dry-run -Werror "${sources[@]}"; then
        echo "lint: files above are not formatted (run clang-format -i on them)" >&2
        status=1
    fi
fi

standard_only=()
for dir in core layouts delivery access custom macro apps help; do
    [ -d "src/$dir" ] && standard_only+=("src/$dir")
done
mapfile -t platform_top < <(find src/platform -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \))
# Qt headers (QString, QtWidgets/QWidget), X11, xcb, wayland and Windows headers.
forbidden='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((Qt[A-Za-z]*/)?Q[A-Za-z0-9_]*(\.h)?|X11/[^>"]*|xcb/[^>"]*|wayland-[^>"]*|[Ww]indows\.h|winuser\.h)[>"]'
if hits=$(grep -rnE "$forbidden" --include='*.cpp' --include='*.h' \
    "${standard_only[@]}" "${platform_top[@]}"); then
    echo "$hits" >&2
    echo "lint: the program's standard C++ part includes toolkit or window-system headers" >&2
    status=1
fi

[ $status -eq 0 ] && echo "lint: ok"
exit $status

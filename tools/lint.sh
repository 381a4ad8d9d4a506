#!/usr/bin/env bash
# lint.sh: the formatting and boundary gate. Fails when a source file is not formatted as
# .clang-format says, when the standard C++ part of the program includes a toolkit or
# window-system header, or when a file includes a header of a higher floor.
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
for dir in core layouts predict delivery access custom macro apps help; do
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

# Floors that run one way: platform < core < layouts < predict < delivery < the subsystems
# (access, custom, macro, apps, help, beside each other) < app. A folder includes its own headers
# and those of lower floors only; two subsystems of one floor never include each other.
# The back ends (src/platform/<name>/) are for src/main.cpp alone (and the tests and
# benchmarks); they themselves reach no higher than core.
floor_of() {
    case "$1" in
        platform) echo 0 ;;
        core) echo 1 ;;
        layouts) echo 2 ;;
        predict) echo 3 ;;
        delivery) echo 4 ;;
        access | custom | macro | apps | help) echo 5 ;;
        app) echo 6 ;;
        *) echo "" ;;
    esac
}
floor_violations=()
while IFS= read -r file; do
    rel=${file#src/}
    [ "$rel" = main.cpp ] && continue
    folder=${rel%%/*}
    backend=""
    if [ "$folder" = platform ] && [[ $rel == platform/*/* ]]; then
        backend=${rel#platform/}
        backend=${backend%%/*}
    fi
    own=$(floor_of "$folder")
    [ -z "$own" ] && continue
    while IFS= read -r line; do
        header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"${line#*:}")
        target=${header%%/*}
        [ "$target" = "$header" ] && continue  # a header beside the file
        if [ "$target" = platform ] && [[ $header == platform/*/* ]]; then
            target_backend=${header#platform/}
            target_backend=${target_backend%%/*}
            [ "$target_backend" = "$backend" ] && continue
            floor_violations+=("$file:${line%%:*}: $header is a back end, for src/main.cpp only")
            continue
        fi
        target_floor=$(floor_of "$target")
        [ -z "$target_floor" ] && continue
        if [ -n "$backend" ]; then
            [ "$target_floor" -le 1 ] && continue
            floor_violations+=("$file:${line%%:*}: a back end includes $header, above core")
            continue
        fi
        [ "$target" = "$folder" ] && continue
        [ "$target_floor" -lt "$own" ] && continue
        floor_violations+=("$file:${line%%:*}: $folder includes $header of a floor not below it")
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ ${#floor_violations[@]} -gt 0 ]; then
    printf '%s\n' "${floor_violations[@]}" >&2
    echo "lint: a file includes a header of a higher floor (floors run one way)" >&2
    status=1
fi

[ $status -eq 0 ] && echo "lint: ok"
exit $status

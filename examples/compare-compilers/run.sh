#!/bin/sh
# Compiles and runs every test program of a suite with several compilers,
# writes one result file per compiler, and merges them with gridweave into a
# PukiWiki table (table.txt) with its source page (CompilerSources.txt) and
# an HTML report (report.html).
#
#   run.sh [-d SUITE] [OUTDIR [COMPILER...]]
#
# SUITE (default: the directory this script is in) holds items.txt, the
# item-brief file, and the programs that it names, x.c or x.cpp, each with
# its header x.h or x.hpp where it has one.  A line "// flags: ..." in a
# program gives it compiler flags of its own.
#
# OUTDIR (default: ./compare-out) receives a copy of the programs and their
# headers, a result file per compiler (gcc.txt, clang.txt), the table, the
# page and the report.
#
# COMPILER is a C compiler such as gcc, clang-14 or /opt/gcc-13/bin/gcc;
# its C++ compiler is named after it (g++, clang++-14); give CC:CXX for a
# pair named otherwise.  The compilers are those of the command line, else
# those of the variable COMPILERS, else "gcc clang".  C is compiled with
# -std=c11 -O2 and C++ with -std=c++17 -O2.
#
# A program's result text is what it printed: all of it, its lines joined
# with " / " (a result is one line of the table, and " / " shows as itself
# in every form that gridweave writes), and every comma written as ";"
# (a comma would end the text).  A program that printed nothing gives
# "no output", one that failed "exit status N", one that did not build
# "compile error: " and the compiler's first error line.
#
# GRIDWEAVE names the gridweave binary (default: gridweave on PATH).
set -eu
export LC_ALL=C  # plain ASCII messages from the compilers
here=$(cd "$(dirname "$0")" && pwd)
suite=$here
if [ "${1:-}" = "-d" ]; then
    [ $# -ge 2 ] || { echo "run.sh: -d needs a suite directory" >&2; exit 2; }
    suite=$(cd "$2" && pwd)
    shift 2
fi
out=${1:-compare-out}
[ $# -eq 0 ] || shift
compilers=${*:-${COMPILERS:-gcc clang}}
gridweave=${GRIDWEAVE:-gridweave}
[ -f "$suite/items.txt" ] || { echo "run.sh: no items.txt in $suite" >&2; exit 2; }
mkdir -p "$out/bin"
out=$(cd "$out" && pwd)

# The item names of items.txt, one per line, cut and trimmed as gridweave
# cuts them: a line needs a comma and a byte after it.
cr=$(printf '\r')
bom=$(printf '\357\273\277')
sed -e "1s/^$bom//" -e "s/$cr\$//" "$suite/items.txt" |
    sed -n 's/^[[:space:]]*\([^,]*\),..*$/\1/p' | sed 's/[[:space:]]*$//' |
    grep -v '^$' > "$out/bin/items" || true
heading=$(head -n 1 "$out/bin/items")
[ -n "$heading" ] || { echo "run.sh: no items in $suite/items.txt" >&2; exit 2; }

# The programs and the headers they have.
if [ "$suite" != "$out" ]; then
    cp "$suite/items.txt" "$out"
    while IFS= read -r name; do
        case $name in
            *.c) header=${name%.c}.h ;;
            *.cpp) header=${name%.cpp}.hpp ;;
            *) continue ;;
        esac
        for file in "$name" "$header"; do
            if [ -f "$suite/$file" ]; then
                mkdir -p "$out/$(dirname "$file")"
                cp "$suite/$file" "$out/$file"
            fi
        done
    done < "$out/bin/items"
fi
cd "$out"

# The lines of the file $1 as one result text.
result_text() {
    if [ -s "$1" ]; then
        tr -d '\r' < "$1" | awk 'NR > 1 { printf " / " } { printf "%s", $0 } END { print "" }'
    else
        echo "no output"
    fi
}

# The result text of the program $2 built by the compiler $3 with the flags
# $4, the executable named after the column $1.
run_test() {
    exe=bin/$1-$(echo "${2%.*}" | tr '/' '_')
    if [ ! -f "$2" ]; then
        echo "no source $2"
    elif "$3" $4 $(sed -n 's|^// flags: ||p' "$2") -o "$exe" "$2" 2> "$exe.log"; then
        if "$exe" > "$exe.out" 2>&1; then
            result_text "$exe.out"
        else
            echo "exit status $?"
        fi
    else
        echo "compile error: $(grep -m 1 'error' "$exe.log" | sed 's/^.*error: //')"
    fi | tr ',' ';'
}

columns=
results=
for compiler in $compilers; do
    case $compiler in
        *:*) cc=${compiler%%:*}; cxx=${compiler#*:} ;;
        *clang*) cc=$compiler; cxx=$(echo "$cc" | sed 's|clang\([^/]*\)$|clang++\1|') ;;
        *gcc*) cc=$compiler; cxx=$(echo "$cc" | sed 's|gcc\([^/]*\)$|g++\1|') ;;
        *) cc=$compiler; cxx=$compiler ;;
    esac
    for c in "$cc" "$cxx"; do
        command -v "$c" > /dev/null || { echo "run.sh: no compiler '$c'" >&2; exit 2; }
    done
    # The column's name: the compiler's own, made unique.
    column=${cc##*/}
    while case " $columns " in *" $column "*) true ;; *) false ;; esac; do
        column=$column+
    done
    columns="$columns $column"
    version=$("$cc" -dumpfullversion 2> /dev/null || "$cc" -dumpversion 2> /dev/null || echo "")
    passed=0
    total=0
    {
        echo "$heading,$(echo "${cc##*/} $version" | tr ',' ';')"
        while IFS= read -r name; do
            case $name in
                *.c) text=$(run_test "$column" "$name" "$cc" "-std=c11 -O2") ;;
                *.cpp) text=$(run_test "$column" "$name" "$cxx" "-std=c++17 -O2") ;;
                *) continue ;;
            esac
            total=$((total + 1))
            case $text in "compile error"*|"exit status"*|"no source"*) ;; *) passed=$((passed + 1)) ;; esac
            echo "$name,$text"
        done < bin/items
        if grep -qx 'summary' bin/items; then
            echo "summary,$passed of $total programs ran"
        fi
    } > "$column.txt"
    results="$results $column.txt"
done

# $results splits into the result file names, which hold no blanks.
"$gridweave" -pukitbl -sCompilerSources -otable.txt items.txt $results
# The report lists the page's sources too (and writes the same page again).
"$gridweave" -html -sCompilerSources -oreport.html items.txt $results
echo "wrote $out/table.txt, $out/CompilerSources.txt and $out/report.html"

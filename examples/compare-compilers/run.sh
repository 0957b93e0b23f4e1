#!/bin/sh
# Compiles and runs every test of items.txt with GCC and with Clang, writes
# one result file per compiler, and merges them with gridweave into a
# PukiWiki table (table.txt) with its source page (CompilerSources.txt), and
# an HTML report (report.html).
#
#   examples/compare-compilers/run.sh [OUTDIR]
#
# OUTDIR (default: ./compare-out) receives a copy of the tests, the result
# files gcc.txt and clang.txt, the table, the page and the report.
# GRIDWEAVE names the gridweave binary (default: gridweave on PATH).
set -eu
export LC_ALL=C  # plain ASCII messages from the compilers
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-compare-out}
gridweave=${GRIDWEAVE:-gridweave}
mkdir -p "$out/bin"
cp "$here"/items.txt "$here"/*.c "$here"/*.h "$here"/*.cpp "$here"/*.hpp "$out"
cd "$out"

# One result text: the first line of what the program printed, or why it
# did not run.  Result texts end at a comma, so commas become semicolons.
run_test() {
    exe=bin/$1-${2%.*}
    if "$3" $4 -O2 $(sed -n 's|^// flags: ||p' "$2") -o "$exe" "$2" 2> "$exe.log"; then
        if "$exe" > "$exe.out" 2>&1; then
            head -n 1 "$exe.out"
        else
            echo "exit status $?"
        fi
    else
        echo "compile error: $(grep -m 1 'error' "$exe.log" | sed 's/^.*error: //')"
    fi | tr ',' ';'
}

for compiler in gcc clang; do
    case $compiler in
        gcc) cc=gcc; cxx=g++; version="gcc $(gcc -dumpfullversion)" ;;
        clang) cc=clang; cxx=clang++; version="clang $(clang -dumpversion)" ;;
    esac
    passed=0
    total=0
    {
        echo "[test],$version"
        while IFS=, read -r name rest; do
            case $name in
                *.c) text=$(run_test "$compiler" "$name" "$cc" -std=c11) ;;
                *.cpp) text=$(run_test "$compiler" "$name" "$cxx" -std=c++17) ;;
                *) continue ;;
            esac
            total=$((total + 1))
            case $text in "compile error"*|"exit status"*) ;; *) passed=$((passed + 1)) ;; esac
            echo "$name,$text"
        done < items.txt
        echo "summary,$passed of $total programs ran"
    } > "$compiler.txt"
done

"$gridweave" -pukitbl -sCompilerSources -otable.txt items.txt gcc.txt clang.txt
# The report lists the page's sources too (and writes the same page again).
"$gridweave" -html -sCompilerSources -oreport.html items.txt gcc.txt clang.txt
echo "wrote $out/table.txt, $out/CompilerSources.txt and $out/report.html"

#!/bin/sh
# Compiles and runs every test program of a suite with several compilers,
# writes one result file per column, and merges them with gridweave into a
# PukiWiki table (table.txt) with its source page (CompilerSources.txt), an
# HTML report (report.html) and the table as data (table.json).
#
#   run.sh [-d SUITE] [-t SECONDS] [-c COLUMNS] [--baseline FILE]
#          [OUTDIR [COMPILER...]]
#
# SUITE (default: the directory this script is in) holds items.txt, the
# item-brief file, and the programs that it names, x.c or x.cpp, each with
# its header x.h or x.hpp where it has one.  A line "// flags: ..." in a
# program gives it compiler flags of its own, separated by blanks.
#
# OUTDIR (default: ./compare-out) receives a copy of the programs and their
# headers, a result file per column (gcc.txt, clang.txt), the table, the
# page, the report and table.json.
#
# COMPILER is a C compiler such as gcc, clang-14 or /opt/gcc-13/bin/gcc;
# its C++ compiler is named after it (g++, clang++-14); give CC:CXX for a
# pair named otherwise.  The compilers are those of the command line, else
# those of the variable COMPILERS, else "gcc clang".  C is compiled with
# -std=c11 -O2 and C++ with -std=c++17 -O2.
#
# -c COLUMNS names a file that gives each column its compilers, flags and
# runner instead, a line per column (blank lines and lines that begin with
# # aside):
#
#   NAME CC CXX [FLAG...] [-- RUNNER...]
#
#   gcc-wrapv  gcc  g++  -fwrapv  "-DNOTE=two words"  c++:-std=c++20
#   arm        arm-linux-gnueabihf-gcc  arm-linux-gnueabihf-g++  -static \
#              -- qemu-arm
#   win64      x86_64-w64-mingw32-gcc  x86_64-w64-mingw32-g++  -static -- wine
#
# (each on one line).  Its words are split at blanks and quoted as xargs
# quotes them ('...', "..." or \), and nothing in them is expanded, so that
# a flag may hold any character.  NAME names the column and its result file
# (NAME.txt); each FLAG follows the flags above, for C and C++ alike, or for
# C alone when it begins with "c:", for C++ alone with "c++:"; the programs
# run under RUNNER and its words, for programs built for another machine.
#
# -t SECONDS is the most that a program may run (default 10; 0: no limit),
# which timeout(1) enforces; a program that runs longer is stopped.
#
# --baseline FILE compares the report and table.json with FILE, the
# table.json of a run that you accepted (keep it outside OUTDIR, which the
# run writes): what changed since is marked.
#
# A program's result text is what it printed, to standard output and to
# standard error: all of it, its lines joined with " / " (a result is one
# line of the table, and " / " shows as itself in every form that gridweave
# writes), and every comma written as ";" (a comma would end the text).  A
# program that printed nothing gives "no output"; one that failed gives what
# it printed (as far as it reached its output before it ended) and "exit
# status N", "killed by SIGNAME" or "timed out after N s"; one that did not
# build "compile error: " and the compiler's first error line.  Programs
# read nothing: their standard input is /dev/null.  The report and
# table.json give each text its outcome (pass, fail, crash, timeout,
# error) by the rules of outcomes.rules, beside this script; a copy of the
# script without it leaves them unknown.
#
# The compilers and the programs run under the C locale (plain ASCII
# messages, the same on every machine), gridweave under yours.
#
# GRIDWEAVE names the gridweave binary (default: gridweave on PATH).
set -eu
set -f
# The C locale for everything but gridweave, which gets the user's back.
user_lc_all=${LC_ALL-}
user_lc_all_set=${LC_ALL+set}
export LC_ALL=C
nl='
'
ifs=$IFS
here=$(cd "$(dirname "$0")" && pwd)
suite=$here
limit=10
columns_file=
baseline=
while [ $# -gt 0 ]; do
    case $1 in
        -d|-t|-c|--baseline)
            [ $# -ge 2 ] || { echo "run.sh: $1 needs a value" >&2; exit 2; }
            case $1 in
                -d) suite=$(cd "$2" && pwd) ;;
                -t) limit=$2 ;;
                -c) columns_file=$2 ;;
                --baseline) baseline=$2 ;;
            esac
            shift 2 ;;
        --baseline=*) baseline=${1#--baseline=}; shift ;;
        --) shift; break ;;
        -?*) echo "run.sh: unknown option '$1'" >&2; exit 2 ;;
        *) break ;;
    esac
done
case $limit in
    ''|*[!0-9]*) echo "run.sh: -t needs a number of seconds, not '$limit'" >&2; exit 2 ;;
esac
if [ "$limit" -gt 0 ] && ! command -v timeout > /dev/null; then
    echo "run.sh: -t needs timeout(1) (GNU coreutils), or -t 0" >&2
    exit 2
fi
out=${1:-compare-out}
[ $# -eq 0 ] || shift
compilers=${*:-${COMPILERS:-gcc clang}}
gridweave=${GRIDWEAVE:-gridweave}
[ -f "$suite/items.txt" ] || { echo "run.sh: no items.txt in $suite" >&2; exit 2; }
if [ -n "$columns_file" ]; then
    [ -f "$columns_file" ] || { echo "run.sh: no columns file $columns_file" >&2; exit 2; }
    columns_file=$(cd "$(dirname "$columns_file")" && pwd)/$(basename "$columns_file")
fi
if [ -n "$baseline" ]; then
    [ -f "$baseline" ] || { echo "run.sh: no baseline $baseline" >&2; exit 2; }
    baseline=$(cd "$(dirname "$baseline")" && pwd)/$(basename "$baseline")
fi
mkdir -p "$out/bin"
out=$(cd "$out" && pwd)

# Runs gridweave under the user's locale.
run_gridweave() {
    if [ -n "$user_lc_all_set" ]; then
        LC_ALL=$user_lc_all "$gridweave" "$@"
    else
        (unset LC_ALL; exec "$gridweave" "$@")
    fi
}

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

# The lines of the file $1 as one result text; empty for an empty file.
result_text() {
    tr -d '\r' < "$1" | awk 'NR > 1 { printf " / " } { printf "%s", $0 } END { if (NR) print "" }'
}

# The flags of the program $1's "// flags:" line, a line each.
program_flags() {
    sed -n 's|^// flags: ||p' "$1" | tr -s ' \t' '\n\n'
}

# Runs the program $2 of the column with the runner $1 (words a line
# each) within the time limit, in place of the shell, which is to be a
# subshell; its output goes to $2.out.
run_program() {
    IFS=$nl
    if [ "$limit" -gt 0 ]; then
        exec timeout -k 2 "$limit" $1 "$2" < /dev/null > "$2.out" 2>&1
    fi
    exec $1 "$2" < /dev/null > "$2.out" 2>&1
}

# The result text of the program $2, built by the compiler $3 with the
# flags $4 (a line each) and run with the runner $5, as bin/$1; writes
# "ok" or "failed" to bin/$1.status.
run_test() {
    exe=bin/$1
    echo failed > "$exe.status"
    if [ ! -f "$2" ]; then
        printf '%s\n' "no source $2"
        return
    fi
    if ! (IFS=$nl; "$3" $4 $(program_flags "$2") -o "$exe" "$2") \
            < /dev/null > "$exe.log" 2>&1; then
        printf '%s\n' "compile error: $(grep -m 1 'error' "$exe.log" | sed 's/^.*error: //')"
        return
    fi
    # MinGW-w64 names its programs .exe.
    [ -f "$exe" ] || [ ! -f "$exe.exe" ] || exe=$exe.exe
    if (run_program "$5" "$exe"); then
        status=0
    else
        status=$?
    fi
    text=$(result_text "$exe.out")
    if [ "$status" -eq 0 ]; then
        echo ok > "bin/$1.status"
        printf '%s\n' "${text:-no output}"
        return
    fi
    if [ "$limit" -gt 0 ] && [ "$status" -eq 124 ]; then
        why="timed out after $limit s"
    elif [ "$status" -gt 128 ] && signal=$(kill -l $((status - 128)) 2> /dev/null); then
        why="killed by SIG$signal"
    else
        why="exit status $status"
    fi
    printf '%s\n' "${text:+$text / }$why"
}

# Compiles and runs the suite for the column $1 with the compilers $2 and
# $3, the C and C++ flags $4 and $5 and the runner $6 (a line each), and
# writes $1.txt.
run_column() {
    for c in "$2" "$3"; do
        command -v "$c" > /dev/null || { echo "run.sh: no compiler '$c'" >&2; exit 2; }
    done
    version=$("$2" -dumpfullversion 2> /dev/null || "$2" -dumpversion 2> /dev/null || echo "")
    passed=0
    total=0
    {
        printf '%s\n' "$heading,$(printf '%s' "${2##*/} $version" | tr ',' ';')"
        while IFS= read -r name; do
            exe=$1-$(echo "${name%.*}" | tr '/' '_')
            # What the shell says of a program that a signal ended
            # ("Aborted") is no output of the program's: run_test's standard
            # error goes.
            case $name in
                *.c) text=$(run_test "$exe" "$name" "$2" "-std=c11$nl-O2$nl$4" "$6" \
                                2> /dev/null | tr ',' ';') ;;
                *.cpp) text=$(run_test "$exe" "$name" "$3" "-std=c++17$nl-O2$nl$5" "$6" \
                                  2> /dev/null | tr ',' ';') ;;
                *) continue ;;
            esac
            total=$((total + 1))
            [ "$(cat "bin/$exe.status")" != ok ] || passed=$((passed + 1))
            printf '%s\n' "$name,$text"
        done < bin/items
        if grep -qx 'summary' bin/items; then
            echo "summary,$passed of $total programs ran"
        fi
    } > "$1.txt"
    # The column's heading in the table names the column where that is not
    # the compiler's own name, so that columns of one compiler (flags, a
    # runner) are told apart: "gcc-m32 (gcc 12.2.0)".
    compiler="${2##*/} $version"
    case $1 in
        "${2##*/}") column_heading=$compiler ;;
        *) column_heading="$1 ($compiler)" ;;
    esac
    results="$results--heading=$column_heading$nl$1.txt$nl"
}

columns=
results=
if [ -n "$columns_file" ]; then
    line_no=0
    while IFS= read -r line <&3; do
        line_no=$((line_no + 1))
        case $line in '#'*) continue ;; *[![:space:]]*) ;; *) continue ;; esac
        # The words of the line, a line each, quoted as xargs quotes.
        words=$(printf '%s\n' "$line" | xargs printf '%s\n') ||
            { echo "run.sh: $columns_file ($line_no): cannot read its words" >&2; exit 2; }
        name= cc= cxx= cflags= cxxflags= runner= at=0 part=flags
        IFS=$nl
        for word in $words; do
            at=$((at + 1))
            case $at in
                1) name=$word; continue ;;
                2) cc=$word; continue ;;
                3) cxx=$word; continue ;;
            esac
            if [ "$part" = runner ]; then
                runner="$runner$word$nl"
                continue
            fi
            case $word in
                --) part=runner ;;
                c:*) cflags="$cflags${word#c:}$nl" ;;
                c++:*) cxxflags="$cxxflags${word#c++:}$nl" ;;
                *) cflags="$cflags$word$nl"; cxxflags="$cxxflags$word$nl" ;;
            esac
        done
        IFS=$ifs
        case $name in
            ''|*/*|.*|*[!A-Za-z0-9._+-]*)
                echo "run.sh: $columns_file ($line_no): a column needs a name of letters, digits, . _ + and -, not '$name'" >&2
                exit 2 ;;
        esac
        [ -n "$cxx" ] || { echo "run.sh: $columns_file ($line_no): NAME CC CXX needed" >&2; exit 2; }
        case "$nl$columns$nl" in
            *"$nl$name$nl"*) echo "run.sh: $columns_file ($line_no): a second column '$name'" >&2; exit 2 ;;
        esac
        columns="$columns$nl$name"
        run_column "$name" "$cc" "$cxx" "$cflags" "$cxxflags" "$runner"
    done 3< "$columns_file"
    [ -n "$results" ] || { echo "run.sh: no columns in $columns_file" >&2; exit 2; }
else
    for compiler in $compilers; do
        case $compiler in
            *:*) cc=${compiler%%:*}; cxx=${compiler#*:} ;;
            *clang*) cc=$compiler; cxx=$(echo "$cc" | sed 's|clang\([^/]*\)$|clang++\1|') ;;
            *gcc*) cc=$compiler; cxx=$(echo "$cc" | sed 's|gcc\([^/]*\)$|g++\1|') ;;
            *) cc=$compiler; cxx=$compiler ;;
        esac
        # The column's name: the compiler's own, made unique.
        column=${cc##*/}
        while case "$nl$columns$nl" in *"$nl$column$nl"*) true ;; *) false ;; esac; do
            column=$column+
        done
        columns="$columns$nl$column"
        run_column "$column" "$cc" "$cxx" "" "" ""
    done
fi

# $results holds the result file names, a line each, each after the
# --heading of its column.
IFS=$nl
run_gridweave -pukitbl -sCompilerSources -otable.txt items.txt $results
# The report lists the page's sources too (and writes the same page again).
rules=
[ ! -f "$here/outcomes.rules" ] || rules=--rules=$here/outcomes.rules
run_gridweave -html -sCompilerSources -oreport.html ${rules:+"$rules"} \
    ${baseline:+"--baseline=$baseline"} items.txt $results
run_gridweave -json -otable.json ${rules:+"$rules"} \
    ${baseline:+"--baseline=$baseline"} items.txt $results
echo "wrote $out/table.txt, $out/CompilerSources.txt, $out/report.html and $out/table.json"

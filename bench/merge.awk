# The -csv table of gridweave, the way an awk user would write the merge:
#   awk -f merge.awk items.txt result1.txt result2.txt ... > table.csv
# Fields are cut at commas and trimmed; a line needs two fields and a name;
# sections and headings ("[" rows after the first) repeat item 1's results.
# (No result file may be empty: FNR == 1 counts the files.)

function trim(s) {
  sub(/^[ \t\v\f\r]+/, "", s)
  sub(/[ \t\v\f\r]+$/, "", s)
  return s
}

# Cuts line into f[1..n] as gridweave does; gives n.
function fields(line,    n, i) {
  sub(/\r$/, "", line)
  n = split(line, f, ",")
  if (n > 0 && f[n] == "")
    n--
  for (i = 1; i <= n; i++)
    f[i] = trim(f[i])
  return n
}

FNR == 1 { file++ }

file == 1 {
  if (fields($0) < 2 || f[1] == "")
    next
  count++
  name[count] = f[1]
  brief[count] = f[2]
  if (!(f[1] in row))
    row[f[1]] = count
  next
}

{
  if (fields($0) < 2 || f[1] == "")
    next
  if (f[1] in row)
    cell[file - 1, row[f[1]]] = f[2]
}

END {
  for (i = 1; i <= count; i++) {
    from = (i > 1 && substr(name[i], 1, 1) == "[") ? 1 : i
    line = name[i] "," brief[i] ","
    for (j = 1; j < file; j++)
      line = line cell[j, from] ","
    print line
  }
}

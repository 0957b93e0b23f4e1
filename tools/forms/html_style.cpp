// The style sheet of the HTML report, written into every report a line at a
// time.  No rule may fetch anything (no url(), no @import).  Every colour is
// a property of :root, in the light scheme and in the dark one: the
// end-to-end suite reads them here and checks the contrast of each text and
// mark against what it stands on.  A mark never lies in a fill alone, so
// that forced colours keep it: an outline, a border or a text.
// A group of rows not laid out takes its height from its rows (--rows), or
// the height it last had; in a view that leaves fewer rows (a box ticked, a
// column chosen) each row shown is laid out only near the window instead,
// and the groups are as high as the rows they leave, never as they were in
// another view.  The report
// writes the table's measures after these rules (:root's --columns,
// --head-rows, --row-height).
#include "forms/html_report.h"

const char HtmlReport::kStyle[] = R"css(
:root{color-scheme:light dark;--text:#1f2328;--page:#fff;--muted:#59636e;--line:#b8c0c8;--head:#d9e2ec;--section:#eef2f6;--name:#fafbfc;--row:#fff8e1;--odd:#ffd8a8;--odd-line:#9c3600;--tie:#ffe8a3;--tie-line:#735400;--bar:#8a5a00;--ctl:#fde2e4;--ctl-text:#a1122a;--link:#0550ae;--target:#cfe2ff;--mark:#9c3600;--mark-text:#fff;--pass:#116329;--fail:#a1122a;--warn:#8a3800;--skip:#4d5660;--expect:#5a32a3}
@media (prefers-color-scheme:dark){:root{--text:#e6edf3;--page:#0d1117;--muted:#9da7b3;--line:#3d444d;--head:#1f2a37;--section:#161d27;--name:#11161d;--row:#2b2410;--odd:#5c3200;--odd-line:#ffa657;--tie:#3d3200;--tie-line:#e3b341;--bar:#d29922;--ctl:#3d1a1f;--ctl-text:#ff9da4;--link:#58a6ff;--target:#10325c;--mark:#ffa657;--mark-text:#0d1117;--pass:#56d364;--fail:#ff9da4;--warn:#ffa657;--skip:#b1bac4;--expect:#d2a8ff}}
body{font:14px/1.4 system-ui,sans-serif;margin:1em;color:var(--text);background:var(--page);-webkit-print-color-adjust:exact;print-color-adjust:exact}
h1{font-size:1.35em;margin:0 0 .4em}
h2{font-size:1.15em;margin:1.5em 0 .5em}
a{color:var(--link)}
table{border-collapse:separate;border-spacing:0}
th,td{border:0 solid var(--line);border-width:0 1px 1px 0;padding:.25em .6em;text-align:left;vertical-align:top;unicode-bidi:isolate}
tr>:first-child{border-left-width:1px}
thead>tr:first-child>*{border-top-width:1px}
.counts{margin:.4em 0}
#only-differences{margin:0 .4em .8em 0}
label{cursor:pointer}
.summary{margin-bottom:.8em}
.summary p{margin:.4em 0}
.part>summary{cursor:pointer;margin:.2em 0 .4em}
.parts{display:flex;flex-wrap:wrap;gap:.5em 2em;align-items:flex-start}
.part{max-height:17em;overflow:auto}
.part:last-child{flex:1 1 20em}
table.columns{font-size:90%}
table.columns thead th{background:var(--section);position:sticky;top:0}
table.columns td{text-align:right}
ul.differing{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:.1em 1.2em}
ul.differing a,.cols,.brief,.legend span{unicode-bidi:isolate}
.cols{color:var(--muted);font-size:90%}
.moves{display:block;font-size:90%}
.moves a{margin-right:.8em}
.choice{position:absolute;opacity:0;width:1px;height:1px;margin:0}
.choices{margin:0 0 .8em;display:flex;flex-wrap:wrap;gap:.3em;align-items:baseline}
.choices>label{border:1px solid var(--line);border-radius:3px;padding:0 .4em;unicode-bidi:isolate}
th>.cols,th>.brief{display:block}
.legend{color:var(--muted);font-size:90%}
.legend span,.legend mark{padding:0 .3em}
#only-differences:checked~table.results tr.agrees{display:none}
table.results th,table.results td{white-space:pre-wrap;overflow-wrap:anywhere}
@media screen{
:root{font-size:14px;--label:calc(var(--names) * 16em);min-width:calc(var(--label) + var(--columns) * 9em + 2em)}
body>:not(table){max-width:calc(100vw - 2em)}
table.results{display:block;width:max(100%,calc(var(--label) + var(--columns) * 9em))}
table.results>thead,table.results>tbody{display:block}
table.results tr{display:flex;--column:calc((100% - var(--label)) / var(--columns))}
table.results tr>*{flex:0 0 var(--column);box-sizing:border-box;min-width:0}
table.results td[colspan="2"]{flex-basis:calc(2 * var(--column))}
table.results td[colspan="3"]{flex-basis:calc(3 * var(--column))}
table.results td[colspan="4"]{flex-basis:calc(4 * var(--column))}
table.results td[colspan="5"]{flex-basis:calc(5 * var(--column))}
table.results td[colspan="6"]{flex-basis:calc(6 * var(--column))}
table.results td[colspan="7"]{flex-basis:calc(7 * var(--column))}
table.results td[colspan="8"]{flex-basis:calc(8 * var(--column))}
table.results td[colspan="9"]{flex-basis:calc(9 * var(--column))}
table.results td[colspan="10"]{flex-basis:calc(10 * var(--column))}
table.results td:only-of-type{flex-basis:calc(100% - var(--label))}
table.results>tbody{content-visibility:auto;contain-intrinsic-size:auto calc(var(--rows) * var(--row-height))}
#only-differences:checked~table.results>tbody,.choice:checked:not(#column-0)~table.results>tbody{content-visibility:visible;contain-intrinsic-size:none}
.choice:checked:not(#column-0)~table.results>tbody>tr{display:none}
#only-differences:checked~table.results>tbody>tr,.choice:checked:not(#column-0)~table.results>tbody>tr{content-visibility:auto;contain-intrinsic-size:auto var(--row-height)}
table.results>thead{position:sticky;top:0;z-index:2}
table.results>thead th{white-space:nowrap;overflow:hidden;text-overflow:ellipsis;line-height:1.4}
table.results>thead th *{vertical-align:top}
table.results.names tr>:first-child{flex-basis:var(--label);position:sticky;left:0;z-index:1}
}
@media screen and (max-width:40em){:root{--label:calc(var(--names) * 9em)}}
tr[id],details[id]{scroll-margin-top:calc(var(--head-rows) * (1.9em + 1px) + 2px)}
table.results>thead th,tr.heading>th{background:var(--head)}
tr.section>th{background:var(--section)}
th[scope=row]{font-weight:normal;background:var(--name)}
.brief{color:var(--muted);font-size:90%}
tr.differs>td{background:var(--row)}
tr.differs>th[scope=row]{border-left:4px solid var(--bar)}
tr.differs>td.odd,.legend .odd{background:var(--odd);outline:2px solid var(--odd-line);outline-offset:-2px;font-weight:600}
tr.differs>td.tie,.legend .tie{background:var(--tie);outline:2px dashed var(--tie-line);outline-offset:-2px}
.note{color:var(--muted);font-style:italic}
mark{background:var(--mark);color:var(--mark-text);border-radius:2px}
mark.gap{display:inline-block;width:2px;height:1.2em;vertical-align:text-bottom;margin:0 1px}
.ctl{color:var(--ctl-text);background:var(--ctl);border-radius:3px;padding:0 .15em;font:85% ui-monospace,monospace}
td.odd::before,td.tie::before{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);white-space:nowrap}
td.odd::before{content:"odd "}
td.tie::before{content:"tied "}
tr:target>th,tr.at>th{background:var(--target)}
.keys{color:var(--muted);font-size:90%;margin:0 0 .8em}
tr[tabindex]:focus-visible{outline:2px solid var(--link);outline-offset:-2px}
.sources details{border:1px solid var(--line);border-radius:4px;margin:.3em 0;padding:.2em .6em}
.sources summary{cursor:pointer}
.sources .file{font-weight:600;margin:.5em 0 0}
.sources .unlisted{color:var(--ctl-text)}
.sources pre{font:12px/1.4 ui-monospace,monospace;tab-size:4;background:var(--name);padding:.4em .6em;margin:.2em 0 .5em;overflow-x:auto}
details:target{outline:2px solid var(--link)}
details:target::details-content{content-visibility:visible}
details:target>summary{list-style-type:disclosure-open}
@media (forced-colors:active){
.ctl,mark{border:1px solid CanvasText}
mark.gap{border-width:0 0 0 2px}
tr:target>th,tr.at>th{outline:2px solid Highlight;outline-offset:-2px}
}
@page{size:landscape;margin:1cm}
@media print{
body{margin:0;font-size:7pt}
#only-differences,label[for=only-differences],.choices,.moves{display:none}
.part{max-height:none;overflow:visible}
table.results{font-size:6pt;width:100%}
table.results th,table.results td{padding:.1em .25em}
table.results tr{display:grid;grid-template-columns:repeat(var(--print-columns),minmax(0,1fr))}
table.results.names tr{grid-template-columns:14% repeat(var(--print-columns),minmax(0,1fr))}
table.results.names tr>:first-child{grid-row:span var(--print-lines)}
table.results td:only-of-type{grid-column:span var(--print-columns);grid-row:span var(--print-lines)}
table.results td[colspan="2"]{grid-column:span 2}
table.results td[colspan="3"]{grid-column:span 3}
table.results td[colspan="4"]{grid-column:span 4}
table.results td[colspan="5"]{grid-column:span 5}
table.results td[colspan="6"]{grid-column:span 6}
table.results td[colspan="7"]{grid-column:span 7}
table.results td[colspan="8"]{grid-column:span 8}
table.results td[colspan="9"]{grid-column:span 9}
table.results td[colspan="10"]{grid-column:span 10}
tr{break-inside:avoid}
.sources pre{white-space:pre-wrap}
}
)css";

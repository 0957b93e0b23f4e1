// The style sheet of the HTML report, written into every report a line at a
// time.  No rule may fetch anything (no url(), no @import).
#include "html_report.h"

// Styles the report through the class names and ids that HtmlReport writes, so a name must change
// in both places. writeHead sends the text out line by line and drops empty lines. Filtering needs
// no script: the checked box hides later sibling rows of the class agrees, also in print. The
// table head has z-index 2 and the fixed name column 1, so names scroll beneath the head. The
// details:target rules show a collapsed source block when a link leads to it. The print block must
// stay last, since several of its rules override earlier ones of equal specificity by order alone.
const char HtmlReport::kStyle[] = R"css(
body{font:14px/1.4 system-ui,sans-serif;margin:1em;color:#222;background:#fff;-webkit-print-color-adjust:exact;print-color-adjust:exact}
h1{font-size:1.35em;margin:0 0 .4em}
h2{font-size:1.15em;margin:1.5em 0 .5em}
table{border-collapse:separate;border-spacing:0}
th,td{border:0 solid #b8c0c8;border-width:0 1px 1px 0;padding:.25em .6em;text-align:left;vertical-align:top}
tr>:first-child{border-left-width:1px}
thead>tr:first-child>*{border-top-width:1px}
.summary{margin-bottom:.8em}
.summary p{margin:.4em 0}
.parts{display:flex;flex-wrap:wrap;gap:.5em 2em;align-items:flex-start}
.part{max-height:17em;overflow:auto}
.part:last-child{flex:1 1 20em}
table.columns{font-size:90%}
table.columns thead th{background:#eef2f6;position:sticky;top:0}
table.columns td{text-align:right}
ul.differing{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:.1em 1.2em}
.legend{color:#444;font-size:90%}
.legend span{padding:0 .3em}
#only-differences{margin:0 .4em .8em 0}
label{cursor:pointer}
#only-differences:checked~table.results tr.agrees{display:none}
table.results th,table.results td{white-space:pre-wrap;overflow-wrap:break-word}
table.results td{max-width:36em}
table.results>thead{position:sticky;top:0;z-index:2}
table.results.names tr>:first-child{position:sticky;left:0;z-index:1}
table.results>thead th,tr.heading>th{background:#d9e2ec}
tr.section>th{background:#eef2f6}
th[scope=row]{font-weight:normal;background:#fafbfc;min-width:14em}
.brief{color:#5a6470;font-size:90%}
tr.differs>td{background:#fff8e1}
tr.differs>th[scope=row]{box-shadow:inset 4px 0 #e0a800}
tr.differs>td.odd,.legend .odd{background:#ffc078;box-shadow:inset 0 0 0 2px #e8590c;font-weight:600}
tr.differs>td.tie,.legend .tie{background:#ffe8a3;box-shadow:inset 0 0 0 1px #c99a06}
.missing::after{content:"no result";color:#8a949e;font-style:italic}
.ctl{color:#b02a37;background:#fde2e4;border-radius:3px;padding:0 .15em;font:85% ui-monospace,monospace}
tr:target>th{background:#cfe2ff}
.sources details{border:1px solid #d0d7de;border-radius:4px;margin:.3em 0;padding:.2em .6em}
.sources summary{cursor:pointer}
.sources .file{font-weight:600;margin:.5em 0 0}
.sources .unlisted{color:#b02a37}
.sources pre{font:12px/1.4 ui-monospace,monospace;tab-size:4;background:#f6f8fa;padding:.4em .6em;margin:.2em 0 .5em;overflow-x:auto}
details:target{outline:2px solid #1f6feb}
details:target::details-content{content-visibility:visible}
details:target>summary{list-style-type:disclosure-open}
@page{size:landscape;margin:1cm}
@media print{
body{margin:0;font-size:7pt}
#only-differences,label[for=only-differences]{display:none}
.part{max-height:none;overflow:visible}
table.results{width:100%;font-size:6pt}
table.results>thead,table.results th{position:static}
table.results th,table.results td{padding:.1em .25em;max-width:none;overflow-wrap:anywhere}
th[scope=row]{min-width:0;width:14%}
tr{break-inside:avoid}
.sources pre{white-space:pre-wrap}
}
)css";

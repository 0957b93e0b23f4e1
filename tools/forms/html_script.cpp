// The report's one script, written before the end of its body: what CSS
// cannot do, and nothing the report needs (with scripts off every link, box
// and choice works).  It keeps the view (the boxes, the column chosen, the
// row reached) in the address's fragment, as "#r12&differences&column=3",
// and takes such a fragment back; it lands every jump below the sticky head
// and focuses the row it reaches, so that the tab key goes on from there;
// and it gives the keys n and p (the next and the previous row that
// differs and is shown) and c (copies the texts of the focused row, a text
// per column, a tab between them).
#include "forms/html_report.h"

const char HtmlReport::kScript[] = R"js(
(() => {
"use strict";
const table = document.querySelector("table.results");
if (!table) return;
const boxes = [["differences", document.getElementById("only-differences")],
               ["outcomes", document.getElementById("only-outcomes")],
               ["changed", document.getElementById("only-changed")]].filter(b => b[1]);
const columns = [...document.querySelectorAll("input[name=only-column]")];
const column = () => columns.findIndex(c => c.checked);
const keys = document.createElement("p");
keys.className = "keys";
keys.textContent = "Keys: n and p go to the next and the previous row that differs, c copies the texts of the focused row.";
const said = document.createElement("span");
said.setAttribute("role", "status");
keys.append(" ", said);
document.querySelector(".summary").before(keys);
let differing = null;
let at = null;
const shown = tr => getComputedStyle(tr).display != "none";
const fragment = id => {
  const parts = id ? [id] : [];
  for (const [name, box] of boxes) if (box.checked) parts.push(name);
  if (column() > 0) parts.push("column=" + column());
  return "#" + parts.join("&");
};
const land = target => {
  if (at) at.classList.remove("at");
  at = target;
  target.classList.add("at");
  target.scrollIntoView();
  if (target.tabIndex >= 0) target.focus({preventScroll: true});
  // The groups near the target are laid out in the frames after the jump:
  // it is put back below the head while they settle, until it stands still
  // or the reader moves.
  const landing = ++landings;
  let frames = 0, still = 0;
  const again = () => {
    if (landing != landings) return;
    const top = target.getBoundingClientRect().top;
    const off = Math.abs(top - parseFloat(getComputedStyle(target).scrollMarginTop)) > 1 &&
                document.documentElement.scrollHeight - scrollY > innerHeight + 1;
    if (off) target.scrollIntoView();
    still = off ? 0 : still + 1;
    if (++frames < 30 && still < 3) requestAnimationFrame(again);
  };
  requestAnimationFrame(again);
};
let landings = 0;
for (const input of ["wheel", "mousedown", "touchstart"])
  addEventListener(input, () => { ++landings; }, {passive: true});
const follow = () => {
  const parts = decodeURIComponent(location.hash.slice(1)).split("&");
  const target = parts[0] && document.getElementById(parts[0]);
  if (parts.length > 1 || (parts[0] && !target)) {
    for (const [name, box] of boxes) box.checked = parts.includes(name);
    const chosen = parts.find(p => p.startsWith("column="));
    const radio = columns[chosen ? +chosen.slice(7) : 0];
    if (radio) radio.checked = true;
  }
  if (target) land(target);
  else if (at) at.classList.remove("at");
  const wanted = fragment(target ? target.id : "");
  if (wanted != location.hash && (wanted != "#" || location.hash)) history.replaceState(null, "", wanted);
};
const keep = () => history.replaceState(null, "", fragment(at && at.id));
for (const [, box] of boxes) box.addEventListener("change", keep);
for (const radio of columns) radio.addEventListener("change", keep);
addEventListener("hashchange", follow);
// The differing row after (or before, dir -1) the row where the reader is.
// From the focused row, or with none the first row in view.
const move = (dir, from) => {
  differing = differing || [...table.querySelectorAll("tbody>tr.differs[id]")];
  let k = differing.indexOf(from);
  if (k < 0) {
    if (!from) {
      const head = table.tHead.getBoundingClientRect().bottom;
      from = [...table.querySelectorAll("tbody>tr[id]")].find(tr => shown(tr) && tr.getBoundingClientRect().bottom > head + 1);
    }
    // The first differing row at or after it.
    k = differing.findIndex(tr => from && (tr === from || from.compareDocumentPosition(tr) & Node.DOCUMENT_POSITION_FOLLOWING));
    if (k < 0) k = differing.length;
    k += dir > 0 ? -1 : 0;
  }
  for (k += dir; k >= 0 && k < differing.length; k += dir)
    if (shown(differing[k])) {
      history.replaceState(null, "", fragment(differing[k].id));
      land(differing[k]);
      return;
    }
};
const focusedRow = () => document.activeElement && document.activeElement.closest("table.results>tbody>tr[id]");
document.addEventListener("click", e => {
  const link = e.target.closest(".moves a");
  if (!link) return;
  e.preventDefault();
  move(link.rel == "next" ? 1 : -1, link.closest("tr"));
});
document.addEventListener("keydown", e => {
  if (e.ctrlKey || e.metaKey || e.altKey || e.target.matches("select, textarea, input:not([type=checkbox]):not([type=radio])"))
    return;
  if (e.key == "n" || e.key == "p") {
    e.preventDefault();
    move(e.key == "n" ? 1 : -1, focusedRow());
  } else if (e.key == "c" && focusedRow()) {
    const row = focusedRow();
    const name = row.querySelector("th");
    // A text per column: a cell that spans several, once for each.
    const texts = [...row.children].flatMap(cell => {
      const copy = cell.cloneNode(true);
      for (const extra of copy.querySelectorAll(".brief, .cols, .moves, .since")) extra.remove();
      return Array(cell.colSpan || 1).fill(copy.textContent);
    });
    navigator.clipboard.writeText(texts.join("\t")).then(
      () => { said.textContent = "Copied: " + (name ? texts[0] : row.id) + "."; },
      () => { said.textContent = "The row could not be copied."; });
  }
});
if (location.hash) follow();
})();
)js";

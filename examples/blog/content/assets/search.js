// The search page's script: it reads the search index that the site build
// wrote and lists the posts that contain every word of the query given as
// ?q= in the address. No framework, and no request beyond the index on this
// same site.
(function () {
  "use strict";

  var results = document.getElementById("search-results");
  var form = document.getElementById("search-form");
  if (!results || !form) return;
  var input = form.elements.q;
  var status = document.getElementById("search-status");
  var list = results.querySelector(".results");
  var lang = document.documentElement.lang || "en";

  var query = (new URLSearchParams(window.location.search).get("q") || "").trim();
  input.value = query;
  if (!query) return;

  var words = query.toLocaleLowerCase(lang).split(/\s+/).filter(Boolean);

  function fill(template, count) {
    return template.replace("{count}", String(count)).replace("{query}", query);
  }

  function lower(text) {
    return (text || "").toLocaleLowerCase(lang);
  }

  function occurrences(haystack, word) {
    var n = 0;
    for (var at = haystack.indexOf(word); at !== -1; at = haystack.indexOf(word, at + word.length)) n++;
    return n;
  }

  // A section's text starts with its heading when it has a fragment.
  function sectionHeading(section) {
    if (!section.fragment) return "";
    return section.text.split("\n")[0];
  }

  function sectionBody(section) {
    if (!section.fragment) return section.text;
    var end = section.text.indexOf("\n");
    return end === -1 ? section.text : section.text.slice(end + 1);
  }

  // Every document that contains all the words, best first: a word in the
  // title counts five times, in the description twice, in the text once.
  function search(documents) {
    var found = [];
    documents.forEach(function (doc) {
      if (doc.draft) return;
      var title = lower(doc.title);
      var description = lower(doc.description || doc.summary);
      var sections = (doc.sections || []).map(function (s) { return lower(s.text); });
      var score = 0;
      var best = -1;
      var bestHits = 0;
      var all = words.every(function (word) {
        var hits = 5 * occurrences(title, word) + 2 * occurrences(description, word);
        sections.forEach(function (text) { hits += occurrences(text, word); });
        score += hits;
        return hits > 0;
      });
      if (!all) return;
      sections.forEach(function (text, i) {
        var hits = 0;
        words.forEach(function (word) { hits += occurrences(text, word); });
        if (hits > bestHits) { bestHits = hits; best = i; }
      });
      found.push({ doc: doc, score: score, section: best >= 0 ? doc.sections[best] : null });
    });
    found.sort(function (a, b) { return b.score - a.score; });
    return found;
  }

  // A piece of the section's text around the first word found, with every
  // word marked.
  function snippet(text) {
    var plain = text.replace(/\s+/g, " ").trim();
    var low = lower(plain);
    // Lower case may change the length of a few letters: then no marks.
    if (low.length !== plain.length) {
      var unmarked = document.createElement("p");
      unmarked.textContent = plain.slice(0, 200) + (plain.length > 200 ? "…" : "");
      return unmarked;
    }
    var first = -1;
    words.forEach(function (word) {
      var at = low.indexOf(word);
      if (at !== -1 && (first === -1 || at < first)) first = at;
    });
    var start = Math.max(0, first - 60);
    // Start at a word: after the first space of the cut, if it comes before the match.
    var space = plain.indexOf(" ", start);
    if (start > 0 && space !== -1 && space < first) start = space + 1;
    var end = Math.min(plain.length, start + 200);
    var piece = plain.slice(start, end);
    var pieceLow = low.slice(start, end);
    var p = document.createElement("p");
    if (start > 0) p.append("…");
    var at = 0;
    while (at < piece.length) {
      var next = -1;
      var length = 0;
      words.forEach(function (word) {
        var i = pieceLow.indexOf(word, at);
        if (i !== -1 && (next === -1 || i < next)) { next = i; length = word.length; }
      });
      if (next === -1) { p.append(piece.slice(at)); break; }
      p.append(piece.slice(at, next));
      var mark = document.createElement("mark");
      mark.textContent = piece.slice(next, next + length);
      p.append(mark);
      at = next + length;
    }
    if (end < plain.length) p.append("…");
    return p;
  }

  function show(found) {
    list.textContent = "";
    if (found.length === 0) {
      status.textContent = fill(results.dataset.none, 0);
      return;
    }
    var rule = new Intl.PluralRules(lang).select(found.length);
    status.textContent = fill(rule === "one" ? results.dataset.foundOne : results.dataset.foundOther, found.length);
    found.forEach(function (hit) {
      var item = document.createElement("li");
      var link = document.createElement("a");
      link.href = hit.doc.url + (hit.section && hit.section.fragment ? "#" + hit.section.fragment : "");
      link.textContent = hit.doc.title;
      var heading = document.createElement("h2");
      heading.append(link);
      item.append(heading);
      var where = hit.section && sectionHeading(hit.section);
      if (where) {
        var crumb = document.createElement("p");
        crumb.className = "where";
        crumb.textContent = where;
        item.append(crumb);
      }
      if (hit.section) item.append(snippet(sectionBody(hit.section) || hit.section.text));
      else if (hit.doc.description) {
        var description = document.createElement("p");
        description.textContent = hit.doc.description;
        item.append(description);
      }
      list.append(item);
    });
  }

  status.textContent = results.dataset.loading;
  fetch(results.dataset.index)
    .then(function (response) {
      if (!response.ok) throw new Error(response.statusText);
      return response.json();
    })
    .then(function (index) { show(search(index.documents || [])); })
    .catch(function () { status.textContent = results.dataset.failed; });
})();

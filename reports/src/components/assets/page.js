(function () {
  "use strict";
  var root = document.documentElement;
  var darkQuery = window.matchMedia ? window.matchMedia("(prefers-color-scheme: dark)") : null;
  function prefersDark() { return !!(darkQuery && darkQuery.matches); }
  function each(selector, fn) { Array.prototype.forEach.call(document.querySelectorAll(selector), fn); }
  function storageGet(key) { try { return window.localStorage.getItem(key); } catch (e) { return null; } }
  function storageSet(key, value) { try { window.localStorage.setItem(key, value); } catch (e) { /* storage off */ } }

  // Copy buttons: the clipboard interface, or a hidden text area where a
  // page opened from disk lacks it.
  function copyText(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) return navigator.clipboard.writeText(text);
    return new Promise(function (resolve, reject) {
      var area = document.createElement("textarea");
      area.value = text;
      area.setAttribute("readonly", "");
      area.style.position = "fixed";
      area.style.opacity = "0";
      document.body.appendChild(area);
      area.select();
      var done = false;
      try { done = document.execCommand("copy"); } catch (e) { done = false; }
      document.body.removeChild(area);
      if (done) resolve(); else reject(new Error("copy refused"));
    });
  }
  each(".copy-btn[data-copy]", function (button) {
    button.addEventListener("click", function () {
      copyText(button.getAttribute("data-copy")).then(function () {
        var previous = button.textContent;
        button.textContent = "Copied";
        setTimeout(function () { button.textContent = previous; }, 1500);
      }, function () { /* a refused write changes nothing */ });
    });
  });

  // Theme
  var storedTheme = storageGet("corvane-theme");
  if (storedTheme === "dark") { root.classList.add("dark"); root.classList.remove("light"); }
  else if (storedTheme === "light") { root.classList.add("light"); root.classList.remove("dark"); }
  else if (prefersDark()) { root.classList.add("dark"); }
  var themeToggle = document.querySelector('[data-role="theme-toggle"]');
  if (themeToggle) {
    themeToggle.addEventListener("click", function () {
      // No theme class is the dark default: only "light" makes the page light.
      var dark = !root.classList.contains("light");
      if (dark) { root.classList.remove("dark"); root.classList.add("light"); storageSet("corvane-theme", "light"); }
      else { root.classList.add("dark"); root.classList.remove("light"); storageSet("corvane-theme", "dark"); }
    });
  }

  // Navigation between tab panels, in every section view at once.
  each(".sidebar-nav .nav-item[data-tab]", function (item) {
    item.addEventListener("click", function () {
      var tab = item.getAttribute("data-tab");
      each(".sidebar-nav .nav-item", function (other) { other.classList.remove("active"); });
      item.classList.add("active");
      each(".tab-panel", function (panel) {
        var active = panel.getAttribute("data-tab-name") === tab;
        panel.classList.toggle("active", active);
        if (active && tab === "graph") window.dispatchEvent(new Event("resize"));
      });
    });
  });

  // Several roots: the switcher chooses the visible section view.
  each(".section-switch[data-section-view]", function (button) {
    button.addEventListener("click", function () {
      var id = button.getAttribute("data-section-view");
      each(".section-switch", function (other) { other.classList.toggle("active", other === button); });
      each(".section-view", function (view) { view.classList.toggle("active", view.id === id); });
      window.dispatchEvent(new Event("resize"));
    });
  });

  // A graph above this many nodes is not drawn when its panel opens: its
  // layout and first paint would hold the page for many seconds. The reader
  // may still ask for it.
  var DRAW_AT_ONCE = 5000;
  function drawGraph(builder, data, containerId) {
    var container = document.getElementById(containerId);
    Array.prototype.forEach.call(container.querySelectorAll(".graph-too-large"), function (old) {
      container.removeChild(old);
    });
    var count = typeof builder.nodeCount === "function" ? builder.nodeCount(data) : 0;
    if (count <= DRAW_AT_ONCE) { builder(data, containerId); return; }
    if (typeof builder.clear === "function") builder.clear(containerId);
    var notice = document.createElement("div");
    notice.className = "graph-too-large";
    notice.appendChild(document.createTextNode("Graph too large to draw at once (" + count + " nodes). "));
    var draw = document.createElement("button");
    draw.type = "button";
    draw.textContent = "Draw anyway";
    draw.addEventListener("click", function () {
      if (notice.parentNode) notice.parentNode.removeChild(notice);
      builder(data, containerId);
    });
    notice.appendChild(draw);
    container.appendChild(notice);
  }

  // Section view k >= 1 suffixes its ids and data global with "-k"; the
  // header's data-toggle carries the suffix.
  function wireToggle(headerSelector, markerSelector, contentId, dataName, containerId, builderName) {
    each(headerSelector, function (header) {
      header.addEventListener("click", function () {
        var toggleId = header.getAttribute("data-toggle");
        var target = document.getElementById(toggleId);
        if (!target) return;
        var hidden = target.style.display === "none";
        target.style.display = hidden ? "block" : "none";
        var marker = header.querySelector(markerSelector);
        if (marker) marker.textContent = hidden ? "\u25BC" : "\u25B6";
        if (!hidden || toggleId.indexOf(contentId) !== 0) return;
        var suffix = toggleId.slice(contentId.length);
        if (suffix !== "" && !/^-[0-9]+$/.test(suffix)) return;
        var data = window[dataName + suffix];
        if (data && document.getElementById(containerId + suffix) && typeof window[builderName] === "function") {
          drawGraph(window[builderName], data, containerId + suffix);
        }
      });
    });
  }
  wireToggle(".twins-section-header[data-toggle]", ".twins-section-toggle", "twins-exact-content",
             "__TWINS_DATA__", "twins-graph-container", "buildTwinsGraph");
  wireToggle(".crowds-section-header[data-toggle]", ".crowds-graph-toggle", "crowds-graph-content",
             "__CROWDS_DATA__", "crowds-graph-container", "buildCrowdsGraph");

  // Pipeline cards, filters, search, views and connections.
  each(".card-header[data-pipeline-toggle]", function (header) {
    header.addEventListener("click", function () {
      var card = header.closest(".pipeline-card");
      var details = card ? card.querySelector(".card-details") : null;
      var iconEl = header.querySelector(".expand-icon");
      if (!details) return;
      var hidden = details.style.display === "none";
      details.style.display = hidden ? "block" : "none";
      if (iconEl) iconEl.textContent = hidden ? "\u25BC" : "\u25B6";
    });
  });
  function cardMatches(card, filter, query) {
    var statusOk = filter === "all" || filter === card.getAttribute("data-pipeline-status");
    var name = card.getAttribute("data-pipeline-name") || "";
    return statusOk && (query === null || name.indexOf(query) !== -1);
  }
  each("[data-pipeline-filter]", function (button) {
    button.addEventListener("click", function () {
      var filter = button.getAttribute("data-pipeline-filter");
      each("[data-pipeline-filter]", function (other) { other.classList.toggle("active", other === button); });
      each(".pipeline-card", function (card) { card.style.display = cardMatches(card, filter, null) ? "" : "none"; });
    });
  });
  var search = document.querySelector("[data-pipeline-search]");
  if (search) {
    search.addEventListener("input", function () {
      var query = search.value.toLowerCase();
      var active = document.querySelector("[data-pipeline-filter].active");
      var filter = active ? active.getAttribute("data-pipeline-filter") : "all";
      each(".pipeline-card", function (card) { card.style.display = cardMatches(card, filter, query) ? "" : "none"; });
    });
  }
  function drawConnections() {
    var svg = document.querySelector(".connection-svg");
    if (!svg) return;
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    var box = svg.getBoundingClientRect();
    // A missing handler's placeholder is no handler: its call gets a stub.
    var backends = document.querySelectorAll("[data-split-be]:not(.split-item-placeholder)");
    each("[data-split-fe]", function (fe) {
      var name = fe.getAttribute("data-split-fe");
      var be = null;
      for (var i = 0; i < backends.length; i++) {
        if (backends[i].getAttribute("data-split-be") === name) { be = backends[i]; break; }
      }
      var feBox = fe.getBoundingClientRect();
      var y1 = feBox.top + feBox.height / 2 - box.top;
      var path = document.createElementNS("http://www.w3.org/2000/svg", "path");
      if (be) {
        var beBox = be.getBoundingClientRect();
        var y2 = beBox.top + beBox.height / 2 - box.top;
        path.setAttribute("d", "M 0 " + y1 + " C 40 " + y1 + ", 40 " + y2 + ", 80 " + y2);
        path.setAttribute("class", "connection-line");
      } else {
        path.setAttribute("d", "M 0 " + y1 + " L 60 " + y1);
        path.setAttribute("class", "connection-line missing");
      }
      svg.appendChild(path);
    });
  }
  each("[data-pipeline-view]", function (button) {
    button.addEventListener("click", function () {
      var mode = button.getAttribute("data-pipeline-view");
      each("[data-pipeline-view]", function (other) { other.classList.toggle("active", other === button); });
      var grid = document.querySelector(".cards-grid");
      var split = document.querySelector(".split-panel-container");
      if (mode === "split") {
        if (grid) grid.style.display = "none";
        if (split) split.style.display = "grid";
        setTimeout(drawConnections, 100);
      } else {
        if (grid) grid.style.display = "grid";
        if (split) split.style.display = "none";
      }
    });
  });
  window.addEventListener("resize", function () {
    var split = document.querySelector(".split-panel-container");
    if (!(split && split.style.display === "none")) drawConnections();
  });

  each('.phase-header[data-toggle="phase"]', function (header) {
    header.addEventListener("click", function () {
      var card = header.closest(".phase-card");
      if (card) card.classList.toggle("collapsed");
    });
  });

  // Dead code: the very-high filter hides rows through its own class, so it
  // never shows a row that Hide Tests hides.
  each('input[data-role="dead-very-high-only"]', function (box) {
    box.addEventListener("change", function () {
      var panel = box.closest(".panel");
      if (!panel) return;
      Array.prototype.forEach.call(panel.querySelectorAll(".dead-exports-table tbody tr"), function (row) {
        row.classList.toggle("filtered-confidence", box.checked && !row.classList.contains("confidence-very-high"));
      });
    });
  });

  // Coverage: one severity or all; rows hide through their own class.
  var severities = ["severity-critical", "severity-high", "severity-medium", "severity-low"];
  function severityOf(el) {
    for (var i = 0; i < severities.length; i++) if (el.classList.contains(severities[i])) return severities[i];
    return null;
  }
  each(".coverage-summary .filter-buttons .filter-btn", function (button) {
    button.addEventListener("click", function () {
      var panel = button.closest(".panel");
      if (!panel || button.classList.contains("active")) return;
      var wanted = severityOf(button);
      Array.prototype.forEach.call(button.parentNode.querySelectorAll(".filter-btn"), function (other) {
        other.classList.toggle("active", other === button);
      });
      Array.prototype.forEach.call(panel.querySelectorAll(".coverage-table tbody tr"), function (row) {
        row.classList.toggle("filtered-severity", wanted !== null && !row.classList.contains(wanted));
      });
    });
  });

  // Test files
  function applyTests(hidden) {
    each('[data-is-test="true"]', function (el) { el.style.display = hidden ? "none" : ""; });
    var text = document.getElementById("test-toggle-text");
    if (text) text.textContent = hidden ? "Show Tests" : "Hide Tests";
    var iconEl = document.getElementById("test-toggle-icon");
    if (iconEl) iconEl.style.opacity = hidden ? "0.5" : "1";
    storageSet("corvane-hide-tests", hidden ? "true" : "false");
  }
  applyTests(storageGet("corvane-hide-tests") === "true");
  var testsButton = document.getElementById("toggle-tests-btn");
  if (testsButton) {
    testsButton.addEventListener("click", function () { applyTests(storageGet("corvane-hide-tests") !== "true"); });
  }
})();

(function () {
  "use strict";
  var entries = Array.isArray(window.__CORVANE_GRAPHS) ? window.__CORVANE_GRAPHS : [];
  if (!entries.length || typeof window.cytoscape !== "function") return;
  var instances = [];
  var darkBoxes = [];
  var DETACHED = "#d1830f";
  // The split view ends this far above the window's bottom edge; below this
  // height it rather takes the window below the header, seen once scrolled to.
  var WINDOW_MARGIN = 16;
  var MIN_SPLIT_HEIGHT = 240;
  // Above this many nodes a ring of them leaves each a speck: such a graph
  // opens on the force layout, and a fitted view of it zooms in on its middle
  // rather than draw a node narrower than MIN_NODE_PX.
  // Beyond FORCE_LAYOUT_UP_TO nodes even a short force run holds the page
  // for seconds: such a graph opens on the positions it came with.
  var FORCE_LAYOUT_ABOVE = 300;
  var FORCE_LAYOUT_UP_TO = 2500;
  var MIN_NODE_PX = 4;
  // The force layout weighs every pair of nodes once per iteration: its
  // iterations are cut to about this many pair steps (a second or so).
  var FORCE_PAIR_STEPS = 3e7;

  function firstLayout(count) {
    if (count <= FORCE_LAYOUT_ABOVE) return "concentric";
    return count <= FORCE_LAYOUT_UP_TO ? "cose" : "preset";
  }

  // Up to 1000 iterations, fewer for a large graph, cooling to the same end
  // temperature however many there are.
  function forceIterations(count) {
    var iterations = Math.max(10, Math.min(1000, Math.floor(FORCE_PAIR_STEPS / Math.max(1, count * count))));
    return { numIter: iterations, coolingFactor: iterations === 1000 ? 0.99 : Math.pow(1 / 1000, 1 / iterations) };
  }

  function arr(value) { return Array.isArray(value) ? value : []; }
  function el(tag, attrs, text) {
    var node = document.createElement(tag);
    if (attrs) Object.keys(attrs).forEach(function (key) { node.setAttribute(key, attrs[key]); });
    if (text !== undefined) node.textContent = text;
    return node;
  }
  function labelled(text, control) { var label = el("label", null, text); label.appendChild(control); return label; }
  function button(role, text) { return el("button", { "data-role": role, type: "button" }, text); }
  function openUrl(base, path) { return base + "/open?f=" + encodeURIComponent(path) + "&l=1"; }
  function download(name, type, content) {
    var url = URL.createObjectURL(content instanceof Blob ? content : new Blob([content], { type: type }));
    var link = el("a", { href: url, download: name });
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    setTimeout(function () { URL.revokeObjectURL(url); }, 500);
  }
  function copyText(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) return navigator.clipboard.writeText(text);
    var area = el("textarea");
    area.value = text;
    document.body.appendChild(area);
    area.select();
    try { document.execCommand("copy"); } catch (e) { /* not handled */ }
    document.body.removeChild(area);
    return Promise.resolve();
  }
  // "/pattern/" is a case-insensitive regular expression; anything else, or
  // an invalid pattern, a plain substring.
  function pathMatcher(text) {
    if (text.length > 2 && text.charAt(0) === "/" && text.charAt(text.length - 1) === "/") {
      try {
        var pattern = new RegExp(text.slice(1, -1), "i");
        return function (id) { return pattern.test(id); };
      } catch (e) { /* falls back to the substring test */ }
    }
    return function (id) { return id.toLowerCase().indexOf(text) !== -1; };
  }

  function layoutOptions(name, count) {
    var animate = count < 150;
    var duration = animate ? 500 : 0;
    var common = { animate: animate, animationDuration: duration, fit: true, padding: 30 };
    var table = {
      cose: Object.assign({ name: "cose", nodeRepulsion: 8000, idealEdgeLength: 100, edgeElasticity: 100,
        nestingFactor: 1.2, gravity: 1, initialTemp: 1000, minTemp: 1.0, randomize: false }, forceIterations(count)),
      "cose-bilkent": { name: "cose-bilkent", nodeRepulsion: 4500, idealEdgeLength: 80, edgeElasticity: 0.45,
        nestingFactor: 0.1, gravity: 0.25, numIter: 2500, tile: true, tilingPaddingVertical: 10,
        tilingPaddingHorizontal: 10, gravityRangeCompound: 1.5, gravityCompound: 1.0, gravityRange: 3.8,
        randomize: true },
      dagre: { name: "dagre", rankDir: "TB", nodeSep: 50, rankSep: 80, edgeSep: 10, ranker: "network-simplex" },
      concentric: { name: "concentric", minNodeSpacing: 50, clockwise: true, startAngle: 3 / 2 * Math.PI,
        concentric: function (node) { return node.data("degree") || 0; },
        levelWidth: function () { return Math.max(1, Math.ceil(count / 8)); } },
      breadthfirst: { name: "breadthfirst", directed: true, spacingFactor: 1.5, circle: false, grid: false,
        avoidOverlap: true }
    };
    var chosen = table[name];
    if (!chosen) return { name: "preset", animate: false, fit: true };
    return Object.assign({}, chosen, common);
  }

  var styleTable = [
    { selector: "node", style: { label: "data(label)", "font-size": 10, "text-wrap": "wrap", "text-max-width": 120,
      "background-color": "data(color)", color: "#fff", width: "data(size)", height: "data(size)",
      "overlay-padding": 8, "overlay-opacity": 0 } },
    { selector: "node.detached", style: { "background-color": DETACHED } },
    { selector: "node.isolate", style: { "border-width": 2, "border-color": "#d74d26" } },
    { selector: "node.highlight", style: { "border-width": 3, "border-color": "#111", "shadow-blur": 12,
      "shadow-color": "#111", "shadow-opacity": 0.45, "shadow-offset-x": 0, "shadow-offset-y": 0, "z-index": 999 } },
    { selector: "node.dimmed", style: { opacity: 0.15 } },
    { selector: "edge", style: { "curve-style": "bezier", width: 1.1, "line-color": "data(color)",
      "target-arrow-color": "data(color)", "target-arrow-shape": "triangle", "arrow-scale": 0.7, label: "",
      "font-size": 9, "text-background-color": "#fff", "text-background-opacity": 0.8, "text-background-padding": 2 } },
    { selector: "edge.detached", style: { "line-color": DETACHED, "target-arrow-color": DETACHED } },
    { selector: "edge.highlight", style: { width: 2, opacity: 0.9 } },
    { selector: "edge.dimmed", style: { opacity: 0.08 } }
  ];

  function buildToolbars(firstLayout) {
    var compFilter = el("select", { "data-role": "component-filter" });
    [["all", "All components"], ["isolates", "Isolates / size\u22642"], ["size", "Size \u2264 slider"]].forEach(function (o) {
      compFilter.appendChild(el("option", { value: o[0] }, o[1]));
    });
    var threshold = el("input", { type: "range", "data-role": "component-threshold", min: "1", max: "64", value: "8" });
    var thresholdLabel = el("span", { "data-role": "component-threshold-label" }, "8");
    var thresholdBox = labelled("threshold:", threshold);
    thresholdBox.appendChild(thresholdLabel);
    var compControls = el("span", { "class": "graph-controls" });
    [["component-highlight", "Highlight selected"], ["component-dim", "Dim others"], ["component-copy", "Copy file list"],
     ["component-export-json", "Export JSON"], ["component-export-csv", "Export CSV"],
     ["component-show-isolates", "Show isolates"]].forEach(function (b) { compControls.appendChild(button(b[0], b[1])); });
    var compToolbar = el("div", { "class": "graph-toolbar component-toolbar" });
    compToolbar.appendChild(labelled("Component filter:", compFilter));
    compToolbar.appendChild(thresholdBox);
    compToolbar.appendChild(compControls);

    var summary = el("span", { "class": "muted", "data-role": "component-summary" });
    var heading = el("div");
    heading.appendChild(el("strong", null, "Disconnected components"));
    heading.appendChild(document.createTextNode(" "));
    heading.appendChild(summary);
    var sizeLimit = el("input", { type: "number", "data-role": "component-size-limit", min: "1", value: "8" });
    sizeLimit.style.width = "70px";
    var actions = el("div", { "class": "panel-actions" });
    actions.appendChild(labelled("show size \u2264 ", sizeLimit));
    actions.appendChild(button("component-reset", "Reset view"));
    var panelHeader = el("div", { "class": "component-panel-header" });
    panelHeader.appendChild(heading);
    panelHeader.appendChild(actions);
    var table = el("table");
    var head = el("thead");
    var headRow = el("tr");
    ["id", "size", "sample", "isolated", "edges", "LOC", "actions"].forEach(function (h) { headRow.appendChild(el("th", null, h)); });
    head.appendChild(headRow);
    table.appendChild(head);
    var tbody = el("tbody", { "data-role": "component-table" });
    table.appendChild(tbody);
    var compPanel = el("div", { "class": "component-panel" });
    compPanel.appendChild(panelHeader);
    compPanel.appendChild(table);

    var filterText = el("input", { type: "text", size: "18", placeholder: "path substring or /regex/",
      "data-role": "filter-text", title: "Filter by path. Use plain text for substring match, or /pattern/ for regex." });
    var minDegree = el("input", { type: "number", min: "0", value: "0", "data-role": "min-degree" });
    minDegree.style.width = "60px";
    var layoutSelect = el("select", { "data-role": "layout-select" });
    [["cose", "cose (force)"], ["dagre", "dagre (hierarchy)"], ["cose-bilkent", "cose-bilkent"], ["concentric", "concentric"],
     ["breadthfirst", "breadthfirst"], ["preset", "preset (original)"]].forEach(function (o) {
      var option = el("option", { value: o[0] }, o[1]);
      if (o[0] === firstLayout) option.selected = true;
      layoutSelect.appendChild(option);
    });
    var labelsBox = el("input", { type: "checkbox", "data-role": "toggle-labels" });
    labelsBox.checked = true;
    var darkBox = el("input", { type: "checkbox", "data-role": "graph-dark" });
    var labelsLabel = el("label"); labelsLabel.appendChild(labelsBox); labelsLabel.appendChild(document.createTextNode(" labels"));
    var darkLabel = el("label"); darkLabel.appendChild(darkBox); darkLabel.appendChild(document.createTextNode(" graph dark"));
    var graphControls = el("span", { "class": "graph-controls" });
    ["fit", "relayout", "reset", "fullscreen", "png", "json"].forEach(function (r) { graphControls.appendChild(button(r, r)); });
    var legend = el("div", { "class": "graph-legend" });
    [["#4f81e1", "file"], ["#888", "import"], ["#e67e22", "re-export"], [DETACHED, "detached"]].forEach(function (l) {
      var item = el("span");
      var dot = el("span", { "class": "legend-dot" });
      dot.style.background = l[0];
      item.appendChild(dot);
      item.appendChild(document.createTextNode(" " + l[1]));
      legend.appendChild(item);
    });
    var graphToolbar = el("div", { "class": "graph-toolbar" });
    graphToolbar.appendChild(labelled("filter:", filterText));
    graphToolbar.appendChild(labelled("min degree:", minDegree));
    graphToolbar.appendChild(labelled("layout:", layoutSelect));
    graphToolbar.appendChild(labelsLabel);
    graphToolbar.appendChild(darkLabel);
    graphToolbar.appendChild(graphControls);
    graphToolbar.appendChild(legend);
    return { compToolbar: compToolbar, compPanel: compPanel, graphToolbar: graphToolbar, compFilter: compFilter,
      threshold: threshold, thresholdLabel: thresholdLabel, summary: summary, sizeLimit: sizeLimit, tbody: tbody,
      filterText: filterText, minDegree: minDegree, layoutSelect: layoutSelect, labelsBox: labelsBox, darkBox: darkBox,
      controls: graphControls, compControls: compControls, reset: actions.querySelector('[data-role="component-reset"]') };
  }

  function setDark(on) {
    darkBoxes.forEach(function (box) { box.checked = on; });
    instances.forEach(function (inst) {
      inst.cy.style().selector("node").style("color", on ? "#eef2ff" : "#1a1a2e")
        .selector("edge").style("text-background-color", on ? "#0f1115" : "#fff").update();
      inst.container.style.background = on ? "#0f1115" : "#ffffff";
    });
  }

  function enhance(entry) {
    var container = document.getElementById(entry.id);
    if (!container || container.getAttribute("data-enhanced") === "1") return;
    container.setAttribute("data-enhanced", "1");
    var large = arr(entry.nodes).length > FORCE_LAYOUT_ABOVE;
    var ui = buildToolbars(firstLayout(arr(entry.nodes).length));
    var split = el("div", { "class": "graph-split-container" });
    var left = el("div", { "class": "graph-left-panel" });
    var handle = el("div", { "class": "graph-resize-handle" });
    var right = el("div", { "class": "graph-right-panel" });
    var parent = container.parentNode;
    left.appendChild(ui.compToolbar);
    left.appendChild(ui.compPanel);
    right.appendChild(ui.graphToolbar);
    right.appendChild(container);
    split.appendChild(left);
    split.appendChild(handle);
    split.appendChild(right);
    parent.appendChild(split);
    container.style.height = "";
    container.style.flex = "1";
    container.style.minHeight = "0";
    var overlay = el("div", { "class": "graph-empty" }, "No nodes match the filters.");
    overlay.style.display = "none";
    container.appendChild(overlay);

    var openBase = typeof entry.openBase === "string" && entry.openBase ? entry.openBase : null;
    var components = arr(entry.components);
    var componentById = {};
    components.forEach(function (c) { componentById[c.id] = c; });
    var nodeComponent = {};
    var baseNodes = arr(entry.nodes).map(function (n) {
      var comp = componentById[n.component];
      var detached = !!((comp && comp.detached) || n.detached);
      var compSize = comp ? comp.size : 0;
      nodeComponent[n.id] = n.component || 0;
      return { group: "nodes", position: { x: n.x || 0, y: n.y || 0 }, data: {
        id: n.id || "", label: n.label || n.id || "", loc: n.loc || 0,
        size: Math.max(4, Math.min(30, Math.sqrt(n.loc || 1))), full: n.id, component: n.component || 0,
        degree: n.degree || 0, detached: detached, componentSize: compSize,
        isolate: (n.degree || 0) === 0 || compSize <= 2 ? 1 : 0, color: detached ? DETACHED : "#4f81e1" } };
    });
    var baseEdges = arr(entry.edges).map(function (e, i) {
      var kind = e[2] || "import";
      var comp = nodeComponent[e[0]] || nodeComponent[e[1]] || 0;
      var detached = componentById[comp] && componentById[comp].detached ? 1 : 0;
      return { group: "edges", data: { id: "e" + i, source: e[0], target: e[1], label: kind, kind: kind, component: comp,
        detached: detached, color: detached ? DETACHED : kind === "reexport" ? "#e67e22" : "#888" } };
    });
    var state = { viewed: new Set(), highlighted: new Set(), threshold: 8, dim: true, labels: true };
    var sorted = components.slice().sort(function (a, b) { return (a.size - b.size) || (a.id - b.id); });
    sorted.forEach(function (c) {
      var sample = c.sample || arr(c.nodes)[0] || "";
      ui.compFilter.appendChild(el("option", { value: "comp-" + c.id, "data-size": String(c.size) },
        "C" + c.id + " \u2022 " + c.size + " nodes \u2022 " + sample));
    });

    function syncSizes(value) {
      var v = parseInt(value, 10);
      if (!v) v = state.threshold;
      state.threshold = Math.max(1, Math.min(128, v));
      ui.thresholdLabel.textContent = String(state.threshold);
      ui.threshold.value = String(state.threshold);
      ui.sizeLimit.value = String(state.threshold);
      ui.compFilter.querySelector('option[value="size"]').textContent = "Size \u2264 " + state.threshold;
    }
    syncSizes(8);

    // Above 800 nodes labels never show (step 4 of the filters), so the
    // graph starts without them rather than measuring 8000 labels first.
    var startLabels = baseNodes.length <= 800;
    var style = styleTable.map(function (rule) {
      if (rule.selector !== "node" || startLabels) return rule;
      return { selector: rule.selector, style: Object.assign({}, rule.style, { label: "" }) };
    });
    state.labels = startLabels;
    var cy = window.cytoscape({ container: container, elements: baseNodes.concat(baseEdges), style: style,
      layout: { name: "preset", animate: false, fit: true }, hideEdgesOnViewport: baseNodes.length > 800,
      textureOnViewport: baseNodes.length > 800 });
    var instance = { cy: cy, container: container, split: split, large: large };
    instances.push(instance);
    darkBoxes.push(ui.darkBox);

    function runLayout(count) {
      var layout = cy.layout(layoutOptions(ui.layoutSelect.value, count));
      layout.one("layoutstop", function () { keepNodesReadable(instance); });
      layout.run();
    }
    function applyHighlight(forceDim) {
      var dim = forceDim === undefined ? state.dim : forceDim;
      cy.batch(function () {
        cy.nodes().removeClass("dimmed highlight isolate detached");
        cy.edges().removeClass("dimmed highlight detached");
        cy.elements().filter(function (e) { return !!e.data("detached"); }).addClass("detached");
        cy.nodes().filter(function (n) { return n.data("isolate") === 1 || n.data("componentSize") <= 2; }).addClass("isolate");
        var selected = state.highlighted.size ? state.highlighted : state.viewed;
        if (!selected.size) return;
        var inSel = cy.elements().filter(function (e) { return selected.has(e.data("component")); });
        inSel.addClass("highlight");
        if (dim) cy.elements().not(inSel).addClass("dimmed");
      });
    }
    function applyFilters(runLayoutToo) {
      var text = ui.filterText.value.toLowerCase();
      var minDeg = parseInt(ui.minDegree.value, 10) || 0;
      var nodes = baseNodes.slice();
      if (text) { var match = pathMatcher(text); nodes = nodes.filter(function (n) { return match(n.data.id); }); }
      if (state.viewed.size) nodes = nodes.filter(function (n) { return state.viewed.has(n.data.component); });
      var kept = new Set(nodes.map(function (n) { return n.data.id; }));
      var edges = baseEdges.filter(function (e) { return kept.has(e.data.source) && kept.has(e.data.target); });
      if (minDeg > 0) {
        var count = {};
        edges.forEach(function (e) { count[e.data.source] = (count[e.data.source] || 0) + 1; count[e.data.target] = (count[e.data.target] || 0) + 1; });
        nodes = nodes.filter(function (n) { return (count[n.data.id] || 0) >= minDeg; });
        kept = new Set(nodes.map(function (n) { return n.data.id; }));
        edges = edges.filter(function (e) { return kept.has(e.data.source) && kept.has(e.data.target); });
      }
      if (!nodes.length) { overlay.style.display = ""; cy.elements().remove(); return; }
      overlay.style.display = "none";
      // Nothing filtered out while the graph already holds everything: keep it.
      var everything = nodes.length === baseNodes.length && edges.length === baseEdges.length &&
        cy.nodes().length === baseNodes.length && cy.edges().length === baseEdges.length;
      if (!everything) cy.batch(function () { cy.elements().remove(); cy.add(nodes.concat(edges)); });
      var showLabels = ui.labelsBox.checked && nodes.length <= 800;
      if (showLabels !== state.labels) {
        state.labels = showLabels;
        cy.style().selector("node").style("label", showLabels ? "data(label)" : "").update();
      }
      if (runLayoutToo !== false) runLayout(nodes.length);
      applyHighlight();
    }
    function selectedNodes() {
      var selected = state.highlighted.size ? state.highlighted : state.viewed;
      if (!selected.size) return cy.nodes();
      return cy.nodes().filter(function (n) { return selected.has(n.data("component")); });
    }
    function chooseComponents(value) {
      ui.compFilter.value = value;
      var viewed = new Set();
      if (value === "isolates") components.forEach(function (c) { if (c.size <= 2 || c.isolated_count > 0) viewed.add(c.id); });
      else if (value === "size") components.forEach(function (c) { if (c.size <= state.threshold) viewed.add(c.id); });
      else if (value.indexOf("comp-") === 0) viewed.add(Number(value.slice(5)));
      state.viewed = viewed;
      state.highlighted = new Set(viewed);
      applyFilters(true);
    }
    function renderTable() {
      var limit = parseInt(ui.sizeLimit.value, 10) || state.threshold;
      syncSizes(limit);
      limit = state.threshold;
      var rows = document.createDocumentFragment();
      var shown = 0;
      sorted.forEach(function (c) {
        if (c.size > limit) return;
        shown++;
        var row = el("tr");
        row.appendChild(el("td", null, "C" + c.id + (c.detached ? " (detached)" : "")));
        row.appendChild(el("td", null, String(c.size)));
        var sampleCell = el("td");
        var sample = c.sample || "";
        if (openBase) sampleCell.appendChild(el("a", { href: openUrl(openBase, sample) }, sample));
        else sampleCell.appendChild(el("code", null, sample));
        row.appendChild(sampleCell);
        row.appendChild(el("td", null, String(c.isolated_count || 0)));
        row.appendChild(el("td", null, String(c.edges !== undefined ? c.edges : (c.edge_count || 0))));
        row.appendChild(el("td", null, Number(c.loc_sum || 0).toLocaleString()));
        var actionCell = el("td");
        var focus = el("button", { "data-role": "component-focus", "data-comp": String(c.id), type: "button" }, "Highlight");
        focus.addEventListener("click", function () {
          chooseComponents("comp-" + c.id);
          var members = cy.nodes().filter(function (n) { return n.data("component") === c.id; });
          if (members.length) cy.fit(members, 30);
        });
        actionCell.appendChild(focus);
        row.appendChild(actionCell);
        rows.appendChild(row);
      });
      ui.tbody.textContent = "";
      ui.tbody.appendChild(rows);
      var detached = components.filter(function (c) { return c.detached; }).length;
      var isolates = components.filter(function (c) { return c.size <= 2 || c.isolated_count > 0; }).length;
      ui.summary.textContent = shown + " / " + components.length + " components \u2264 " + limit + " nodes \u2022 detached: " +
        detached + " \u2022 isolates: " + isolates;
    }
    function onSizeChange(value) {
      syncSizes(value);
      if (ui.compFilter.value === "size") chooseComponents("size");
      renderTable();
    }

    ui.compFilter.addEventListener("change", function () { chooseComponents(ui.compFilter.value); });
    ui.threshold.addEventListener("input", function () { onSizeChange(ui.threshold.value); });
    ui.sizeLimit.addEventListener("input", function () { onSizeChange(ui.sizeLimit.value); });
    [ui.filterText, ui.minDegree, ui.labelsBox].forEach(function (input) {
      input.addEventListener("input", function () { applyFilters(true); });
      input.addEventListener("change", function () { applyFilters(true); });
    });
    ui.darkBox.addEventListener("change", function () { setDark(ui.darkBox.checked); });
    ui.layoutSelect.addEventListener("change", function () { runLayout(cy.nodes().length); });
    function control(root, role) { return root.querySelector('[data-role="' + role + '"]'); }
    control(ui.controls, "fit").addEventListener("click", function () { cy.fit(); });
    control(ui.controls, "relayout").addEventListener("click", function () { runLayout(cy.nodes().length); });
    control(ui.controls, "reset").addEventListener("click", function () {
      cy.elements().remove();
      cy.add(baseNodes.concat(baseEdges));
      state.viewed = new Set();
      state.highlighted = new Set();
      ui.layoutSelect.value = "preset";
      applyFilters(false);
      cy.layout({ name: "preset", animate: false, fit: true }).run();
    });
    var fullscreen = control(ui.controls, "fullscreen");
    if (container.requestFullscreen) {
      fullscreen.addEventListener("click", function () {
        var request = document.fullscreenElement ? document.exitFullscreen() : container.requestFullscreen();
        if (request && request.catch) request.catch(function () { /* refused */ });
      });
      document.addEventListener("fullscreenchange", function () {
        fullscreen.textContent = document.fullscreenElement ? "exit fullscreen" : "fullscreen";
        if (!document.fullscreenElement) cy.fit();
      });
    }
    control(ui.controls, "png").addEventListener("click", function () {
      download(entry.id + "-graph.png", "image/png",
        cy.png({ output: "blob", full: true, scale: 2, bg: ui.darkBox.checked ? "#0f1115" : "#ffffff" }));
    });
    control(ui.controls, "json").addEventListener("click", function () {
      download(entry.id + "-graph.json", "application/json", JSON.stringify({
        nodes: cy.nodes().map(function (n) { return n.data(); }),
        edges: cy.edges().map(function (e) { return { source: e.data("source"), target: e.data("target"), kind: e.data("kind") }; }),
        filter: ui.filterText.value, minDegree: parseInt(ui.minDegree.value, 10) || 0, components: components,
        highlightedComponents: Array.from(state.highlighted), viewedComponents: Array.from(state.viewed) }, null, 2));
    });
    control(ui.compControls, "component-highlight").addEventListener("click", function () {
      state.dim = false;
      applyHighlight(false);
      var members = selectedNodes();
      if ((state.highlighted.size || state.viewed.size) && members.length) cy.fit(members, 30);
    });
    control(ui.compControls, "component-dim").addEventListener("click", function () { state.dim = true; applyHighlight(true); });
    control(ui.compControls, "component-copy").addEventListener("click", function () {
      copyText(selectedNodes().map(function (n) {
        return n.data("id") + ", loc=" + n.data("loc") + ", degree=" + n.data("degree") + ", comp=C" + (n.data("component") || "?");
      }).join("\n"));
    });
    control(ui.compControls, "component-export-json").addEventListener("click", function () {
      download(entry.id + "-component.json", "application/json",
        JSON.stringify(selectedNodes().map(function (n) { return n.data(); }), null, 2));
    });
    control(ui.compControls, "component-export-csv").addEventListener("click", function () {
      var lines = ["path,loc,degree,component"].concat(selectedNodes().map(function (n) {
        return n.data("id") + "," + n.data("loc") + "," + n.data("degree") + ",C" + (n.data("component") || "");
      }));
      download(entry.id + "-component.csv", "text/csv", lines.join("\n"));
    });
    control(ui.compControls, "component-show-isolates").addEventListener("click", function () { chooseComponents("isolates"); });
    ui.reset.addEventListener("click", function () { chooseComponents("all"); });

    // Divider
    handle.addEventListener("mousedown", function (down) {
      var startX = down.clientX;
      var startWidth = left.getBoundingClientRect().width;
      handle.classList.add("active");
      document.body.style.cursor = "col-resize";
      document.body.style.userSelect = "none";
      function move(ev) { left.style.width = Math.max(280, Math.min(600, startWidth + ev.clientX - startX)) + "px"; }
      function up() {
        handle.classList.remove("active");
        document.body.style.cursor = "";
        document.body.style.userSelect = "";
        document.removeEventListener("mousemove", move);
        document.removeEventListener("mouseup", up);
      }
      document.addEventListener("mousemove", move);
      document.addEventListener("mouseup", up);
    });

    // Tooltip
    var tip = el("div");
    tip.style.cssText = "position:fixed;display:none;background:#111;color:#fff;padding:6px 8px;border-radius:6px;" +
      "font-size:12px;z-index:9999;pointer-events:auto;";
    document.body.appendChild(tip);
    var hideTimer = null;
    var overTip = false;
    var overNode = false;
    tip.addEventListener("mouseenter", function () { overTip = true; });
    tip.addEventListener("mouseleave", function () { overTip = false; scheduleHide(); });
    function scheduleHide() {
      clearTimeout(hideTimer);
      hideTimer = setTimeout(function () { if (!overTip && !overNode) tip.style.display = "none"; }, 350);
    }
    function showTip(node) {
      clearTimeout(hideTimer);
      var path = node.data("full") || node.data("id");
      tip.textContent = "";
      var strong = el("strong");
      var needle = ui.filterText.value.trim().toLowerCase();
      var at = needle ? path.toLowerCase().indexOf(needle) : -1;
      if (at >= 0) {
        strong.appendChild(document.createTextNode(path.slice(0, at)));
        var mark = el("mark", null, path.slice(at, at + needle.length));
        mark.style.cssText = "background:#ffd700;color:#000;padding:0 2px;border-radius:2px";
        strong.appendChild(mark);
        strong.appendChild(document.createTextNode(path.slice(at + needle.length)));
      } else {
        strong.textContent = path;
      }
      var rowPath = el("div"); rowPath.appendChild(strong); tip.appendChild(rowPath);
      tip.appendChild(el("div", null, "LOC: " + node.data("loc") + " | degree: " + node.data("degree")));
      tip.appendChild(el("div", null, "imports: " + node.outgoers("edge").length + " | imported by: " + node.incomers("edge").length));
      var comp = componentById[node.data("component")];
      tip.appendChild(el("div", null, comp ? "component: C" + comp.id + " (" + comp.size + " nodes" +
        (comp.detached ? ", detached" : "") + ")" : "\u2014"));
      var actions = el("div");
      var copyButton = el("button", { type: "button" }, "copy path");
      copyButton.style.fontSize = "10px";
      copyButton.addEventListener("click", function () { copyText(path); });
      actions.appendChild(copyButton);
      if (openBase) {
        var link = el("a", { href: openUrl(openBase, path) }, "open in editor");
        link.style.cssText = "color:#6af;text-decoration:underline;font-size:10px";
        actions.appendChild(document.createTextNode(" "));
        actions.appendChild(link);
      }
      tip.appendChild(actions);
      var box = container.getBoundingClientRect();
      var pos = node.renderedPosition();
      var leftPx = box.left + pos.x + 12;
      var topPx = box.top + pos.y + 12;
      tip.style.display = "block";
      var w = tip.offsetWidth || 220;
      var h = tip.offsetHeight || 120;
      if (leftPx > window.innerWidth - w - 10) leftPx = window.innerWidth - w - 10;
      if (topPx > window.innerHeight - h - 10) topPx = Math.max(10, topPx - h - 24);
      tip.style.left = leftPx + "px";
      tip.style.top = topPx + "px";
    }
    cy.removeListener("mouseover mouseout tap drag pan zoom");
    cy.on("mouseover tap", "node", function (ev) { overNode = true; showTip(ev.target); });
    cy.on("mouseout", "node", function () { overNode = false; scheduleHide(); });
    cy.on("drag", "node", function () { tip.style.display = "none"; });
    cy.on("pan zoom", function () { tip.style.display = "none"; });

    renderTable();
    // A graph laid out while its tab is hidden has no size to fit into: it
    // is fitted once it is first shown (see the resize handler below).
    cy.one("layoutstop", function () { fitWhenShown(instance); });
    // A task of its own, so that building a large graph and laying it out
    // do not hold the page in one piece.
    setTimeout(function () { applyFilters(true); }, 0);
  }

  // The page's top edge to the node's, scrolled parts included.
  function pageTop(node) {
    var top = node.getBoundingClientRect().top;
    for (var up = node.parentElement; up; up = up.parentElement) top += up.scrollTop;
    return top;
  }

  // The page's header, which stays at the window's top as the page scrolls.
  function headerHeight(node) {
    var view = node.closest(".section-view");
    var header = view && view.querySelector(".app-header");
    return header ? header.getBoundingClientRect().height : 0;
  }

  // The split view takes the window's height below whatever stands above it
  // (header, heading, toolbars), so the canvas ends inside the window; when
  // too little is left there, the height below the header, so that scrolled
  // to it is seen whole. A hidden tab has no place to measure.
  function keepInsideWindow(inst) {
    if (inst.split.getBoundingClientRect().width <= 0) return;
    var room = window.innerHeight - pageTop(inst.split) - WINDOW_MARGIN;
    var height = room >= MIN_SPLIT_HEIGHT ? room : window.innerHeight - headerHeight(inst.split) - WINDOW_MARGIN;
    inst.split.style.height = Math.max(0, Math.floor(height)) + "px";
  }

  function isShown(inst) {
    var box = inst.container.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  }

  // A large graph fitted so far out that its smallest node is drawn under
  // MIN_NODE_PX wide is zoomed in on its middle instead.
  function keepNodesReadable(inst) {
    if (!inst.large || !isShown(inst)) return;
    var cy = inst.cy;
    var smallest = Infinity;
    cy.nodes().forEach(function (n) { smallest = Math.min(smallest, n.width()); });
    if (!(smallest > 0) || smallest === Infinity) return;
    var wanted = Math.min(MIN_NODE_PX / smallest, cy.maxZoom());
    if (cy.zoom() >= wanted) return;
    cy.zoom(wanted);
    cy.center();
  }

  function fitWhenShown(inst) {
    keepInsideWindow(inst);
    if (inst.fitted || !isShown(inst)) return;
    inst.cy.resize();
    inst.cy.fit(undefined, 30);
    keepNodesReadable(inst);
    inst.fitted = true;
  }

  entries.forEach(enhance);
  window.addEventListener("resize", function () {
    instances.forEach(function (inst) { keepInsideWindow(inst); inst.cy.resize(); fitWhenShown(inst); });
  });
})();

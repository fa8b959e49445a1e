// Twin DNA graph: files that export a symbol of the same name, joined by
// edges that thicken and warm with the number of shared names; node colour
// runs from green to red with the file's dead parrots.
(function () {
  var LARGE_GRAPH = 1000;  // above this many nodes: concentric, not animated

  function interpolateColor(from, to, t) {
    var a = parseInt(from.slice(1), 16), b = parseInt(to.slice(1), 16);
    var out = "#";
    [16, 8, 0].forEach(function (shift) {
      var x = (a >> shift) & 255, y = (b >> shift) & 255;
      var v = Math.round(x + (y - x) * t);
      out += (v < 16 ? "0" : "") + v.toString(16);
    });
    return out;
  }

  function getNodeColor(count, maxDeadParrots) {
    if (count === 0) return "#22c55e";
    var r = Math.min(count / Math.max(maxDeadParrots, 1), 1);
    if (r < 0.25) return interpolateColor("#22c55e", "#eab308", r / 0.25);
    if (r < 0.5) return interpolateColor("#eab308", "#f97316", (r - 0.25) / 0.25);
    if (r < 0.75) return interpolateColor("#f97316", "#ea580c", (r - 0.5) / 0.25);
    return interpolateColor("#ea580c", "#dc2626", (r - 0.75) / 0.25);
  }

  function getEdgeColor(count, maxSharedSymbols) {
    var r = Math.min(count / Math.max(maxSharedSymbols, 1), 1);
    if (r < 0.5) return interpolateColor("#60a5fa", "#a855f7", r / 0.5);
    return interpolateColor("#a855f7", "#ec4899", (r - 0.5) / 0.5);
  }

  function getFileLabel(path) {
    var parts = path.split("/");
    return parts.length <= 2 ? path : parts.slice(-2).join("/");
  }

  function processTwinsData(data) {
    var twins = data.exactTwins || data.exact_twins || [];
    var parrots = data.deadParrots || data.dead_parrots || [];
    var exportsByFile = new Map(), parrotsByFile = new Map(), connections = new Map();
    parrots.forEach(function (parrot) {
      var file = parrot.file || parrot.file_path;
      if (!file) return;
      if (!parrotsByFile.has(file)) parrotsByFile.set(file, []);
      parrotsByFile.get(file).push(parrot);
    });
    function connect(a, b, symbol) {
      if (!connections.has(a)) connections.set(a, new Map());
      var inner = connections.get(a);
      if (!inner.has(b)) inner.set(b, []);
      inner.get(b).push(symbol);
    }
    twins.forEach(function (twin) {
      var symbol = twin.symbol || twin.name;
      var files = twin.files || (twin.locations || []).map(function (l) { return l.file_path; });
      if (!files.length) return;
      files.forEach(function (file) {
        if (!exportsByFile.has(file)) exportsByFile.set(file, new Set());
        exportsByFile.get(file).add(symbol);
      });
      for (var i = 0; i < files.length; i++) {
        for (var j = i + 1; j < files.length; j++) {
          connect(files[i], files[j], symbol);
          connect(files[j], files[i], symbol);
        }
      }
    });
    var nodes = [], maxDeadParrots = 0;
    function addNode(file) {
      var list = parrotsByFile.get(file) || [];
      maxDeadParrots = Math.max(maxDeadParrots, list.length);
      nodes.push({ data: { id: file, label: getFileLabel(file), fullPath: file,
        exportCount: exportsByFile.has(file) ? exportsByFile.get(file).size : 0,
        deadParrots: list, deadParrotCount: list.length } });
    }
    exportsByFile.forEach(function (_, file) { addNode(file); });
    parrotsByFile.forEach(function (_, file) { if (!exportsByFile.has(file)) addNode(file); });
    var edges = [], seen = new Set(), maxSharedSymbols = 1;
    connections.forEach(function (inner, source) {
      inner.forEach(function (symbols, target) {
        var key = [source, target].sort().join("|||");
        if (seen.has(key)) return;
        seen.add(key);
        maxSharedSymbols = Math.max(maxSharedSymbols, symbols.length);
        edges.push({ data: { id: source + "--" + target, source: source, target: target,
          sharedSymbols: symbols, sharedCount: symbols.length } });
      });
    });
    return { nodes: nodes, edges: edges, stats: { maxDeadParrots: maxDeadParrots,
      maxSharedSymbols: maxSharedSymbols, totalFiles: nodes.length, totalTwins: twins.length,
      totalDeadParrots: parrots.length } };
  }

  function getTwinsGraphStyle(maxDeadParrots, maxSharedSymbols) {
    function shared(ele) { return ele.data("sharedCount") || 1; }
    return [
      { selector: "node", style: {
        "label": "data(label)", "font-size": 11, "font-weight": "bold", "text-wrap": "wrap",
        "text-max-width": 140, "text-valign": "center", "text-halign": "center", "color": "#fff",
        "text-outline-color": "#000", "text-outline-width": 2,
        "background-color": function (ele) { return getNodeColor(ele.data("deadParrotCount"), maxDeadParrots); },
        "width": function (ele) { return Math.max(30, Math.min(80, 30 + 3 * ele.data("exportCount"))); },
        "height": function (ele) { return Math.max(30, Math.min(80, 30 + 3 * ele.data("exportCount"))); },
        "border-width": 3,
        "border-color": function (ele) { return ele.data("deadParrotCount") > 0 ? "#ff0000" : "#4a90e2"; },
        "border-opacity": function (ele) { return ele.data("deadParrotCount") > 0 ? 0.8 : 0.4; },
        "transition-property": "background-color, border-color, border-width", "transition-duration": "0.3s",
        "overlay-padding": 10, "overlay-opacity": 0 } },
      { selector: "node.highlight", style: { "border-width": 5, "border-color": "#ffd700", "border-opacity": 1,
        "shadow-blur": 20, "shadow-color": "#ffd700", "shadow-opacity": 0.8, "shadow-offset-x": 0,
        "shadow-offset-y": 0, "z-index": 999 } },
      { selector: "node.dimmed", style: { "opacity": 0.2 } },
      { selector: "edge", style: { "curve-style": "bezier",
        "width": function (ele) { return Math.max(1, Math.min(12, 1.5 * shared(ele))); },
        "line-color": function (ele) { return getEdgeColor(shared(ele), maxSharedSymbols); },
        "target-arrow-color": function (ele) { return getEdgeColor(shared(ele), maxSharedSymbols); },
        "target-arrow-shape": "none", "opacity": 0.6, "label": "", "font-size": 9, "color": "#fff",
        "text-background-color": "#000", "text-background-opacity": 0.7, "text-background-padding": 3,
        "transition-property": "width, line-color, opacity", "transition-duration": "0.3s" } },
      { selector: "edge.highlight", style: {
        "width": function (ele) { return Math.max(3, Math.min(16, 2 * shared(ele))); },
        "opacity": 1, "z-index": 998,
        "label": function (ele) {
          var symbols = ele.data("sharedSymbols") || [];
          return symbols.slice(0, 3).join(", ") + (symbols.length > 3 ? "..." : "");
        } } },
      { selector: "edge.dimmed", style: { "opacity": 0.1 } }
    ];
  }

  function buildLayout(nodeCount) {
    if (nodeCount > LARGE_GRAPH) return { name: "concentric", animate: false, fit: true, padding: 50 };
    // "end": computed at once, then animated; a reopening can stop it cleanly.
    return { name: "cose", animate: "end", animationDuration: 800, animationEasing: "ease-out-cubic", fit: true,
      padding: 50, gravity: 0.5, numIter: 1500, initialTemp: 1000, coolingFactor: 0.95, minTemp: 1.0,
      nodeRepulsion: function (node) { return 4000 + 500 * node.data("deadParrotCount"); },
      idealEdgeLength: function (edge) { return Math.max(80, 200 - 10 * edge.data("sharedCount")); },
      edgeElasticity: function (edge) { return 100 + 20 * edge.data("sharedCount"); } };
  }

  function el(tag, text, css) {
    var made = document.createElement(tag);
    if (text !== undefined && text !== null) made.textContent = String(text);
    if (css) made.style.cssText = css;
    return made;
  }

  function placeTooltip(tooltip, container, position) {
    var box = container.getBoundingClientRect();
    var left = box.left + position.x + 15, top = box.top + position.y + 15;
    if (left + tooltip.offsetWidth > window.innerWidth - 10) {
      left = Math.max(10, box.left + position.x - tooltip.offsetWidth - 15);
    }
    if (top + tooltip.offsetHeight > window.innerHeight - 10) {
      top = Math.max(10, box.top + position.y - tooltip.offsetHeight - 15);
    }
    tooltip.style.left = left + "px";
    tooltip.style.top = top + "px";
  }

  function setupInteractivity(cy, container, openBase) {
    var tooltip = el("div", null, "position: fixed; pointer-events: none; display: none; z-index: 10000; " +
      "max-width: 400px; color: #fff; font-size: 12px; background: linear-gradient(135deg, #1a1a2e, #16213e); " +
      "padding: 12px 16px; border-radius: 8px; box-shadow: 0 8px 32px rgba(0,0,0,0.4); " +
      "border: 1px solid rgba(255,255,255,0.1); backdrop-filter: blur(10px);");
    tooltip.className = "twins-graph-tooltip";
    document.body.appendChild(tooltip);
    container.__twinsTooltip = tooltip;
    var timer = null;
    function hide() { clearTimeout(timer); tooltip.style.display = "none"; }
    function show(evt, fill) {
      clearTimeout(timer);
      timer = setTimeout(function () {
        while (tooltip.firstChild) tooltip.removeChild(tooltip.firstChild);
        fill();
        tooltip.style.display = "block";
        placeTooltip(tooltip, container, evt.renderedPosition || { x: 0, y: 0 });
      }, 100);
    }
    cy.on("mouseover", "node", function (evt) {
      var node = evt.target;
      show(evt, function () {
        tooltip.appendChild(el("div", node.data("fullPath"), "font-weight: bold; color: #60a5fa;"));
        var block = el("div", null, "margin-top: 6px;");
        block.appendChild(el("div", "Exports: " + node.data("exportCount")));
        block.appendChild(el("div", "Dead Parrots: " + node.data("deadParrotCount")));
        block.appendChild(el("div", "Connections: " + node.degree()));
        tooltip.appendChild(block);
        var parrots = node.data("deadParrots") || [];
        if (parrots.length > 0) {
          tooltip.appendChild(el("div", "Dead Parrots:", "font-weight: bold; color: #f87171; margin-top: 6px;"));
          var list = el("ul", null, "margin: 4px 0 0 16px; padding: 0;");
          parrots.slice(0, 10).forEach(function (p) { list.appendChild(el("li", p.name + " (line " + p.line + ")")); });
          if (parrots.length > 10) list.appendChild(el("li", "... and " + (parrots.length - 10) + " more", "font-style: italic;"));
          tooltip.appendChild(list);
        }
        if (openBase) tooltip.appendChild(el("div", "Double-click to open in editor", "font-style: italic; margin-top: 6px;"));
      });
    });
    cy.on("mouseout", "node", hide);
    cy.on("mouseover", "edge", function (evt) {
      var edge = evt.target;
      show(evt, function () {
        var count = edge.data("sharedCount");
        tooltip.appendChild(el("div", count + " Shared Symbol" + (count > 1 ? "s" : ""), "font-weight: bold; color: #a855f7;"));
        var list = el("ul", null, "margin: 4px 0 0 16px; padding: 0;");
        (edge.data("sharedSymbols") || []).forEach(function (s) { list.appendChild(el("li", s)); });
        tooltip.appendChild(list);
      });
    });
    cy.on("mouseout", "edge", hide);
    cy.on("tap", "node", function (evt) {
      cy.elements().removeClass("highlight dimmed");
      var near = evt.target.closedNeighborhood();
      near.addClass("highlight");
      cy.elements().not(near).addClass("dimmed");
    });
    cy.on("tap", function (evt) { if (evt.target === cy) cy.elements().removeClass("highlight dimmed"); });
    if (openBase) {
      cy.on("dbltap", "node", function (evt) {
        window.open(openBase + "/open?f=" + encodeURIComponent(evt.target.data("fullPath")) + "&l=1", "_blank");
      });
    }
  }

  function button(text, background, onClick) {
    var made = el("button", text, "background: " + background + "; color: #fff; border: none; padding: 6px 12px; " +
      "border-radius: 4px; cursor: pointer;");
    made.addEventListener("click", onClick);
    return made;
  }

  function setupToolbar(cy, container, containerId, stats) {
    var bar = el("div", null, "position: absolute; top: 10px; left: 10px; right: 10px; display: flex; gap: 16px; " +
      "flex-wrap: wrap; align-items: center; z-index: 100; color: #fff; font-size: 12px; background: rgba(0,0,0,0.8); " +
      "backdrop-filter: blur(10px); padding: 12px 16px; border-radius: 8px; box-shadow: 0 4px 16px rgba(0,0,0,0.3);");
    bar.className = "twins-graph-toolbar";
    var statsBox = el("div", null, "display: flex; gap: 12px; margin-right: auto;");
    [["Files:", stats.totalFiles], ["Twins:", stats.totalTwins], ["Dead Parrots:", stats.totalDeadParrots]]
      .forEach(function (pair) {
        var item = el("span");
        item.appendChild(el("strong", pair[0]));
        item.appendChild(document.createTextNode(" " + pair[1]));
        statsBox.appendChild(item);
      });
    bar.appendChild(statsBox);
    var label = el("label", null, "display: flex; gap: 6px; align-items: center;");
    label.appendChild(document.createTextNode("Layout:"));
    var select = el("select", null, "background: #1a1a2e; color: #fff; border: 1px solid #444; padding: 4px 8px; " +
      "border-radius: 4px;");
    [["cose", "Force (COSE)"], ["cose-bilkent", "Force (Bilkent)"], ["concentric", "Concentric"], ["circle", "Circle"],
      ["grid", "Grid"]].forEach(function (entry) {
      var option = el("option", entry[1]);
      option.value = entry[0];
      select.appendChild(option);
    });
    select.addEventListener("change", function () {
      cy.layout({ name: select.value, animate: true, animationDuration: 600, fit: true, padding: 50 }).run();
    });
    label.appendChild(select);
    bar.appendChild(label);
    bar.appendChild(button("Fit", "#4a90e2", function () { cy.fit(undefined, 30); }));
    bar.appendChild(button("Reset", "#666", function () {
      cy.elements().removeClass("highlight dimmed");
      cy.fit(undefined, 30);
    }));
    bar.appendChild(button("Export PNG", "#22c55e", function () {
      var link = document.createElement("a");
      link.href = cy.png({ full: true, scale: 2, bg: "#0f1115" });
      link.download = containerId + "-twins-graph.png";
      link.click();
    }));
    container.style.position = "relative";
    container.insertBefore(bar, container.firstChild);
  }

  // Opening the subsection again draws afresh: the earlier graph, toolbar
  // and tooltip go first.
  function clearEarlier(container) {
    if (container.__twinsLayout) container.__twinsLayout.stop();
    if (container.__twinsGraph) {
      container.__twinsGraph.stop(true, true);
      container.__twinsGraph.destroy();
    }
    if (container.__twinsTooltip && container.__twinsTooltip.parentNode) {
      container.__twinsTooltip.parentNode.removeChild(container.__twinsTooltip);
    }
    Array.prototype.forEach.call(container.querySelectorAll(".twins-graph-toolbar"), function (bar) {
      bar.parentNode.removeChild(bar);
    });
  }

  window.buildTwinsGraph = function (twinsData, containerId, openBase) {
    var container = document.getElementById(containerId);
    if (!container) {
      console.error("Container " + containerId + " not found");
      return null;
    }
    clearEarlier(container);
    var built = processTwinsData(twinsData || {});
    var cy = cytoscape({ container: container, elements: built.nodes.concat(built.edges),
      style: getTwinsGraphStyle(built.stats.maxDeadParrots, built.stats.maxSharedSymbols),
      minZoom: 0.3, maxZoom: 3, wheelSensitivity: 0.2 });
    container.__twinsGraph = cy;
    container.__twinsLayout = cy.layout(buildLayout(built.nodes.length));
    container.__twinsLayout.run();
    setupInteractivity(cy, container, openBase);
    setupToolbar(cy, container, containerId, built.stats);
    return cy;
  };
  window.buildTwinsGraph.colors = { node: getNodeColor, edge: getEdgeColor };
})();

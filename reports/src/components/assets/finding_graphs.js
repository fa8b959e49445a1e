// The graphs of the Twins and Crowds tabs. Twin DNA: files that export a
// symbol of the same name, joined by edges that thicken and warm with the
// number of shared names; node colour runs from green to red with the
// file's dead parrots. Crowds: each crowd a hexagonal hub with its member
// files around it, members joined by their similarity.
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

  // A delayed tooltip on the body; show(evt, fill) fills it after 100 ms.
  function makeTooltip(container, className) {
    var tooltip = el("div", null, "position: fixed; pointer-events: none; display: none; z-index: 10000; " +
      "max-width: 400px; color: #fff; font-size: 12px; background: linear-gradient(135deg, #1a1a2e 0%, #16213e 100%); " +
      "padding: 12px 16px; border-radius: 8px; box-shadow: 0 8px 32px rgba(0, 0, 0, 0.4); " +
      "border: 1px solid rgba(255, 255, 255, 0.1); backdrop-filter: blur(10px);");
    tooltip.className = className;
    document.body.appendChild(tooltip);
    container.__graphTooltip = tooltip;
    var timer = null;
    return {
      element: tooltip,
      hide: function () { clearTimeout(timer); tooltip.style.display = "none"; },
      show: function (evt, fill) {
        clearTimeout(timer);
        timer = setTimeout(function () {
          while (tooltip.firstChild) tooltip.removeChild(tooltip.firstChild);
          fill();
          tooltip.style.display = "block";
          placeTooltip(tooltip, container, evt.renderedPosition || { x: 0, y: 0 });
        }, 100);
      }
    };
  }

  function setupInteractivity(cy, container, openBase) {
    var tip = makeTooltip(container, "twins-graph-tooltip");
    var tooltip = tip.element, hide = tip.hide, show = tip.show;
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

  function toolbarShell(className, stats) {
    var bar = el("div", null, "position: absolute; top: 10px; left: 10px; right: 10px; display: flex; gap: 16px; " +
      "flex-wrap: wrap; align-items: center; z-index: 100; color: #fff; font-size: 12px; background: rgba(0, 0, 0, 0.8); " +
      "backdrop-filter: blur(10px); padding: 12px 16px; border-radius: 8px; box-shadow: 0 4px 16px rgba(0, 0, 0, 0.3);");
    bar.className = className;
    var statsBox = el("div", null, "display: flex; gap: 16px; margin-right: auto; flex-wrap: wrap;");
    stats.forEach(function (pair) {
      var item = el("span");
      item.appendChild(el("strong", pair[0]));
      item.appendChild(document.createTextNode(" " + pair[1]));
      statsBox.appendChild(item);
    });
    bar.appendChild(statsBox);
    return bar;
  }

  function selectControl(labelText, options, onChange) {
    var label = el("label", null, "display: flex; gap: 6px; align-items: center;");
    label.appendChild(document.createTextNode(labelText));
    var select = el("select", null, "background: #1a1a2e; color: #fff; border: 1px solid #444; padding: 4px 8px; " +
      "border-radius: 4px;");
    options.forEach(function (entry) {
      var option = el("option", entry[1]);
      option.value = entry[0];
      select.appendChild(option);
    });
    select.addEventListener("change", function () { onChange(select.value); });
    label.appendChild(select);
    return { label: label, select: select };
  }

  function layoutControl(cy, options) {
    return selectControl("Layout:", options, function (name) {
      cy.layout({ name: name, animate: true, animationDuration: 600, fit: true, padding: 50 }).run();
    }).label;
  }

  function pngButton(cy, fileName) {
    return button("Export PNG", "#22c55e", function () {
      var link = document.createElement("a");
      link.href = cy.png({ full: true, scale: 2, bg: "#0f1115" });
      link.download = fileName;
      link.click();
    });
  }

  function mountToolbar(container, bar) {
    container.style.position = "relative";
    container.insertBefore(bar, container.firstChild);
  }

  function setupToolbar(cy, container, containerId, stats) {
    var bar = toolbarShell("twins-graph-toolbar", [["Files:", stats.totalFiles], ["Twins:", stats.totalTwins],
      ["Dead Parrots:", stats.totalDeadParrots]]);
    bar.appendChild(layoutControl(cy, [["cose", "Force (COSE)"], ["cose-bilkent", "Force (Bilkent)"],
      ["concentric", "Concentric"], ["circle", "Circle"], ["grid", "Grid"]]));
    bar.appendChild(button("Fit", "#4a90e2", function () { cy.fit(undefined, 30); }));
    bar.appendChild(button("Reset", "#666", function () {
      cy.elements().removeClass("highlight dimmed");
      cy.fit(undefined, 30);
    }));
    bar.appendChild(pngButton(cy, containerId + "-twins-graph.png"));
    mountToolbar(container, bar);
  }

  // Opening a panel again draws afresh: the container's earlier graph, its
  // toolbar and its tooltip go first.
  function clearEarlier(container, toolbarClass) {
    if (container.__graphLayout) container.__graphLayout.stop();
    if (container.__graph) {
      container.__graph.stop(true, true);
      container.__graph.destroy();
    }
    if (container.__graphTooltip && container.__graphTooltip.parentNode) {
      container.__graphTooltip.parentNode.removeChild(container.__graphTooltip);
    }
    Array.prototype.forEach.call(container.querySelectorAll("." + toolbarClass), function (bar) {
      bar.parentNode.removeChild(bar);
    });
  }

  // A graph on the container, its first layout run so that a rebuild can stop it.
  function startGraph(container, options, layout) {
    options.container = container;
    options.minZoom = 0.3;
    options.maxZoom = 3;
    options.wheelSensitivity = 0.2;
    var cy = cytoscape(options);
    container.__graph = cy;
    container.__graphLayout = cy.layout(layout);
    container.__graphLayout.run();
    return cy;
  }

  function findContainer(containerId) {
    var container = document.getElementById(containerId);
    if (!container) console.error("Container " + containerId + " not found");
    return container;
  }

  window.buildTwinsGraph = function (twinsData, containerId, openBase) {
    var container = findContainer(containerId);
    if (!container) return null;
    clearEarlier(container, "twins-graph-toolbar");
    var built = processTwinsData(twinsData || {});
    var cy = startGraph(container, { elements: built.nodes.concat(built.edges),
      style: getTwinsGraphStyle(built.stats.maxDeadParrots, built.stats.maxSharedSymbols) },
      buildLayout(built.nodes.length));
    setupInteractivity(cy, container, openBase);
    setupToolbar(cy, container, containerId, built.stats);
    return cy;
  };
  window.buildTwinsGraph.colors = { node: getNodeColor, edge: getEdgeColor };
  // The files the graph would draw, counted without building it.
  window.buildTwinsGraph.nodeCount = function (twinsData) {
    var data = twinsData || {}, files = new Set();
    (data.exactTwins || data.exact_twins || []).forEach(function (twin) {
      (twin.files || (twin.locations || []).map(function (l) { return l.file_path; }))
        .forEach(function (file) { files.add(file); });
    });
    (data.deadParrots || data.dead_parrots || []).forEach(function (parrot) {
      var file = parrot.file || parrot.file_path;
      if (file) files.add(file);
    });
    return files.size;
  };
  window.buildTwinsGraph.clear = function (containerId) {
    var container = document.getElementById(containerId);
    if (container) clearEarlier(container, "twins-graph-toolbar");
  };

  // ---- Crowds ----

  function severityColor(score) {
    if (score < 4) return interpolateColor("#27ae60", "#95c56e", score / 4);
    if (score < 7) return interpolateColor("#e67e22", "#d35400", (score - 4) / 3);
    return interpolateColor("#c0392b", "#8b0000", Math.min((score - 7) / 3, 1));
  }

  function similarityColor(similarity) {
    var r = Math.max(0, Math.min(1, similarity));
    if (r < 0.5) return interpolateColor("#60a5fa", "#a855f7", r / 0.5);
    return interpolateColor("#a855f7", "#ec4899", (r - 0.5) / 0.5);
  }

  var issueColors = { name_collision: "#e74c3c", usage_asymmetry: "#e67e22", export_overlap: "#f39c12",
    fragmentation: "#3498db" };
  function issueColor(issues) {
    return issues && issues.length ? (issueColors[issues[0].type] || "#4a90e2") : "#4a90e2";
  }

  function issueText(issue) {
    switch (issue.type) {
      case "name_collision": return "Name Collision (" + (issue.files || []).length + " files)";
      case "usage_asymmetry": return "Usage Asymmetry";
      case "export_overlap": return "Export Overlap (" + (issue.overlap || []).length + " symbols)";
      case "fragmentation": return "Fragmentation (" + (issue.categories || []).length + " categories)";
      default: return "Unknown issue";
    }
  }

  function matchText(reason) {
    switch (reason && reason.type) {
      case "name_match": return "Name: " + reason.matched;
      case "import_similarity": return "Import similarity (" + Math.round(reason.similarity * 100) + "%)";
      case "export_similarity": return "Similar exports to " + reason.similar_to;
      default: return "Unknown";
    }
  }

  function processCrowdsData(crowds) {
    var nodes = [], edges = [], files = 0, issues = 0, scoreSum = 0;
    crowds.forEach(function (crowd, ci) {
      var score = crowd.score || 0, crowdIssues = crowd.issues || [], members = crowd.members || [];
      var hub = "crowd-" + ci;
      files += members.length;
      issues += crowdIssues.length;
      scoreSum += score;
      nodes.push({ data: { id: hub, label: crowd.pattern, pattern: crowd.pattern, crowdIndex: ci, score: score,
        issues: crowdIssues, memberCount: members.length, importerCount: 0, isCrowdLabel: true } });
      var indexOf = new Map();
      members.forEach(function (member, mi) { if (!indexOf.has(member.file)) indexOf.set(member.file, mi); });
      members.forEach(function (member, mi) {
        var id = hub + "-member-" + mi;
        nodes.push({ data: { id: id, label: getFileLabel(member.file), fullPath: member.file,
          pattern: crowd.pattern, crowdIndex: ci, score: score, issues: crowdIssues,
          matchReason: member.match_reason, similarityScores: member.similarity_scores || [],
          importerCount: member.importer_count || 0, isCrowdLabel: false } });
        edges.push({ data: { id: hub + "-to-" + id, source: hub, target: id, withinCrowd: true, similarity: 1.0 } });
      });
      members.forEach(function (member, mi) {
        (member.similarity_scores || []).forEach(function (pair) {
          var other = indexOf.get(pair[0]);
          if (other === undefined || other <= mi) return;
          var a = hub + "-member-" + mi, b = hub + "-member-" + other;
          edges.push({ data: { id: a + "-to-" + b, source: a, target: b, withinCrowd: true, similarity: pair[1] } });
        });
      });
    });
    return { nodes: nodes, edges: edges, stats: { crowds: crowds.length, files: files, issues: issues,
      average: crowds.length ? scoreSum / crowds.length : 0 } };
  }

  function getCrowdsGraphStyle() {
    function hubEdge(ele) { return ele.data("similarity") === 1.0; }
    return [
      { selector: "node[?isCrowdLabel]", style: { "label": "data(label)", "font-size": 14, "font-weight": "bold",
        "text-valign": "center", "text-halign": "center", "color": "#fff", "text-outline-color": "#000",
        "text-outline-width": 3, "background-color": function (ele) { return severityColor(ele.data("score")); },
        "width": function (ele) { return Math.max(40, Math.min(100, 40 + 5 * ele.data("memberCount"))); },
        "height": function (ele) { return Math.max(40, Math.min(100, 40 + 5 * ele.data("memberCount"))); },
        "shape": "hexagon", "border-width": 4, "border-color": "#fff", "border-opacity": 0.6, "opacity": 0.9,
        "z-index": 10 } },
      { selector: "node[!isCrowdLabel]", style: { "label": "data(label)", "font-size": 10, "font-weight": "normal",
        "text-wrap": "wrap", "text-max-width": 120, "text-valign": "center", "text-halign": "center", "color": "#fff",
        "text-outline-color": "#000", "text-outline-width": 2,
        "background-color": function (ele) { return severityColor(ele.data("score")); },
        "width": function (ele) { return Math.max(25, Math.min(70, 25 + 2 * ele.data("importerCount"))); },
        "height": function (ele) { return Math.max(25, Math.min(70, 25 + 2 * ele.data("importerCount"))); },
        "shape": "ellipse", "border-width": 2,
        "border-color": function (ele) { return issueColor(ele.data("issues")); }, "border-opacity": 0.8,
        "transition-property": "background-color, border-color, border-width", "transition-duration": "0.3s",
        "overlay-padding": 8, "overlay-opacity": 0 } },
      { selector: "node.highlight", style: { "border-width": 5, "border-color": "#ffd700", "border-opacity": 1,
        "shadow-blur": 20, "shadow-color": "#ffd700", "shadow-opacity": 0.8, "shadow-offset-x": 0,
        "shadow-offset-y": 0, "z-index": 999 } },
      { selector: "node.dimmed", style: { "opacity": 0.15 } },
      { selector: "node.filtered-out", style: { "display": "none" } },
      { selector: "edge[?withinCrowd]", style: { "curve-style": "straight", "target-arrow-shape": "none", "label": "",
        "width": function (ele) { return hubEdge(ele) ? 1 : Math.max(1, 4 * ele.data("similarity")); },
        "line-color": function (ele) {
          return hubEdge(ele) ? "rgba(255, 255, 255, 0.1)" : similarityColor(ele.data("similarity"));
        },
        "opacity": function (ele) { return hubEdge(ele) ? 0.15 : 0.5; },
        "transition-property": "width, line-color, opacity", "transition-duration": "0.3s" } },
      { selector: "edge.highlight", style: {
        "width": function (ele) { return hubEdge(ele) ? 2 : Math.max(3, 6 * ele.data("similarity")); },
        "opacity": 1, "z-index": 998,
        "label": function (ele) { return hubEdge(ele) ? "" : Math.round(ele.data("similarity") * 100) + "%"; },
        "font-size": 9, "text-background-color": "#000", "text-background-opacity": 0.7,
        "text-background-padding": 3, "color": "#fff" } },
      { selector: "edge.dimmed", style: { "opacity": 0.05 } },
      { selector: "edge.filtered-out", style: { "display": "none" } }
    ];
  }

  function crowdsLayout(nodeCount) {
    if (nodeCount > LARGE_GRAPH) return { name: "concentric", animate: false, fit: true, padding: 60 };
    return { name: "cose", animate: "end", animationDuration: 800, animationEasing: "ease-out-cubic", fit: true,
      padding: 60, gravity: 0.8, numIter: 1500, initialTemp: 1000, coolingFactor: 0.95, minTemp: 1.0,
      nodeRepulsion: function (node) { return node.data("isCrowdLabel") ? 8000 : 3000; },
      idealEdgeLength: function (edge) { return edge.data("withinCrowd") ? 80 : 200; },
      edgeElasticity: function (edge) { return edge.data("withinCrowd") ? 150 : 50; } };
  }

  function line(text, css) { return el("div", text, css); }

  function setupCrowdsInteractivity(cy, container, openBase) {
    var tip = makeTooltip(container, "crowds-graph-tooltip");
    var tooltip = tip.element;
    cy.on("mouseover", "node", function (evt) {
      var d = evt.target.data();
      tip.show(evt, function () {
        var severity = "Severity: " + Number(d.score).toFixed(1) + "/10";
        if (d.isCrowdLabel) {
          tooltip.appendChild(line("Pattern: \"" + d.pattern + "\"", "font-weight: bold; color: #60a5fa; font-size: 14px;"));
          tooltip.appendChild(line("Files: " + d.memberCount));
          tooltip.appendChild(line(severity));
          tooltip.appendChild(line("Issues: " + d.issues.length));
          if (d.issues.length) {
            tooltip.appendChild(line("Issues:", "font-weight: bold; color: #f39c12; margin-top: 6px;"));
            var list = el("ul", null, "margin: 4px 0 0 16px; padding: 0;");
            d.issues.forEach(function (issue) { list.appendChild(el("li", issueText(issue))); });
            tooltip.appendChild(list);
          }
          return;
        }
        tooltip.appendChild(line(d.fullPath, "font-weight: bold; color: #60a5fa;"));
        tooltip.appendChild(line("Pattern: " + d.pattern));
        tooltip.appendChild(line("Importers: " + d.importerCount));
        tooltip.appendChild(line(severity));
        if (d.matchReason) {
          var match = line(null, "color: #95c56e; margin-top: 6px;");
          match.appendChild(el("strong", "Match:"));
          match.appendChild(document.createTextNode(" " + matchText(d.matchReason)));
          tooltip.appendChild(match);
        }
        if (d.issues.length) {
          var issues = line(null, "color: #f39c12; margin-top: 6px;");
          issues.appendChild(el("strong", "Issues:"));
          issues.appendChild(document.createTextNode(" " + d.issues.map(issueText).join(", ")));
          tooltip.appendChild(issues);
        }
        if (openBase) tooltip.appendChild(line("Double-click to open in editor", "font-style: italic; margin-top: 6px;"));
      });
    });
    cy.on("mouseout", "node", tip.hide);
    cy.on("mouseover", "edge", function (evt) {
      var similarity = evt.target.data("similarity");
      if (similarity === 1.0) return;
      tip.show(evt, function () {
        tooltip.appendChild(line("Similarity: " + Math.round(similarity * 100) + "%", "font-weight: bold; color: #a855f7;"));
      });
    });
    cy.on("mouseout", "edge", tip.hide);
    cy.on("tap", "node", function (evt) {
      cy.elements().removeClass("highlight dimmed");
      var crowd = evt.target.data("crowdIndex");
      var nodes = cy.nodes().filter(function (n) { return n.data("crowdIndex") === crowd; });
      var group = nodes.union(nodes.edgesWith(nodes));
      group.addClass("highlight");
      cy.elements().not(group).addClass("dimmed");
    });
    cy.on("tap", function (evt) { if (evt.target === cy) cy.elements().removeClass("highlight dimmed"); });
    if (openBase) {
      cy.on("dbltap", "node[!isCrowdLabel]", function (evt) {
        window.open(openBase + "/open?f=" + encodeURIComponent(evt.target.data("fullPath")) + "&l=1", "_blank");
      });
    }
  }

  function setupCrowdsToolbar(cy, container, containerId, stats) {
    var bar = toolbarShell("crowds-graph-toolbar", [["Crowds:", stats.crowds], ["Files:", stats.files],
      ["Issues:", stats.issues], ["Avg Severity:", stats.average.toFixed(1)]]);
    function visibleFit() { cy.fit(cy.elements(":visible"), 30); }
    var severity = selectControl("Min Severity:", [["0", "All (0+)"], ["4", "Medium (4+)"], ["7", "High (7+)"]],
      function (value) {
        var min = Number(value);
        cy.nodes().forEach(function (node) {
          var out = node.data("score") < min;
          node.toggleClass("filtered-out", out);
          node.connectedEdges().toggleClass("filtered-out", out);
        });
        cy.nodes().not(".filtered-out").connectedEdges().forEach(function (edge) {
          if (!edge.source().hasClass("filtered-out") && !edge.target().hasClass("filtered-out")) {
            edge.removeClass("filtered-out");
          }
        });
        visibleFit();
      });
    bar.appendChild(severity.label);
    bar.appendChild(layoutControl(cy, [["cose", "Force (COSE)"], ["concentric", "Concentric"], ["circle", "Circle"],
      ["grid", "Grid"]]));
    bar.appendChild(button("Fit", "#4a90e2", visibleFit));
    bar.appendChild(button("Reset", "#666", function () {
      cy.elements().removeClass("highlight dimmed filtered-out");
      severity.select.value = "0";
      cy.fit(undefined, 30);
    }));
    bar.appendChild(pngButton(cy, containerId + "-crowds-graph.png"));
    mountToolbar(container, bar);
  }

  window.buildCrowdsGraph = function (crowdsData, containerId, openBase) {
    var container = findContainer(containerId);
    if (!container) return null;
    clearEarlier(container, "crowds-graph-toolbar");
    var built = processCrowdsData(crowdsData || []);
    var cy = startGraph(container, { elements: built.nodes.concat(built.edges), style: getCrowdsGraphStyle() },
      crowdsLayout(built.nodes.length));
    setupCrowdsInteractivity(cy, container, openBase);
    setupCrowdsToolbar(cy, container, containerId, built.stats);
    return cy;
  };
  window.buildCrowdsGraph.colors = { severity: severityColor, similarity: similarityColor };
  // One hub per crowd and one node per member.
  window.buildCrowdsGraph.nodeCount = function (crowdsData) {
    return (crowdsData || []).reduce(function (sum, crowd) { return sum + 1 + (crowd.members || []).length; }, 0);
  };
  window.buildCrowdsGraph.clear = function (containerId) {
    var container = document.getElementById(containerId);
    if (container) clearEarlier(container, "crowds-graph-toolbar");
  };
})();

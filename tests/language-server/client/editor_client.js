// The editor features against corvane-lsp with the real protocol client:
// diagnostics on open, close and refresh, code actions whose workspace edits
// apply with the client library's TextDocument, code lenses and
// corvane/health, on one fixture repository.
// Arguments: the server program and a scratch directory.
'use strict';

const fs = require('fs');
const path = require('path');
const { isDeepStrictEqual: same } = require('util');
const { TextDocument } = require('vscode-languageserver-textdocument');
const { check, start, connect, initializeParams, sleep } = require('./lsp_client');

const scratch = process.argv[3];
const root = path.join(scratch, 'editor');
const A = "import { b1 } from './b';\nexport const used = 1;\nexport const unused = 2;\n";
const files = {
    'src/a.ts': A,
    'src/b.ts': "import { used } from './a';\nexport const b1 = used;\n",
    'src/c.ts': 'export function helper() { return 1; }\n',
    'src/d.ts': 'export function helper() { return 2; }\n',
    'x.ts': 'export const lonely = 1;\n',
};
for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
    fs.writeFileSync(path.join(root, name), text);
}
const uriOf = (name) => `file://${root}/${name}`;
const at = (line, character) => ({ line, character });
const json = (value) => JSON.stringify(value);

// The text `edit` leaves of `text` at `uri` (a `changes` map or create-then-edit `documentChanges`).
function applied(edit, uri, text) {
    let edits = edit.changes ? edit.changes[uri] : undefined;
    if (edit.documentChanges) {
        const create = edit.documentChanges.find((c) => c.kind === 'create' && c.uri === uri);
        const change = edit.documentChanges.find((c) => c.textDocument && c.textDocument.uri === uri);
        check('create before its edit', create && edit.documentChanges.indexOf(create) < edit.documentChanges.indexOf(change) &&
            create.options.ignoreIfExists === true && change.textDocument.version === null, edit);
        edits = change.edits;
    }
    return TextDocument.applyEdits(TextDocument.create(uri, 'plaintext', 1, text), edits);
}

async function main() {
    const child = start(['--root', root]);
    const connection = connect(child);
    const messages = [];
    const published = [];
    connection.onNotification('window/logMessage', (params) => messages.push(params.message));
    connection.onNotification('textDocument/publishDiagnostics', (params) => published.push(params));
    const next = async (uri) => {
        for (let waited = 0; waited < 20000; waited += 10) {
            const index = published.findIndex((p) => p.uri === uri);
            if (index >= 0) return published.splice(index, 1)[0].diagnostics;
            await sleep(10);
        }
        return undefined;
    };
    await connection.sendRequest('initialize', initializeParams({
        initializationOptions: { codeLens: true },
        capabilities: { workspace: { workspaceEdit: { documentChanges: true, resourceOperations: ['create'] } } } }));
    connection.sendNotification('initialized', {});
    for (let waited = 0; !messages.includes('corvane-lsp ready') && waited < 60000; waited += 20) await sleep(20);
    check('ready with a snapshot', messages.includes('corvane-lsp ready'), messages);

    const a = uriOf('src/a.ts');
    connection.sendNotification('textDocument/didOpen', { textDocument: { uri: a, languageId: 'typescript', version: 1, text: A } });
    let diagnostics = await next(a);
    check('a.ts: dead export, then the cycle', diagnostics && diagnostics.length === 2 &&
        diagnostics[0].code === 'dead-export' && diagnostics[0].source === 'corvane' && diagnostics[0].severity === 2 &&
        same(diagnostics[0].range, { start: at(2, 0), end: at(2, 100) }) &&
        diagnostics[0].message.startsWith("Dead export 'unused' [very-high confidence]: ") &&
        diagnostics[1].code === 'circular-import' && diagnostics[1].severity === 2 &&
        diagnostics[1].message === 'Circular import: src/a.ts -> src/b.ts' && diagnostics[1].range.start.line === 0 &&
        same(diagnostics[1].relatedInformation, [{ location: { uri: uriOf('src/b.ts'),
            range: { start: at(0, 0), end: at(0, 0) } }, message: 'Part of import cycle' }]), diagnostics);
    check('no tags, codeDescription or data', diagnostics.every((d) => !('tags' in d) && !('codeDescription' in d) && !('data' in d)));

    const c = uriOf('src/c.ts');
    connection.sendNotification('textDocument/didOpen', { textDocument: { uri: c, languageId: 'typescript', version: 1, text: files['src/c.ts'] } });
    diagnostics = await next(c);
    check('c.ts: dead export, then the twin', diagnostics && diagnostics.length === 2 && diagnostics[1].code === 'twin-export' &&
        diagnostics[1].message === "Twin export 'helper' also found in: src/d.ts:1" &&
        same(diagnostics[1].relatedInformation, [{ location: { uri: uriOf('src/d.ts'),
            range: { start: at(0, 0), end: at(0, 100) } }, message: "Twin export 'helper' is also defined here" }]), diagnostics);
    const box = uriOf('src/box.ts');
    connection.sendNotification('textDocument/didOpen', { textDocument: { uri: box, languageId: 'typescript', version: 1, text: '' } });
    check('box.ts: none', json(await next(box)) === '[]');

    const actionsAt = (line, character) => connection.sendRequest('textDocument/codeAction',
        { textDocument: { uri: a }, range: { start: at(line, character), end: at(line, character) }, context: { diagnostics: [] } });
    let actions = await actionsAt(2, 14);
    check('actions on the dead export', json(actions.map((x) => x.title)) === json(["Remove unused export 'unused'",
        'Add to .corvignore', "Show 'unused' in dependency graph", "'unused' has no consumers (potential dead code)",
        'Analyze change impact (1 direct consumers)', 'Show file in dependency graph', 'Find all 1 importers of this file',
        "Show 'unused' in dependency graph", "'unused' has no consumers (potential dead code)"]), actions.map((x) => x.title));
    check('remove: applies', applied(actions[0].edit, a, A) ===
        "import { b1 } from './b';\nexport const used = 1;\n// FIXME: Remove unused export\n// export const unused = 2;\n");
    const ignore = uriOf('.corvignore');
    check('add to a new .corvignore: applies', applied(actions[1].edit, ignore, '') ===
        '\n# Added by corvane quick fix\n@corvignore: dead-ok src/a.ts\n', actions[1].edit);
    fs.writeFileSync(path.join(root, '.corvignore'), '# kept\nvendor');
    actions = await actionsAt(2, 14);
    check('add to the existing .corvignore: appends', applied(actions[1].edit, ignore, '# kept\nvendor') ===
        '# kept\nvendor\n# Added by corvane quick fix\n@corvignore: dead-ok src/a.ts\n', actions[1].edit);
    fs.unlinkSync(path.join(root, '.corvignore'));

    actions = await actionsAt(1, 14);
    const consumers = actions.find((x) => x.title === "Find all 1 consumers of 'used'");
    check('consumers of used', consumers && consumers.command.command === 'editor.action.findReferences', actions.map((x) => x.title));
    actions = await actionsAt(0, 0);
    check('cycle actions', json(actions.slice(0, 4).map((x) => x.title)) === json(['Show cycle details',
        'Go to next file in cycle: b.ts', 'Show cycle (2 files) in graph', 'Analyze cycle breaking options']) &&
        actions[0].isPreferred === true, actions.map((x) => x.title));

    const lenses = await connection.sendRequest('textDocument/codeLens', { textDocument: { uri: a } });
    check('lenses', same(lenses, [
        { range: { start: at(1, 0), end: at(1, 0) }, command: { title: '1 importer', command: 'corvane.findImporters',
            arguments: [{ file: `${root}/src/a.ts`, symbol: 'used' }] } },
        { range: { start: at(2, 0), end: at(2, 0) }, command: { title: 'unused (0 importers)', command: 'corvane.findImporters',
            arguments: [{ file: `${root}/src/a.ts`, symbol: 'unused' }] } }]), lenses);

    const health = await connection.sendRequest('corvane/health', {});
    check('health', health.cycles === 1 && health.dead_exports === 4 && health.twins === 1 && health.hotspots === 0 &&
        health.snapshot_stale === false && json(health.top_risks) === '[]' &&
        json(health.recommended_actions) === json(['Resolve breaking cycles (`corv cycles --json`)']) &&
        typeof health.health_score === 'number' && ['green', 'yellow', 'red'].includes(health.status), health);
    const risky = await connection.sendRequest('corvane/health', { include_top_risks: true });
    check('health risks', json(risky.top_risks.map((r) => r.message)) === json(['1 breaking cycle(s) — fix before refactor',
        'dead exports concentrated: src/a.ts (1 dead)', 'dead exports concentrated: src/c.ts (1 dead)',
        'dead exports concentrated: src/d.ts (1 dead)', 'twin group: helper (2 files)']), risky.top_risks);

    connection.sendNotification('corvane/refresh');
    const again = await next(a);
    check('refresh republishes', again && again.length === 2, again);

    connection.sendNotification('textDocument/didClose', { textDocument: { uri: a } });
    check('didClose: empty', json(await next(a)) === '[]');
    await connection.sendRequest('shutdown');
    connection.sendNotification('exit');
    check('editor session exits 0', (await child.exited).code === 0);
    connection.dispose();
}

main().catch((error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
});

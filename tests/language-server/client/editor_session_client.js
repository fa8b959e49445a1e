// An editor session as a plain protocol client sees it, with no extension of
// its own: a document opened before the first load gets its diagnostics
// once the load is done, edits move or drop them, the watcher's rescan
// publishes them again, the remove quick fix touches only a line that
// declares its one name, the ignore-file entry of a routed `[slug]` folder
// exempts that file, every command of the actions and lenses runs through
// `workspace/executeCommand`, and `shutdown` during the first scan ends
// start-up.
// Arguments: the server program, a scratch directory and the corv program.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { TextDocument } = require('vscode-languageserver-textdocument');
const { check, start, connect, initializeParams, sleep, writeTree } = require('./lsp_client');

const [, , , scratchGiven, corv] = process.argv;
const scratch = fs.realpathSync(scratchGiven);
const cache = path.join(scratchGiven, 'cache');  // where `start` points the server
const cliEnv = { ...process.env, NO_COLOR: '1', CORV_CACHE_DIR: cache, GIT_CEILING_DIRECTORIES: scratch };
const at = (line, character) => ({ line, character });
const json = (value) => JSON.stringify(value);

const fixture = (name, files) => writeTree(path.join(scratch, name), files);

const A = "import { b1 } from './b';\nexport const used = 1;\nexport const unused = 2;\nexport const keep = 1, drop = 2;\n";
const files = {
    'package.json': '{"name":"session"}\n',
    'src/a.ts': A,
    'src/b.ts': "import { used, keep } from './a';\nexport const b1 = used + keep;\n",
    'src/lib/index.ts': "// the barrel\n\nexport * from './c';\nexport * from './d';\n",
    'src/lib/c.ts': "import { dx } from './index';\nexport const cx = dx;\n",
    'src/lib/d.ts': 'export const dx = 1;\n',
    'src/main.ts': "import { cx } from './lib/index';\nimport { b1 } from './b';\nconsole.log(cx, b1);\n",
    'app/[slug]/helper.ts': 'export const helperX = 1;\n',
};

// One client session: every notification kept, `window/showDocument` answered.
function session(root, capabilities = {}) {
    const child = start(['--root', root]);
    const connection = connect(child);
    const state = { child, connection, logs: [], published: [], shown: [], messages: [], progress: [] };
    connection.onNotification('window/logMessage', (p) => state.logs.push(p.message));
    connection.onNotification('window/showMessage', (p) => state.messages.push(p));
    connection.onNotification('textDocument/publishDiagnostics', (p) => state.published.push(p));
    connection.onNotification('corvane/scanProgress', (p) => state.progress.push(p));
    connection.onRequest('window/showDocument', (p) => { state.shown.push(p); return { success: true }; });
    state.start = () => connection.sendRequest('initialize', initializeParams({
        initializationOptions: { codeLens: true, corvane: { watcher: { debounceMs: 100 } } }, capabilities }));
    // The next diagnostics of `uri` that satisfy `wanted`.
    state.next = async (uri, wanted = () => true, ms = 30000) => {
        for (let waited = 0; waited < ms; waited += 10) {
            const index = state.published.findIndex((p) => p.uri === uri && wanted(p.diagnostics));
            if (index >= 0) return state.published.splice(0, index + 1).pop().diagnostics;
            await sleep(10);
        }
        return undefined;
    };
    state.ready = async () => {
        for (let waited = 0; !state.logs.includes('corvane-lsp ready') && waited < 60000; waited += 20) await sleep(20);
        check('ready', state.logs.includes('corvane-lsp ready'), state.logs);
    };
    state.open = (uri, text) => connection.sendNotification('textDocument/didOpen',
        { textDocument: { uri, languageId: 'typescript', version: 1, text } });
    state.actions = (uri, line, character = 0) => connection.sendRequest('textDocument/codeAction',
        { textDocument: { uri }, range: { start: at(line, character), end: at(line, character) }, context: { diagnostics: [] } });
    state.close = async () => {
        await connection.sendRequest('shutdown');
        connection.sendNotification('exit');
        const exit = await child.exited;
        connection.dispose();
        return exit;
    };
    return state;
}

const dead = (diagnostics, symbol) => (diagnostics || []).find((d) => d.code === 'dead-export' &&
    d.message.startsWith(`Dead export '${symbol}'`));

async function editing() {
    const root = fixture('editing', files);
    const uriOf = (name) => `file://${root}/${name}`;
    const s = session(root, { window: { showDocument: { support: true } },
        workspace: { workspaceEdit: { documentChanges: true, resourceOperations: ['create'] } } });
    await s.start();
    const a = uriOf('src/a.ts');
    // Opened while the first scan runs: the list published at once is empty,
    // the load's re-publication carries the findings.
    s.connection.sendNotification('initialized', {});
    s.open(a, A);
    let diagnostics = await s.next(a, (d) => d.length > 0);
    check('open before load: diagnostics arrive with no keystroke', dead(diagnostics, 'unused') &&
        dead(diagnostics, 'unused').range.start.line === 2 && dead(diagnostics, 'drop').range.start.line === 3, diagnostics);
    await s.ready();

    let version = 1;
    const edit = (range, text) => s.connection.sendNotification('textDocument/didChange',
        { textDocument: { uri: a, version: ++version }, contentChanges: [{ range, text }] });
    edit({ start: at(0, 0), end: at(0, 0) }, '// a new first line\n');
    diagnostics = await s.next(a);
    check('edit above: the diagnostic moves with its declaration', dead(diagnostics, 'unused').range.start.line === 3 &&
        dead(diagnostics, 'drop').range.start.line === 4, diagnostics);

    let actions = await s.actions(a, 2, 14);
    check('the old line now declares `used`: no remove action there',
        !actions.some((x) => x.title.startsWith('Remove unused export')), actions.map((x) => x.title));
    actions = await s.actions(a, 3, 14);
    const remove = actions.find((x) => x.title === "Remove unused export 'unused'");
    const edited = "// a new first line\n" + A;
    check('the quick fix on the edited file comments out the declaring line',
        remove && TextDocument.applyEdits(TextDocument.create(a, 'typescript', 1, edited), remove.edit.changes[a]) ===
        edited.replace('export const unused = 2;', '// FIXME: Remove unused export\n// export const unused = 2;'), remove);
    actions = await s.actions(a, 4, 14);
    check('two declarators: no remove action, `keep` is never touched',
        !actions.some((x) => x.title.startsWith('Remove unused export')), actions.map((x) => x.title));
    actions = await s.actions(a, 4, 140);
    check('past column 100 on the line: the same actions as at its start',
        json(actions.map((x) => x.title)) === json((await s.actions(a, 4, 0)).map((x) => x.title)) &&
        actions.some((x) => x.title === 'Add to .corvignore'), actions.map((x) => x.title));
    actions = await s.actions(a, 1, 2);
    check('on a keyword: no symbol actions', !actions.some((x) => x.title.includes("'export'")), actions.map((x) => x.title));

    edit({ start: at(3, 13), end: at(3, 19) }, 'renamed');
    diagnostics = await s.next(a);
    check('the line no longer holds its symbol: dropped until the next snapshot', !dead(diagnostics, 'unused') &&
        dead(diagnostics, 'drop'), diagnostics);

    // The barrel side of the cycle stands on the re-export that closes it.
    const index = uriOf('src/lib/index.ts');
    s.open(index, files['src/lib/index.ts']);
    diagnostics = await s.next(index);
    const cycle = (diagnostics || []).find((d) => d.code === 'circular-import');
    check('barrel: the cycle on its re-export line', cycle && cycle.range.start.line === 2, diagnostics);

    // The `[slug]` route folder: the ignore entry the quick fix writes exempts that file.
    const helper = uriOf('app/[slug]/helper.ts');
    s.open(helper, files['app/[slug]/helper.ts']);
    check('route file: a dead export', dead(await s.next(helper), 'helperX'));
    actions = await s.actions(helper, 0, 14);
    const ignore = actions.find((x) => x.title === 'Add to .corvignore');
    const change = ignore.edit.documentChanges.find((c) => c.edits);
    fs.writeFileSync(path.join(root, '.corvignore'), TextDocument.applyEdits(TextDocument.create('x', 'plaintext', 1, ''), change.edits));
    s.connection.sendNotification('corvane/refresh');
    diagnostics = await s.next(helper);
    check('route file exempted by the written entry', diagnostics && !dead(diagnostics, 'helperX'), diagnostics);
    const cli = execFileSync(corv, ['dead', '--json'], { cwd: root, env: cliEnv }).toString();
    check('the CLI reads the entry the same way', cli.includes('drop') && !cli.includes('helperX'), cli);

    // Every command of the actions and lenses, run by the server.
    execFileSync(corv, ['report'], { cwd: root, stdio: 'ignore', env: cliEnv });
    const commands = [];
    for (const [uri, line] of [[a, 0], [a, 4], [a, 3], [index, 2]]) {
        for (const action of await s.actions(uri, line, 14)) if (action.command) commands.push(action.command);
    }
    const lenses = await s.connection.sendRequest('textDocument/codeLens', { textDocument: { uri: a } });
    check('lenses appear', lenses && lenses.length > 0, lenses);
    for (const lens of lenses) commands.push(lens.command);
    const ids = new Set(commands.map((c) => c.command));
    check('commands of every kind offered', ['corvane.showCycleDetails', 'corvane.navigateToFile', 'corvane.showCycles',
        'corvane.analyzeCycle', 'corvane.analyzeImpact', 'corvane.openReport', 'corvane.findImporters',
        'corvane.checkDeadExports', 'editor.action.findReferences'].every((id) => ids.has(id)), [...ids]);
    for (const command of commands) {
        if (command.command === 'editor.action.findReferences') {
            check('findReferences stays a client command without arguments', command.arguments === undefined, command);
            continue;
        }
        const shownBefore = s.shown.length;
        const answer = await s.connection.sendRequest('workspace/executeCommand',
            { command: command.command, arguments: command.arguments });
        for (let waited = 0; s.shown.length === shownBefore && waited < 5000; waited += 10) await sleep(10);
        const shown = s.shown[s.shown.length - 1];
        // The atlas card keeps its own answer, which names the card's path.
        const location = answer && (answer.uri || `file://${answer.card_path}`);
        check(`${command.command} runs and shows ${location}`, answer && shown && shown.uri === location &&
            (command.command === 'corvane.openReport') === (shown.external === true), { answer, shown });
        if (answer.uri && answer.uri.endsWith('.md')) {
            const page = fs.readFileSync(new URL(answer.uri), 'utf8');
            check(`${command.command}: a Markdown page under the cache`, answer.uri.startsWith(`file://${cache}/`) &&
                page.startsWith('# '), page);
        }
    }
    const importers = fs.readFileSync(new URL((await s.connection.sendRequest('workspace/executeCommand',
        { command: 'corvane.findImporters', arguments: [{ file: `${root}/src/a.ts` }] })).uri), 'utf8');
    check('importers page links file:line', importers.includes(`[\`src/b.ts:1\`](<file://${root}/src/b.ts#L1>)`), importers);

    const page = await s.connection.sendRequest('corvane/slice', { target: 'src/main.ts', chunk_size: 1 });
    check('a paged answer with a cursor', typeof page.deps.next_cursor === 'string', page);

    // The watcher's rescan publishes again: a new importer makes `drop` live.
    fs.writeFileSync(path.join(root, 'src/b.ts'), "import { used, keep, drop } from './a';\nexport const b1 = used + keep + drop;\n");
    diagnostics = await s.next(a, (d) => !dead(d, 'drop'));
    check('watcher rescan: diagnostics re-published', diagnostics !== undefined, s.published);
    const stale = await s.connection.sendRequest('corvane/slice', { target: 'src/main.ts', chunk_size: 1,
        cursor: page.deps.next_cursor }).catch((error) => error);
    check('a cursor issued before the rescan is refused', stale.code === -32602 &&
        stale.message.includes('snapshot drifted: cursor was issued for '), { code: stale.code, message: stale.message });
    check('editing session exits 0', (await s.close()).code === 0);
}

async function withoutShowDocument() {
    const root = fixture('plain', files);
    const s = session(root);
    await s.start();
    s.connection.sendNotification('initialized', {});
    await s.ready();
    const answer = await s.connection.sendRequest('workspace/executeCommand',
        { command: 'corvane.findImporters', arguments: [{ file: `${root}/src/a.ts` }] });
    for (let waited = 0; s.messages.length === 0 && waited < 5000; waited += 10) await sleep(10);
    check('no showDocument support: the text through showMessage', s.shown.length === 0 && s.messages.length === 1 &&
        s.messages[0].message.startsWith('# Importers of') && s.messages[0].message.includes('src/b.ts:1') &&
        answer.uri.endsWith('.md'), { answer, messages: s.messages });
    check('plain session exits 0', (await s.close()).code === 0);
}

async function shutdownDuringFirstScan() {
    const many = {};
    for (let i = 0; i < 3000; i++) many[`src/m${i}.ts`] = `import { v${(i + 1) % 3000} } from './m${(i + 1) % 3000}';\nexport const v${i} = 1;\n`;
    const root = fixture('big', { 'package.json': '{"name":"big"}\n', ...many });
    const s = session(root);
    await s.start();
    s.connection.sendNotification('initialized', {});
    await sleep(50);
    await s.connection.sendRequest('shutdown');
    const progressAtShutdown = s.progress.length;
    const logsAtShutdown = s.logs.length;
    await sleep(3000);
    check('shutdown during the first scan: no progress and no ready afterwards',
        s.progress.length === progressAtShutdown && !s.logs.slice(logsAtShutdown).includes('corvane-lsp ready'), s.logs);
    s.connection.sendNotification('exit');
    check('exit after it ends the process', (await s.child.exited).code === 0);
    s.connection.dispose();

    // `exit` while the first scan still runs: the process does not wait for it.
    fs.rmSync(cache, { recursive: true, force: true });
    const t = session(root);
    await t.start();
    t.connection.sendNotification('initialized', {});
    await sleep(50);
    t.connection.sendNotification('exit');
    const sent = Date.now();
    await t.child.exited;
    check('exit during the scan ends the process without waiting for the scan', Date.now() - sent < 2000, Date.now() - sent);
    t.connection.dispose();
}

(async () => {
    await editing();
    await withoutShowDocument();
    await shutdownDuringFirstScan();
})().catch((error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
});

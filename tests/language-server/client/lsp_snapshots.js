// A real protocol client against corvane-lsp on fixture repositories: the
// snapshot steps after `initialized` (empty cache, warm cache, a stale git
// snapshot, a corrupt one), sub-projects and routing, `corvane/refresh`,
// and the file watcher's `corvane/scanProgress`.
// Arguments: the server program, the corv program and a scratch directory.
// Prints one line per check and exits 1 on the first failure.
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { createProtocolConnection, StreamMessageReader, StreamMessageWriter } = require('vscode-languageserver-protocol/node');
const { writeTree } = require('./lsp_client');

const [server, corv, scratchGiven] = process.argv.slice(2);
const scratch = fs.realpathSync(scratchGiven);
const cache = path.join(scratch, 'cache');
const NO_SNAPSHOT = 'corvane snapshot not loaded yet — try again after `initialized`';
const env = { ...process.env, NO_COLOR: '1', CORV_CACHE_DIR: cache, GIT_CEILING_DIRECTORIES: scratch };

function check(name, condition, detail) {
    if (!condition) {
        console.log(`FAIL ${name}: ${detail === undefined ? '' : JSON.stringify(detail)}`);
        process.exit(1);
    }
    console.log(`ok ${name}`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(condition, ms = 30000) {
    for (let waited = 0; !condition() && waited < ms; waited += 20) await sleep(20);
}

const fixture = (name, files) => writeTree(path.join(scratch, name), files);

const sources = { 'package.json': '{"name":"fx"}\n', 'src/a.ts': 'import { b } from "./b";\nexport const a = b;\n',
    'src/b.ts': 'export const b = 1;\n' };

function git(root, ...args) {
    execFileSync('git', args, { cwd: root, env: { ...env, GIT_CONFIG_GLOBAL: '/dev/null', GIT_CONFIG_NOSYSTEM: '1',
        GIT_AUTHOR_NAME: 'f', GIT_AUTHOR_EMAIL: 'f@example.com', GIT_COMMITTER_NAME: 'f',
        GIT_COMMITTER_EMAIL: 'f@example.com' }, stdio: 'ignore' });
}

function corvScan(dir) { execFileSync(corv, ['scan', dir], { cwd: dir, env, stdio: 'ignore' }); }

// The cache files of every snapshot saved so far.
function cachedSnapshots() {
    const found = [];
    const walk = (dir) => {
        if (!fs.existsSync(dir)) return;
        for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
            const at = path.join(dir, entry.name);
            if (entry.isDirectory()) walk(at);
            else if (entry.name === 'snapshot.json') found.push(at);
        }
    };
    walk(path.join(cache, 'projects'));
    return found;
}

// A server on `root`: its client messages, progress notifications and stderr.
async function open(root, options = {}, args = []) {
    const child = spawn(server, args, { env, stdio: ['pipe', 'pipe', 'pipe'] });
    child.stderrText = '';
    child.stderr.on('data', (chunk) => { child.stderrText += chunk.toString(); });
    const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
    const connection = createProtocolConnection(new StreamMessageReader(child.stdout), new StreamMessageWriter(child.stdin));
    const messages = [];
    const progress = [];
    connection.onNotification('window/logMessage', (params) => messages.push(params));
    connection.onNotification('corvane/scanProgress', (params) => progress.push(params));
    connection.listen();
    await connection.sendRequest('initialize', { processId: null, rootUri: `file://${root}`, capabilities: {},
        initializationOptions: options });
    const session = {
        child, connection, messages, progress,
        texts: () => messages.map((m) => m.message),
        async ready() {
            connection.sendNotification('initialized', {});
            await until(() => messages.some((m) => m.message === 'corvane-lsp ready'));
        },
        async close() {
            await connection.sendRequest('shutdown');
            connection.sendNotification('exit');
            check(`${path.basename(root)}: exit 0`, (await exited) === 0, child.stderrText);
            connection.dispose();
        },
    };
    return session;
}

const info = (message) => ({ type: 3, message });
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

async function emptyThenWarmCache() {
    const root = fixture('plain', sources);
    const options = { corvane: { watcher: { debounceMs: 100, excludePatterns: ['generated'] } } };
    let s = await open(root, options);
    await s.ready();
    check('empty cache: scanning, loaded (auto-scanned), ready', same(s.messages, [info('corvane: no snapshot, scanning...'),
        info('corvane snapshot loaded (auto-scanned)'), info('corvane-lsp ready')]), s.messages);
    check('empty cache: the cache holds the root\'s snapshot', cachedSnapshots().length > 0, cachedSnapshots());

    fs.writeFileSync(path.join(root, 'src', 'c.ts'), 'export const c = 2;\n');
    await until(() => s.progress.length >= 3);
    const listed = await s.connection.sendRequest('corvane/workspaces', {});
    const n = listed.workspaces[0].files;
    check('a save: scanning, composing, done with the new count', n === 4 && same(s.progress, [
        { phase: 'scanning', files_processed: 0, total_files: 0 }, { phase: 'composing', files_processed: n, total_files: n },
        { phase: 'done', files_processed: n, total_files: n }]), { progress: s.progress, listed });

    fs.mkdirSync(path.join(root, 'generated'));
    await sleep(300);
    fs.writeFileSync(path.join(root, 'generated', 'x.ts'), 'export const x = 1;\n');
    await sleep(1500);
    check('an excluded path: nothing', s.progress.length === 3, s.progress);

    await s.connection.sendRequest('shutdown');
    fs.writeFileSync(path.join(root, 'src', 'd.ts'), 'export const d = 3;\n');
    await sleep(1500);
    check('after shutdown: no progress', s.progress.length === 3, s.progress);
    s.connection.sendNotification('exit');
    await sleep(200);
    s.connection.dispose();

    s = await open(root, options);
    await s.ready();
    check('warm cache: loaded, ready', same(s.messages, [info('corvane snapshot loaded'), info('corvane-lsp ready')]), s.messages);
    await s.close();
}

// A fixture committed to git and scanned, for a server started later.
function scannedCommit(name) {
    const root = fixture(name, sources);
    git(root, 'init', '-q');
    git(root, 'add', '.');
    git(root, 'commit', '-qm', 'one');
    corvScan(root);
    return root;
}

async function staleGitSnapshot() {
    const root = scannedCommit('stale');
    fs.writeFileSync(path.join(root, 'src', 'c.ts'), 'export const c = 2;\n');
    git(root, 'add', '.');
    git(root, 'commit', '-qm', 'two');
    const s = await open(root, { corvane: { watcher: { enabled: false } } });
    await s.ready();
    check('stale: rescanning, loaded, ready', same(s.messages, [info('corvane: snapshot stale, rescanning...'),
        info('corvane snapshot loaded'), info('corvane-lsp ready')]), s.messages);
    const listed = await s.connection.sendRequest('corvane/workspaces', {});
    check('stale: the rescanned snapshot is loaded', listed.workspaces[0].files === 4, listed);
    check('watcher disabled: logged', s.child.stderrText.includes('corvane watcher disabled via init options'), s.child.stderrText);
    fs.writeFileSync(path.join(root, 'src', 'd.ts'), 'export const d = 3;\n');
    await sleep(1500);
    check('watcher disabled: no progress', s.progress.length === 0, s.progress);
    await s.close();
}

async function corruptSnapshot() {
    const root = fixture('corrupt', sources);
    const before = new Set(cachedSnapshots());
    corvScan(root);
    const written = cachedSnapshots().filter((file) => !before.has(file));
    check('corrupt: corv wrote a snapshot', written.length > 0, written);
    for (const file of written) fs.writeFileSync(file, '{ not json');
    const s = await open(root);
    await s.ready();
    check('corrupt: one warning, rescanned and loaded, ready', s.messages.length === 3 && s.messages[0].type === 2 &&
        s.messages[0].message.startsWith('Cached snapshot is unreadable (') &&
        s.messages[0].message.endsWith('); rescanning...') &&
        same(s.messages.slice(1), [info('corvane snapshot loaded'), info('corvane-lsp ready')]), s.messages);
    const answer = await s.connection.sendRequest('corvane/workspaces', {});
    check('corrupt: the rescanned snapshot is served', answer.workspaces[0].files === 3, answer);
    await s.close();
}

// A file edited while no server ran: the warm snapshot is not reused.
async function editedWhileNoServerRan() {
    const root = scannedCommit('edited');
    fs.writeFileSync(path.join(root, 'src', 'b.ts'), 'export const b = 1;\nexport const fresh = 2;\n');
    const s = await open(root, { corvane: { watcher: { enabled: false } } });
    const published = [];
    s.connection.onNotification('textDocument/publishDiagnostics', (params) => published.push(params));
    await s.ready();
    check('edited: rescanning, loaded, ready', same(s.messages, [info('corvane: snapshot stale, rescanning...'),
        info('corvane snapshot loaded'), info('corvane-lsp ready')]), s.messages);
    const uri = `file://${root}/src/b.ts`;
    s.connection.sendNotification('textDocument/didOpen', { textDocument: { uri, languageId: 'typescript', version: 1,
        text: fs.readFileSync(path.join(root, 'src', 'b.ts'), 'utf8') } });
    await until(() => published.some((p) => p.uri === uri));
    const diagnostics = published.find((p) => p.uri === uri).diagnostics;
    check('edited: the new export is in the served snapshot',
        diagnostics.some((d) => d.message.startsWith("Dead export 'fresh'") && d.range.start.line === 1), diagnostics);
    await s.close();
}

async function subProjectsAndRefresh() {
    const root = fixture('mono', {
        ...sources, 'packages/b/package.json': '{"name":"b"}\n', 'packages/b/index.ts': 'export const b = 1;\n',
        'packages/a/package.json': '{"name":"a"}\n', 'packages/a/index.py': 'A = 1\n', 'packages/a/main.ts': 'export {};\n',
    });
    corvScan(path.join(root, 'packages', 'a'));
    corvScan(path.join(root, 'packages', 'b'));
    const s = await open(root, { corvane: { watcher: { enabled: false } } }, ['--debug']);
    await s.ready();
    check('sub-projects: discovery line', s.child.stderrText.includes(`corvane-lsp: discovered 2 sub-project(s) under ${root}`),
        s.child.stderrText);
    const listed = (await s.connection.sendRequest('corvane/workspaces', {})).workspaces;
    check('workspaces: root, packages/a, packages/b', same(listed.map((w) => [w.root, w.is_root]), [[root, true],
        [path.join(root, 'packages', 'a'), false], [path.join(root, 'packages', 'b'), false]]), listed);
    check('workspaces: the root\'s entry', listed[0].has_snapshot === true && listed[0].files >= 5 &&
        same(listed[0].languages, [...listed[0].languages].sort()) && Number.isInteger(listed[0].snapshot_age_seconds), listed[0]);
    check('workspaces: a sub-project\'s entry', listed[1].has_snapshot === true && listed[1].files === 2 &&
        same(listed[1].languages, [...listed[1].languages].sort()) && listed[1].languages.length === 2 &&
        Number.isInteger(listed[1].snapshot_age_seconds), listed[1]);

    const ask = async (project) => {
        try {
            return await s.connection.sendRequest('corvane/health', { project });
        } catch (error) {
            return { code: error.code, message: error.message };
        }
    };
    const unknown = await ask('nope');
    check('route: an unknown project is refused', unknown.code === -32602 &&
        unknown.message === `unknown project ${path.join(root, 'nope')}`, unknown);
    const other = await ask(scratch);
    check('route: another workspace folder is an unknown project', other.code === -32602 &&
        other.message === `unknown project ${scratch}`, other);
    const sub = await ask('packages/a');
    check('route: a sub-project is served', typeof sub.health_score === 'number', sub);

    // A document of a folder the server does not serve gets no diagnostics, and the log names the folder once.
    const published = [];
    s.connection.onNotification('textDocument/publishDiagnostics', (params) => published.push(params));
    const outside = fixture('elsewhere', { 'x.ts': 'export const x = 1;\n', 'y.ts': 'export const y = 1;\n' });
    for (const name of ['x.ts', 'y.ts']) {
        s.connection.sendNotification('textDocument/didOpen', { textDocument: { uri: `file://${outside}/${name}`,
            languageId: 'typescript', version: 1, text: 'export const x = 1;\n' } });
    }
    const inside = `file://${root}/src/a.ts`;
    s.connection.sendNotification('textDocument/didOpen', { textDocument: { uri: inside, languageId: 'typescript',
        version: 1, text: sources['src/a.ts'] } });
    await until(() => published.some((p) => p.uri === inside), 5000);
    const named = s.messages.filter((m) => m.message.includes(outside));
    check('outside every workspace: no diagnostics, one log message naming the folder',
        published.every((p) => p.uri === inside) && named.length === 1 &&
        named[0].message === `corvane: ${outside} is outside the workspace ${root}; no diagnostics for its files`,
        { published, messages: s.messages });

    s.messages.length = 0;
    s.connection.sendNotification('corvane/refresh', {});
    s.connection.sendNotification('corvane/refresh');
    await until(() => s.messages.some((m) => m.message === 'corvane-lsp refreshed'));
    await sleep(300);
    check('refresh: params {} ignored, without params loaded then refreshed', same(s.messages,
        [info('corvane snapshot loaded'), info('corvane-lsp refreshed')]), s.messages);
    await s.close();
}

(async () => {
    await emptyThenWarmCache();
    await staleGitSnapshot();
    await corruptSnapshot();
    await editedWhileNoServerRan();
    await subProjectsAndRefresh();
})().catch((error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
});

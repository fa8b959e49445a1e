// A real protocol client running each findings request of corvane-lsp once
// on a small fixture without git: follow, impact, body, semantic, astQuery
// (with an open document) and sorrel (with the fake outside tool, then with
// an unreachable one). Arguments: the server program, a scratch directory
// and the fake tool. Prints one line per check and exits 1 on the first
// failure.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { createProtocolConnection, StreamMessageReader, StreamMessageWriter } = require('vscode-languageserver-protocol/node');

const [server, scratch, fakeSorrel] = process.argv.slice(2);
const root = path.join(scratch, 'findings-fixture');

function check(name, condition, detail) {
    if (!condition) {
        console.log(`FAIL ${name}: ${detail === undefined ? '' : JSON.stringify(detail)}`);
        process.exit(1);
    }
    console.log(`ok ${name}`);
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function failure(promise) {
    try {
        return { unexpected: await promise };
    } catch (error) {
        return { code: error.code, message: error.message, data: error.data };
    }
}

function writeFixture() {
    // Three dead exports: spare and extra of lib/data.ts, unusedD of src/d.ts.
    const files = {
        'src/a.ts': "import { helper } from './b';\n\nexport function pick() {\n  return helper();\n}\n\n" +
            'export function outer() {\n  return 1;\n}\n',
        'src/b.ts': "import { pick } from './a';\n\nexport function helper() {\n  return pick() ? 1 : 0;\n}\n",
        'src/c.ts': "import { pick } from '../lib/data';\nimport { used } from './d';\n\n" +
            "export async function load() {\n  return pick() + used() + (await import('./a')).outer();\n}\n",
        'src/d.ts': 'export function used() {\n  return 6;\n}\n\nexport function unusedD() {\n  return 7;\n}\n',
        'lib/data.ts': 'export function pick() {\n  return 2;\n}\n\nexport function spare() {\n  return 3;\n}\n\n' +
            'export const extra = 4;\n',
    };
    for (const [name, text] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
        fs.writeFileSync(path.join(root, name), text);
    }
}

async function open(env) {
    const child = spawn(server, ['--root', root], {
        env: { ...process.env, NO_COLOR: '1', CORV_CACHE_DIR: path.join(scratch, 'cache'), GIT_CEILING_DIRECTORIES: scratch,
            CORV_SORREL_MODE: 'cli', ...env },
        stdio: ['pipe', 'pipe', 'pipe'],
    });
    child.stderrText = '';
    child.stderr.on('data', (chunk) => { child.stderrText += chunk.toString(); });
    child.exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
    const connection = createProtocolConnection(new StreamMessageReader(child.stdout), new StreamMessageWriter(child.stdin));
    connection.listen();
    await connection.sendRequest('initialize', { processId: null, rootUri: null, capabilities: {} });
    connection.sendNotification('initialized', {});
    // The snapshot is loaded (or scanned) after `initialized`.
    for (let waited = 0; waited < 120000; waited += 100) {
        const answer = await failure(connection.sendRequest('corvane/impact', { target: 'src/a.ts' }));
        if (answer.code !== -32001) break;
        await sleep(100);
    }
    return { child, connection };
}

async function close({ child, connection }) {
    await connection.sendRequest('shutdown');
    connection.sendNotification('exit');
    check('server exits 0', (await child.exited) === 0, child.stderrText);
    connection.dispose();
}

async function follow(connection) {
    check('follow Dead: unknown scope answer', same(await connection.sendRequest('corvane/follow', { scope: 'Dead' }), {
        items: { chunk: 0, data: [], next_cursor: null, total_chunks: 1 }, scope: 'Dead',
        summary: { count: 0, message: 'unknown scope `Dead` — supported: cycles, dead, twins, hotspots, trace, commands, events, pipelines, all',
            severity: 'low' } }));
    const trace = await connection.sendRequest('corvane/follow', { scope: 'trace' });
    check('follow trace: stub message', trace.summary.message ===
        'scope `trace` is not implemented in corvane-lsp yet — request the same data via `corv trace` for now', trace);
    const cycles = await connection.sendRequest('corvane/follow', { scope: 'cycles' });
    check('follow cycles', same(cycles.items.data, { high_risk: 1, structural: 0, total: 1 }), cycles);
    const dead = await connection.sendRequest('corvane/follow', { scope: 'dead' });
    check('follow dead: path labels', same(dead.items.data.top_files, ['lib/data.ts (2 dead)', 'src/d.ts (1 dead)']) &&
        dead.summary.count === 3, dead);
    const all = await connection.sendRequest('corvane/follow', { scope: 'all', chunk_size: 1 });
    check('follow all: cycles first', all.items.data.items.length === 1 && all.items.data.items[0].scope === 'cycles', all);
    const cursor = all.items.next_cursor;
    const state = JSON.parse(Buffer.from(cursor, 'base64url').toString());
    check('follow all: cursor', state.s.startsWith('corvane-lsp:semantic@') &&
        same({ ...state, s: '' }, { s: '', o: 1, k: 'corvane/follow.items' }), state);
    const refused = await failure(connection.sendRequest('corvane/semantic', { scope: 'project', cursor }));
    check('follow cursor refused by semantic', refused.code === -32602 && refused.message ===
        'corvane/semantic cursor decode failed: cursor kind mismatch: token was issued by `corvane/follow.items` but used with `corvane/semantic.project`',
    refused);
}

async function impact(connection) {
    const answer = await connection.sendRequest('corvane/impact', { target: 'src/a.ts' });
    check('impact of src/a.ts', same(answer, { blast_severity: 'low',
        direct: [{ depth: 1, path: 'src/b.ts' }, { depth: 1, path: 'src/c.ts' }], total: 2, transitive: [],
        warnings: ['1 importer(s) use dynamic imports — runtime impact may differ from static analysis'] }), answer);
    check('impact of ./src/a.ts', same(await connection.sendRequest('corvane/impact', { target: './src/a.ts' }), answer));
    const missing = await failure(connection.sendRequest('corvane/impact', {}));
    check('impact without target', missing.code === -32602 && missing.message === 'missing field `target`', missing);
}

async function body(connection) {
    const picked = await connection.sendRequest('corvane/body', { symbol: 'pick', file: 'a.ts' });
    check('body filter keeps src/a.ts only', picked.bodies.length === 1 && picked.bodies[0].file === 'src/a.ts' &&
        picked.bodies[0].source.startsWith('export function pick()'), picked);
    const capped = await connection.sendRequest('corvane/body', { symbol: 'pick', max_lines: 0 });
    check('body max_lines 0', capped.bodies.length === 2 && capped.bodies.every((b) => b.line_cap === 1), capped);
    const missing = await failure(connection.sendRequest('corvane/body', {}));
    check('body without symbol', missing.code === -32602 && missing.message === 'missing field `symbol`', missing);
}

async function semantic(connection) {
    let error = await failure(connection.sendRequest('corvane/semantic', { scope: 'File' }));
    check('semantic File', error.code === -32602 &&
        error.message === 'corvane/semantic unknown scope: `File` (use file|symbol|project)', error);
    error = await failure(connection.sendRequest('corvane/semantic', { scope: 'file' }));
    check('semantic file without target', error.code === -32602 &&
        error.message === 'corvane/semantic scope=file requires a target file path', error);
    const symbol = await connection.sendRequest('corvane/semantic', { scope: 'symbol' });
    check('semantic symbol', symbol.status === 'symbol_scope_unimplemented' && same(symbol.pagination, { chunk: 0, total_chunks: 0 }) &&
        symbol.hint === 'corvane/semantic v1 supports scope=file and scope=project. Pass scope=file with target=<symbol\'s containing file> instead.',
    symbol);
    const file = await connection.sendRequest('corvane/semantic', { scope: 'file', target: 'src/a.ts' });
    check('semantic file', file.status === 'ok' && file.target === 'src/a.ts' && same(Object.keys(file.data),
        ['dispatch_edges', 'env_contracts', 'framework_hints', 'idiom_tags', 'reachability', 'tauri_commands', 'tauri_events']) &&
        same(file.pagination, { chunk: 0, total_chunks: 1 }), file);
    const project = await connection.sendRequest('corvane/semantic', { scope: 'project', target: 'src/a.ts' });
    check('semantic project', project.status === 'ok' && project.scope === 'project' && !('target' in project), project);
}

async function astQuery(connection) {
    let error = await failure(connection.sendRequest('corvane/astQuery', { query: '(x)', language: 'markdown' }));
    check('astQuery markdown', error.code === -32602 && error.message === 'language_unsupported' &&
        same(error.data, { kind: 'language_unsupported', language: 'markdown' }), error);
    error = await failure(connection.sendRequest('corvane/astQuery', { query: '(function_declaration' }));
    check('astQuery compile error', error.message === 'query_compile_error' && typeof error.data.line === 'number' &&
        typeof error.data.col === 'number' && typeof error.data.message === 'string', error);
    const fn = '(function_declaration name: (identifier) @fn)';
    const found = await connection.sendRequest('corvane/astQuery', { query: fn, scope: { paths: ['src/a.ts'] } });
    const outer = found.matches.find((m) => m.snippet === 'outer');
    check('astQuery outer', outer && outer.file === 'src/a.ts' && outer.capture_name === 'fn' && outer.line === 7 &&
        outer.column === 17, found);
    error = await failure(connection.sendRequest('corvane/astQuery', { query: fn, scope: { paths: [] } }));
    check('astQuery empty paths', error.message === 'scope_not_found' &&
        error.data.reason === 'no snapshot files matched the requested astQuery scope', error);
    error = await failure(connection.sendRequest('corvane/astQuery', { query: '@library/a.b' }));
    check('astQuery library name', error.data.reason === 'invalid astQuery library name `a.b`', error);
    const library = await connection.sendRequest('corvane/astQuery', { query: '@library/functions' });
    check('astQuery library functions', library.total > 0, library);
    const none = await connection.sendRequest('corvane/astQuery', { query: fn, limit: 0 });
    check('astQuery limit 0', none.matches.length === 0 && none.truncated === true && none.total > 0, none);
    connection.sendNotification('textDocument/didOpen', { textDocument: { uri: `file://${root}/src/b.ts`,
        languageId: 'typescript', version: 1, text: 'function unsavedHelper() {}\n' } });
    let live;
    for (let waited = 0; waited < 5000; waited += 50) {
        live = await connection.sendRequest('corvane/astQuery', { query: fn, scope: { paths: ['src/b.ts'] } });
        if (live.matches.some((m) => m.snippet === 'unsavedHelper')) break;
        await sleep(50);
    }
    check('astQuery open document', live.matches.length === 1 && live.matches[0].snippet === 'unsavedHelper', live);
}

async function sorrel(connection) {
    const answer = await connection.sendRequest('corvane/sorrel', { scope: 'project' });
    const entry = answer.entries[0] || {};
    check('sorrel answers', answer.status === 'ok' && answer.namespace === 'findings-fixture' && entry.text === 'zzzz qqqq' &&
        entry.kind === 'decision' && answer.skip_reason === 'Ok' && same(answer.source_chunks, ['hello']) &&
        answer.symbol_id_version === 'v1-string', answer);
    const tasks = await connection.sendRequest('corvane/sorrel', { scope: 'project', kinds: ['task'] });
    check('sorrel kinds task', tasks.entries.length === 0 && tasks.status === 'ok', tasks);
}

(async () => {
    writeFixture();
    const session = await open({ CORV_SORREL_BINARY: fakeSorrel });
    await follow(session.connection);
    await impact(session.connection);
    await body(session.connection);
    await semantic(session.connection);
    await astQuery(session.connection);
    await sorrel(session.connection);
    await close(session);

    const unreachable = await open({ CORV_SORREL_BINARY: '/bin/false' });
    const answer = await unreachable.connection.sendRequest('corvane/sorrel', { scope: 'project' });
    check('sorrel unreachable', answer.status === 'sorrel_unavailable' && answer.skip_reason === 'sorrel_unreachable' &&
        answer.hint === 'SORREL library/binary not reachable from this LSP daemon. Install `sorrel` on PATH or set CORV_SORREL_BINARY; the daemon does not need a restart to pick it up.',
    answer);
    await close(unreachable);
})().catch((error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
});

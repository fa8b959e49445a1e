// A real protocol client against corvane-lsp: the handshake, the lifecycle
// and readiness errors, parameter errors, cancellation, shutdown and exit,
// open documents, plus raw frames the client library cannot send.
// Arguments: the server program and a scratch directory. Prints one line per check and exits 1 on
// the first failure.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const {
    createProtocolConnection, StreamMessageReader, StreamMessageWriter, CancellationTokenSource,
} = require('vscode-languageserver-protocol/node');

const [server, scratch] = process.argv.slice(2);
const NO_SNAPSHOT = 'corvane snapshot not loaded yet — try again after `initialized`';
const NO_ROOT = 'corvane-lsp has no workspace root yet — wait for `initialized`';

function check(name, condition, detail) {
    if (!condition) {
        console.log(`FAIL ${name}: ${detail === undefined ? '' : JSON.stringify(detail)}`);
        process.exit(1);
    }
    console.log(`ok ${name}`);
}

function start(args) {
    const child = spawn(server, args, {
        env: { ...process.env, NO_COLOR: '1', CORV_CACHE_DIR: path.join(scratch, 'cache') },
        stdio: ['pipe', 'pipe', 'pipe'],
    });
    child.stderrText = '';
    child.stderr.on('data', (chunk) => { child.stderrText += chunk.toString(); });
    child.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    return child;
}

function connect(child) {
    const connection = createProtocolConnection(new StreamMessageReader(child.stdout), new StreamMessageWriter(child.stdin));
    connection.listen();
    return connection;
}

// The error of a request that must fail.
async function failure(promise) {
    try {
        const result = await promise;
        return { unexpected: result };
    } catch (error) {
        return { code: error.code, message: error.message, data: error.data };
    }
}

const initializeParams = (extra) => ({ processId: null, rootUri: null, capabilities: {}, ...extra });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function session() {
    const child = start([]);
    const connection = connect(child);
    const messages = [];
    connection.onNotification('window/logMessage', (params) => messages.push(params));

    let error = await failure(connection.sendRequest('corvane/health', {}));
    check('before initialize: -32002', error.code === -32002 && error.message === 'Server not initialized', error);

    const result = await connection.sendRequest('initialize', initializeParams({ initializationOptions: { codeLens: true } }));
    check('codeLensProvider between codeAction and executeCommand',
        JSON.stringify(Object.keys(result.capabilities)) === JSON.stringify(
            ['textDocumentSync', 'codeActionProvider', 'codeLensProvider', 'executeCommandProvider', 'experimental']) &&
        result.capabilities.codeLensProvider.resolveProvider === false, Object.keys(result.capabilities));
    check('19 experimental entries', Object.keys(result.capabilities.experimental).length === 19);
    check('serverInfo', result.serverInfo.name === 'Corvane Language Server' && result.serverInfo.version === '0.12.4');

    error = await failure(connection.sendRequest('initialize', initializeParams()));
    check('second initialize: -32600', error.code === -32600, error);

    connection.sendNotification('initialized', {});
    for (let waited = 0; messages.length === 0 && waited < 10000; waited += 20) await sleep(20);
    await sleep(200);
    check('initialized: exactly one client message', messages.length === 1 &&
        messages[0].type === 3 && messages[0].message === 'corvane-lsp ready', messages);

    error = await failure(connection.sendRequest('corvane/contextAtlas', {}));
    check('contextAtlas without root', error.code === -32001 && error.message === NO_ROOT && error.data === undefined, error);
    error = await failure(connection.sendRequest('corvane/slice', { target: 'a.ts' }));
    check('slice without snapshot', error.code === -32001 && error.message === NO_SNAPSHOT, error);
    error = await failure(connection.sendRequest('corvane/diff', { since: 'epoch' }));
    check('diff without root', error.code === -32001 && error.message === NO_ROOT, error);
    for (const method of ['corvane/body', 'corvane/impact', 'corvane/find', 'corvane/follow', 'corvane/semantic',
        'corvane/sorrel', 'corvane/symbolContext', 'corvane/astQuery']) {
        const params = { 'corvane/body': { symbol: 's' }, 'corvane/impact': { target: 't' }, 'corvane/find': { query: 'q' },
            'corvane/follow': { scope: 'dead' }, 'corvane/semantic': { scope: 'project' }, 'corvane/sorrel': { scope: 'file' },
            'corvane/symbolContext': { file: 'a', position: { line: 0, character: 0 } }, 'corvane/astQuery': { query: '(x)' } };
        error = await failure(connection.sendRequest(method, params[method]));
        check(`${method} without snapshot`, error.code === -32001 && error.message === NO_SNAPSHOT, error);
    }
    const listed = await connection.sendRequest('corvane/workspaces', {});
    check('workspaces without a root: empty list', JSON.stringify(listed) === '{"workspaces":[]}', listed);

    error = await failure(connection.sendRequest('corvane/health'));
    check('params absent: Missing params field', error.code === -32602 && error.message === 'Missing params field' &&
        error.data === undefined, error);
    error = await failure(connection.sendRequest('corvane/slice', {}));
    check('missing field target', error.code === -32602 && error.message === 'missing field `target`', error);
    // Several arguments travel as a positional array.
    error = await failure(connection.sendRequest('corvane/health', null, true, 1));
    check('health [null,true,1]', error.code === -32602 && error.message === 'invalid length 3, expected fewer elements in array', error);
    error = await failure(connection.sendRequest('corvane/health', null, true));
    check('health [null,true] decodes', error.code === -32001, error);
    error = await failure(connection.sendRequest('corvane/slice', { target: 'a.ts', colour: 'red' }));
    check('undeclared member ignored', error.code === -32001, error);
    error = await failure(connection.sendRequest('corvane/workspaces', 1));
    check('workspaces [1] refused', error.code === -32602, error);
    error = await failure(connection.sendRequest('corvane/refresh'));
    check('refresh with an id', error.code === -32600 && error.message === 'Invalid request', error);
    error = await failure(connection.sendRequest('corvane/nope', {}));
    check('unknown method', error.code === -32601, error);
    error = await failure(connection.sendRequest('Corvane/Health', {}));
    check('method names are case-sensitive', error.code === -32601, error);

    error = await failure(connection.sendRequest('workspace/executeCommand', { command: 'corvane.nope', arguments: [] }));
    check('executeCommand other command', error.code === -32602 &&
        error.message === 'corvane-lsp does not handle executeCommand `corvane.nope`' && error.data === undefined, error);
    error = await failure(connection.sendRequest('workspace/executeCommand', { command: 'corvane.openAtlasCard', arguments: [] }));
    check('openAtlasCard without root', error.message === 'corvane.openAtlasCard requires a known workspace root' &&
        JSON.stringify(error.data) === '{"command":"corvane.openAtlasCard"}', error);
    const actions = await connection.sendRequest('textDocument/codeAction', {
        textDocument: { uri: 'file:///x.ts' }, range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } },
        context: { diagnostics: [] } });
    check('codeAction without a snapshot: the file actions', JSON.stringify(actions.map((a) => a.title)) ===
        '["Analyze change impact (0 direct consumers)","Show file in dependency graph"]', actions);

    // Cancellation from the client: whether the request still waited in the
    // queue (-32800) or had already been answered depends on the machine;
    // either way it is answered once and the server goes on. The queued case
    // is pinned down with a held worker in connection_test.cpp.
    const burst = [];
    for (let i = 0; i < 200; i++) burst.push(failure(connection.sendRequest('corvane/health', {})));
    const source = new CancellationTokenSource();
    const cancelled = failure(connection.sendRequest('corvane/health', {}, source.token));
    source.cancel();
    const answers = await Promise.all(burst);
    check('burst answered', answers.every((a) => a.code === -32001 || a.code === -32803), answers.find((a) => a.code !== -32001));
    error = await cancelled;
    check('cancelled request answered once', (error.code === -32800 && error.message === 'Request cancelled') ||
        error.code === -32001, error);
    error = await failure(connection.sendRequest('corvane/health', {}));
    check('served after a cancel', error.code === -32001, error);

    check('shutdown answers null', (await connection.sendRequest('shutdown')) === null);
    error = await failure(connection.sendRequest('corvane/health', {}));
    check('request after shutdown', error.code === -32600 && error.message === 'Invalid request', error);
    connection.sendNotification('exit');
    const exit = await child.exited;
    check('exit: status 0', exit.code === 0, exit);
    check('no start-up event without --debug', !child.stderrText.includes('corvane-lsp starting'), child.stderrText);
    check('no ESC with NO_COLOR=1', !child.stderrText.includes('\x1b'), child.stderrText);
    connection.dispose();
}

async function pinned() {
    const root = path.join(scratch, 'ws');
    fs.mkdirSync(path.join(root, '.corvane', 'context-atlas', 'cards'), { recursive: true });
    fs.writeFileSync(path.join(root, '.corvane', 'context-atlas', 'cards', 'core.md'), '# core\n');
    const child = start(['--root', root, '--debug']);
    const connection = connect(child);
    await connection.sendRequest('initialize', initializeParams({ rootUri: 'file:///other/place' }));
    const answer = await connection.sendRequest('workspace/executeCommand', {
        command: 'corvane.openAtlasCard', arguments: [{ card_path: '.corvane/context-atlas/cards/core.md' }] });
    check('relative card_path resolved against the root', answer.ok === true &&
        answer.card_path === fs.realpathSync(path.join(root, '.corvane', 'context-atlas', 'cards', 'core.md')), answer);
    const atlas = await connection.sendRequest('corvane/contextAtlas', {});
    check('contextAtlas with root: no atlas yet', atlas.status === 'missing' && atlas.next_action === 'corv auto', atlas);
    await connection.sendRequest('shutdown');
    connection.sendNotification('exit');
    const exit = await child.exited;
    check('pinned session exits 0', exit.code === 0, exit);
    const pinnedLines = child.stderrText.split('\n').filter((l) => l.includes(`Workspace root pinned via --root: ${root}`));
    check('pinned root logged once', pinnedLines.length === 1, child.stderrText);
    check('rootUri ignored and logged', child.stderrText.includes(
        `Ignoring initialize rootUri /other/place — workspace root already pinned to ${root}`), child.stderrText);
    check('start-up event with --debug', child.stderrText.includes('corvane-lsp starting (stdio transport)'), child.stderrText);
    connection.dispose();
}

// Open documents: their live parses, declaration changes and diagnostics.
async function documents() {
    const root = path.join(scratch, 'docs');
    fs.mkdirSync(root, { recursive: true });
    const child = start(['--root', root]);
    const connection = connect(child);
    const received = [];
    for (const method of ['corvane/documentChanged', 'corvane/symbolChanged', 'textDocument/publishDiagnostics']) {
        connection.onNotification(method, (params) => received.push({ method, params }));
    }
    // The notifications up to and including the next diagnostics of `uri`.
    const until = async (uri) => {
        for (let waited = 0; waited < 10000; waited += 10) {
            const at = received.findIndex((m) => m.method === 'textDocument/publishDiagnostics' && m.params.uri === uri);
            if (at >= 0) return received.splice(0, at + 1);
            await sleep(10);
        }
        return received.splice(0);
    };
    const of = (messages, method) => messages.find((m) => m.method === method);
    const logged = [];
    connection.onNotification('window/logMessage', (params) => logged.push(params.message));
    await connection.sendRequest('initialize', initializeParams());
    connection.sendNotification('initialized', {});
    // Documents opened after the first load: its re-publication is not among them.
    for (let waited = 0; !logged.includes('corvane-lsp ready') && waited < 30000; waited += 20) await sleep(20);

    const uri = `file://${root}/x.ts`;
    connection.sendNotification('textDocument/didOpen',
        { textDocument: { uri, languageId: 'typescript', version: 1, text: 'function foo() {}\n' } });
    let got = await until(uri);
    check('didOpen: documentChanged, symbolChanged, diagnostics',
        JSON.stringify(got.map((m) => m.method)) ===
        '["corvane/documentChanged","corvane/symbolChanged","textDocument/publishDiagnostics"]', got);
    check('documentChanged members in order', JSON.stringify(Object.keys(got[0].params)) ===
        '["uri","lang","version","has_error","root_kind","parse_duration_ms"]' && got[0].params.lang === 'typescript' &&
        got[0].params.version === 1 && got[0].params.has_error === false && got[0].params.root_kind === 'program' &&
        typeof got[0].params.parse_duration_ms === 'number', got[0]);
    check('symbolChanged adds x.ts::foo', JSON.stringify(got[1].params) === JSON.stringify({ uri, version: 1,
        changes: [{ id: 'x.ts::foo', kind: 'added', to: { byte_range: [0, 17], line: 0 } }] }), got[1]);
    check('diagnostics without version', JSON.stringify(got[2].params) === JSON.stringify({ uri, diagnostics: [] }), got[2]);

    const edit = (version, changes) => connection.sendNotification('textDocument/didChange',
        { textDocument: { uri, version }, contentChanges: changes });
    const at = (l0, c0, l1, c1, text) => ({ range: { start: { line: l0, character: c0 }, end: { line: l1, character: c1 } }, text });
    edit(2, [at(0, 0, 0, 0, '\n')]);
    got = await until(uri);
    check('line above: version 2, no symbolChanged', of(got, 'corvane/documentChanged').params.version === 2 &&
        !of(got, 'corvane/symbolChanged'), got);

    // The first cannot be applied; the second, in the same order, can.
    edit(3, [at(9, 0, 9, 0, 'x')]);
    edit(4, [at(1, 9, 1, 12, 'bar')]);
    got = await until(uri);
    check('unappliable change: nothing sent', got.length === 3 && of(got, 'corvane/documentChanged').params.version === 4, got);
    check('rename in place: rewritten', JSON.stringify(of(got, 'corvane/symbolChanged').params.changes) === JSON.stringify(
        [{ id: 'x.ts::bar', kind: 'rewritten', from: { byte_range: [1, 18], line: 0 }, to: { byte_range: [1, 18], line: 1 } }]), got);

    connection.sendNotification('textDocument/didSave', { textDocument: { uri }, text: 'function s() {}\n' });
    got = await until(uri);
    check('didSave with text: version -1', of(got, 'corvane/documentChanged').params.version === -1 &&
        of(got, 'corvane/symbolChanged').params.version === -1, got);

    const py = `file://${root}/p.py`;
    connection.sendNotification('textDocument/didOpen', { textDocument: { uri: py, languageId: 'python', version: 1, text: 'x = 1\n' } });
    got = await until(py);
    check('another language: diagnostics only', got.length === 1, got);

    const big = `file://${root}/big.ts`;
    connection.sendNotification('textDocument/didOpen', { textDocument: { uri: big, languageId: 'typescript', version: 1,
        text: `export const big = 1;\n${'//'.repeat(9 << 20)}\n` } });
    got = await until(big);
    check('a 17 MiB document: accepted, diagnostics without a live parse', got.length === 1 &&
        got[0].method === 'textDocument/publishDiagnostics', got.map((m) => m.method));

    connection.sendNotification('textDocument/didClose', { textDocument: { uri } });
    got = await until(uri);
    check('didClose: empty diagnostics', got.length === 1 && got[0].params.diagnostics.length === 0, got);
    check('warn line for the rejected change', child.stderrText.includes(`did_change: cannot apply change to ${uri}: change 1: start 9:0 lies outside the text`),
        child.stderrText);
    await connection.sendRequest('shutdown');
    connection.sendNotification('exit');
    check('documents session exits 0', (await child.exited).code === 0);
    connection.dispose();
}

// Raw frames: what the client library never sends.
function frame(body) { return `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`; }

function responses(child) {
    let buffer = Buffer.alloc(0);
    const queue = [];
    const waiters = [];
    child.stdout.on('data', (chunk) => {
        buffer = Buffer.concat([buffer, chunk]);
        while (true) {
            const end = buffer.indexOf('\r\n\r\n');
            if (end < 0) return;
            const match = /Content-Length: (\d+)/.exec(buffer.subarray(0, end).toString());
            if (!match) throw new Error(`stdout is not frames: ${buffer.toString()}`);
            const length = Number(match[1]);
            if (buffer.length < end + 4 + length) return;
            const message = JSON.parse(buffer.subarray(end + 4, end + 4 + length).toString());
            buffer = buffer.subarray(end + 4 + length);
            if (waiters.length) waiters.shift()(message); else queue.push(message);
        }
    });
    return () => new Promise((resolve) => { if (queue.length) resolve(queue.shift()); else waiters.push(resolve); });
}

async function nextAfter(send, next, message) {
    send(frame(JSON.stringify(message)));
    return next();
}

async function raw() {
    const child = start([]);
    const next = responses(child);
    const send = (text) => child.stdin.write(text);
    send(frame(JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'initialize', params: initializeParams() })));
    check('raw initialize', (await next()).id === 1);
    const cases = [
        ['params null', frame('{"jsonrpc":"2.0","id":2,"method":"corvane/health","params":null}'),
            (m) => m.id === 2 && m.error.code === -32602 && m.error.message === 'Missing params field' && !('data' in m.error)],
        ['workspaces []', frame('{"jsonrpc":"2.0","id":3,"method":"corvane/workspaces","params":[]}'),
            (m) => m.id === 3 && JSON.stringify(m.result) === '{"workspaces":[]}'],
        ['duplicate field', frame('{"jsonrpc":"2.0","id":4,"method":"corvane/slice","params":{"target":"a","target":"b"}}'),
            (m) => m.id === 4 && m.error.code === -32602 && m.error.message === 'duplicate field `target`'],
        ['bad body', frame('{"jsonrpc":"2.0","id":5,'),
            (m) => m.id === null && m.error.code === -32700 && m.error.message === 'Parse error'],
        ['header without length', 'Content-Type: application/json\r\n\r\n',
            (m) => m.id === null && m.error.code === -32700],
        ['not a request', frame('[1,2]'), (m) => m.id === null && m.error.code === -32600 && m.error.message === 'Invalid request'],
        ['no method', frame('{"jsonrpc":"2.0","id":6}'), (m) => m.error.code === -32600],
    ];
    let id = 100;
    for (const [name, bytes, expect] of cases) {
        send(bytes);
        const message = await next();
        check(`raw ${name}`, expect(message), message);
        send(frame(JSON.stringify({ jsonrpc: '2.0', id: ++id, method: 'corvane/health', params: {} })));
        const after = await next();
        check(`raw ${name}: next request answered`, after.id === id && after.error.code === -32001, after);
    }
    // Frames the reader must drop without losing the good frame sent right after them.
    const hostile = [
        ['an overstated Content-Length', 'Content-Length: 500\r\n\r\n{"jsonrpc":"2.0"}'],
        ['an 8 MiB unterminated header line', `Content-Length: ${'9'.repeat(8 << 20)}`],
    ];
    for (const [name, bytes] of hostile) {
        send(bytes + frame(JSON.stringify({ jsonrpc: '2.0', id: ++id, method: 'corvane/health', params: {} })));
        const dropped = await next();
        check(`raw ${name}: -32700`, dropped.id === null && dropped.error.code === -32700, dropped);
        const after = await next();
        check(`raw ${name}: the next frame is served`, after.id === id && after.error.code === -32001, after);
    }
    const huge = await nextAfter(send, next, { jsonrpc: '2.0', id: ++id, method: 'corvane/find',
        params: { query: 'q'.repeat(1 << 20) } });
    check('raw a 1 MiB parameter: refused', huge.id === id && huge.error.code === -32602 &&
        huge.error.message === 'parameter too large (limit 64 KiB)', huge);

    // The client's read side closes: the next answer cannot be written.
    child.stdout.destroy();
    send(frame(JSON.stringify({ jsonrpc: '2.0', id: 999, method: 'corvane/health', params: {} })));
    const exit = await child.exited;
    check('closed read side: status 0', exit.code === 0, exit);
    check('closed read side: disconnect line',
        child.stderrText.includes('[corvane-lsp] Editor disconnected (broken pipe), shutting down'), child.stderrText);
}

// Writes `files` (name -> text) below `root`; gives `root`.
function writeTree(root, files) {
    for (const [file, text] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
        fs.writeFileSync(path.join(root, file), text);
    }
    return root;
}

module.exports = { check, start, connect, failure, initializeParams, sleep, writeTree };

if (require.main === module) {
    (async () => {
        await session();
        await pinned();
        await documents();
        await raw();
    })().catch((error) => {
        console.log(`FAIL ${error.stack || error}`);
        process.exit(1);
    });
}

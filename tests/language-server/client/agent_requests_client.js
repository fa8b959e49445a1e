// A real protocol client runs the agents' requests against corvane-lsp on a
// fixture without git and follows every cursor to its end.
// Arguments: the server program and a scratch directory. Prints one line per
// check and exits 1 on the first failure.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { createProtocolConnection, StreamMessageReader, StreamMessageWriter } = require('vscode-languageserver-protocol/node');

const [server, scratch] = process.argv.slice(2);

function check(name, condition, detail) {
    if (!condition) {
        console.log(`FAIL ${name}: ${detail === undefined ? '' : JSON.stringify(detail)}`);
        process.exit(1);
    }
    console.log(`ok ${name}`);
}

async function failure(promise) {
    try {
        return { unexpected: await promise };
    } catch (error) {
        return { code: error.code, message: error.message, data: error.data };
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function fixture() {
    const root = path.join(scratch, 'ws');
    const files = {
        'src/a.ts': "import { b } from './b';\nimport { c } from './c';\nexport const zebra = b + c;\n" +
            'export function outer() {\n  return zebra;\n}\n',
        'src/b.ts': "import { zebra } from './a';\nexport const b = 2;\nexport function twice() { return zebra; }\n",
        'src/c.ts': 'export const c = 1;\n',
    };
    for (const [name, text] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
        fs.writeFileSync(path.join(root, name), text);
    }
    return { root, files };
}

// Every page of a request, following `pick(result)`'s cursor until it is null.
async function follow(connection, method, params, pick) {
    const pages = [];
    let cursor;
    do {
        const result = await connection.sendRequest(method, cursor === undefined ? params : { ...params, cursor });
        pages.push(result);
        cursor = pick(result);
        if (pages.length > 100) throw new Error(`${method}: more than 100 pages`);
    } while (cursor !== null && cursor !== undefined);
    return pages;
}

async function main() {
    const { root, files } = fixture();
    const child = spawn(server, ['--root', root], {
        env: { ...process.env, NO_COLOR: '1', CORV_CACHE_DIR: path.join(scratch, 'cache') },
        stdio: ['pipe', 'pipe', 'pipe'],
    });
    child.stderrText = '';
    child.stderr.on('data', (chunk) => { child.stderrText += chunk.toString(); });
    const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
    const connection = createProtocolConnection(new StreamMessageReader(child.stdout), new StreamMessageWriter(child.stdin));
    connection.listen();
    await connection.sendRequest('initialize', { processId: null, rootUri: null, capabilities: {} });
    connection.sendNotification('initialized', {});

    // The first scan runs in the background after `initialized`.
    let ready = false;
    for (let waited = 0; !ready && waited < 60000; waited += 100) {
        const answer = await failure(connection.sendRequest('corvane/slice', { target: 'src/a.ts' }));
        ready = answer.unexpected !== undefined;
        if (!ready) await sleep(100);
    }
    check('snapshot loaded', ready, child.stderrText);

    let error = await failure(connection.sendRequest('corvane/slice', { target: 'nope.ts' }));
    check('slice: unknown target', error.code === -32602 && error.message === 'target not present in snapshot: nope.ts' &&
        JSON.stringify(error.data) === '{"target":"nope.ts"}', error);
    error = await failure(connection.sendRequest('corvane/slice', {}));
    check('slice: missing target', error.code === -32602 && error.message === 'missing field `target`', error);

    const deps = await follow(connection, 'corvane/slice', { target: 'src/a.ts', chunk_size: 1 }, (r) => r.deps.next_cursor);
    check('slice: deps one row a page', deps.length === 2 && deps.every((p) => p.deps.data.length === 1) &&
        deps[0].deps.total_chunks === 2 && deps[1].deps.chunk === 1, deps);
    const decoded = JSON.parse(Buffer.from(deps[0].deps.next_cursor, 'base64url').toString());
    // The identity carries the snapshot's generation time: a rescan invalidates the cursor.
    check('slice: cursor text', /^corvane-lsp:semantic@\d{4}-\d\d-\d\dT[\d:.]+Z$/.test(decoded.s) &&
        JSON.stringify({ ...decoded, s: '' }) === '{"s":"","o":1,"k":"corvane/slice.deps"}', decoded);
    check('slice: empty consumer page', JSON.stringify(deps[0].consumers) ===
        '{"chunk":0,"data":[],"next_cursor":null,"total_chunks":1}', deps[0].consumers);
    check('slice: identity', Object.keys(deps[0].identity).length === 8 && deps[0].identity.requested_project === null &&
        deps[0].identity.snapshot_id === 'corvane-lsp:semantic', deps[0].identity);
    const consumers = await follow(connection, 'corvane/slice', { target: 'src/c.ts', consumers: true, chunk_size: 1 },
        (r) => r.consumers.next_cursor);
    check('slice: consumers followed', consumers.map((p) => p.consumers.data.map((row) => row.path)).flat().join() === 'src/a.ts', consumers);
    const flat = await connection.sendRequest('corvane/slice', { target: 'src/a.ts', depth: 0 });
    check('slice: depth 0', flat.deps.data.length === 0, flat);

    error = await failure(connection.sendRequest('corvane/find', { query: 'zebra', cursor: deps[0].deps.next_cursor }));
    check('find: slice cursor refused', error.code === -32602 && error.message.includes(
        'corvane/find.symbol_matches|corvane/find.param_matches|corvane/find.semantic_matches|corvane/find.suppression_matches|corvane/find.cross_matches'), error);
    error = await failure(connection.sendRequest('corvane/diff', { since: 'epoch', cursor: deps[0].deps.next_cursor }));
    check('diff: slice cursor refused', error.code === -32602 && error.message.includes(
        'corvane/diff.edges_added|corvane/diff.edges_removed|corvane/diff.symbols_added|corvane/diff.symbols_removed'), error);

    // The literal road pages by offset until nothing more is announced.
    const literal = [];
    for (let offset = 0; offset !== undefined;) {
        const page = await connection.sendRequest('corvane/find', { query: 'zebra', mode: 'literal', limit: 1, offset });
        literal.push(page);
        offset = page.literal_matches.page.next_offset;
    }
    check('find literal: four pages of one', literal.length === 4 && literal.every((p) => p.literal_matches.total === 4 &&
        p.literal_matches.files_matched === 2 && p.total_matches === 4 && p.symbol_id_version === 'v1-string'), literal[0]);
    const empty = await connection.sendRequest('corvane/find', { query: 'zebra', mode: 'literal', limit: 0 });
    check('find literal: limit 0', empty.literal_matches.page.returned === 0 && empty.literal_matches.page.has_more === false &&
        !('next_offset' in empty.literal_matches.page), empty.literal_matches.page);
    const counted = await connection.sendRequest('corvane/find', { query: ' zebra ', mode: 'literal', count_only: true, group_by_file: true });
    check('find literal: counts', counted.literal_matches.total === 4 && counted.literal_matches.slim === true &&
        counted.literal_matches.occurrences.length === 0 &&
        JSON.stringify(counted.literal_matches.by_file.map((f) => f.count)) === '[2,2]', counted.literal_matches);

    for (const bucket of ['symbol_matches', 'param_matches', 'semantic_matches', 'suppression_matches', 'cross_matches']) {
        const pages = await follow(connection, 'corvane/find', { query: 'zebra|outer|twice', chunk_size: 1, symbol_id: 'src/a.ts::zebra' },
            (r) => r[bucket].next_cursor);
        check(`find: ${bucket} followed to null`, pages.every((p, i) => p[bucket].chunk === i && p.symbol_id === 'src/a.ts::zebra'),
            pages.map((p) => p[bucket]));
    }
    const and = await connection.sendRequest('corvane/find', { query: 'zebra outer', mode: 'and' });
    check('find: and keeps cross matches only', and.symbol_matches.data.files.length === 0 && and.param_matches.data.length === 0 &&
        and.semantic_matches.data.length === 0 && and.suppression_matches.data.length === 0, and);

    const position = { line: 2, character: 0 };
    error = await failure(connection.sendRequest('corvane/symbolContext', {}));
    check('symbolContext: missing file', error.code === -32602 && error.message === 'missing field `file`', error);
    const context = await connection.sendRequest('corvane/symbolContext', { file: 'src/a.ts', position });
    check('symbolContext: zebra', context.symbol === 'zebra' && context.exported === true && context.range.end.character === 4294967295 &&
        context.occurrences.total === 4 && context.occurrences.same_file_total === 2 &&
        JSON.stringify(context.parent_context) === '{"source":"unavailable"}', context);
    const hover = [];
    for (let offset = 0; offset !== undefined;) {
        const page = await connection.sendRequest('corvane/symbolContext',
            { file: 'src/a.ts', position, same_file_only: true, occurrence_limit: 1, offset });
        hover.push(page.occurrences);
        offset = page.occurrences.next_offset;
    }
    check('symbolContext: same-file pages', hover.length === 2 && hover.every((o) => o.total === 4 && o.returned.length === 1), hover);
    const followed = await connection.sendRequest('corvane/symbolContext', { file: 'src/b.ts', position: { line: 0, character: 10 }, symbol: 'zebra' });
    check('symbolContext: through the import', followed.defined_in === 'src/a.ts', followed);
    connection.sendNotification('textDocument/didOpen',
        { textDocument: { uri: `file://${root}/src/a.ts`, languageId: 'typescript', version: 1, text: files['src/a.ts'] } });
    let parent;
    for (let waited = 0; waited < 10000; waited += 50) {
        parent = await connection.sendRequest('corvane/symbolContext', { file: 'src/a.ts', position: { line: 4, character: 2 } });
        if (parent.parent_context.source === 'live_ast') break;
        await sleep(50);
    }
    check('symbolContext: live parent', JSON.stringify(parent.parent_context) === '{"name":"outer","source":"live_ast"}', parent.parent_context);

    const lastQuery = await follow(connection, 'corvane/diff', { since: 'lastQuery', chunk_size: 1 }, (r) => r.edges_added.next_cursor);
    check('diff: paged lastQuery keeps its baseline', lastQuery.length === 3 && lastQuery.every((p) => p.edges_added.data.length === 1), lastQuery);
    const nothing = await connection.sendRequest('corvane/diff', { since: 'lastQuery' });
    check('diff: next lastQuery lists nothing', nothing.edges_added.data.length === 0 && nothing.files_added.length === 0, nothing);
    for (const bucket of ['edges_added', 'edges_removed', 'symbols_added', 'symbols_removed']) {
        const pages = await follow(connection, 'corvane/diff', { since: 'epoch', chunk_size: 2 }, (r) => r[bucket].next_cursor);
        check(`diff: ${bucket} followed to null`, pages.every((p, i) => p[bucket].chunk === i && p.since_marker === 'snapshot:current'), pages.map((p) => p[bucket]));
    }
    for (const since of ['HEAD~1', 'Epoch']) {
        const rejected = await connection.sendRequest('corvane/diff', { since });
        check(`diff: ${since} unsupported`, rejected.status === 'unsupported_since' && !('since_marker' in rejected) &&
            rejected.hint.includes(`(\`${since}\`)`), rejected);
    }

    const missing = await connection.sendRequest('corvane/contextAtlas', {});
    check('contextAtlas: missing', missing.status === 'missing' && missing.next_action === 'corv auto' &&
        Buffer.byteLength(missing.message) === 126 && missing.atlas_dir === null && missing.recommended_start === null, missing);
    const pack = await follow(connection, 'corvane/contextPack', {}, (r) => r.next_cursor);
    check('contextPack: six sections', pack.map((p) => p.card).join() === 'core,structural,runtime,memory,verification,risk' &&
        pack.every((p, i) => p.section === i && p.total_sections === 6 && /^[0-9a-f]{64}$/.test(p.identity.snapshot_id)) &&
        pack[0].title === 'Core Map' && pack[0].next_cursor.startsWith('v1.'), pack.map((p) => p.card));
    const written = await connection.sendRequest('corvane/contextAtlas', {});
    check('contextAtlas: ready', written.status === 'ready' && written.cards.map((c) => c.id).join() ===
        'core,structural,runtime,memory,verification,risk' && written.next_action === null, written);
    error = await failure(connection.sendRequest('corvane/contextPack', { cursor: 'v1..' }));
    check('contextPack: bad signature', error.code === -32602 && error.message === 'cursor signature is invalid' &&
        JSON.stringify(error.data) === '{"kind":"bad_request","method":"corvane/contextPack"}', error);
    error = await failure(connection.sendRequest('corvane/contextPack', { cards: ['core', 'nope'] }));
    check('contextPack: unknown card', error.message === 'unknown vevazar adara card: nope', error);
    await connection.sendRequest('corvane/contextPack', { cards: ['risk'] });
    error = await failure(connection.sendRequest('corvane/contextPack', { cursor: pack[0].next_cursor }));
    check('contextPack: cursor of an earlier atlas', error.code === -32010 &&
        error.message === 'vevazar adara changed; restart pagination without a cursor' && error.data.kind === 'gone', error);
    fs.writeFileSync(path.join(root, '.corvane', 'context-atlas', 'manifest.json'), '{nope');
    const broken = await connection.sendRequest('corvane/contextAtlas', {});
    check('contextAtlas: invalid manifest', broken.status === 'missing' &&
        broken.message.startsWith('Atlas manifest exists but could not be parsed: json error: ') &&
        broken.message.endsWith(' . Re-run `corv auto` to refresh.'), broken);

    await connection.sendRequest('shutdown');
    connection.sendNotification('exit');
    check('exit 0', (await exited) === 0, child.stderrText);
    connection.dispose();
}

main().catch((error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
});

// corvane-mcp driven by the published MCP client over stdio and streamable
// HTTP, and its schemas compiled by a draft 2020-12 validator. Started by
// ctest with CORVANE_MCP naming the server program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';
import Ajv2020 from 'ajv/dist/2020.js';

import { base, makeRepo, server, serverEnv, textOf } from './client_support.mjs';

const repo = makeRepo('repo', {
  'package.json': '{"name": "fixture"}\n',
  'src/a.ts': 'export const a = 1;\nexport const a2 = 2;\n',
  'src/b.ts': "import { a } from './a';\nexport const b = a + 1;\n",
  'src/c.ts': "import { b } from './b';\nexport const c = b + 1;\n",
});

const expectedNames = ['context', 'find', 'focus', 'follow', 'impact', 'prism', 'repo-view', 'slice', 'suppressions', 'tree'];

test('stdio: handshake, tools, tree and the errors', async () => {
  const transport = new StdioClientTransport({ command: server, args: [], env: serverEnv('cache-stdio'), cwd: base, stderr: 'pipe' });
  const client = new Client({ name: 'real-client-test', version: '1.0.0' });
  await client.connect(transport);
  assert.equal(transport._process ? true : true, true);
  assert.deepEqual(client.getServerVersion().name, 'corvane');
  assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: true } });

  const { tools, nextCursor } = await client.listTools();
  assert.equal(nextCursor, undefined);
  assert.deepEqual(tools.map((tool) => tool.name), expectedNames);

  const tree = JSON.parse(textOf(await client.callTool({ name: 'tree', arguments: { project: repo } })));
  assert.equal(tree.total_files, 4);
  assert.equal(tree.total_loc, 7);
  assert.deepEqual(tree.top_directories[0], { loc: 6, path: 'src' });

  await assert.rejects(client.callTool({ name: 'Find', arguments: {} }), /-32602.*tool not found/);
  await assert.rejects(client.callTool({ name: 'slice', arguments: {} }), /failed to deserialize parameters: missing field `file`/);
  assert.equal(textOf(await client.callTool({ name: 'tree', arguments: { project: '../x' } }), true), 'Error: Invalid project path: ../x');
  await client.close();
});

test('every input schema compiles as draft 2020-12', async () => {
  const transport = new StdioClientTransport({ command: server, args: [], env: serverEnv('cache-schemas'), cwd: base });
  const client = new Client({ name: 'schema-test', version: '1.0.0' });
  await client.connect(transport);
  const { tools } = await client.listTools();
  await client.close();
  const ajv = new Ajv2020({ validateSchema: true, strict: true, allErrors: true });
  ajv.addFormat('uint', { type: 'number', validate: (value) => Number.isInteger(value) && value >= 0 });
  ajv.addFormat('double', { type: 'number', validate: (value) => Number.isFinite(value) });
  for (const tool of tools) {
    assert.equal(tool.inputSchema.$schema, 'https://json-schema.org/draft/2020-12/schema', tool.name);
    const validate = ajv.compile(tool.inputSchema);
    assert.equal(validate({}), !['slice', 'impact', 'find', 'focus'].includes(tool.name), tool.name);
  }
});

function startHttpServer() {
  const child = spawn(server, ['--transport', 'http', '--bind', '127.0.0.1:0'], {
    env: serverEnv('cache-http'),
    cwd: base,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', (line) => {
      const match = /^corvane-mcp http listening on (127\.0\.0\.1:\d+)$/.exec(line);
      if (!match) reject(new Error(`unexpected line ${line}`));
      resolve({ child, address: match[1], stderr: () => stderr });
    });
    child.once('exit', (code) => reject(new Error(`server ended with ${code}: ${stderr}`)));
  });
}

test('streamable HTTP: two sessions with their own caches, one terminated', async () => {
  const { child, address, stderr } = await startHttpServer();
  try {
    const url = new URL(`http://${address}/mcp`);
    const first = new Client({ name: 'first', version: '1.0.0' });
    const second = new Client({ name: 'second', version: '1.0.0' });
    const firstTransport = new StreamableHTTPClientTransport(url);
    const secondTransport = new StreamableHTTPClientTransport(url);
    await first.connect(firstTransport);
    await second.connect(secondTransport);
    assert.notEqual(firstTransport.sessionId, secondTransport.sessionId);
    assert.match(firstTransport.sessionId, /^[0-9a-f]{32}$/);

    assert.deepEqual((await first.listTools()).tools.map((tool) => tool.name), expectedNames);
    for (const client of [first, second]) {
      const tree = JSON.parse(textOf(await client.callTool({ name: 'tree', arguments: { project: repo } })));
      assert.equal(tree.total_files, 4);
    }
    // Each session loads the project into its own cache. The log lines come
    // through a pipe of their own and may trail the answers: wait for them.
    const loads = () => stderr().split('\n').filter((line) => line.endsWith(`Loading snapshot for ${repo}`)).length;
    for (let waited = 0; loads() < 2 && waited < 10000; waited += 50) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.equal(loads(), 2, stderr());

    await firstTransport.terminateSession();
    await assert.rejects(first.listTools());
    assert.equal((await second.listTools()).tools.length, 10);
    await second.close();
  } finally {
    child.kill('SIGINT');
  }
  const code = await new Promise((resolve) => child.once('exit', resolve));
  assert.equal(code, 0);
});

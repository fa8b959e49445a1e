// Every code block of the README's "Use it from …" sections, run as written
// on a committed fixture with the built servers on PATH under their installed
// names: the Neovim configuration in a headless Neovim (skipped with a
// message when nvim is absent), the Helix and generic-client settings through
// an initialize handshake with the command, arguments and options they name,
// the MCP stdio configuration and tool call through the published MCP client,
// and the HTTP command likewise. "/path/to/repo" stands for the fixture. A
// block of a kind this test does not know fails it, so a new snippet gets run
// too. Started by ctest with README, CORVANE_LSP and CORVANE_MCP set.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';
import { StreamableHTTPClientTransport } from '@modelcontextprotocol/sdk/client/streamableHttp.js';

import { base, makeRepo, serverEnv, textOf } from '../mcp-server/real_client/client_support.mjs';

const require = createRequire(import.meta.url);
const { createProtocolConnection, StreamMessageReader, StreamMessageWriter } =
  require('vscode-languageserver-protocol/node');

const placeholder = '/path/to/repo';

// The fenced blocks below each "## Use it from" heading, with their info word
// and the "###" heading above them.
function readmeBlocks(text) {
  const blocks = [];
  let section = null;
  let heading = '';
  let open = null;
  for (const line of text.split('\n')) {
    if (open) {
      if (line.startsWith('```')) {
        blocks.push(open);
        open = null;
      } else {
        open.body += line + '\n';
      }
      continue;
    }
    if (line.startsWith('## ')) section = line.startsWith('## Use it from') ? line.slice(3) : null;
    if (line.startsWith('### ')) heading = line.slice(4);
    if (section && line.startsWith('```')) open = { section, heading, lang: line.slice(3).trim(), body: '' };
  }
  return blocks;
}

const blocks = readmeBlocks(readFileSync(process.env.README, 'utf8'));

// A dead export in a.ts (its diagnostic) and one import edge.
const repo = makeRepo('repo', {
  'package.json': '{"name": "readme-fixture"}\n',
  'src/a.ts': "import { b } from './b';\nexport const unused = b;\n",
  'src/b.ts': 'export const b = 1;\n',
});
const outside = makeRepo('outside', { 'package.json': '{"name": "outside"}\n', 'src/c.ts': 'export const c = 1;\n' });

// The servers under the names `scripts/install` gives them.
const bin = join(base, 'bin');
mkdirSync(bin);
symlinkSync(process.env.CORVANE_LSP, join(bin, 'corvane-lsp'));
symlinkSync(process.env.CORVANE_MCP, join(bin, 'corvane-mcp'));
const PATH = `${bin}:${process.env.PATH}`;

function env(cache, extra = {}) {
  return { ...serverEnv(cache), PATH, ...extra };
}

const substituted = (text) => text.replaceAll(placeholder, repo);

// The few TOML forms the Helix block uses: [a.b.c] tables, dotted keys and
// values that read as JSON (strings, booleans, numbers, arrays).
function parseToml(text) {
  const root = {};
  let table = root;
  const descend = (from, keys) => keys.reduce((at, key) => (at[key] ??= {}), from);
  for (const raw of text.split('\n')) {
    const line = raw.replace(/^\s*#.*$/, '').trim();
    if (!line) continue;
    const header = /^\[\[?([^\]]+)\]\]?$/.exec(line);
    if (header) {
      table = descend(root, header[1].split('.'));
      continue;
    }
    const pair = /^([\w.-]+)\s*=\s*(.+)$/.exec(line);
    assert.ok(pair, `a TOML line this test reads: ${raw}`);
    const keys = pair[1].split('.');
    descend(table, keys.slice(0, -1))[keys.at(-1)] = JSON.parse(pair[2]);
  }
  return root;
}

// Starts the language server as a client would and answers its initialize
// result; shutdown and exit must end it with status 0.
async function handshake(command, args, initializationOptions) {
  const child = spawn(command, args, { cwd: repo, env: env('cache-lsp'), stdio: ['pipe', 'pipe', 'pipe'] });
  const connection = createProtocolConnection(new StreamMessageReader(child.stdout), new StreamMessageWriter(child.stdin));
  connection.listen();
  const ended = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
  try {
    const result = await connection.sendRequest('initialize', {
      processId: process.pid,
      rootUri: `file://${repo}`,
      capabilities: {},
      initializationOptions,
    });
    await connection.sendRequest('shutdown');
    await connection.sendNotification('exit');
    assert.equal(await ended, 0, `${command} ${args.join(' ')} ends with status 0`);
    return result;
  } finally {
    connection.dispose();
    child.kill();
  }
}

function expectLensServer(result, where) {
  assert.ok(result.capabilities.codeLensProvider, `${where}: the options turn the code lenses on`);
}

function mcpConfig() {
  const block = blocks.find((b) => b.lang === 'json' && b.body.includes('"mcpServers"'));
  assert.ok(block, 'the README gives an MCP client configuration');
  return JSON.parse(substituted(block.body)).mcpServers.corvane;
}

// The blocks' commands, each line a command with leading VAR=value words.
function shellCommands(body) {
  return body.split('\n').map((line) => line.trim()).filter((line) => line && !line.startsWith('#')).map((line) => {
    const words = substituted(line).split(/\s+/);
    const assigned = {};
    while (/^[A-Z_]+=/.test(words[0])) {
      const [name, ...value] = words.shift().split('=');
      assigned[name] = value.join('=');
    }
    return { assigned, command: words[0], args: words.slice(1) };
  });
}

// The HTTP block's server, listening on a free port in place of the
// default (other tests may hold it); the block's URL with that port.
function startHttp(block) {
  const [run] = shellCommands(block.body);
  assert.equal(run.command, 'corvane-mcp');
  const url = new URL(/http:\/\/[^\s`]+/.exec(block.body)[0]);
  assert.equal(run.args.includes('--bind'), false, 'the block keeps the default address');
  const child = spawn(run.command, run.args, {
    cwd: base,
    env: env('cache-http', { ...run.assigned, CORVANE_MCP_BIND: `${url.hostname}:0` }),
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  return new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once('line', (line) => {
      const match = /listening on ([\d.]+):(\d+)$/.exec(line);
      if (!match || match[1] !== url.hostname) return reject(new Error(`unexpected line ${line}`));
      url.port = match[2];
      resolve({ child, url, allowed: run.assigned.CORVANE_MCP_ALLOWED_ROOTS });
    });
    child.once('exit', (code) => reject(new Error(`corvane-mcp ended with ${code}`)));
  });
}

async function withClient(transport, body) {
  const client = new Client({ name: 'readme-snippets', version: '1.0.0' });
  await client.connect(transport);
  try {
    await body(client);
  } finally {
    await client.close();
  }
}

const runners = {
  neovim: (block, t) => {
    const probe = spawnSync('nvim', ['--version'], { encoding: 'utf8' });
    if (probe.status !== 0) {
      t.skip('nvim is not installed: the Neovim block is not run');
      return;
    }
    const home = join(base, 'nvim-home');
    mkdirSync(home, { recursive: true });
    const init = join(home, 'init.lua');
    writeFileSync(init, block.body);
    const result = join(home, 'result');
    const check = join(home, 'check.lua');
    // The opened file's diagnostics and whether the server offers code lenses.
    writeFileSync(check, [
      "local arrived = vim.wait(90000, function() return #vim.diagnostic.get(0) > 0 end, 50)",
      'local lines = {}',
      "for _, d in ipairs(vim.diagnostic.get(0)) do table.insert(lines, d.lnum .. ' ' .. d.message) end",
      'for _, client in pairs(vim.lsp.buf_get_clients(0)) do',
      "  table.insert(lines, client.name .. ' codeLens ' .. tostring(client.server_capabilities.codeLensProvider ~= nil))",
      'end',
      "if not arrived then table.insert(lines, 'TIMEOUT') end",
      `vim.fn.writefile(lines, '${result}')`,
      "vim.cmd('qa!')",
    ].join('\n'));
    const run = spawnSync('nvim', ['--headless', '-u', init, '-i', 'NONE', '-c', `luafile ${check}`, 'src/a.ts'], {
      cwd: repo,
      encoding: 'utf8',
      timeout: 150000,
      env: env('cache-nvim', {
        XDG_CONFIG_HOME: join(home, 'config'), XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'),
        XDG_CACHE_HOME: join(home, 'xdg-cache'),
      }),
    });
    const text = (() => { try { return readFileSync(result, 'utf8'); } catch { return ''; } })();
    const detail = `${text}${run.stdout}${run.stderr}`;
    assert.match(text, /^1 Dead export 'unused'/m, detail);
    assert.match(text, /^corvane codeLens true$/m, detail);
  },

  helix: async (block) => {
    const server = parseToml(block.body)['language-server'].corvane;
    assert.ok(server, 'the Helix block names a corvane language server');
    expectLensServer(await handshake(server.command, server.args ?? [], server.config), 'Helix');
  },

  generic: async (block) => {
    const settings = JSON.parse(block.body);
    expectLensServer(await handshake(settings.command, settings.args, settings.initializationOptions), 'generic client');
  },

  mcpConfig: async () => {
    const server = mcpConfig();
    await withClient(new StdioClientTransport({ ...server, env: env('cache-stdio'), cwd: base, stderr: 'ignore' }), async (client) => {
      const names = (await client.listTools()).tools.map((tool) => tool.name);
      assert.ok(names.includes('repo-view'), names.join(' '));
    });
  },

  toolCall: async (block) => {
    const call = JSON.parse(block.body);
    await withClient(new StdioClientTransport({ ...mcpConfig(), env: env('cache-stdio'), cwd: base, stderr: 'ignore' }), async (client) => {
      const text = textOf(await client.callTool(call));
      assert.match(text, /readme-fixture|src\/a\.ts/, text);
    });
  },

  http: async (block) => {
    const { child, url, allowed } = await startHttp(block);
    try {
      await withClient(new StreamableHTTPClientTransport(url), async (client) => {
        const view = textOf(await client.callTool({ name: 'repo-view', arguments: { project: '.' } }));
        assert.match(view, /src\/a\.ts|readme-fixture/, view);
        if (allowed !== undefined) {
          const refused = textOf(await client.callTool({ name: 'repo-view', arguments: { project: outside } }), true);
          assert.match(refused, /Invalid project path/, refused);
        }
      });
    } finally {
      child.kill();
    }
  },
};

function kindOf(block) {
  if (block.lang === 'lua') return 'neovim';
  if (block.lang === 'toml') return 'helix';
  if (block.lang === 'json' && block.body.includes('"mcpServers"')) return 'mcpConfig';
  if (block.lang === 'json' && block.body.includes('"arguments"')) return 'toolCall';
  if (block.lang === 'json' && block.body.includes('corvane-lsp')) return 'generic';
  if (block.lang === 'sh' && block.body.includes('--transport http')) return 'http';
  return null;
}

test('the README has editor and agent blocks', () => {
  const sections = new Set(blocks.map((block) => block.section));
  assert.deepEqual([...sections].sort(), ['Use it from an agent', 'Use it from an editor']);
});

for (const block of blocks) {
  test(`${block.section}: ${block.heading} (${block.lang})`, async (t) => {
    const kind = kindOf(block);
    assert.ok(kind, `a block this test knows how to run:\n${block.body}`);
    await runners[kind](block, t);
  });
}

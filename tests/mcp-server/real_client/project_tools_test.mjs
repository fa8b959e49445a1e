// The five project tools of corvane-mcp (repo-view, follow, suppressions,
// context, prism) called by the published MCP client over stdio on a
// committed fixture, their answers compared with golden files after the
// session, times, digests, paths and card sizes are masked. Started by ctest with
// CORVANE_MCP naming the server program; UPDATE_GOLDEN=1 rewrites the files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

import { base, makeRepo, server, serverEnv, textOf } from './client_support.mjs';

const goldenDir = join(dirname(fileURLToPath(import.meta.url)), 'golden');

// A dead export (a.ts `unused`), the cycle b <-> c, the twin `dup`, a Flask
// route registered twice, the Tauri commands save_file (called and handled),
// load_file (called only) and unused_cmd (handled only), a one-sided event
// each way, a ts-ignore, and an eslint directive under the excluded fixtures/.
const files = {
  'package.json': '{"name": "client-fixture"}\n',
  'pyproject.toml': '[project]\nname = "client-fixture"\n',
  '.semgrepignore': 'fixtures/\n',
  'src/a.ts': 'export const used = 1;\nexport const unused = 2;\n',
  'src/b.ts': "import { used } from './a';\nimport { c } from './c';\nexport const b = used + c;\n",
  'src/c.ts': "import { b } from './b';\nexport const c = 1;\nconsole.log(b);\n",
  'src/twin1.ts': 'export function dup() { return 1; }\n',
  'src/twin2.ts': 'export function dup() { return 1; }\n',
  'src/app.ts': [
    "import { invoke } from '@tauri-apps/api/core';",
    "import { emit, listen } from '@tauri-apps/api/event';",
    "import { b } from './b';",
    '// @ts-ignore',
    'export async function run() {',
    "  await invoke('save_file', { b });",
    "  await invoke('load_file');",
    "  await emit('saved');",
    "  await listen('opened', () => {});",
    '}',
    '',
  ].join('\n'),
  'src/server.py': [
    'from flask import Flask', '', 'app = Flask(__name__)', '', '',
    '@app.route("/users")', 'def list_users():', '    return []', '', '',
    '@app.route("/users")', 'def list_users_again():', '    return []', '',
  ].join('\n'),
  'src-tauri/src/main.rs': [
    '#[tauri::command]', 'fn save_file() {}', '', '#[tauri::command]', 'fn unused_cmd() {}', '',
    'fn main() {', '    tauri::Builder::default().invoke_handler(tauri::generate_handler![save_file, unused_cmd]);', '}', '',
  ].join('\n'),
  'fixtures/f.ts': '// eslint-disable-next-line no-console\nconsole.log(1);\n',
};

const repo = makeRepo('repo', files);

function mask(text) {
  return text
    .split(base).join('<base>')
    .replace(/[0-9a-f]{64}/g, '<sha256>')
    .replace(/ctx_[0-9]+/g, 'ctx_<seconds>')
    .replace(/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z/g, '<time>')
    // A card's size follows the length of the paths in it.
    .replace(/"bytes": [0-9]+/g, '"bytes": "<bytes>"');
}

function expectGolden(name, text) {
  const path = join(goldenDir, `${name}.txt`);
  const masked = mask(text) + '\n';
  if (process.env.UPDATE_GOLDEN === '1') writeFileSync(path, masked);
  assert.equal(masked, readFileSync(path, 'utf8'), name);
}

test('the project tools answer as their golden files', async () => {
  const transport = new StdioClientTransport({ command: server, args: ['--root', repo], env: serverEnv('cache-project-tools'), cwd: base });
  const client = new Client({ name: 'project-tools-test', version: '1.0.0' });
  await client.connect(transport);
  try {
    const call = async (name, args, failed = false) => textOf(await client.callTool({ name, arguments: args }), failed);

    expectGolden('repo_view_before_context', await call('repo-view', {}));
    for (const scope of ['all', 'events', 'commands', 'pipelines']) {
      expectGolden(`follow_${scope}`, await call('follow', { scope }));
    }
    expectGolden('follow_trace_save', await call('follow', { scope: 'trace', handler: 'Save' }));
    expectGolden('suppressions', await call('suppressions', {}));
    expectGolden('suppressions_with_fixtures', await call('suppressions', { include_fixtures: true }));
    expectGolden('prism', await call('prism', { tasks: ['auth', 'login'], no_sorrel: true }));
    expectGolden('context', await call('context', { no_sorrel: true }));
    const markdown = JSON.parse(await call('context', { no_sorrel: true, format: 'markdown' }));
    expectGolden('context_markdown', markdown.markdown);
    expectGolden('repo_view_after_context', await call('repo-view', {}));

    await assert.rejects(client.callTool({ name: 'context', arguments: { format: 'yaml' } }), /-32602/);
    assert.equal(await call('prism', { task: ['a'], project: '/nonexistent' }, true),
      '{"error":"prism requires at least two task framings; pass task=[\\"a\\", \\"b\\"]"}');
  } finally {
    await client.close();
  }
  const status = execFileSync('git', ['-c', 'core.fsmonitor=false', 'status', '--porcelain'], { cwd: repo });
  assert.equal(status.toString(), '');
});

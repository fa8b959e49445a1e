// The five project tools of corvane-mcp (repo-view, follow, suppressions,
// context, prism) called by the published MCP client over stdio on a
// committed fixture, their answers compared with golden files after the
// session, times, digests and paths are masked. Started by ctest with
// CORVANE_MCP naming the server program; UPDATE_GOLDEN=1 rewrites the files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, realpathSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const server = process.env.CORVANE_MCP;
assert.ok(server, 'CORVANE_MCP names the server program');
const goldenDir = join(dirname(fileURLToPath(import.meta.url)), 'golden');

const base = realpathSync(mkdtempSync(join(tmpdir(), 'corv-mcp-tools-')));
process.on('exit', () => rmSync(base, { recursive: true, force: true }));

// Fixed names and dates: the commit id is the same on every run.
const gitEnv = {
  ...process.env,
  GIT_CONFIG_NOSYSTEM: '1',
  GIT_CONFIG_GLOBAL: '/dev/null',
  GIT_CEILING_DIRECTORIES: base,
  GIT_AUTHOR_NAME: 'fixture',
  GIT_AUTHOR_EMAIL: 'fixture@example.invalid',
  GIT_COMMITTER_NAME: 'fixture',
  GIT_COMMITTER_EMAIL: 'fixture@example.invalid',
  GIT_AUTHOR_DATE: '2026-01-01T00:00:00Z',
  GIT_COMMITTER_DATE: '2026-01-01T00:00:00Z',
};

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

const repo = join(base, 'repo');
for (const [path, text] of Object.entries(files)) {
  mkdirSync(dirname(join(repo, path)), { recursive: true });
  writeFileSync(join(repo, path), text);
}
for (const args of [['init', '-q', '-b', 'main'], ['add', '-A'], ['commit', '-q', '-m', 'fixture']]) {
  execFileSync('git', ['-c', 'core.fsmonitor=false', ...args], { cwd: repo, env: gitEnv });
}

function serverEnv() {
  return {
    PATH: process.env.PATH,
    HOME: join(base, 'home'),
    CORV_CACHE_DIR: join(base, 'cache'),
    GIT_CEILING_DIRECTORIES: base,
    NO_COLOR: '1',
  };
}

function mask(text) {
  return text
    .split(base).join('<base>')
    .replace(/[0-9a-f]{64}/g, '<sha256>')
    .replace(/ctx_[0-9]+/g, 'ctx_<seconds>')
    .replace(/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z/g, '<time>');
}

function expectGolden(name, text) {
  const path = join(goldenDir, `${name}.txt`);
  const masked = mask(text) + '\n';
  if (process.env.UPDATE_GOLDEN === '1') writeFileSync(path, masked);
  assert.equal(masked, readFileSync(path, 'utf8'), name);
}

function textOf(result) {
  assert.equal(result.isError, false);
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return result.content[0].text;
}

test('the project tools answer as their golden files', async () => {
  const transport = new StdioClientTransport({ command: server, args: ['--root', repo], env: serverEnv(), cwd: base });
  const client = new Client({ name: 'project-tools-test', version: '1.0.0' });
  await client.connect(transport);
  const call = async (name, args) => textOf(await client.callTool({ name, arguments: args }));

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
  assert.equal(await call('prism', { task: ['a'], project: '/nonexistent' }),
    '{"error":"prism requires at least two task framings; pass task=[\\"a\\", \\"b\\"]"}');
  await client.close();
  const status = execFileSync('git', ['-c', 'core.fsmonitor=false', 'status', '--porcelain'], { cwd: repo, env: gitEnv });
  assert.equal(status.toString(), '');
});

// What the real-client tests share: a temporary base directory, committed
// fixture repositories, the child's environment and the text of a tool
// result.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, realpathSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

export const server = process.env.CORVANE_MCP;
assert.ok(server, 'CORVANE_MCP names the server program');

export const base = realpathSync(mkdtempSync(join(tmpdir(), 'corv-mcp-client-')));
process.on('exit', () => rmSync(base, { recursive: true, force: true }));

// Fixed names and dates: a fixture's commit id is the same on every run.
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

// `files` maps relative paths to texts; everything is committed.
export function makeRepo(name, files) {
  const repo = join(base, name);
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(repo, path)), { recursive: true });
    writeFileSync(join(repo, path), text);
  }
  for (const args of [['init', '-q', '-b', 'main'], ['add', '-A'], ['commit', '-q', '-m', 'fixture']]) {
    execFileSync('git', ['-c', 'core.fsmonitor=false', ...args], { cwd: repo, env: gitEnv });
  }
  return repo;
}

// The client passes the child only a default list of variables.
export function serverEnv(cache) {
  return {
    PATH: process.env.PATH,
    HOME: join(base, 'home'),
    CORV_CACHE_DIR: join(base, cache),
    GIT_CEILING_DIRECTORIES: base,
    NO_COLOR: '1',
  };
}

// A failure's text comes with `isError: true`, an answer's with false.
export function textOf(result, isError = false) {
  assert.equal(result.isError, isError);
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return result.content[0].text;
}

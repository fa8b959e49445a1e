// The MCP conformance suite (npm, pinned in package.json) against the
// streamable HTTP transport. Every server scenario the suite knows is either
// run and must pass, or listed below with why it does not apply; a scenario
// a newer suite adds fails the test until it is placed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';

import { base, server, serverEnv } from './client_support.mjs';

const run = promisify(execFile);
const suite = join(dirname(createRequire(import.meta.url).resolve('@modelcontextprotocol/conformance/package.json')),
  'dist/index.js');

// What this server offers nothing for: the scenarios call the suite's own
// fixture tools, prompts or resources, or protocol features the server does
// not announce (it offers its ten tools and nothing else).
const notApplicable = {
  'logging-set-level': 'no logging capability',
  'completion-complete': 'no completions',
  'tools-call-simple-text': 'fixture tool',
  'tools-call-image': 'fixture tool',
  'tools-call-audio': 'fixture tool',
  'tools-call-embedded-resource': 'fixture tool',
  'tools-call-mixed-content': 'fixture tool',
  'tools-call-with-logging': 'fixture tool',
  'tools-call-error': 'fixture tool',
  'tools-call-with-progress': 'fixture tool',
  'tools-call-sampling': 'fixture tool',
  'tools-call-elicitation': 'fixture tool',
  'json-schema-2020-12': 'fixture tool',
  'elicitation-sep1034-defaults': 'fixture tool',
  'elicitation-sep1330-enums': 'fixture tool',
  'resources-list': 'no resources',
  'resources-read-text': 'no resources',
  'resources-read-binary': 'no resources',
  'resources-templates-read': 'no resources',
  'resources-subscribe': 'no resources',
  'resources-unsubscribe': 'no resources',
  'prompts-list': 'no prompts',
  'prompts-get-simple': 'no prompts',
  'prompts-get-with-args': 'no prompts',
  'prompts-get-embedded-resource': 'no prompts',
  'prompts-get-with-image': 'no prompts',
};

const applicable = [
  'server-initialize',
  'ping',
  'tools-list',
  'server-sse-polling',
  'server-sse-multiple-streams',
  'dns-rebinding-protection',
];

async function serverScenarios() {
  const { stdout } = await run(process.execPath, [suite, 'list', '--server']);
  return stdout.split('\n').filter((line) => line.startsWith('  - ')).map((line) => line.slice(4).trim());
}

function startHttpServer() {
  const child = spawn(server, ['--transport', 'http', '--bind', '127.0.0.1:0'], {
    env: serverEnv('cache-conformance'),
    cwd: base,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  return new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once('line', (line) => {
      const match = /^corvane-mcp http listening on 127\.0\.0\.1:(\d+)$/.exec(line);
      if (match) resolve({ child, port: match[1] });
      else reject(new Error(`unexpected line ${line}`));
    });
    child.once('exit', (code) => reject(new Error(`server ended with ${code}`)));
  });
}

test('every server scenario is placed', async () => {
  const known = await serverScenarios();
  assert.deepEqual([...known].sort(), [...applicable, ...Object.keys(notApplicable)].sort());
});

test('the applicable scenarios pass over streamable HTTP', async () => {
  const { child, port } = await startHttpServer();
  try {
    for (const scenario of applicable) {
      const url = `http://localhost:${port}/mcp`;
      const outcome = await run(process.execPath, [suite, 'server', '--url', url, '--scenario', scenario],
        { env: { ...process.env, NO_COLOR: '1' } }).catch((error) => error);
      assert.equal(outcome.code ?? 0, 0, `${scenario}:\n${outcome.stdout}${outcome.stderr}`);
      assert.match(outcome.stdout, / 0 failed/, scenario);
    }
  } finally {
    child.kill('SIGINT');
  }
});

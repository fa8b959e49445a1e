// The find, impact, slice and focus tools through the published MCP client
// over stdio, on one fixture with a cycle, dead exports, twins and a file
// the ignore file leaves out; each answer is compared with its golden file
// (golden/<name>.txt, the project root written as <project>). With
// CORV_UPDATE_GOLDENS=1 the golden files are rewritten instead.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

import { base, makeRepo, server, serverEnv, textOf } from './client_support.mjs';

const goldenDir = join(dirname(fileURLToPath(import.meta.url)), 'golden');

const repo = makeRepo('search-repo', {
  'package.json': '{"name": "fixture"}\n',
  '.corvignore': 'ignored/\n',
  'src/a.ts': 'export var used = 1;\nexport var unused = 2;\n',
  'src/b.ts': "import { used } from './a';\nimport { c } from './c';\nexport const b = used + c;\n",
  'src/c.ts': "import { b } from './b';\nexport const c = 1;\nexport function useB() { return b; }\n",
  'src/main.ts': "import { b } from './b';\nconsole.log(b);\n",
  'src/sup.ts': '// @ts-ignore\nexport const s = 1;\n',
  'src/t1.ts': 'export function twin() { return 1; }\n',
  'src/t2.ts': 'export function twin() { return 1; }\n',
  'ignored/z.ts': 'export const z = 1;\n',
});

const calls = [
  ['find_unknown_mode', 'find', { name: 'x', mode: 'search' }, true],
  ['find_symbols', 'find', { name: 'used' }],
  ['find_no_hits', 'find', { name: 'zzqq' }],
  ['find_who_imports', 'find', { name: 'src/a.ts', mode: 'who-imports' }],
  ['find_where_symbol', 'find', { name: 'export function useB', mode: 'where-symbol' }],
  ['find_literal_page', 'find', { name: 'used', mode: 'literal', limit: 1 }],
  ['find_literal_limit_zero', 'find', { name: 'used', mode: 'literal', limit: 0 }],
  ['find_literal_by_file_slim', 'find', { name: 'used', mode: 'literal', group_by_file: true, slim: true }],
  ['find_literal_padded', 'find', { name: ' used ', mode: 'literal', count_only: true }],
  ['find_tagmap', 'find', { name: 'used', mode: 'tagmap', limit: 2 }],
  ['find_tagmap_limit_zero', 'find', { name: 'used', mode: 'tagmap', limit: '0' }],
  ['find_crowd', 'find', { name: 'used', mode: 'crowd' }],
  ['impact_a', 'impact', { file: 'src/a.ts' }],
  ['impact_b', 'impact', { file: 'src/b.ts' }],
  ['impact_main', 'impact', { file: './src/main.ts' }],
  ['slice_b', 'slice', { file: './src/b.ts' }],
  ['slice_ignored', 'slice', { file: 'ignored/z.ts' }],
  ['slice_missing', 'slice', { file: 'src/nope.ts' }, true],
  ['focus_src', 'focus', { directory: 'src/' }],
  ['focus_comp', 'focus', { directory: 'src/comp' }, true],
];

function expectGolden(name, text) {
  const path = join(goldenDir, `${name}.txt`);
  const shown = text.split(repo).join('<project>');
  if (process.env.CORV_UPDATE_GOLDENS === '1') {
    mkdirSync(goldenDir, { recursive: true });
    writeFileSync(path, shown);
    return;
  }
  assert.ok(existsSync(path), `golden file ${path}`);
  assert.equal(shown, readFileSync(path, 'utf8'), name);
}

test('stdio: the search tools answer the fixture as the golden files say', async () => {
  const transport = new StdioClientTransport({ command: server, args: [], env: serverEnv('cache-search'), cwd: base });
  const client = new Client({ name: 'search-tools-test', version: '1.0.0' });
  await client.connect(transport);
  try {
    for (const [name, tool, args, failed = false] of calls) {
      expectGolden(name, textOf(await client.callTool({ name: tool, arguments: { project: repo, ...args } }), failed));
    }
    await assert.rejects(
      client.callTool({ name: 'find', arguments: { project: repo, name: 'used', mode: 'literal', slim: true, count_only: true } }),
      /-32602.*failed to deserialize parameters: duplicate field `count_only`/,
    );
    await assert.rejects(client.callTool({ name: 'focus', arguments: { project: repo } }),
      /failed to deserialize parameters: missing field `directory`/);
  } finally {
    await client.close();
  }
});

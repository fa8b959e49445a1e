-- A headless Neovim as the editor: open a file, start the server on its
-- folder with the editor's own client, and wait for diagnostics without a
-- keystroke. Writes one line per diagnostic ("<line> <code> <message>"), or
-- TIMEOUT, to RESULT_FILE. Works with the Neovim 0.7 client functions.
local server, root, file, out =
  os.getenv('CORVANE_LSP'), os.getenv('FIXTURE_ROOT'), os.getenv('FIXTURE_FILE'), os.getenv('RESULT_FILE')
vim.cmd('edit ' .. vim.fn.fnameescape(file))
local id = vim.lsp.start_client({ name = 'corvane', cmd = { server, '--root', root }, root_dir = root })
vim.lsp.buf_attach_client(0, id)
local arrived = vim.wait(60000, function() return #vim.diagnostic.get(0) > 0 end, 50)
local lines = {}
for _, d in ipairs(vim.diagnostic.get(0)) do
  local code = d.code or (d.user_data and d.user_data.lsp and d.user_data.lsp.code) or ''
  table.insert(lines, string.format('%d %s %s', d.lnum, tostring(code), d.message))
end
if not arrived then table.insert(lines, 'TIMEOUT') end
vim.fn.writefile(lines, out)
vim.cmd('qa!')

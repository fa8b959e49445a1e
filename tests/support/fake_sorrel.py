#!/usr/bin/env python3
"""A stand-in for the outside context tool, as command line ("intents ...",
"--version") and as MCP server ("--transport stdio"). Steered by:
  FAKE_SORREL_BEHAVIOUR  answer (default), garbage, exit3, sleep, no_initialize,
                         wrong_tools, three_pages, is_error, structured, bad_text
  FAKE_SORREL_ANSWER     the intents document it answers with
  FAKE_SORREL_LOG        a file that gets one line per argument vector or message
"""
import json
import os
import sys
import time

DEFAULT_ANSWER = json.dumps([{
    "project": "p", "agent": "op", "kind": "decision", "summary": "zzzz qqqq", "timestamp": None,
    "date": "2025-01-02", "session_id": "s1", "source_chunk": "hello"}])
BEHAVIOUR = os.environ.get("FAKE_SORREL_BEHAVIOUR", "answer")
ANSWER = os.environ.get("FAKE_SORREL_ANSWER", DEFAULT_ANSWER)


def log(text):
    path = os.environ.get("FAKE_SORREL_LOG")
    if path:
        with open(path, "a") as out:
            out.write(text + "\n")


def command_line(args):
    log(json.dumps(args))
    if BEHAVIOUR == "sleep":
        time.sleep(30)
    if BEHAVIOUR == "exit3":
        sys.stderr.write("  broken bucket \n")
        sys.exit(3)
    sys.stdout.write("{not json" if BEHAVIOUR == "garbage" else ANSWER)


def send(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


def tool_result():
    if BEHAVIOUR == "is_error":
        return {"content": [{"type": "text", "text": "no bucket"}], "isError": True}
    if BEHAVIOUR == "structured":
        return {"content": [{"type": "text", "text": "ignored"}], "structuredContent": json.loads(ANSWER)}
    if BEHAVIOUR == "bad_text":
        return {"content": [{"type": "text", "text": "{oops"}]}
    return {"content": [{"type": "text", "text": json.dumps(ANSWER)}]}


def mcp_server():
    pages = {None: (["alpha"], "p2"), "p2": (["beta"], "p3"), "p3": (["sorrel_intents"], None)}
    for line in sys.stdin:
        log(line.strip())
        message = json.loads(line)
        method = message.get("method")
        if "id" not in message:
            continue
        if method == "initialize":
            if BEHAVIOUR == "no_initialize":
                continue
            sys.stdout.write("this line is not JSON\n")
            send({"jsonrpc": "2.0", "id": 99, "method": "ping"})
            send({"jsonrpc": "2.0", "id": message["id"], "result": {
                "protocolVersion": "2025-11-25", "capabilities": {"tools": {}},
                "serverInfo": {"name": "fake", "version": "0"}}})
        elif method == "tools/list":
            if BEHAVIOUR == "wrong_tools":
                names, cursor = ["intents", "search"], None
            elif BEHAVIOUR == "three_pages":
                names, cursor = pages[(message.get("params") or {}).get("cursor")]
            else:
                names, cursor = ["sorrel_intents", "health"], None
            result = {"tools": [{"name": name, "inputSchema": {"type": "object"}} for name in names]}
            if cursor:
                result["nextCursor"] = cursor
            send({"jsonrpc": "2.0", "id": message["id"], "result": result})
        elif method == "tools/call":
            if BEHAVIOUR == "sleep":
                time.sleep(30)
            send({"jsonrpc": "2.0", "id": message["id"], "result": tool_result()})
        else:
            send({"jsonrpc": "2.0", "id": message["id"], "error": {"code": -32601, "message": "nope"}})


if __name__ == "__main__":
    log("pid %d" % os.getpid())
    if sys.argv[1:3] == ["--transport", "stdio"]:
        mcp_server()
    elif sys.argv[1:] == ["--version"]:
        if BEHAVIOUR == "sleep":
            time.sleep(30)
        print("sorrel 0.0.0")
    else:
        command_line(sys.argv[1:])

#!/usr/bin/python3
# One cold start of the reference foods in JavaScriptCore, the web view's own engine (through
# its GObject interface, JIT as in the web view): evaluate the bundle (the script and the data's
# JSON.parse), check and index, then every keystroke of the everyday searches. Prints one JSON
# line of milliseconds. Usage: jsc_cold_start.py BUNDLE
import json
import sys
import time

import gi

gi.require_version("JavaScriptCore", "6.0")
from gi.repository import JavaScriptCore  # noqa: E402

with open(sys.argv[1], encoding="utf-8") as bundle:
    source = bundle.read()
context = JavaScriptCore.Context()


def evaluate(code):
    value = context.evaluate(code, -1)
    exception = context.get_exception()
    if exception is not None:
        sys.exit(f"jsc_cold_start: {exception.get_message()}")
    return value


began = time.perf_counter()
evaluate(source)
evaluated = time.perf_counter()
foods = evaluate("fuelogIndexReference()").to_int32()
indexed = time.perf_counter()
keystrokes = json.loads(evaluate("fuelogKeystrokes()").to_string())
search = context.get_value("fuelogSearch")
keystroke_ms = []
for text in keystrokes:
    start = time.perf_counter()
    search.function_call([JavaScriptCore.Value.new_string(context, text)])
    keystroke_ms.append((time.perf_counter() - start) * 1000)
print(json.dumps({
    "foods": foods,
    "evaluateMs": (evaluated - began) * 1000,
    "indexMs": (indexed - evaluated) * 1000,
    "keystrokeMs": keystroke_ms,
}))

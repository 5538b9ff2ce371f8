import { describe, expect, test } from 'vitest';
import { makeHome, poll, shareOneProgram, startProgram } from '../../testing/program/harness';

// One program for the file: each test works on files of its own.
const shared = shareOneProgram();

async function answer(cmd: string, payload?: unknown): Promise<unknown> {
  const result = await shared.app.invoke(cmd, payload);
  if (!result.ok) throw new Error(`${cmd} failed: ${String(result.error)}`);
  return result.value;
}

async function failure(cmd: unknown, payload?: unknown): Promise<unknown> {
  const result = await shared.app.invoke(cmd, payload);
  if (result.ok) throw new Error(`${String(cmd)} succeeded with ${JSON.stringify(result.value)}`);
  return result.error;
}

describe('HostBridge.invoke and the store commands', () => {
  test('answer each command with its kind of value', async () => {
    const rid = await answer('store.load', { path: 'kinds.json' });
    expect(typeof rid).toBe('number');
    expect(await answer('store.load', { path: 'kinds.json' })).toBe(rid);
    expect(await answer('store.has', { rid, key: 'k' })).toBe(false);
    expect(await answer('store.get', { rid, key: 'k' })).toEqual([null, false]);
    expect(await answer('store.set', { rid, key: 'k', value: { b: [1, 2.5, 'x'], a: true } })).toBeNull();
    expect(await answer('store.has', { rid, key: 'k' })).toBe(true);
    expect(await answer('store.get', { rid, key: 'k' })).toEqual([{ a: true, b: [1, 2.5, 'x'] }, true]);
    expect(await answer('store.set', { rid, key: 'nothing', value: null })).toBeNull();
    expect(await answer('store.get', { rid, key: 'nothing' })).toEqual([null, true]);
    expect(await answer('store.save', { rid })).toBeNull();
    // The store's own keys come in any order; inside a value, members are sorted.
    const written = shared.app.readDataFile('kinds.json')?.toString() ?? '';
    expect(JSON.parse(written)).toEqual({ k: { a: true, b: [1, 2.5, 'x'] }, nothing: null });
    expect(written).toContain('  "k": {\n    "a": true,\n    "b": [\n      1,\n      2.5,\n      "x"\n    ]\n  }');
  });

  test('write the files byte for byte', async () => {
    // The page itself may write its default targets into targets.json at start: the same
    // value, so the bytes do not depend on which write comes last.
    const targets = await answer('store.load', { path: 'targets.json' });
    await answer('store.set', { rid: targets, key: 'targets', value: { protein: 96, carbs: 240, fats: 64, calories: 1918 } });
    await answer('store.save', { rid: targets });
    const written = shared.app.readDataFile('targets.json');
    expect(written?.length).toBe(96);
    expect(written?.toString()).toBe(
      '{\n  "targets": {\n    "calories": 1918,\n    "carbs": 240,\n    "fats": 64,\n    "protein": 96\n  }\n}',
    );

    const foods = await answer('store.load', { path: 'foods.json' });
    await answer('store.set', { rid: foods, key: 'foods', value: [] });
    await answer('store.save', { rid: foods });
    expect(shared.app.readDataFile('foods.json')?.toString()).toBe('{\n  "foods": []\n}');

    // Numbers and texts as the page's JSON carries them.
    const numbers = await answer('store.load', { path: 'numbers.json' });
    await answer('store.set', {
      rid: numbers,
      key: 'n',
      value: [240, 12.35, 0.000001, 1e20, 1e21, -0, 'line\nquote"\u001f é'],
    });
    await answer('store.save', { rid: numbers });
    expect(shared.app.readDataFile('numbers.json')?.toString()).toBe(
      '{\n  "n": [\n    240,\n    12.35,\n    1e-6,\n    1e20,\n    1e21,\n    0,\n    "line\\nquote\\"\\u001f é"\n  ]\n}',
    );
  });

  test('fail with a text that names the fault', async () => {
    const rid = await answer('store.load', { path: 'failures.json' });
    const cases: Array<[string, unknown, unknown, RegExp | string]> = [
      ['an unknown command', 'store.delete', { rid }, 'command not allowed: store.delete'],
      ['a command of another kind', 'window.close', {}, 'command not allowed: window.close'],
      ['a missing path', 'store.load', {}, /^command load missing required key path$/],
      ['a missing rid', 'store.set', { key: 'k', value: 1 }, /^command set missing required key rid$/],
      ['a missing value', 'store.set', { rid, key: 'k' }, /^command set missing required key value$/],
      ['a key of the wrong kind', 'store.get', { rid, key: 7 }, /key.*get|get.*key/],
      ['a rid of the wrong kind', 'store.has', { rid: 'one', key: 'k' }, /rid.*has|has.*rid/],
      ['an unknown rid', 'store.get', { rid: 4000000000, key: 'k' }, 'The resource id 4000000000 is invalid.'],
    ];
    for (const [name, cmd, payload, expected] of cases) {
      const error = await failure(cmd, payload);
      expect(typeof error, name).toBe('string');
      if (typeof expected === 'string') expect(error, name).toBe(expected);
      else expect(error, name).toMatch(expected);
    }
  });

  test('answer malformed messages with a failure text and keep working', async () => {
    const cases: Array<[string, unknown, RegExp]> = [
      ['broken JSON', { cmd: 'store.load', payload: '{"path": ' }, /./],
      ['JSON that is not an object', { cmd: 'store.load', payload: '[1, 2]' }, /./],
      ['a cmd that is not a string', { cmd: 42, payload: '{}' }, /cmd must be a string/],
      ['a payload that is not JSON text', { cmd: 'store.load', payload: { path: 'x.json' } }, /payload of store\.load/],
      ['a message that is not an object', 'store.load', /expected an object/],
      ['no cmd at all', { payload: '{}' }, /cmd must be a string/],
    ];
    for (const [name, message, expected] of cases) {
      const result = await shared.app.postRaw(message);
      expect(result.ok, name).toBe(false);
      if (!result.ok) expect(result.error, name).toMatch(expected);
    }
    const rid = await answer('store.load', { path: 'after-malformed.json' });
    expect(await answer('store.has', { rid, key: 'k' })).toBe(false);
  });

  test('carry a 50 MB text, refuse 50 MB of garbage, and survive a reload with answers under way', async () => {
    const big = await shared.app.session.executeAsync<{ set: unknown; length: unknown; garbage: unknown }>(
      `const done = arguments[arguments.length - 1];
       (async () => {
         const text = 'x'.repeat(50 * 1024 * 1024);
         const rid = await window.HostBridge.invoke('store.load', { path: 'big.json' });
         const set = await window.HostBridge.invoke('store.set', { rid, key: 'big', value: text });
         const [value] = await window.HostBridge.invoke('store.get', { rid, key: 'big' });
         const garbage = await window.webkit.messageHandlers.fuelog
           .postMessage({ cmd: 'store.load', payload: '{' + text })
           .then(() => 'accepted', (error) => typeof (error && error.message));
         done({ set, length: value.length, garbage });
       })().catch((error) => done({ error: String(error) }));`,
    );
    expect(big).toEqual({ set: null, length: 50 * 1024 * 1024, garbage: 'string' });

    // Answers still on their way when the page goes away are dropped without harm. The old
    // document counts the requests it sent and the answers it saw, and leaves the counts in the
    // window's name, which outlives it, as it goes.
    await shared.app.session.execute(
      `window.beforeReload = true;
       const progress = { sent: 0, answered: 0 };
       const sent = (request) => { progress.sent += 1; return request.then((value) => { progress.answered += 1; return value; }); };
       for (let i = 0; i < 3; i += 1) sent(window.HostBridge.invoke('store.load', { path: 'big.json' }))
         .then((rid) => sent(window.HostBridge.invoke('store.get', { rid, key: 'big' })));
       addEventListener('pagehide', () => { window.name = JSON.stringify(progress); });
       location.reload();`,
    );
    // The old document carries a mark that the reloaded one does not.
    await poll('the reloaded page', () =>
      shared.app.session.execute<boolean>("return !window.beforeReload && document.readyState === 'complete'"),
    );
    const progress = JSON.parse(
      await shared.app.session.execute<string>("const left = window.name; window.name = ''; return left"),
    ) as { sent: number; answered: number };
    expect(progress.answered, `answers seen of ${progress.sent} requests when the page went away`).toBeLessThan(progress.sent);
    const rid = await answer('store.load', { path: 'big.json' });
    expect(await answer('store.has', { rid, key: 'big' })).toBe(true);
  });

  test('read a file that was there before the start', async () => {
    // The shared program started on an empty home; this one starts on prepared data.
    const display = shared.display;
    const app = await startProgram({ display, home: makeHome({ 'prepared.json': '{"k": [1, 2.5]}' }) });
    try {
      const result = await app.session.executeAsync(
        `const done = arguments[0];
         window.HostBridge.invoke('store.load', { path: 'prepared.json' })
           .then((rid) => window.HostBridge.invoke('store.get', { rid, key: 'k' }))
           .then(done, (error) => done(String(error)));`,
      );
      expect(result).toEqual([[1, 2.5], true]);
    } finally {
      await app.dispose();
    }
  });

  test('answer many commands under way at once, each with its own answer', async () => {
    const answers = await shared.app.session.executeAsync<unknown[]>(
      `const done = arguments[arguments.length - 1];
       (async () => {
         const rid = await window.HostBridge.invoke('store.load', { path: 'many.json' });
         await Promise.all(Array.from({ length: 50 }, (_, i) =>
           window.HostBridge.invoke('store.set', { rid, key: 'k' + i, value: i })));
         done(await Promise.all(Array.from({ length: 50 }, (_, i) =>
           window.HostBridge.invoke('store.get', { rid, key: 'k' + i }))));
       })().catch((error) => done(String(error)));`,
    );
    expect(answers).toEqual(Array.from({ length: 50 }, (_, i) => [i, true]));
  });
});

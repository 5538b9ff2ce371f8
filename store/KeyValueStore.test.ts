import { afterEach, expect, test } from 'vitest';
import { FakeHostBridge } from '../testing/fakeHostBridge';
import { KeyValueStore } from './KeyValueStore';

afterEach(() => FakeHostBridge.uninstall());

test('each operation sends its command with the handle id and answers the reply', async () => {
  const bridge = FakeHostBridge.install({ files: { 'a.json': { held: null, kept: [1, 2] } } });
  const store = await KeyValueStore.load('a.json');
  const again = await KeyValueStore.load('a.json');
  expect(again.rid).toBe(store.rid);

  expect(await store.has('held')).toBe(true);
  expect(await store.has('missing')).toBe(false);
  expect(await store.get('kept')).toEqual([1, 2]);
  expect(await store.get('held')).toBeNull(); // a stored null is a value
  expect(await store.get('missing')).toBeUndefined();
  await store.set('new', { x: 1.5 });
  expect(await again.get('new')).toEqual({ x: 1.5 });
  await store.save();
  expect(await store.keepCopy('kept', 'the old value')).toBe('a.json.corrupt-2');

  expect(bridge.requests.slice(2)).toEqual([
    { cmd: 'store.has', payload: { rid: store.rid, key: 'held' } },
    { cmd: 'store.has', payload: { rid: store.rid, key: 'missing' } },
    { cmd: 'store.get', payload: { rid: store.rid, key: 'kept' } },
    { cmd: 'store.get', payload: { rid: store.rid, key: 'held' } },
    { cmd: 'store.get', payload: { rid: store.rid, key: 'missing' } },
    { cmd: 'store.set', payload: { rid: store.rid, key: 'new', value: { x: 1.5 } } },
    { cmd: 'store.get', payload: { rid: store.rid, key: 'new' } },
    { cmd: 'store.save', payload: { rid: store.rid } },
    { cmd: 'store.keepCopy', payload: { rid: store.rid, key: 'kept', value: 'the old value' } },
  ]);
  expect(bridge.writes).toEqual([
    { path: 'a.json', contents: { held: null, kept: [1, 2], new: { x: 1.5 } } },
    { path: 'a.json.corrupt-2', contents: { kept: 'the old value' } },
  ]);
});

test('list asks for the store files of a folder and answers their names', async () => {
  const bridge = FakeHostBridge.install({
    files: { 'history/2026-12.json': {}, 'history/2026-11.json': {}, 'history/old/2025-01.json': {}, 'foods.json': {} },
  });
  expect(await KeyValueStore.list('history')).toEqual(['2026-11.json', '2026-12.json']);
  expect(await KeyValueStore.list('nothing')).toEqual([]);
  expect(bridge.requests).toEqual([
    { cmd: 'store.list', payload: { path: 'history' } },
    { cmd: 'store.list', payload: { path: 'nothing' } },
  ]);
});

test('a failed command fails the operation with its text', async () => {
  FakeHostBridge.install({ failWhen: (request) => (request.cmd === 'store.load' ? 'unknown path' : undefined) });
  await expect(KeyValueStore.load('a.json')).rejects.toBe('unknown path');
});

test('without the host bridge every operation fails instead of throwing at the caller', async () => {
  FakeHostBridge.uninstall();
  await expect(KeyValueStore.load('a.json')).rejects.toThrow('no host bridge to send store.load');
});

import { describe, expect, it, vi } from 'vitest';
import bridgeSource from './bridge.js?raw';

type PostMessage = (message: { cmd: string; payload: string }) => unknown;

interface Bridge {
  invoke(cmd: unknown, payload?: unknown): Promise<unknown>;
}

// Runs the bridge script against a window of its own, so every test starts with a fresh,
// not yet installed HostBridge.
function installBridge(postMessage?: PostMessage) {
  const fakeWindow: Record<string, unknown> = {};
  if (postMessage) fakeWindow.webkit = { messageHandlers: { fuelog: { postMessage } } };
  new Function('window', bridgeSource)(fakeWindow);
  return { fakeWindow, bridge: fakeWindow.HostBridge as Bridge };
}

describe('HostBridge.invoke', () => {
  it('sends the command name and the payload as JSON text, in call order', async () => {
    const postMessage = vi.fn<PostMessage>(() => Promise.resolve('null'));
    const { bridge } = installBridge(postMessage);

    await Promise.all([
      bridge.invoke('store.set', { rid: 3, key: 'meals', value: [{ name: 'Lunch', amount: 1.5 }] }),
      bridge.invoke('store.load', { path: 'foods.json' }),
    ]);

    expect(postMessage.mock.calls.map(([message]) => message)).toEqual([
      { cmd: 'store.set', payload: '{"rid":3,"key":"meals","value":[{"name":"Lunch","amount":1.5}]}' },
      { cmd: 'store.load', payload: '{"path":"foods.json"}' },
    ]);
  });

  it.each([
    ['left out', undefined],
    ['null', null],
  ])('sends an empty object when the payload is %s', async (_case, payload) => {
    const postMessage = vi.fn<PostMessage>(() => Promise.resolve('true'));
    const { bridge } = installBridge(postMessage);
    await bridge.invoke('store.save', payload);
    expect(postMessage).toHaveBeenCalledWith({ cmd: 'store.save', payload: '{}' });
  });

  it('sends the command name as text', async () => {
    const postMessage = vi.fn<PostMessage>(() => Promise.resolve('1'));
    const { bridge } = installBridge(postMessage);
    await bridge.invoke(42);
    expect(postMessage).toHaveBeenCalledWith({ cmd: '42', payload: '{}' });
  });

  it.each([
    ['null', null],
    ['true', true],
    ['7', 7],
    ['0.25', 0.25],
    ['"text"', 'text'],
    ['{"a":[1,{"b":null}]}', { a: [1, { b: null }] }],
  ])('resolves with the parsed answer %s', async (replyText, expected) => {
    const { bridge } = installBridge(() => Promise.resolve(replyText));
    await expect(bridge.invoke('store.get', { rid: 1, key: 'k' })).resolves.toEqual(expected);
  });

  it.each([
    ['an Error', new Error('command store.get missing required key rid'), 'command store.get missing required key rid'],
    ['a string', 'command not allowed: fs.read', 'command not allowed: fs.read'],
    ['an object with a message', { message: 'unknown path' }, 'unknown path'],
    ['undefined', undefined, 'undefined'],
    ['a number', 5, '5'],
  ])('rejects with the failure text as a string when the host fails with %s', async (_case, failure, text) => {
    const { bridge } = installBridge(() => Promise.reject(failure));
    await expect(bridge.invoke('store.get', {})).rejects.toBe(text);
  });

  it('rejects with a string when posting throws at once', async () => {
    const { bridge } = installBridge(() => {
      throw new TypeError('channel closed');
    });
    await expect(bridge.invoke('store.get', {})).rejects.toBe('channel closed');
  });

  it('rejects with a text naming the command when the answer is not JSON', async () => {
    const { bridge } = installBridge(() => Promise.resolve('{not json'));
    const failure = await bridge.invoke('store.get', {}).catch((error: unknown) => error);
    expect(typeof failure).toBe('string');
    expect(failure).toMatch(/^the answer to store\.get is not JSON: /);
  });

  const circular: Record<string, unknown> = {};
  circular.self = circular;
  it.each([
    ['a circular object', circular],
    ['a BigInt', { n: 10n }],
    ['a function', () => 1],
    ['a symbol', Symbol('x')],
  ])('rejects without sending when the payload is %s', async (_case, payload) => {
    const postMessage = vi.fn<PostMessage>(() => Promise.resolve('null'));
    const { bridge } = installBridge(postMessage);
    const failure = await bridge.invoke('store.set', payload).catch((error: unknown) => error);
    expect(typeof failure).toBe('string');
    expect(failure).toMatch(/^the payload of store\.set cannot be sent as JSON/);
    expect(postMessage).not.toHaveBeenCalled();
  });

  it('rejects when the host channel is missing', async () => {
    const { bridge } = installBridge();
    await expect(bridge.invoke('store.load', { path: 'foods.json' })).rejects.toBe(
      'the host channel is not available',
    );
  });
});

describe('window.HostBridge', () => {
  it('cannot be replaced, redefined or changed by the page', () => {
    const { fakeWindow, bridge } = installBridge(() => Promise.resolve('null'));
    const descriptor = Object.getOwnPropertyDescriptor(fakeWindow, 'HostBridge');
    expect(descriptor).toMatchObject({ writable: false, configurable: false });
    // Module code is strict, so a rejected assignment throws.
    expect(() => {
      fakeWindow.HostBridge = {};
    }).toThrow(TypeError);
    expect(() => Object.defineProperty(fakeWindow, 'HostBridge', { value: {} })).toThrow(TypeError);
    expect(Object.isFrozen(bridge)).toBe(true);
    expect(fakeWindow.HostBridge).toBe(bridge);
  });

  it('keeps the first bridge when the script runs again in the same window', () => {
    const { fakeWindow, bridge } = installBridge(() => Promise.resolve('null'));
    expect(() => new Function('window', bridgeSource)(fakeWindow)).not.toThrow();
    expect(fakeWindow.HostBridge).toBe(bridge);
  });
});

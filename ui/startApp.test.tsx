import { act, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { silenceConsole } from '../testing/consoleSpies';
import { FakeHostBridge } from '../testing/fakeHostBridge';
import type { BridgeRequest } from '../testing/fakeHostBridge';
import { startApp } from './startApp';

beforeEach(() => {
  silenceConsole();
  document.body.innerHTML = '<div id="root"></div>';
});

afterEach(() => {
  vi.restoreAllMocks();
  FakeHostBridge.uninstall();
  document.body.innerHTML = '';
});

/** Lets the provider's own load finish, up to the saves it makes when loading ends. */
async function waitForWrites(bridge: FakeHostBridge, count: number) {
  await waitFor(() => expect(bridge.writes).toHaveLength(count));
}

test('a first start writes the defaults before the shell is shown inside the root element', async () => {
  const bridge = FakeHostBridge.install();
  const root = document.getElementById('root')!;
  const started = startApp();
  expect(root.childElementCount).toBe(0);
  await act(() => started);
  expect(root.querySelector('.app-container')).not.toBeNull();
  await waitForWrites(bridge, 6);
  expect(bridge.writes.slice(0, 3).map((write) => write.path)).toEqual(['foods.json', 'meals.json', 'targets.json']);
});

test('a storage failure at the meals step is logged and the interface is shown all the same', async () => {
  const failMeals = (request: BridgeRequest) =>
    request.cmd === 'store.has' && request.payload.key === 'meals' ? 'disk full (os error 28)' : undefined;
  const bridge = FakeHostBridge.install({ failWhen: failMeals });
  const root = document.getElementById('root')!;
  await act(() => startApp());
  expect(console.error).toHaveBeenCalledWith('Error initializing storage:', 'disk full (os error 28)');
  expect(root.querySelector('.app-container')).not.toBeNull();
  // Both runs of the initialisation stop at the meals step; the state still saves all three.
  await waitForWrites(bridge, 4);
  expect(bridge.commandLog()).not.toContain('store.has targets');
});

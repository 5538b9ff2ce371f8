import { render, screen, waitFor } from '@testing-library/react';
import type { ReactElement } from 'react';
import { expect } from 'vitest';
import type { Food, MacroTargets, Meal } from '../../nutrition/records';
import { AppProvider, useAppContext } from '../../state/AppContext';

/** What the three store files hold before the page starts; an absent file starts empty. */
export interface StoredData {
  foods?: Food[];
  meals?: Meal[];
  targets?: MacroTargets;
}

/**
 * The host's store commands over an in-memory map, with the channel's JSON round trip, so
 * that screens run against the real shared state and its storage routines.
 */
export class MemoryStoreHost {
  private readonly files = new Map<string, Map<string, unknown>>();
  private readonly paths: string[] = [];
  private readonly sets = new Map<string, number>();

  constructor(data: StoredData) {
    if (data.foods) this.file('foods.json').set('foods', data.foods);
    if (data.meals) this.file('meals.json').set('meals', data.meals);
    if (data.targets) this.file('targets.json').set('targets', data.targets);
  }

  /** The value last set for a key of a store file, as the file would hold it. */
  stored(path: string, key: string): unknown {
    return this.files.get(path)?.get(key);
  }

  /** How many times a key of the store file has been set. */
  setCount(path: string): number {
    return this.sets.get(path) ?? 0;
  }

  invoke = async (command: string, payload: Record<string, unknown> = {}): Promise<unknown> => {
    const args = JSON.parse(JSON.stringify(payload)) as Record<string, unknown>;
    const answer = this.answer(command, args);
    return answer === undefined ? null : JSON.parse(JSON.stringify(answer));
  };

  private answer(command: string, args: Record<string, unknown>): unknown {
    if (command === 'store.load') {
      const path = String(args.path);
      this.file(path);
      if (!this.paths.includes(path)) this.paths.push(path);
      return this.paths.indexOf(path);
    }
    const path = this.paths[Number(args.rid)];
    if (path === undefined) throw `The resource id ${String(args.rid)} is invalid.`;
    const store = this.file(path);
    const key = String(args.key);
    switch (command) {
      case 'store.has':
        return store.has(key);
      case 'store.get':
        return [store.has(key) ? store.get(key) : null, store.has(key)];
      case 'store.set':
        store.set(key, args.value);
        this.sets.set(path, this.setCount(path) + 1);
        return null;
      case 'store.save':
        return null;
      default:
        throw `unknown command ${command}`;
    }
  }

  private file(path: string): Map<string, unknown> {
    let store = this.files.get(path);
    if (store === undefined) {
      store = new Map();
      this.files.set(path, store);
    }
    return store;
  }
}

function WhenLoaded({ children }: { children: ReactElement }) {
  const { isLoading } = useAppContext();
  return isLoading ? null : children;
}

function LoadedMarker() {
  const { isLoading } = useAppContext();
  return isLoading ? null : <span data-testid="start-up-load-ended" hidden />;
}

/**
 * Renders `ui` inside the real `AppProvider` over `data` and waits for the start-up load to end.
 * Unless `duringLoading` is set, the screen is created only after the load, as it is after
 * navigating to it; with it, the screen is there from the first render, as after a reload.
 */
export async function renderWithAppState(
  ui: ReactElement,
  data: StoredData = {},
  { duringLoading = false }: { duringLoading?: boolean } = {},
) {
  const host = new MemoryStoreHost(data);
  Object.defineProperty(window, 'HostBridge', { value: { invoke: host.invoke }, configurable: true });
  const view = render(
    <AppProvider>
      <LoadedMarker />
      {duringLoading ? ui : <WhenLoaded>{ui}</WhenLoaded>}
    </AppProvider>,
  );
  await waitFor(() => expect(screen.getByTestId('start-up-load-ended')).toBeInTheDocument());
  return { host, ...view };
}

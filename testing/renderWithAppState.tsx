import { render, screen, waitFor } from '@testing-library/react';
import type { ReactElement } from 'react';
import { expect } from 'vitest';
import { FakeHostBridge } from './fakeHostBridge';
import type { Food, MacroTargets, Meal } from '../nutrition/records';
import { AppProvider, useAppContext } from '../state/AppContext';

/** What the store files hold before the page starts; an absent file starts empty. */
export interface StoredData {
  foods?: Food[];
  meals?: Meal[];
  targets?: MacroTargets;
  /** The diary's month files, by month ("2026-03"): what each holds under "days". */
  history?: Record<string, unknown>;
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
 * Renders `ui` inside the real `AppProvider` over store files holding `data`, and waits for the
 * start-up load to end. Unless `duringLoading` is set, the screen is created only after the
 * load, as it is after navigating to it; with it, the screen is there from the first render,
 * as after a reload at its path.
 */
export async function renderWithAppState(
  ui: ReactElement,
  data: StoredData = {},
  { duringLoading = false }: { duringLoading?: boolean } = {},
) {
  const files: Record<string, Record<string, unknown>> = {};
  if (data.foods) files['foods.json'] = { foods: data.foods };
  if (data.meals) files['meals.json'] = { meals: data.meals };
  if (data.targets) files['targets.json'] = { targets: data.targets };
  for (const [month, days] of Object.entries(data.history ?? {})) files[`history/${month}.json`] = { days };
  const bridge = FakeHostBridge.install({ files });
  const view = render(
    <AppProvider>
      <LoadedMarker />
      {duringLoading ? ui : <WhenLoaded>{ui}</WhenLoaded>}
    </AppProvider>,
  );
  await waitFor(() => expect(screen.getByTestId('start-up-load-ended')).toBeInTheDocument());
  return { bridge, ...view };
}

/** Waits until the store file at `path` holds `expected` under `key`. */
export async function expectStored(bridge: FakeHostBridge, path: string, key: string, expected: unknown) {
  await waitFor(() => expect(bridge.fileValue(path, key)).toEqual(expected));
}

/** How many times the store file at `path` has been written. */
export function writesOf(bridge: FakeHostBridge, path: string): number {
  return bridge.writes.filter((write) => write.path === path).length;
}

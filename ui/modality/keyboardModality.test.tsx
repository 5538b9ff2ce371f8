import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppShell } from '../shell/AppShell';
import { silenceConsole } from '../../testing/consoleSpies';
import { WithAppContext, fakeAppContext } from '../../testing/fakeAppContext';
import { renderWithAppState, type StoredData } from '../../testing/renderWithAppState';
import { chickenAtLunchDay, chickenBreast, rice } from '../../testing/sampleFoods';

// Anything inert or hidden once a dialog has closed, but for the calorie figure's drawn pieces,
// which the page hides for good (the figure is read as one phrase).
const HELD_AFTER_CLOSING = '[inert], [aria-hidden="true"]:not(.daily-calories > *)';

type User = ReturnType<typeof userEvent.setup>;

async function renderPage(path: string, data: StoredData = {}) {
  window.history.replaceState(null, '', path);
  const view = await renderWithAppState(<AppShell />, data);
  return { ...view, user: userEvent.setup() };
}

/** What a screen reader would call the focused element: its label, its given name or its text. */
function focusedName(): string {
  const focused = document.activeElement as HTMLElement;
  if (focused.getAttribute('role') === 'dialog') return 'the dialog';
  const labels = (focused as HTMLInputElement).labels;
  return labels?.[0]?.textContent ?? focused.getAttribute('aria-label') ?? focused.textContent ?? '';
}

async function tabsFrom(user: User, presses: number, shift = false): Promise<string[]> {
  const names: string[] = [];
  for (let press = 0; press < presses; press += 1) {
    await user.keyboard(shift ? '{Shift>}{Tab}{/Shift}' : '{Tab}');
    names.push(focusedName());
  }
  return names;
}

interface DialogCase {
  path: string;
  data: StoredData;
  opener: () => HTMLElement;
  title: string;
  description?: string;
  /** The names Tab stops at, in order, starting from the dialog itself. */
  stops: string[];
  escapeCloses: boolean;
}

const dialogs: [string, DialogCase][] = [
  [
    'the add-food dialog',
    {
      path: '/',
      data: { foods: [chickenBreast] },
      opener: () => screen.getByRole('button', { name: 'Add food to Lunch' }),
      title: 'Add Food to Lunch',
      // The result list is for the pointer only, and "Add to Meal" is disabled until a food is chosen.
      stops: ['Close', 'Search Food:', 'Quantity (units):', 'Cancel'],
      escapeCloses: true,
    },
  ],
  [
    'the reset confirmation',
    {
      path: '/',
      data: { meals: chickenAtLunchDay },
      opener: () => screen.getByRole('button', { name: 'Reset Day' }),
      title: 'Reset Day',
      description:
        'Are you sure you want to reset all meals for today? This will remove all food entries from all meals. The food database will not be affected. The day is saved to History first.',
      stops: ['Close', 'Cancel', 'Reset Day'],
      escapeCloses: false,
    },
  ],
  [
    'the food editor',
    {
      path: '/database',
      data: { foods: [chickenBreast, rice] },
      opener: () => screen.getAllByRole('button', { name: /^Edit\b/ })[1]!,
      title: 'Edit Food',
      stops: [
        'Close',
        'Food Name:',
        'Unit:',
        'Macro Per:',
        'Protein (g):',
        'Carbs (g):',
        'Fats (g):',
        'Calories (kcal):',
        'Add portion',
        'Cancel',
        'Save Changes',
      ],
      escapeCloses: true,
    },
  ],
  [
    'the change of an entry\'s amount',
    {
      path: '/',
      data: { meals: chickenAtLunchDay },
      opener: () => screen.getByRole('button', { name: 'Edit amount: Chicken Breast' }),
      title: 'Edit Amount: Chicken Breast',
      stops: ['Close', 'Quantity (g):', 'Cancel', 'Save'],
      escapeCloses: true,
    },
  ],
  [
    'the delete confirmation',
    {
      path: '/database',
      data: { foods: [chickenBreast, rice] },
      opener: () => screen.getAllByRole('button', { name: /^Delete\b/ })[0]!,
      title: 'Confirm Delete',
      description: 'Are you sure you want to delete Chicken Breast?',
      stops: ['Close', 'Cancel', 'Delete'],
      escapeCloses: false,
    },
  ],
];

afterEach(() => {
  vi.restoreAllMocks();
  window.history.replaceState(null, '', '/');
});

describe('every dialog, worked with the keyboard', () => {
  it.each(dialogs)(
    '%s takes focus itself, keeps Tab inside, shuts out the page and hands focus back',
    async (_name, dialogCase) => {
      const { user, container } = await renderPage(dialogCase.path, dialogCase.data);
      const opener = dialogCase.opener();
      opener.focus();
      await user.keyboard('{Enter}');

      const dialog = screen.getByRole('dialog', { name: dialogCase.title });
      expect(dialog).toHaveAttribute('aria-modal', 'true');
      expect(dialog).toHaveClass('modal-content');
      if (dialogCase.description !== undefined) expect(dialog).toHaveAccessibleDescription(dialogCase.description);
      expect(document.activeElement).toBe(dialog);
      expect(container.querySelector('.app-header')!.closest('[aria-hidden="true"]')).not.toBeNull();
      expect(opener).toHaveAttribute('inert');
      expect(opener.closest('[aria-hidden="true"]')).not.toBeNull();
      expect(dialog.closest('[inert], [aria-hidden="true"]')).toBeNull();

      const { stops } = dialogCase;
      expect(await tabsFrom(user, stops.length + 1)).toEqual([...stops, stops[0]]);
      expect(await tabsFrom(user, 2, true)).toEqual([stops.at(-1), stops.at(-2)]);

      await user.keyboard('{Escape}');
      if (dialogCase.escapeCloses) {
        expect(screen.queryByRole('dialog')).toBeNull();
      } else {
        expect(screen.getByRole('dialog')).toBe(dialog);
        while (focusedName() !== 'Cancel') await user.keyboard('{Tab}');
        await user.keyboard('{Enter}');
        expect(screen.queryByRole('dialog')).toBeNull();
      }
      await vi.waitFor(() => expect(document.activeElement).toBe(opener));
      expect(container.querySelector(HELD_AFTER_CLOSING)).toBeNull();
    },
  );

  it('does not open the reset confirmation twice when Enter is pressed again', async () => {
    const { info } = silenceConsole();
    const { user } = await renderPage('/', { meals: chickenAtLunchDay });
    screen.getByRole('button', { name: 'Reset Day' }).focus();
    await user.keyboard('{Enter}{Enter}');
    expect(info.mock.calls.filter(([line]) => line === 'Reset Day button clicked')).toHaveLength(1);
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
  });

  it('after a deletion, goes on from the Delete now in that place, else the last row, else "Add New Food"', async () => {
    const { user } = await renderPage('/database', { foods: [chickenBreast, rice, { ...rice, id: 'food-1700000000003', name: 'Oats' }] });
    const deleteButtons = () => screen.getAllByRole('button', { name: /^Delete\b/ });
    const deleteRow = async (position: number) => {
      deleteButtons()[position]!.focus();
      await user.keyboard('{Enter}');
      while (focusedName() !== 'Delete') await user.keyboard('{Tab}');
      await user.keyboard('{Enter}');
      expect(screen.queryByRole('dialog')).toBeNull();
    };
    const rowOfFocus = () => document.activeElement?.closest('tr')?.cells[0]?.textContent;

    await deleteRow(0);
    await vi.waitFor(() => expect(rowOfFocus()).toBe('Rice'));
    await deleteRow(1);
    await vi.waitFor(() => expect(rowOfFocus()).toBe('Rice'));
    expect(document.activeElement).toBe(deleteButtons()[0]);
    await deleteRow(0);
    await vi.waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Add New Food' })));
  });
});

describe('the loading overlay', () => {
  it('shuts out the whole page while the data load, and only then', () => {
    const shell = (isLoading: boolean) => (
      <WithAppContext value={fakeAppContext({ isLoading })}>
        <AppShell />
      </WithAppContext>
    );
    const { container, rerender } = render(shell(true));
    expect(container.querySelector('.loading-overlay')!.closest('[inert], [aria-hidden="true"]')).toBeNull();
    expect(container.querySelector('.app-container')).toHaveAttribute('aria-hidden', 'true');
    const links = [...container.querySelectorAll('.app-nav .nav-link')];
    expect(links.length).toBeGreaterThan(0);
    for (const link of links) expect(link).toHaveAttribute('inert');
    rerender(shell(false));
    expect(container.querySelector(HELD_AFTER_CLOSING)).toBeNull();
  });
});

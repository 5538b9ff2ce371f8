import { fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Food } from '../../nutrition/records';
import { silenceConsole } from '../../testing/consoleSpies';
import { expectStored, renderWithAppState } from '../../testing/renderWithAppState';
import { chickenAtLunchDay, chickenBreast as chicken, oats as sampleOats } from '../../testing/sampleFoods';
import { ROWS_CREATED_IN_FULL } from '../lists/rowWindow';
import { FoodDatabaseScreen } from './FoodDatabaseScreen';

const yoghurt: Food = {
  id: 'food-1700000000002',
  name: 'Yoghurt',
  unit: 'ml',
  macroPer: 150,
  protein: 12.3,
  carbs: 5,
  fats: 0.5,
  calories: 52.5,
};
const rice: Food = {
  id: 'food-1700000000003',
  name: 'Rice',
  unit: 'serving',
  macroPer: 1,
  protein: 4.3,
  carbs: 45,
  fats: 0.4,
  calories: 205,
};

function rowTexts(): string[][] {
  return screen
    .getAllByRole('row')
    .slice(1)
    .map((row) => within(row).getAllByRole('cell').map((cell) => cell.textContent ?? ''));
}

function rowOf(position: number): HTMLElement {
  return screen.getAllByRole('row')[position + 1];
}

type Bridge = Awaited<ReturnType<typeof renderWithAppState>>['bridge'];

function storedFoods(bridge: Bridge, expected: Food[]) {
  return expectStored(bridge, 'foods.json', 'foods', expected);
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('FoodDatabaseScreen', () => {
  it('shows the empty state and no table while the database is empty', async () => {
    const { container } = await renderWithAppState(<FoodDatabaseScreen />);

    const root = container.querySelector('.food-database-screen');
    expect(root?.firstElementChild).toHaveClass('add-food-button');
    expect(root?.firstElementChild).toHaveTextContent(/^Add New Food$/);
    const paragraphs = [...container.querySelectorAll('.empty-state p')].map((p) => p.textContent);
    expect(paragraphs).toEqual([
      'No foods in your database yet.',
      'Click "Add New Food" to create your first food item.',
    ]);
    expect(screen.queryByRole('table')).toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(container.querySelector('.modal-overlay')).toBeNull();
  });

  it('lists every food in its own row, amounts formatted and in list order', async () => {
    const { container } = await renderWithAppState(<FoodDatabaseScreen />, { foods: [chicken, yoghurt] });

    expect(container.querySelector('.food-list > table.food-table')).not.toBeNull();
    expect(screen.getAllByRole('columnheader').map((th) => th.textContent)).toEqual([
      'Name',
      'Unit',
      'Macro Per',
      'Protein',
      'Carbs',
      'Fats',
      'Calories',
      '',
    ]);
    expect(rowTexts()).toEqual([
      ['Chicken Breast', 'g', '100', '31g', '0g', '3.6g', '165 kcal', 'EditDelete'],
      ['Yoghurt', 'ml', '150', '12.3g', '5g', '0.5g', '52.5 kcal', 'EditDelete'],
    ]);
    const actions = rowOf(0).lastElementChild;
    expect(actions).toHaveClass('actions-cell');
    expect([...(actions?.children ?? [])].map((button) => button.className)).toEqual([
      'edit-button',
      'delete-button',
    ]);
    expect(container.querySelector('.empty-state')).toBeNull();
  });

  it('names the food in the confirmation and deletes it only when confirmed', async () => {
    const { info } = silenceConsole();
    const { container, bridge } = await renderWithAppState(<FoodDatabaseScreen />, { foods: [rice] });
    const user = userEvent.setup();
    info.mockClear();

    await user.click(within(rowOf(0)).getByRole('button', { name: /^Delete\b/ }));
    const dialog = container.querySelector('.modal-overlay > .modal-content') as HTMLElement;
    expect(within(dialog).getByRole('heading', { level: 2 })).toHaveTextContent('Confirm Delete');
    expect(dialog.querySelector('.modal-header .close-button')).toHaveTextContent('×');
    const question = dialog.querySelector('.modal-body p');
    expect(question).toHaveTextContent(/^Are you sure you want to delete Rice\?$/);
    expect(question?.querySelector('strong')).toHaveTextContent(/^Rice$/);
    const buttons = [...dialog.querySelectorAll('.form-actions button')];
    expect(buttons.map((b) => [b.textContent, b.getAttribute('type'), b.className])).toEqual([
      ['Cancel', 'button', ''],
      ['Delete', 'button', 'delete-confirm-button'],
    ]);

    await user.click(within(dialog).getByRole('button', { name: 'Delete' }));

    expect(container.querySelector('.modal-overlay')).toBeNull();
    expect(screen.queryByRole('table')).toBeNull();
    expect(container.querySelector('.empty-state')).toHaveTextContent('No foods in your database yet.');
    expect(info.mock.calls).toEqual([['Delete function called with ID:', rice.id], ['Food deleted']]);
    await storedFoods(bridge, []);
  });

  it.each(['Cancel', 'Close'])('"%s" in the confirmation deletes nothing and logs nothing', async (name) => {
    const { container } = await renderWithAppState(<FoodDatabaseScreen />, { foods: [chicken, rice] });
    const user = userEvent.setup();
    const { info, log } = silenceConsole();

    await user.click(within(rowOf(1)).getByRole('button', { name: /^Delete\b/ }));
    await user.click(screen.getByRole('button', { name }));

    expect(container.querySelector('.modal-overlay')).toBeNull();
    expect(rowTexts().map((cells) => cells[0])).toEqual(['Chicken Breast', 'Rice']);
    for (const level of [info, log]) expect(level).not.toHaveBeenCalled();
  });

  it('keeps the logged meal entries of a deleted food', async () => {
    const meals = chickenAtLunchDay;
    const { bridge } = await renderWithAppState(<FoodDatabaseScreen />, { foods: [chicken], meals });
    const user = userEvent.setup();

    await user.click(screen.getByRole('button', { name: /^Delete\b/ }));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));

    await storedFoods(bridge, []);
    expect(bridge.fileValue('meals.json', 'meals')).toEqual(meals);
  });

  it('acts on the row\'s own food when two foods share a name', async () => {
    const first = { ...rice, id: 'food-1700000000010', macroPer: 1 };
    const second = { ...rice, id: 'food-1700000000011', macroPer: 2 };
    const { bridge } = await renderWithAppState(<FoodDatabaseScreen />, { foods: [first, second] });
    const user = userEvent.setup();
    expect(rowTexts().map((cells) => cells.slice(0, 3))).toEqual([
      ['Rice', 'serving', '1'],
      ['Rice', 'serving', '2'],
    ]);

    await user.click(within(rowOf(1)).getByRole('button', { name: /^Edit\b/ }));
    expect(screen.getByLabelText('Macro Per:')).toHaveValue(2);
    await user.click(screen.getByRole('button', { name: 'Cancel' }));

    await user.click(within(rowOf(0)).getByRole('button', { name: /^Delete\b/ }));
    await user.click(screen.getAllByRole('button', { name: 'Delete' }).at(-1)!);
    await storedFoods(bridge, [second]);
    expect(rowTexts().map((cells) => cells[2])).toEqual(['2']);
  });

  it('adds a new food as the last row and edits a food in its place', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1765807200123);
    const { bridge } = await renderWithAppState(<FoodDatabaseScreen />, { foods: [chicken, rice] });
    const user = userEvent.setup();

    await user.click(screen.getByRole('button', { name: 'Add New Food' }));
    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('Add New Food');
    await user.type(screen.getByLabelText('Food Name:'), 'Oats');
    await user.type(screen.getByLabelText('Macro Per:'), '100');
    await user.type(screen.getByLabelText('Protein (g):'), '13.5');
    await user.type(screen.getByLabelText('Carbs (g):'), '68');
    await user.type(screen.getByLabelText('Fats (g):'), '7');
    await user.click(screen.getByRole('button', { name: 'Add Food' }));
    vi.useRealTimers();

    const oats: Food = { ...sampleOats, id: 'food-1765807200123' };
    expect(screen.queryByRole('heading', { level: 2 })).toBeNull();
    expect(rowTexts().at(-1)).toEqual(['Oats', 'g', '100', '13.5g', '68g', '7g', '389 kcal', 'EditDelete']);
    await storedFoods(bridge, [chicken, rice, oats]);

    await user.click(within(rowOf(0)).getByRole('button', { name: /^Edit\b/ }));
    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('Edit Food');
    await user.clear(screen.getByLabelText('Food Name:'));
    await user.type(screen.getByLabelText('Food Name:'), 'Chicken Thigh');
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));

    expect(rowTexts().map((cells) => cells[0])).toEqual(['Chicken Thigh', 'Rice', 'Oats']);
    await storedFoods(bridge, [{ ...chicken, name: 'Chicken Thigh' }, rice, oats]);
  });

  it.each([
    ['a list with portions that cannot be offered', [{ name: 'slice', quantity: 28 }, { name: 'Slice', quantity: 30 }, 'handful', { name: 'cup', quantity: 0 }]],
    ['a value that is no list', 'two slices'],
  ])('writes back %s as it was when the portions are left alone, and keeps what it cannot offer when they change', async (_case, portions) => {
    const bread = { ...chicken, id: 'food-1700000000020', name: 'Bread', portions } as unknown as Food;
    const { bridge } = await renderWithAppState(<FoodDatabaseScreen />, { foods: [bread] });
    const user = userEvent.setup();

    await user.click(screen.getByRole('button', { name: /^Edit\b/ }));
    await user.type(screen.getByLabelText('Food Name:'), ' roll');
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));
    await storedFoods(bridge, [{ ...bread, name: 'Bread roll' }]);

    await user.click(screen.getByRole('button', { name: /^Edit\b/ }));
    await user.click(screen.getByRole('button', { name: 'Add portion' }));
    await user.keyboard('loaf');
    await user.type(screen.getAllByLabelText('Quantity (g):').at(-1)!, '400');
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));
    const offered = Array.isArray(portions) ? [portions[0]] : [];
    const leftOut = Array.isArray(portions) ? portions.slice(1) : [];
    // A value that is no list cannot hold the new portion beside it; the file's copy aside keeps it.
    const written = { ...bread, name: 'Bread roll', portions: [...offered, { name: 'loaf', quantity: 400 }, ...leftOut] };
    await storedFoods(bridge, [written as unknown as Food]);
    const copiesAside = bridge.writes.filter((write) => write.path.startsWith('foods.json.corrupt-'));
    expect(copiesAside.map((write) => JSON.stringify(write.contents).includes('two slices'))).toEqual(Array.isArray(portions) ? [] : [true]);
  });

  it('opens "Add New Food" on the empty form after a food was edited', async () => {
    await renderWithAppState(<FoodDatabaseScreen />, { foods: [chicken] });
    const user = userEvent.setup();

    await user.click(screen.getByRole('button', { name: /^Edit\b/ }));
    expect(screen.getByLabelText('Food Name:')).toHaveValue('Chicken Breast');
    await user.click(screen.getByRole('button', { name: 'Close' }));

    await user.click(screen.getByRole('button', { name: 'Add New Food' }));
    expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('Add New Food');
    expect(screen.getByLabelText('Food Name:')).toHaveValue('');
    expect(screen.getByLabelText('Unit:')).toHaveValue('g');
    expect(screen.getByRole('button', { name: 'Add Food' })).toBeInTheDocument();
  });

  describe('a database longer than a table creates in full', () => {
    const numberedFoods = (count: number): Food[] =>
      Array.from({ length: count }, (_, index) => ({ ...rice, id: `food-${1700000100000 + index}`, name: `Rice ${index + 1}` }));

    /** Scrolls the page so that the table's body starts `top` pixels above the view (jsdom lays nothing out). */
    function scrollPageTo(container: HTMLElement, top: number) {
      const body = container.querySelector('.food-table tbody')!;
      vi.spyOn(body, 'getBoundingClientRect').mockReturnValue({ top: -top, height: 0 } as DOMRect);
      fireEvent.scroll(window);
    }

    // Read by selector: role queries over hundreds of rows take jsdom minutes.
    const createdRows = () => [...document.querySelectorAll<HTMLTableRowElement>('.food-table tbody tr:not(.row-spacer)')];
    const createdNames = () => createdRows().map((row) => row.cells[0].textContent);
    const lastRow = () => createdRows().at(-1)!;

    it('creates every row, with no attribute beyond the classes and the buttons\' names, up to that length', async () => {
      const foods = numberedFoods(ROWS_CREATED_IN_FULL);
      const { container } = await renderWithAppState(<FoodDatabaseScreen />, { foods });

      expect(createdNames()).toEqual(foods.map((food) => food.name));
      const table = container.querySelector('.food-table')!;
      const attributes = [table, ...table.querySelectorAll('*')].flatMap((element) => element.getAttributeNames());
      expect(new Set(attributes)).toEqual(new Set(['class', 'aria-label']));
    });

    it('creates the rows in view, tells the whole size, and edits and deletes the last food once scrolled to', async () => {
      const { info } = silenceConsole();
      const foods = numberedFoods(1000);
      const { container, bridge } = await renderWithAppState(<FoodDatabaseScreen />, { foods });
      const user = userEvent.setup();

      expect(createdRows().length).toBeLessThan(60);
      expect(screen.getByRole('table')).toHaveAttribute('aria-rowcount', '1001');
      expect(createdRows()[0]).toHaveAttribute('aria-rowindex', '2');
      expect(createdNames()[0]).toBe('Rice 1');

      // Far past the table's end, as a page scrolled to its bottom may be.
      scrollPageTo(container, 10_000_000);
      const last = lastRow();
      expect(last).toHaveTextContent(/^Rice 1000/);
      expect(last).toHaveAttribute('aria-rowindex', '1001');
      expect(createdNames().length).toBeLessThan(60);

      await user.click(within(last).getByRole('button', { name: /^Edit\b/ }));
      expect(screen.getByLabelText('Food Name:')).toHaveValue('Rice 1000');
      await user.clear(screen.getByLabelText('Macro Per:'));
      await user.type(screen.getByLabelText('Macro Per:'), '2');
      await user.click(screen.getByRole('button', { name: 'Save Changes' }));
      expect(lastRow().cells[2]).toHaveTextContent(/^2$/);

      info.mockClear();
      await user.click(within(lastRow()).getByRole('button', { name: /^Delete\b/ }));
      expect(screen.getByRole('dialog')).toHaveTextContent('Are you sure you want to delete Rice 1000?');
      await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete' }));

      expect(info.mock.calls).toEqual([['Delete function called with ID:', foods[999].id], ['Food deleted']]);
      await storedFoods(bridge, foods.slice(0, 999));
      expect(screen.getByRole('table')).toHaveAttribute('aria-rowcount', '1000');
      expect(createdNames().at(-1)).toBe('Rice 999');
      // The deleted row's "Delete" went with it: the keyboard goes on from the new last row's.
      expect(document.activeElement).toBe(lastRow().querySelector('.delete-button'));
    });

    it('keeps the row that holds focus when the page scrolls away from it', async () => {
      const { container } = await renderWithAppState(<FoodDatabaseScreen />, { foods: numberedFoods(1000) });
      scrollPageTo(container, 500 * 57);
      const row = createdRows().find((candidate) => candidate.cells[0].textContent === 'Rice 505')!;
      const edit = within(row).getByRole('button', { name: /^Edit\b/ });
      edit.focus();

      scrollPageTo(container, 0);

      expect(createdNames()[0]).toBe('Rice 1');
      expect(createdNames()).toContain('Rice 505');
      expect(document.activeElement).toBe(edit);
      expect(row).toHaveAttribute('aria-rowindex', '506');
    });
  });
});

import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { silenceConsole } from '../../testing/consoleSpies';
import { WithAppContext, fakeAppContext } from '../../testing/fakeAppContext';
import { FakeHostBridge } from '../../testing/fakeHostBridge';
import { DEFAULT_TARGETS, createDefaultMeals } from '../../nutrition/records';
import { chickenBreast } from '../../testing/sampleFoods';
import { renderWithAppState } from '../../testing/renderWithAppState';
import { AppShell } from './AppShell';
import { LOGO_PATH_DATA } from './Logo';

// Each screen stands in with a piece of local state and a count of its creations, so the tests
// can tell a screen that was kept from one that was created afresh.
const creations = vi.hoisted(() => ({ home: 0, database: 0, goals: 0, history: 0, pastDay: 0 }));
// The screen that throws while it is shown, if any.
const failing = vi.hoisted(() => ({ screen: '' }));

function stubScreen(name: keyof typeof creations) {
  return function StubScreen(props: Record<string, unknown>) {
    if (failing.screen === name) throw new Error(`${name} failed`);
    const [created] = useState(() => ++creations[name]);
    const [isEditing, setIsEditing] = useState(false);
    return (
      <div data-testid={`${name}-screen`} data-creation={created} data-props={JSON.stringify(props)}>
        <button onClick={() => setIsEditing(true)}>{isEditing ? `${name} editing` : `edit ${name}`}</button>
      </div>
    );
  };
}

vi.mock('../screens/HomeScreen', () => ({ HomeScreen: stubScreen('home') }));
vi.mock('../screens/FoodDatabaseScreen', () => ({ FoodDatabaseScreen: stubScreen('database') }));
vi.mock('../screens/GoalsScreen', () => ({ GoalsScreen: stubScreen('goals') }));
vi.mock('../history/HistoryScreen', () => ({ HistoryScreen: stubScreen('history') }));
vi.mock('../history/PastDayScreen', () => ({ PastDayScreen: stubScreen('pastDay') }));

function renderShell({ isLoading = false, path = '/' } = {}) {
  window.history.replaceState(null, '', path);
  const user = userEvent.setup();
  const view = render(
    <WithAppContext value={fakeAppContext({ isLoading })}>
      <AppShell />
    </WithAppContext>,
  );
  return { ...view, user };
}

const link = (name: string) => screen.getByRole('link', { name });

/**
 * Dispatches a click-like event on a link and answers whether the page left it to the web
 * view's default handling. The default is then stopped here, since the test document cannot
 * follow a link to another document.
 */
function isLeftToDefault(target: HTMLElement, event: MouseEvent): boolean {
  let leftToDefault = false;
  document.addEventListener(
    event.type,
    (seen) => {
      leftToDefault = !seen.defaultPrevented;
      seen.preventDefault();
    },
    { once: true },
  );
  fireEvent(target, event);
  return leftToDefault;
}
const markedLinks = () => screen.getAllByRole('link').filter((a) => a.classList.contains('active')).map((a) => a.textContent);
const shownScreen = (container: HTMLElement) => container.querySelector('main.app-content')!.firstElementChild?.getAttribute('data-testid');

beforeEach(() => {
  creations.home = creations.database = creations.goals = creations.history = creations.pastDay = 0;
  failing.screen = '';
});

describe('AppShell', () => {
  it('lays out the header, the logo and the four links', () => {
    const { container } = renderShell();
    const appContainer = container.querySelector(':scope > div.app-container') as HTMLElement;
    const [header, main] = appContainer.children;
    expect(header!.tagName).toBe('HEADER');
    expect(header).toHaveClass('app-header');
    expect(main!.tagName).toBe('MAIN');
    expect(main).toHaveClass('app-content');

    const logoBox = header!.children[0] as HTMLElement;
    expect(logoBox).toHaveClass('app-logo');
    const [svg, title] = logoBox.children;
    expect(svg!.namespaceURI).toBe('http://www.w3.org/2000/svg');
    expect(svg!.getAttribute('class')).toBe('logo-icon');
    expect(svg).toHaveAttribute('viewBox', '0 0 100 100');
    expect(svg).toHaveAttribute('width', '36');
    expect(svg).toHaveAttribute('height', '36');
    const path = svg!.querySelector('path') as SVGPathElement;
    expect(Object.fromEntries([...path.attributes].map((attribute) => [attribute.name, attribute.value]))).toEqual({
      d: LOGO_PATH_DATA,
      fill: 'none',
      stroke: 'currentColor',
      'stroke-width': '8',
      'stroke-linecap': 'round',
      'stroke-linejoin': 'round',
    });
    expect(path.getAttribute('d')!.split('\n' + ' '.repeat(20))).toEqual([
      'M50,85 c0,-10 0,-15 0,-20',
      'C30,60 15,45 25,25',
      'C30,15 45,15 50,25',
      'C55,15 70,15 75,25',
      'C85,45 70,60 50,65',
      'C50,70 50,75 50,85',
      'M50,85 L40,95 M50,85 L60,95',
    ]);
    expect(title!.tagName).toBe('H1');
    expect(title).toHaveTextContent(/^Fuelog$/);

    const nav = header!.children[1] as HTMLElement;
    expect(nav.tagName).toBe('NAV');
    expect(nav).toHaveClass('app-nav');
    expect([...nav.children].map((a) => [a.tagName, a.textContent, a.getAttribute('href'), a.className])).toEqual([
      ['A', 'Home', '/', 'nav-link active'],
      ['A', 'Food Database', '/database', 'nav-link'],
      ['A', 'Goals', '/goals', 'nav-link'],
      ['A', 'History', '/history', 'nav-link'],
    ]);
  });

  it('covers the already shown home screen with the loading overlay while loading', () => {
    const { container } = renderShell({ isLoading: true });
    const overlay = container.firstElementChild as HTMLElement;
    expect(overlay).toHaveClass('loading-overlay');
    expect([...overlay.children].map((child) => [child.tagName, child.className, child.textContent])).toEqual([
      ['DIV', 'loading-spinner', ''],
      ['P', 'loading-text', 'Loading data...'],
    ]);
    expect(overlay.nextElementSibling).toHaveClass('app-container');
    expect(shownScreen(container)).toBe('home-screen');
  });

  it('shows no overlay once loading has ended', () => {
    const { container } = renderShell({ isLoading: false });
    expect(container.querySelector('.loading-overlay')).toBeNull();
  });

  it('starts on the home screen with "Home" marked', () => {
    const { container } = renderShell();
    expect(shownScreen(container)).toBe('home-screen');
    expect(markedLinks()).toEqual(['Home']);
  });

  it('a plain click is taken over by the page, with no document load', () => {
    const { container } = renderShell();
    const click = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
    expect(isLeftToDefault(link('Food Database'), click)).toBe(false);
    expect(shownScreen(container)).toBe('database-screen');
  });

  it('a click on a link shows its screen and marks it; a second click adds no history entry', async () => {
    const { container, user } = renderShell();
    const startLength = window.history.length;
    await user.click(link('Goals'));
    expect(shownScreen(container)).toBe('goals-screen');
    expect(window.location.pathname).toBe('/goals');
    expect(markedLinks()).toEqual(['Goals']);
    expect(window.history.length).toBe(startLength + 1);

    await user.click(screen.getByRole('button', { name: 'edit goals' }));
    await user.click(link('Goals'));
    expect(window.history.length).toBe(startLength + 1);
    expect(screen.getByRole('button', { name: 'goals editing' })).toBeInTheDocument();
    expect(creations.goals).toBe(1);
  });

  it('creates a screen afresh, without its old local state, when its path becomes current again', async () => {
    const { container, user } = renderShell();
    await user.click(link('Goals'));
    await user.click(screen.getByRole('button', { name: 'edit goals' }));
    await user.click(link('Food Database'));
    expect(shownScreen(container)).toBe('database-screen');
    await user.click(link('Goals'));
    expect(screen.getByRole('button', { name: 'edit goals' })).toBeInTheDocument();
    expect(creations.goals).toBe(2);
  });

  it('going back shows the earlier screen and keeps the last clicked link marked', async () => {
    const { container, user } = renderShell();
    await user.click(link('Goals'));
    act(() => window.history.back());
    await waitFor(() => expect(shownScreen(container)).toBe('home-screen'));
    expect(window.location.pathname).toBe('/');
    expect(markedLinks()).toEqual(['Goals']);
    act(() => window.history.forward());
    await waitFor(() => expect(shownScreen(container)).toBe('goals-screen'));
    expect(creations.goals).toBe(2);
  });

  // A page loaded again (after an import) at another screen's path marks that screen's link.
  it.each([
    ['/database', 'database-screen', 'Food Database'],
    ['/goals', 'goals-screen', 'Goals'],
    ['/history', 'history-screen', 'History'],
    ['/history/2026-03-14/2', 'pastDay-screen', 'History'],
    ['/elsewhere', undefined, 'Home'],
  ])('a page loaded at %s shows that screen, with its link marked', async (path, screenId, marked) => {
    const { container } = renderShell({ path });
    await waitFor(() => expect(shownScreen(container)).toBe(screenId));
    expect(markedLinks()).toEqual([marked]);
  });

  it('shows a short message in place of a screen that throws, logs it, and leads back to the home screen', async () => {
    const { error } = silenceConsole();
    failing.screen = 'goals';
    const user = userEvent.setup();
    window.history.replaceState(null, '', '/');
    // The real shared state over a stand-in store service, so that a save from anywhere shows.
    const stored = { foods: [chickenBreast], meals: createDefaultMeals(), targets: DEFAULT_TARGETS };
    const { bridge, container } = await renderWithAppState(<AppShell />, stored);
    // The start-up load ends by saving each of the three files once.
    await waitFor(() => expect(bridge.writes).toHaveLength(3));
    const requestsBefore = bridge.requests.length;
    await user.click(link('Goals'));

    expect(container.querySelector('main.app-content')).toHaveTextContent(/^This screen could not be shown\.Back to Home$/);
    expect(screen.getAllByRole('link')).toHaveLength(4);
    expect(error).toHaveBeenCalledWith('Error showing the screen:', expect.objectContaining({ message: 'goals failed' }));

    await user.click(screen.getByRole('button', { name: 'Back to Home' }));
    expect(shownScreen(container)).toBe('home-screen');
    expect(markedLinks()).toEqual(['Home']);
    expect(window.location.pathname).toBe('/');
    // Nothing was changed, so nothing is saved.
    await act(() => new Promise((settled) => setTimeout(settled, 0)));
    expect(bridge.commandLog().slice(requestsBefore)).toEqual([]);
    error.mockRestore();
    FakeHostBridge.uninstall();
  });

  it('an unknown path leaves the content area empty but keeps the header', () => {
    const { container } = renderShell({ path: '/elsewhere' });
    expect(container.querySelector('main.app-content')).toBeEmptyDOMElement();
    expect(screen.getAllByRole('link')).toHaveLength(4);
  });

  it('"History" shows the diary, whose screens load when first shown, and marks its link', async () => {
    const { container, user } = renderShell();
    await user.click(link('History'));
    expect(window.location.pathname).toBe('/history');
    expect(markedLinks()).toEqual(['History']);
    await waitFor(() => expect(shownScreen(container)).toBe('history-screen'));
  });

  it.each([
    ['/history/2026-03-14', { date: '2026-03-14', ordinal: 1 }],
    ['/history/2026-03-14/2', { date: '2026-03-14', ordinal: 2 }],
    ['/history/2026-03-14/12', { date: '2026-03-14', ordinal: 12 }],
  ])('the path %s shows that record of the date', async (path, props) => {
    const { container } = renderShell({ path });
    await waitFor(() => expect(shownScreen(container)).toBe('pastDay-screen'));
    expect(JSON.parse(container.querySelector('[data-props]')!.getAttribute('data-props')!)).toEqual(props);
  });

  it.each(['/history/2026-02-30', '/history/2026-03-14/1', '/history/2026-03-14/0', '/history/2026-03', '/history/'])(
    'the path %s names no past day and leaves the content area empty',
    (path) => {
      const { container } = renderShell({ path });
      expect(container.querySelector('main.app-content')).toBeEmptyDOMElement();
    },
  );

  it.each([
    ['Control', { ctrlKey: true }],
    ['Shift', { shiftKey: true }],
    ['Option', { altKey: true }],
    ['Command', { metaKey: true }],
  ])('a click with %s marks the link but leaves the link to the web view', (_key, modifier) => {
    const { container } = renderShell();
    const click = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...modifier });
    expect(isLeftToDefault(link('Goals'), click)).toBe(true);
    expect(markedLinks()).toEqual(['Goals']);
    expect(window.location.pathname).toBe('/');
    expect(shownScreen(container)).toBe('home-screen');
  });

  it('a middle-button click marks the link but leaves it to the web view', () => {
    const { container } = renderShell();
    const middleClick = new MouseEvent('auxclick', { bubbles: true, cancelable: true, button: 1 });
    expect(isLeftToDefault(link('Food Database'), middleClick)).toBe(true);
    expect(markedLinks()).toEqual(['Food Database']);
    expect(shownScreen(container)).toBe('home-screen');
  });
});

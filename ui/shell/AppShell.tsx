import '../styles/variables.css';
import '../styles/base.css';
import '../styles/buttons.css';
import '../styles/forms.css';
import '../styles/shell.css';
import '../styles/focus.css';
import { Suspense, lazy, useEffect, useLayoutEffect, useState, type MouseEvent, type ReactElement } from 'react';
import { useAppContext } from '../../state/AppContext';
import { readPastDayPath } from '../../state/pastDays';
import { FoodDatabaseScreen } from '../screens/FoodDatabaseScreen';
import { GoalsScreen } from '../screens/GoalsScreen';
import { HomeScreen } from '../screens/HomeScreen';
import { RecipeEditorScreen } from '../recipes/RecipeEditorScreen';
import { readRecipePath } from '../recipes/recipePaths';
import { markFirstScreenPainted } from './firstScreenMark';
import { LoadingOverlay } from './LoadingOverlay';
import { Logo } from './Logo';
import { ScreenErrorBoundary } from './ScreenErrorBoundary';
import { StatusArea } from '../status/StatusArea';
import { isPlainPrimaryClick, navigateTo, onNavigatedTo, useCurrentPath } from './navigation';

// The diary's screens, and the chart among them, load only when one of them is first shown.
const HistoryScreen = lazy(() => import('../history/HistoryScreen').then((module) => ({ default: module.HistoryScreen })));
const PastDayScreen = lazy(() => import('../history/PastDayScreen').then((module) => ({ default: module.PastDayScreen })));

type NavKey = 'home' | 'database' | 'goals' | 'history';

interface NavLink {
  text: string;
  path: string;
  key: NavKey;
}

const NAV_LINKS: readonly NavLink[] = [
  { text: 'Home', path: '/', key: 'home' },
  { text: 'Food Database', path: '/database', key: 'database' },
  { text: 'Goals', path: '/goals', key: 'goals' },
  { text: 'History', path: '/history', key: 'history' },
];

/** The link of the screen that `path` shows; a past day belongs to History. */
export function navKeyOfPath(path: string): NavKey | null {
  if (path.startsWith('/history/') && readPastDayPath(path) !== null) return 'history';
  if (readRecipePath(path) !== null) return 'database';
  return NAV_LINKS.find((link) => link.path === path)?.key ?? null;
}

// Keyed by path so that a screen and its local state are created afresh whenever its path
// becomes current, and never shared between two paths.
function screenForPath(path: string): ReactElement | null {
  switch (path) {
    case '/':
      return <HomeScreen key={path} />;
    case '/database':
      return <FoodDatabaseScreen key={path} />;
    case '/goals':
      return <GoalsScreen key={path} />;
    case '/history':
      return <HistoryScreen key={path} />;
    default: {
      const recipe = readRecipePath(path);
      if (recipe !== null) return <RecipeEditorScreen key={path} path={recipe} />;
      const day = readPastDayPath(path);
      return day === null ? null : <PastDayScreen key={path} date={day.date} ordinal={day.ordinal} />;
    }
  }
}

export function AppShell() {
  const { isLoading } = useAppContext();
  const currentPath = useCurrentPath();
  // The load ends once; this commit puts the first screen in place of the overlay.
  useLayoutEffect(() => {
    if (!isLoading) markFirstScreenPainted();
  }, [isLoading]);
  // The marked link follows the user's last click, not the path: going back keeps it. A page
  // loaded again (after an import) starts on the link of the path it shows, and a link inside a
  // screen (a past day, "Back to Home") marks the link of where it leads.
  const [activeNav, setActiveNav] = useState<NavKey>(() => navKeyOfPath(window.location.pathname) ?? 'home');
  useEffect(
    () =>
      onNavigatedTo((path) => {
        const key = navKeyOfPath(path);
        if (key !== null) setActiveNav(key);
      }),
    [],
  );

  const handleLinkClick = (event: MouseEvent<HTMLAnchorElement>, link: NavLink) => {
    setActiveNav(link.key);
    if (!isPlainPrimaryClick(event)) return;
    event.preventDefault();
    navigateTo(link.path);
  };
  // Middle and secondary clicks arrive as auxclick, not click; they still mark the link.
  const handleLinkAuxClick = (link: NavLink) => setActiveNav(link.key);

  return (
    <>
      {isLoading && <LoadingOverlay />}
      <div className="app-container">
        <header className="app-header">
          <div className="app-logo">
            <Logo />
            <h1>Fuelog</h1>
          </div>
          <nav className="app-nav">
            {NAV_LINKS.map((link) => (
              <a
                key={link.key}
                href={link.path}
                className={link.key === activeNav ? 'nav-link active' : 'nav-link'}
                // The screen shown, whichever link the mark follows.
                aria-current={link.path === currentPath ? 'page' : undefined}
                onClick={(event) => handleLinkClick(event, link)}
                onAuxClick={() => handleLinkAuxClick(link)}
              >
                {link.text}
              </a>
            ))}
          </nav>
        </header>
        <main className="app-content">
          {/* Keyed like the screen, so a screen that failed is tried afresh once its path is left. */}
          <ScreenErrorBoundary key={currentPath}>
            <Suspense fallback={null}>{screenForPath(currentPath)}</Suspense>
          </ScreenErrorBoundary>
        </main>
      </div>
      <StatusArea />
    </>
  );
}

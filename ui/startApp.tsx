/**
 * The page's entry routine: make sure the three store files hold their keys, then show the
 * interface. A storage failure never keeps the interface from showing.
 */
import { createRoot } from 'react-dom/client';
import { initializeStorage } from '../nutrition/storage';
import { AppProvider } from '../state/AppContext';
import { AppShell } from './shell/AppShell';

export async function startApp(): Promise<void> {
  try {
    await initializeStorage();
    showInterface();
  } catch (error) {
    console.error('Error during initialization:', error);
    showInterface();
  }
}

function showInterface(): void {
  const container = document.getElementById('root');
  if (!container) throw new Error('the page has no element with id "root"');
  createRoot(container).render(
    <AppProvider>
      <AppShell />
    </AppProvider>,
  );
}

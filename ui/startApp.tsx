/**
 * The page's entry routine: make sure the three store files hold their keys, then show the
 * interface. A storage failure never keeps the interface from showing.
 */
import { createRoot } from 'react-dom/client';
import { initializeStorage } from '../nutrition/storage';
import { AppProvider } from '../state/AppContext';
import { AppShell } from './shell/AppShell';
import { offerPageCalls } from './status/pageCalls';

export async function startApp(): Promise<void> {
  // Before anything waits: the host may call as soon as the document has loaded.
  offerPageCalls();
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

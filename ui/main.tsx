// The page's entry point: storage first, then the interface. The routine lives in a module of
// its own so that a test can run it without this module's call.
import { startApp } from './startApp';

void startApp();

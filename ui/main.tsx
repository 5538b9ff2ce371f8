// The page's entry point: storage first, then the interface.
import { startApp } from '../nutrition/startApp';

void startApp();

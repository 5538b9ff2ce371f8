/**
 * The reference foods as a view of the page: not asked for, loading, there, or not to be had
 * (with the one line that says why). They are loaded only once something asks for them; a
 * catalogue once loaded is known to every later view at once, so a dialog opened again shows its
 * reference results from its first render.
 */
import { useEffect, useRef, useState } from 'react';
import { ReferenceDataError, type ReferenceCatalogue } from '../nutrition/reference/referenceFoods';

export type ReferenceFoodsLoader = () => Promise<ReferenceCatalogue>;

export type ReferenceFoodsView =
  | { status: 'idle' }
  | { status: 'loading' }
  | { status: 'ready'; catalogue: ReferenceCatalogue }
  | { status: 'failed'; message: string };

const loaded = new WeakMap<ReferenceFoodsLoader, ReferenceCatalogue>();

const IDLE: ReferenceFoodsView = { status: 'idle' };

function failureLine(error: unknown): string {
  if (error instanceof ReferenceDataError) return error.message;
  return new ReferenceDataError(error instanceof Error ? error.message : String(error)).message;
}

/**
 * The reference foods of `load` (none when absent), loaded once `isWanted` is first true while
 * this view lives. A failed load is tried again by a later view, not by this one, so that a
 * dialog that said the data cannot be had does not flicker with every key.
 */
export function useReferenceFoods(load: ReferenceFoodsLoader | undefined, isWanted: boolean): ReferenceFoodsView {
  const known = load === undefined ? undefined : loaded.get(load);
  const [view, setView] = useState<ReferenceFoodsView>(known === undefined ? IDLE : { status: 'ready', catalogue: known });
  const isMounted = useRef(true);
  const hasStarted = useRef(known !== undefined);

  useEffect(() => {
    isMounted.current = true;
    return () => {
      isMounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (load === undefined || !isWanted || hasStarted.current) return;
    hasStarted.current = true;
    setView({ status: 'loading' });
    load().then(
      (catalogue) => {
        loaded.set(load, catalogue);
        if (isMounted.current) setView({ status: 'ready', catalogue });
      },
      (error: unknown) => {
        console.error('Error loading the reference foods:', error);
        if (isMounted.current) setView({ status: 'failed', message: failureLine(error) });
      },
    );
  }, [load, isWanted]);

  return view;
}
